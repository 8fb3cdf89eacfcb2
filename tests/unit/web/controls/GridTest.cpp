/*
 * Tests the Grid: how posted cell values are applied, how button, cell-click and paging events are
 * dispatched, row selection, row state across inserts and removals, filling from a model,
 * rendering and CSV export. TfrmGridTest gives a grid with a column of every kind. Harness opens
 * it and posts fields named grdStaff_r<row>_c<col> and "__event" values such as
 * "grdStaff:button:<row>:<col>". Posted cells are applied only when the grdStaff_shown marker
 * comes with them, and they are in place before any handler runs. The handlers record each click,
 * the row's cells and the active row at the moment they run.
 */
#include "ControlHarness.h"

#include "web/controls/Grid.h"

#include <functional>
#include <optional>

namespace zorv::web::testing {
namespace {

/// A staff grid with a column of every kind, five rows and a hidden key column.
class TfrmGridTest : public Page {
public:
    // The enumerators follow the order of the addColumn calls, so each one is its column index:
    // colPlace is 4 (posted as "_c4") and colSelect is 6 (as in "button:1:6").
    enum Col { colName, colNote, colHours, colRate, colPlace, colPaid, colSelect, colKey };
    static constexpr int kRows = 5;

    explicit TfrmGridTest(WebSession& s) : Page(s, "TfrmGridTest")
    {
        grd = add<Grid>("grdStaff");
        grd->addColumn("Name");
        grd->addColumn("Note", GridColumnKind::Edit);
        grd->addColumn("Hours", GridColumnKind::Integer);
        grd->addColumn("Rate", GridColumnKind::Decimal);
        grd->addComboColumn("Place", {"Front Door", "HR Dept"});
        grd->addColumn("Paid", GridColumnKind::CheckBox);
        // A button column with an empty title; each of its buttons reads "Select".
        grd->addButtonColumn("", "Select");
        grd->addColumn("Key", GridColumnKind::Edit);
        // The hidden key column renders no input, ignores posted values and is left out of CSV.
        grd->setColumnVisible(colKey, false);
        for (int r = 0; r < kRows; ++r) {
            grd->addRow();
            const std::string n = std::to_string(r);
            // Row r gets "r<r>", "n<r>" and "k<r>". Every row gets 8 hours, a rate of 1.5, "Front
            // Door" and a ticked box. So row 1 starts as r1, n1, 8, 1.5, Front Door, true and k1.
            for (auto [col, text] : {std::pair{colName, "r" + n}, {colNote, "n" + n}, {colHours, std::string("8")},
                                     {colRate, std::string("1.5")}, {colPlace, std::string("Front Door")},
                                     {colPaid, std::string("true")}, {colKey, "k" + n}})
                grd->setCell(r, col, text);
        }
        // Copies every cell of the clicked row as the handler sees it, to show that posted values
        // were applied before the handler ran.
        grd->onButtonClick = [this](int row, int col) {
            buttonClicks.push_back({row, col});
            rowAtClick.clear();
            for (int c = 0; c < grd->columnCount(); ++c)
                rowAtClick.push_back(grd->cell(row, c));
        };
        grd->onCellClick = [this](int row, int col) {
            cellClicks.push_back({row, col});
            // Records the active row while the handler runs, to show the click set it first.
            activeRowAtClick = grd->activeRow();
        };
    }

    Grid* grd;
    std::vector<GridCell> buttonClicks;
    std::vector<GridCell> cellClicks;
    std::vector<std::string> rowAtClick;
    int activeRowAtClick = -1;
};

using Col = TfrmGridTest::Col;

/// Posts the grid's fields (with its marker, as the browser sends it).
std::string postGrid(Harness& h, Fields fields)
{
    // The marker is appended to a copy, since fields is taken by value.
    fields.emplace_back("grdStaff_shown", "1");
    return h.post(fields);
}

// Row 1's posted values (note, hours, rate, and combo index 1 giving "HR Dept") are in the row the
// handler sees. The button cell has empty text.
TEST(GridPost, PostedCellsReachTheGridBeforeTheButtonHandlerRuns)
{
    Harness h;
    auto& page = h.open<TfrmGridTest>();
    postGrid(h, {{"grdStaff_r1_c1", "typed"},
                 {"grdStaff_r1_c2", "7"},
                 {"grdStaff_r1_c3", "2.25"},
                 {"grdStaff_r1_c4", "1"},
                 {"__event", "grdStaff:button:1:6"}});
    // ASSERT because rowAtClick is filled only by the click, and the next line depends on it.
    ASSERT_EQ(page.buttonClicks, (std::vector<GridCell>{{1, Col::colSelect}}));
    // Paid was not posted: an unticked box.
    EXPECT_EQ(page.rowAtClick, (std::vector<std::string>{"r1", "typed", "7", "2.25", "HR Dept", "false", "", "k1"}));
    EXPECT_EQ(page.grd->cell(0, Col::colNote), "n0") << "rows that were not posted keep their text";
}

TEST(GridPost, EachCellKindParsesItsOwnValue)
{
    struct Case {
        const char* name;
        int col;
        std::string before;
        std::optional<std::string> posted;
        std::string after;
        bool invalid;
    };
    // Refused text keeps the old cell and marks it invalid. A combo index it cannot use also keeps
    // the old text but is not marked invalid. The literal is split after "\x01" so that the "c" is
    // not read as another hex digit. The tab becomes a space and \x01 is removed, giving "a bc".
    const Case cases[] = {
        {"text loses control characters", Col::colNote, "n", "a\tb\x01" "c", "a bc", false},
        {"integer with blanks", Col::colHours, "8", " 42 ", "42", false},
        {"integer with a plus sign", Col::colHours, "8", "+5", "5", false},
        {"integer emptied", Col::colHours, "8", "", "", false},
        {"integer with letters", Col::colHours, "8", "4x", "8", true},
        {"integer past 64 bits", Col::colHours, "8", "99999999999999999999", "8", true},
        {"integer with a decimal point", Col::colHours, "8", "7.5", "8", true},
        {"decimal", Col::colRate, "1.5", "-12.50", "-12.50", false},
        {"decimal with two points", Col::colRate, "1.5", "1.2.3", "1.5", true},
        {"decimal with a comma", Col::colRate, "1.5", "1,5", "1.5", true},
        {"decimal sign only", Col::colRate, "1.5", "-", "1.5", true},
        {"combo index", Col::colPlace, "Front Door", "1", "HR Dept", false},
        {"combo index past the items", Col::colPlace, "Front Door", "2", "Front Door", false},
        {"combo negative index", Col::colPlace, "Front Door", "-1", "Front Door", false},
        {"combo text instead of an index", Col::colPlace, "Front Door", "HR Dept", "Front Door", false},
        {"combo keeps a text that is not an item", Col::colPlace, "Attic", "", "Attic", false},
        {"tick box ticked", Col::colPaid, "false", "1", "true", false},
        {"tick box absent is unticked", Col::colPaid, "true", std::nullopt, "false", false},
        {"tick box with another value", Col::colPaid, "false", "on", "false", false},
    };
    for (const auto& c : cases) {
        Harness h;
        auto& page = h.open<TfrmGridTest>();
        // Row 2 is set after the page is opened, so each case starts from its own value.
        page.grd->setCell(2, c.col, c.before);
        Fields fields;
        // When nothing is posted, only the marker goes out, which is how an unticked box looks.
        if (c.posted)
            fields.emplace_back(page.grd->cellName(2, c.col), *c.posted);
        postGrid(h, fields);
        EXPECT_EQ(page.grd->cell(2, c.col), c.after) << c.name;
        EXPECT_EQ(page.grd->cellInvalid(2, c.col), c.invalid) << c.name;
    }
}

// The list is sorted by row, then column: {1, rate} comes before {3, hours}, whatever order they
// were posted in. The next post builds the list again, so row 1's rate, not posted this time, is
// no longer listed.
TEST(GridPost, RefusedValuesAreListedUntilTheNextPost)
{
    Harness h;
    auto& page = h.open<TfrmGridTest>();
    postGrid(h, {{"grdStaff_r3_c2", "x"}, {"grdStaff_r1_c3", "y"}});
    EXPECT_EQ(page.grd->invalidCells(), (std::vector<GridCell>{{1, Col::colRate}, {3, Col::colHours}}));
    EXPECT_TRUE(contains(h.render(), "is-invalid"));
    postGrid(h, {{"grdStaff_r3_c2", "9"}});
    EXPECT_TRUE(page.grd->invalidCells().empty());
}

TEST(GridPost, CellsThatAreNotInputsIgnorePostedValues)
{
    struct Case {
        const char* name;
        std::function<void(Grid&)> setup;
        int row;
        int col;
    };
    const Case cases[] = {
        {"hidden column", [](Grid&) {}, 1, Col::colKey},
        {"text column", [](Grid&) {}, 1, Col::colName},
        {"read-only row", [](Grid& g) { g.setRowReadOnly(1, true); }, 1, Col::colNote},
        {"read-only grid", [](Grid& g) { g.setReadOnly(true); }, 1, Col::colNote},
        {"row of another page", [](Grid& g) { g.setRowsPerPage(2); }, 3, Col::colNote},
    };
    for (const auto& c : cases) {
        Harness h;
        auto& page = h.open<TfrmGridTest>();
        c.setup(*page.grd);
        const std::string name = page.grd->cellName(c.row, c.col);
        // None of these cells renders a named input, and a value posted under that name anyway
        // changes nothing.
        EXPECT_FALSE(contains(h.render(), "name=\"" + name + "\"")) << c.name;
        const std::string before = page.grd->cell(c.row, c.col);
        postGrid(h, {{name, "changed"}});
        EXPECT_EQ(page.grd->cell(c.row, c.col), before) << c.name;
    }
}

TEST(GridPost, WithoutTheMarkerNothingIsApplied)
{
    Harness h;
    auto& page = h.open<TfrmGridTest>();
    h.post({{"grdStaff_r1_c1", "typed"}});
    EXPECT_EQ(page.grd->cell(1, Col::colNote), "n1");
    EXPECT_TRUE(page.grd->cellChecked(1, Col::colPaid)) << "a missing tick box means nothing without the marker";
}

TEST(GridEvents, PositionsOutsideTheShownCellsDispatchNothing)
{
    struct Case {
        const char* name;
        const char* event;
        // Most cases need no setup, so it defaults to doing nothing.
        std::function<void(Grid&)> setup = [](Grid&) {};
    };
    // Page 1 of 3 shows rows 2 and 3.
    const Case cases[] = {
        {"button on a row of another page", "grdStaff:button:0:6"},
        {"button past the last row", "grdStaff:button:9:6"},
        {"button in a column without buttons", "grdStaff:button:2:1"},
        {"button past the columns", "grdStaff:button:2:99"},
        {"button without a column", "grdStaff:button:2"},
        {"button of a hidden column", "grdStaff:button:2:6",
         [](Grid& g) { g.setColumnVisible(Col::colSelect, false); }},
        {"cell click on a row of another page", "grdStaff:cell:4:0"},
        {"cell click on an input", "grdStaff:cell:2:1"},
        {"cell click on a hidden column", "grdStaff:cell:2:7"},
        {"page past the last page", "grdStaff:page:3"},
        {"page with a column", "grdStaff:page:0:1"},
        {"unknown event", "grdStaff:dblclick:2:0"},
    };
    for (const auto& c : cases) {
        Harness h;
        auto& page = h.open<TfrmGridTest>();
        page.grd->setRowsPerPage(2);
        page.grd->setPageIndex(1);
        c.setup(*page.grd);
        h.render();
        postGrid(h, {{"__event", c.event}});
        EXPECT_TRUE(page.buttonClicks.empty()) << c.name;
        EXPECT_TRUE(page.cellClicks.empty()) << c.name;
        // A refused event must not change the page or the active row either.
        EXPECT_EQ(page.grd->pageIndex(), 1) << c.name;
        EXPECT_EQ(page.grd->activeRow(), -1) << c.name;
    }
}

// Only the rows of the shown page render inputs and accept events. With 2 rows per page, page
// index 2 holds only row 4. After moving there, a button on row 4 is dispatched and one on row 1
// is ignored.
TEST(GridEvents, PagingShowsAndAcceptsOnlyTheRowsOfTheShownPage)
{
    Harness h;
    auto& page = h.open<TfrmGridTest>();
    page.grd->setRowsPerPage(2);
    std::string html = h.render();
    EXPECT_TRUE(contains(html, "name=\"grdStaff_r1_c1\""));
    EXPECT_FALSE(contains(html, "grdStaff_r2_c1"));
    EXPECT_TRUE(contains(html, "Page 1 of 3"));

    html = postGrid(h, {{"__event", "grdStaff:page:2"}});
    EXPECT_EQ(page.grd->pageIndex(), 2);
    EXPECT_TRUE(contains(html, "name=\"grdStaff_r4_c1\""));
    EXPECT_FALSE(contains(html, "grdStaff_r1_c1"));

    postGrid(h, {{"__event", "grdStaff:button:4:6"}});
    postGrid(h, {{"__event", "grdStaff:button:1:6"}});
    EXPECT_EQ(page.buttonClicks, (std::vector<GridCell>{{4, Col::colSelect}}));
}

TEST(GridEvents, CellClickMakesTheRowActiveBeforeTheHandlerRuns)
{
    Harness h;
    auto& page = h.open<TfrmGridTest>();
    // A click on a plain-text cell of row 3 (column 0) is dispatched; the rendered page then marks
    // the active row with table-active.
    const std::string html = postGrid(h, {{"__event", "grdStaff:cell:3:0"}});
    EXPECT_EQ(page.cellClicks, (std::vector<GridCell>{{3, Col::colName}}));
    EXPECT_EQ(page.activeRowAtClick, 3);
    EXPECT_TRUE(contains(html, "table-active"));
}

// The posted grdStaff_sel values decide selection only for rows 2 and 3, the shown page. Row 0
// keeps its selection, row 2 is cleared because it was not posted, and row 3 becomes selected,
// giving {0, 3}.
TEST(GridRows, SelectionComesFromTheShownPageOnly)
{
    Harness h;
    auto& page = h.open<TfrmGridTest>();
    page.grd->setRowSelect(true);
    page.grd->setRowsPerPage(2);
    page.grd->setPageIndex(1);
    page.grd->setRowSelected(0, true);
    page.grd->setRowSelected(2, true);
    h.render();
    // Row 2 unticked; 3 ticked; junk, rows of other pages and rows past the end ignored.
    postGrid(h, {{"grdStaff_sel", "3"}, {"grdStaff_sel", "x"}, {"grdStaff_sel", "4"}, {"grdStaff_sel", "1"},
                 {"grdStaff_sel", "99"}});
    EXPECT_EQ(page.grd->selectedRows(), (std::vector<int>{0, 3}));
}

// Inserting at 0 moves the text, read-only flag, selection and active row of rows 2 and 3 to rows
// 3 and 4. Removing row 1 moves the active row from 4 to 3. Removing row 3 then deletes the
// active, selected row, leaving -1 and no selection.
TEST(GridRows, RowStateMovesWithItsRow)
{
    Grid g("grdX");
    g.addColumn("A", GridColumnKind::Edit);
    g.setRowCount(4);
    g.setCell(2, 0, "two");
    g.setRowReadOnly(2, true);
    g.setRowSelected(3, true);
    g.setActiveRow(3);

    g.insertRow(0);
    EXPECT_EQ(g.cell(3, 0), "two");
    EXPECT_TRUE(g.rowReadOnly(3));
    EXPECT_EQ(g.selectedRows(), (std::vector<int>{4}));
    EXPECT_EQ(g.activeRow(), 4);

    g.removeRow(1);
    EXPECT_EQ(g.activeRow(), 3);
    g.removeRow(3);
    EXPECT_EQ(g.activeRow(), -1);
    EXPECT_TRUE(g.selectedRows().empty());
    // Three rows (0..2) are left, so row 3 does not exist. The grid also has only column 0.
    EXPECT_THROW(g.removeRow(3), std::out_of_range);
    EXPECT_THROW(g.cell(0, 1), std::out_of_range);
}

TEST(GridRows, FillReplacesEveryRowWithTheModelsRows)
{
    // Cell text is "row:col", so cell(1, 1) must read "1:1".
    struct TwoRows : GridModel {
        int rowCount() const override { return 2; }
        std::string text(int row, int col) const override { return std::to_string(row) + ":" + std::to_string(col); }
    };
    Grid g("grdX");
    g.addColumn("A");
    g.addColumn("B");
    g.setRowCount(5);
    g.setRowReadOnly(1, true);
    g.setActiveRow(4);
    // fill leaves only the model's rows, and drops the read-only flag and the active row from
    // before.
    g.fill(TwoRows());
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(1, 1), "1:1");
    EXPECT_FALSE(g.rowReadOnly(1));
    EXPECT_EQ(g.activeRow(), -1);
}

TEST(GridRender, CellStylesKeepOnlyPlainColours)
{
    Grid g("grdX");
    g.addColumn("A");
    g.addRow();
    // The value holding a semicolon and url(...) is left out entirely. The plain hex colour and
    // bold are kept.
    g.cellStyle = [](int, int) { return CellStyle{"red;background:url(x)", "#00ff00", true}; };
    const std::string html = htmlOf(g);
    EXPECT_TRUE(contains(html, "style=\"color:#00ff00;font-weight:bold;\""));
    EXPECT_FALSE(contains(html, "url("));
}

size_t countOf(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

// In a multiline column, text is escaped first. Then "\n", "\n\r" and "\r\n" each become one <br>,
// so "<b>x</b>\n\rnext\r\nlast" becomes "&lt;b&gt;x&lt;/b&gt;<br>next<br>last". A plain column
// keeps its newline as it is.
TEST(GridRender, MultilineTextShowsStoredBreaksAndStaysEscaped)
{
    Grid g("grdX");
    g.addColumn("Plain");
    // addColumn returns the new column's index, which gives access to the column's settings.
    g.column(g.addColumn("History")).multiline = true;
    g.addRow();
    g.setCell(0, 0, "a\nb");
    g.setCell(0, 1, "<b>x</b>\n\rnext\r\nlast");
    const std::string html = htmlOf(g);
    EXPECT_TRUE(contains(html, ">a\nb<"));
    EXPECT_TRUE(contains(html, "&lt;b&gt;x&lt;/b&gt;<br>next<br>last"));
    EXPECT_FALSE(contains(html, "<b>"));
}

TEST(GridRender, CardsLabelEveryCellWithItsColumnTitle)
{
    Grid g("grdX");
    g.addColumn("Start\nTime");
    g.addColumn("Hours", GridColumnKind::Decimal);
    g.setRowSelect(true);
    g.addRow();
    EXPECT_FALSE(contains(htmlOf(g), "data-label"));
    // Cells get data-label only in card mode. The newline in a title becomes a space, and the
    // row-select column is labelled "Select".
    g.setCardsOnNarrow(true);
    const std::string html = htmlOf(g);
    EXPECT_TRUE(contains(html, "zw-grid-cards"));
    for (const char* label : {"data-label=\"Start Time\"", "data-label=\"Hours\"", "data-label=\"Select\""})
        EXPECT_TRUE(contains(html, label)) << label;
}

// The item list is written once in a template, and each row's select holds only its own choice.
// "HR Dept" appears in the template and in row 1: 2 times. "Front Door" appears in the template
// and in rows 0, 3 and 4: 1 + 5 - 2 = 4 times.
TEST(GridPost, SharedItemsAreWrittenOnceAndPostLikeAnyCombo)
{
    Harness h;
    auto& page = h.open<TfrmGridTest>();
    page.grd->column(Col::colPlace).sharedItems = true;
    page.grd->setCell(1, Col::colPlace, "HR Dept");
    page.grd->setCell(2, Col::colPlace, "Attic");
    const std::string html = h.render();
    // The list once, plus each row's own choice.
    EXPECT_EQ(countOf(html, ">HR Dept</option>"), 2U);
    EXPECT_EQ(countOf(html, ">Front Door</option>"), 1U + TfrmGridTest::kRows - 2);
    EXPECT_EQ(countOf(html, "<template id=\"grdStaff_items_c4\">"), 1U);
    // "Attic" is not an item, so it is rendered as a selected option with an empty value. Posting
    // "" back keeps it.
    EXPECT_TRUE(contains(html, "<option value=\"\" selected>Attic</option>"));
    // Row 0 takes index 1, row 2 keeps Attic, and "7" is past the two items, so row 3 keeps Front
    // Door.
    postGrid(h, {{"grdStaff_r0_c4", "1"}, {"grdStaff_r2_c4", ""}, {"grdStaff_r3_c4", "7"}});
    EXPECT_EQ(page.grd->cell(0, Col::colPlace), "HR Dept");
    EXPECT_EQ(page.grd->cell(2, Col::colPlace), "Attic");
    EXPECT_EQ(page.grd->cell(3, Col::colPlace), "Front Door");
}

// Every field is quoted and inner quotes are doubled. A CRLF inside a cell stays inside its
// quotes, and each row ends with CRLF. The button column and the hidden Key column are left out of
// both the header and the rows.
TEST(GridCsv, QuotesFieldsAndLeavesOutHiddenAndButtonColumns)
{
    Grid g("grdX");
    g.addColumn("Name");
    g.addColumn("Note, long", GridColumnKind::Edit);
    g.addButtonColumn("Go", "Go");
    g.setColumnVisible(g.addColumn("Key"), false);
    const std::vector<std::vector<std::string>> rows = {
        {"plain", "a,b", "", "k1"},
        {"say \"hi\"", "line 1\r\nline 2", "", "k2"},
        {"", "", "", ""},
    };
    for (const auto& cells : rows) {
        // addRow returns the new row's index.
        int r = g.addRow();
        for (int c = 0; c < g.columnCount(); ++c)
            g.setCell(r, c, cells[static_cast<size_t>(c)]);
    }
    EXPECT_EQ(g.toCsv(), "\"Name\",\"Note, long\"\r\n"
                         "\"plain\",\"a,b\"\r\n"
                         "\"say \"\"hi\"\"\",\"line 1\r\nline 2\"\r\n"
                         "\"\",\"\"\r\n");
}

} // namespace
} // namespace zorv::web::testing
