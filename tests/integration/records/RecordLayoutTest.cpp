// The record screen laid out from real layout rows, and the record shown in it.

#include "ScreenFixture.h"

#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "records/RecordForm.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Label.h"
#include "web/controls/Memo.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zorv::records {
namespace {

// Tests the record screen built from layout rows. LayoutScreen reads the rows of a screen tag,
// creates a labelled control for each field by kind, lookup source and label options, and replaces
// whatever the previous layout made. showRecord fills the controls from the current row,
// makeEditable unlocks them and storeRecord writes them back. The page is rendered column by
// column on a grid taken from the design's rows and columns. The functions that decide this
// placing, designRows, designGrid, readingOrder and fontStyle, are checked on their own at the
// end.
constexpr int kDetailsTag = 590;

class RecordLayoutTest : public test::ScreenTest {
protected:
    // Each row gives field, kind, left, top and options, and kinds match in any case, as edit box
    // and EDIT BOX show. SURNAME has the GA caption Sloinne besides Family name. Department
    // entries are stored under departments although the row names Departments. The employee's
    // REENGAGE Tru, its DEPARTMENT Radiology that is missing from the list, and scheme 2 feed the
    // display tests.
    RecordLayoutTest()
    {
        addLayout(kDetailsTag,
                  {
                      {"SURNAME", "EDIT BOX", 160, 10, {{"ALABELFONT", "Arial"}, {"LLABELBOLD", "TRUE"}}},
                      // Within a few pixels of SURNAME: the same row, to its right.
                      {"FORENAMES", "edit box", 400, 13, {{"LLABELVIS", "FALSE"}}},
                      {"ATITLE", "EDIT BOX", 160, 20, {{"LVISIBLE", "FALSE"}}},
                      {"ADDRESS1", "MEMO", 160, 40, {{"IDATAHEIGHT", "72"}}},
                      {"REENGAGE", "CHECKBOX", 400, 110},
                      {"DOB", "DATE", 160, 112},
                      {"GENDER", "LOOKUP", 160, 140, {{"ALOOKUP", "%GENDER%"}}},
                      {"PAYBASIS", "LOOKUP", 160, 170, {{"ALOOKUP", "%PayBasis%"}}},
                      {"DEPARTMENT", "LOOKUP", 160, 200, {{"ALOOKUP", "Departments"}}},
                      {"ISCHEMEID", "EDIT BOX", 160, 230},
                      {"KNOWNAS", "SPIN EDIT", 160, 260},
                  });
        addLabel("MASTER", "SURNAME", "Family name", "Sloinne");
        addLabel("MASTER", "DOB", "<b>Born</b>");
        for (const char* department : {"Wards", "Admissions"})
            reference.execute("insert into LOOKUP (ATYPE, AENTRY) values ('departments', ?)", {department});
        global.execute("insert into TCMPHSCH (ISCHEMEID, ASCHEME) values (2, 'Nurses 2024')");
        employee.execute("insert into MASTER (STAFFNO, SURNAME, FORENAMES, ADDRESS1, REENGAGE, DOB, GENDER, "
                         "PAYBASIS, DEPARTMENT, ISCHEMEID) values ('S1', 'Byrne', 'Maura', 'Main St', 'Tru', "
                         "'1980-02-01', 'Female', 'Salary', 'Radiology', 2)");
    }

    data::Dataset& employees() { return dataset("qryEmpDts"); }
};

struct ControlCase {
    const char* field;
    const char* kind; // "edit", "memo", "check", "date", "list", "scheme", "none": no data control, "absent": nothing
    bool labelShown;
};

TEST_F(RecordLayoutTest, EachLayoutRowGivesItsKindOfControl)
{
    // ATITLE is hidden and POSTNAME has no row. KNOWNAS, a SPIN EDIT, gets a label but no data
    // control. ISCHEMEID gets no data control but an extra RMVLBL1 label.
    screen->LayoutScreen("MASTER", kDetailsTag, employees());
    const ControlCase cases[] = {
        {"SURNAME", "edit", true},   {"FORENAMES", "edit", false},  {"ATITLE", "absent", false},
        {"ADDRESS1", "memo", true},  {"REENGAGE", "check", true},   {"DOB", "date", true},
        {"GENDER", "list", true},    {"PAYBASIS", "list", true},    {"DEPARTMENT", "list", true},
        {"ISCHEMEID", "scheme", true}, {"KNOWNAS", "none", true},   {"POSTNAME", "absent", false},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string field = c.field;
        web::Control* data = control<web::Control>("RMVEDT" + field);
        const std::string kind = c.kind;
        if (kind == "edit")
            EXPECT_NE(dynamic_cast<web::Edit*>(data), nullptr);
        else if (kind == "memo")
            EXPECT_NE(dynamic_cast<web::Memo*>(data), nullptr);
        else if (kind == "check")
            EXPECT_NE(dynamic_cast<web::CheckBox*>(data), nullptr);
        else if (kind == "date")
            EXPECT_NE(dynamic_cast<web::DatePicker*>(data), nullptr);
        else if (kind == "list")
            EXPECT_NE(dynamic_cast<web::ComboBox*>(data), nullptr);
        else
            EXPECT_EQ(data, nullptr);
        // Only the scheme field gets the RMVLBL1 label.
        EXPECT_EQ(control<web::Label>("RMVLBL1" + field) != nullptr, kind == "scheme");
        EXPECT_EQ(control<web::Label>("RMVLBL" + field) != nullptr, c.labelShown);
        // Every data control that was created carries the kTagEditable tag.
        if (data) {
            EXPECT_EQ(data->tag(), kTagEditable);
        }
    }
    // The screen reports the scheme label by name. An empty name means none, as a later test
    // checks.
    EXPECT_EQ(screen->SchemeLabelName(), "RMVLBL1ISCHEMEID");
    EXPECT_EQ(control<web::Label>("RMVLBLSURNAME")->caption(), "Family name");
    EXPECT_EQ(control<web::Label>("RMVLBLADDRESS1")->caption(), "ADDRESS1") << "no LABEL row: the field name";

    // The check box uses the row's three-letter texts: Tru when ticked, Fal when not.
    const auto* reengage = screen->fieldControl("REENGAGE");
    EXPECT_EQ(reengage->checkedValue, "Tru");
    EXPECT_EQ(reengage->uncheckedValue, "Fal");
    std::vector<std::string> genders;
    for (int i = 0; i < control<web::ComboBox>("RMVEDTGENDER")->itemCount(); ++i)
        genders.push_back(control<web::ComboBox>("RMVEDTGENDER")->itemText(i));
    EXPECT_EQ(genders, (std::vector<std::string>{"Female", "Male"})) << "a sorted list";
    EXPECT_EQ(control<web::ComboBox>("RMVEDTPAYBASIS")->itemCount(), 4) << "sources compare in upper case";
    EXPECT_EQ(control<web::ComboBox>("RMVEDTDEPARTMENT")->itemCount(), 2) << "the lookup list of that name";
}

TEST_F(RecordLayoutTest, ASchemeFieldWithItsLabelHiddenStillShowsTheSchemeName)
{
    // A separate tag, so this layout holds only the scheme row.
    constexpr int kTag = kDetailsTag + 1;
    addLayout(kTag, {{"ISCHEMEID", "EDIT BOX", 160, 10, {{"LLABELVIS", "FALSE"}}}});
    screen->LayoutScreen("MASTER", kTag, employees());
    openFor(employees(), "S1");
    screen->showRecord(employees());
    const std::string html = renderScreen();
    // The scheme name still shows even though LLABELVIS hides the caption label.
    EXPECT_NE(html.find("Nurses 2024"), std::string::npos) << html;
    EXPECT_EQ(html.find("RMVLBLISCHEMEID"), std::string::npos) << "no caption";
}

TEST_F(RecordLayoutTest, ShowsTheCurrentRowAndStoresWhatWasChanged)
{
    screen->LayoutScreen("MASTER", kDetailsTag, employees());
    openFor(employees(), "S1");
    // Shown but not yet editable: the controls start read only.
    screen->showRecord(employees());

    EXPECT_EQ(control<web::Edit>("RMVEDTSURNAME")->text(), "Byrne");
    EXPECT_EQ(control<web::Memo>("RMVEDTADDRESS1")->text(), "Main St");
    EXPECT_TRUE(control<web::CheckBox>("RMVEDTREENGAGE")->checked()) << "\"Tru\" ticks the box";
    // The stored 1980-02-01 shows day first, as 01/02/1980.
    EXPECT_EQ(control<web::DatePicker>("RMVEDTDOB")->text(), "01/02/1980");
    EXPECT_EQ(control<web::ComboBox>("RMVEDTGENDER")->text(), "Female");
    EXPECT_EQ(control<web::ComboBox>("RMVEDTDEPARTMENT")->text(), "Radiology") << "a value the list lacks is kept";
    EXPECT_EQ(control<web::Label>("RMVLBL1ISCHEMEID")->caption(), "Nurses 2024");
    EXPECT_TRUE(control<web::Edit>("RMVEDTSURNAME")->readOnly());

    screen->makeEditable();
    control<web::Edit>("RMVEDTSURNAME")->setText("Burke");
    control<web::CheckBox>("RMVEDTREENGAGE")->setChecked(false);
    // Text is read day first, so 02/03/1981 stores 2 March 1981.
    control<web::DatePicker>("RMVEDTDOB")->setText("02/03/1981");
    // storeRecord writes into the dataset, which must be in edit state. The values are checked
    // after post.
    employees().edit();
    screen->storeRecord(employees());
    employees().post();
    EXPECT_EQ(employees().fieldText("SURNAME"), "Burke");
    EXPECT_EQ(employees().fieldText("REENGAGE"), "Fal");
    EXPECT_EQ(employees().field("DOB").asDate(), (Date{1981, 3, 2}));
    // DEPARTMENT is missing from the list yet comes back unchanged after the round trip.
    EXPECT_EQ(employees().fieldText("DEPARTMENT"), "Radiology");

    // Without a row every control is empty.
    employees().close();
    // After close there is no current row, and showRecord clears the controls instead of keeping
    // the last values.
    screen->showRecord(employees());
    EXPECT_EQ(control<web::Edit>("RMVEDTSURNAME")->text(), "");
    EXPECT_TRUE(control<web::DatePicker>("RMVEDTDOB")->empty());
}

TEST_F(RecordLayoutTest, StoringRefusesATextThatIsNoValueOfItsColumn)
{
    addLayout(600, {{"AGE", "EDIT BOX", 160, 10}, {"SURNAME", "EDIT BOX", 160, 40}});
    screen->LayoutScreen("MASTER", 600, employees());
    openFor(employees(), "S1");
    screen->showRecord(employees());
    screen->makeEditable();
    control<web::Edit>("RMVEDTAGE")->setText("forty");
    employees().edit();
    // The text forty is no value of the AGE column, so storeRecord throws invalid_argument instead
    // of storing it.
    EXPECT_THROW(screen->storeRecord(employees()), std::invalid_argument);
}

TEST_F(RecordLayoutTest, LabelsFollowTheUsersLanguage)
{
    // GA picks the second caption. DOB has none, so its English caption is used.
    user.Language = "GA";
    screen->LayoutScreen("MASTER", kDetailsTag, employees());
    EXPECT_EQ(control<web::Label>("RMVLBLSURNAME")->caption(), "Sloinne");
    EXPECT_EQ(control<web::Label>("RMVLBLDOB")->caption(), "<b>Born</b>") << "no Irish caption: the English one";
}

TEST_F(RecordLayoutTest, WritesColumnByColumnPlacesOnTheDesignGridAndEscapesEveryText)
{
    screen->LayoutScreen("MASTER", kDetailsTag, employees());
    const std::string html = renderScreen();
    // Offset of an element's id in the page. Order is checked by comparing these offsets.
    auto at = [&](const std::string& id) { return html.find("id=\"" + id + "\""); };
    // Column by column (the label of KNOWNAS at 10, the fields at 160, then at 400), top to bottom.
    const char* order[] = {"RMVLBLKNOWNAS", "RMVEDTSURNAME",   "RMVEDTADDRESS1", "RMVEDTDOB",
                           "RMVEDTGENDER",  "RMVEDTFORENAMES", "RMVEDTREENGAGE"};
    // Starts at 1 so that each id is compared with the one before it.
    for (size_t i = 1; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        ASSERT_NE(at(order[i]), std::string::npos);
        EXPECT_LT(at(order[i - 1]), at(order[i]));
    }
    // The grid keeps the design: SURNAME and FORENAMES (3 px apart) share a row, ADDRESS1 starts the next.
    auto cellOf = [&](const std::string& id) {
        // Searches back from the control to the part wrapper that holds it, then forward to its
        // grid variables, and cuts at the closing quote of the style.
        const size_t part = html.rfind("class=\"zw-record-part", at(id));
        const size_t style = html.find("--zw-row:", part);
        return html.substr(style, html.find('"', style) - style);
    };
    // Column 1 is the label column at left 10, so fields at 160 fall in column 2 and fields at 400
    // in column 3. Tops 10 and 13 share row 1, 40 starts row 2, and 110 and 112 share row 3, with
    // ATITLE hidden.
    EXPECT_EQ(cellOf("RMVEDTSURNAME"), "--zw-row:1;--zw-col:2 / span 1");
    EXPECT_EQ(cellOf("RMVEDTFORENAMES"), "--zw-row:1;--zw-col:3 / span 1");
    EXPECT_EQ(cellOf("RMVEDTADDRESS1"), "--zw-row:2;--zw-col:2 / span 1");
    EXPECT_EQ(cellOf("RMVEDTREENGAGE"), "--zw-row:3;--zw-col:3 / span 1");
    // The page carries no tabindex, so focus follows the document order checked above.
    EXPECT_EQ(html.find("tabindex"), std::string::npos);

    // The caption is written escaped, not as markup. SURNAME's ALABELFONT and LLABELBOLD become
    // the inline style.
    EXPECT_NE(html.find("&lt;b&gt;Born&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(html.find("<b>Born"), std::string::npos);
    EXPECT_NE(html.find("font-family:Arial;font-weight:bold;"), std::string::npos) << html;
}

TEST_F(RecordLayoutTest, WithoutLayoutRowsEveryFieldGetsALabelAndAnEditBoxInOneColumn)
{
    // The statement names IPRIORITY twice (on its own and in Emergenc.*): one control.
    data::Dataset& contacts = dataset("qryEmpEct");
    // Tag 999 has no layout rows, so every field of the dataset gets a label and an edit box.
    screen->LayoutScreen("EMERGENC", 999, contacts);
    const auto& fields = screen->fields();
    const char* names[] = {"IPRIORITY", "STAFFNO", "IKEY", "ANAME", "ARELATIONSHIP", "ATELEPHONE"};
    ASSERT_EQ(fields.size(), std::size(names));
    // The schema corrections give IPRIORITY a LABEL row; the others show their names.
    const char* captions[] = {"Priority", "STAFFNO", "IKEY", "ANAME", "ARELATIONSHIP", "ATELEPHONE"};
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(fields[i].field, names[i]);
        // Each field sits 30 px below the one before, starting at 10: IPRIORITY at 10 and
        // ATELEPHONE, the sixth, at 160.
        EXPECT_EQ(fields[i].top, 10 + 30 * static_cast<int>(i));
        EXPECT_NE(dynamic_cast<web::Edit*>(fields[i].control), nullptr);
        EXPECT_EQ(dynamic_cast<web::Label*>(fields[i].label)->caption(), captions[i]);
    }
}

TEST_F(RecordLayoutTest, PriorityIsAListOfOneToTen)
{
    // IPRIORITY becomes a list of 1 to 10 even though its row asks for an edit box.
    addLayout(253, {{"IPRIORITY", "EDIT BOX", 160, 10}});
    screen->LayoutScreen("EMERGENC", 253, dataset("qryEmpEct"));
    auto* priority = control<web::ComboBox>("RMVEDTIPRIORITY");
    ASSERT_NE(priority, nullptr);
    ASSERT_EQ(priority->itemCount(), 10);
    EXPECT_EQ(priority->itemText(0), "1");
    EXPECT_EQ(priority->itemText(9), "10");
}

TEST_F(RecordLayoutTest, ANewLayoutReplacesTheControlsOfTheLastOne)
{
    // A rectangle on screen 861 only. Screen kDetailsTag has none.
    addRectangle(861, 1, "Notes only");
    screen->LayoutScreen("MASTER", kDetailsTag, employees());
    ASSERT_NE(control<web::Edit>("RMVEDTSURNAME"), nullptr);

    // Screen 861 has rectangles and no field controls, whatever its rows say.
    addLayout(861, {{"SURNAME", "EDIT BOX", 160, 10}});
    screen->LayoutScreen("MASTER", 861, employees());
    EXPECT_EQ(control<web::Edit>("RMVEDTSURNAME"), nullptr);
    EXPECT_EQ(control<web::Label>("RMVLBLSURNAME"), nullptr);
    EXPECT_TRUE(screen->fields().empty());
    EXPECT_EQ(screen->SchemeLabelName(), "");
    ASSERT_NE(control<web::Label>("RMVrec1"), nullptr);
    EXPECT_EQ(control<web::Label>("RMVrec1")->caption(), "Notes only");

    // And back: the same names can be created again.
    screen->LayoutScreen("MASTER", kDetailsTag, employees());
    EXPECT_NE(control<web::Edit>("RMVEDTSURNAME"), nullptr);
    // The rectangle belongs to 861, so laying out kDetailsTag removes it.
    EXPECT_EQ(control<web::Label>("RMVrec1"), nullptr);
}

TEST_F(RecordLayoutTest, ALayoutThatFailsIsLoggedAndLeavesNoFieldControls)
{
    // The look-up list of DEPARTMENT cannot be read.
    reference.execute("drop table LOOKUP");
    addRectangle(kDetailsTag, 1, "Heading");
    // The failure stops only the field controls. The heading rectangle is still made, and the
    // error is logged under Error-Components.
    screen->LayoutScreen("MASTER", kDetailsTag, employees());
    EXPECT_TRUE(screen->fields().empty());
    EXPECT_NE(control<web::Label>("RMVrec1"), nullptr);
    const auto contexts = loggedContexts();
    EXPECT_NE(std::find(contexts.begin(), contexts.end(), "Error-Components"), contexts.end());
}

// designRows returns the position indices row by row from the top, with each row ordered by left.
// In the first case, tops 70, 10 and 40 give the rows {1}, {2}, {0}. A position joins a row when
// its top is within kRowTolerance of that row.
TEST(DesignRowsTest, GroupsTopsWithinTheToleranceAndOrdersEachRowByLeft)
{
    struct Case {
        const char* name;
        std::vector<DesignPosition> positions;
        std::vector<std::vector<size_t>> rows;
    };
    const Case cases[] = {
        {"one column", {{10, 70}, {10, 10}, {10, 40}}, {{1}, {2}, {0}}},
        {"label and field on one row", {{160, 12}, {10, 10}}, {{1, 0}}},
        {"a few pixels apart", {{300, 10 + kRowTolerance}, {10, 10}}, {{1, 0}}},
        {"just beyond", {{300, 10 + kRowTolerance + 1}, {10, 10}}, {{1}, {0}}},
        // A row is measured from its first top, so a slope does not chain into one row.
        {"a slope", {{10, 0}, {20, 6}, {30, 12}}, {{0, 1}, {2}}},
        {"same place", {{10, 10}, {10, 10}}, {{0, 1}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(designRows(c.positions), c.rows);
    }
}

// Positions give left, top and an optional width, and cells give row, column and span. In the
// first case lefts 154 and 534 start the columns: 534 − 154 = 380, and the last column takes the
// part's own width of 200. A caption at 10 that ends before the fields starts a column, 160 − 10 =
// 150 wide. Lefts within kColumnTolerance share a column.
TEST(DesignGridTest, ColumnsStartWhereThePartsDoAndAPartAcrossThemSpansThem)
{
    using Cell = DesignGrid::Cell;
    struct Case {
        const char* name;
        std::vector<DesignPosition> positions;
        std::vector<int> columnWidths;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"two columns of fields",
         {{154, 42, 200}, {534, 42, 200}, {154, 70, 200}},
         {380, 200},
         {{1, 1, 1}, {1, 2, 1}, {2, 1, 1}}},
        // A heading or memo from the left margin across both columns starts no column of its own.
        {"a heading across the columns",
         {{16, 8, 710}, {154, 42, 200}, {534, 42, 200}, {16, 100, 710}},
         {380, 200},
         {{1, 1, 2}, {2, 1, 1}, {2, 2, 1}, {3, 1, 2}}},
        {"a caption column that ends before the fields",
         {{10, 10, 100}, {160, 10, 200}},
         {150, 200},
         {{1, 1, 1}, {1, 2, 1}}},
        {"lefts a few pixels apart share a column",
         {{100, 10}, {100 + kColumnTolerance, 40}, {400, 10}},
         {300, 200},
         {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesignGrid grid = designGrid(c.positions);
        EXPECT_EQ(grid.columnWidths, c.columnWidths);
        EXPECT_EQ(grid.cells, c.cells);
    }
}

// Each part carries a position, a role and an optional tab position. Without tab positions the
// order runs column by column, top to bottom. With them, tabbed fields come in tab order, untabbed
// fields follow in column order, and text parts keep their place. For each part, captions holds
// the index of the caption a computed value follows, or -1.
TEST(ReadingOrderTest, ColumnByColumnFieldsInTabOrderComputedValuesAfterTheirCaptions)
{
    using R = PartRole;
    struct Case {
        const char* name;
        std::vector<PartPlace> parts;
        std::vector<size_t> order;
        std::vector<int> captions;
    };
    const Case cases[] = {
        {"column by column, top to bottom",
         {{{154, 42}, R::Field}, {{534, 42}, R::Field}, {{154, 70}, R::Field}},
         {0, 2, 1},
         {-1, -1, -1}},
        {"the tab positions of the file",
         {{{154, 42}, R::Field, 2}, {{534, 42}, R::Field, 0}, {{154, 70}, R::Field, 1}},
         {1, 2, 0},
         {-1, -1, -1}},
        {"fields the file leaves out come last",
         {{{154, 42}, R::Field}, {{534, 42}, R::Field, 0}, {{154, 70}, R::Field}},
         {1, 0, 2},
         {-1, -1, -1}},
        {"a heading keeps its place before the fields",
         {{{16, 8}, R::Text}, {{154, 42}, R::Field, 1}, {{154, 70}, R::Field, 0}},
         {0, 2, 1},
         {-1, -1, -1}},
        {"a value right of its caption follows it",
         {{{10, 100}, R::Text}, {{160, 40}, R::Field}, {{160, 100}, R::Computed}},
         {0, 2, 1},
         {-1, -1, 0}},
        {"a value under its caption follows it",
         {{{776, 44}, R::Text}, {{776, 72}, R::Computed}, {{154, 42}, R::Field}},
         {2, 0, 1},
         {-1, 0, -1}},
        {"a field between caption and value parts them",
         {{{10, 100}, R::Text}, {{100, 100}, R::Field}, {{300, 100}, R::Computed}},
         {0, 1, 2},
         {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> captions;
        EXPECT_EQ(readingOrder(c.parts, &captions), c.order);
        EXPECT_EQ(captions, c.captions);
    }
}

// A name of plain, single-spaced words is written bare. A name that starts with a digit or a dash,
// or has doubled or trailing spaces, is quoted. A name containing a quote gives no style, and an
// empty name gives none even with size 500.
TEST(FontStyleTest, KeepsOnlyPlainFontNamesAndSensibleSizes)
{
    EXPECT_EQ(fontStyle({"MS Sans Serif", true, 10}), "font-family:MS Sans Serif;font-weight:bold;font-size:10pt;");
    // Names that are not a plain sequence of words keep their quotes.
    EXPECT_EQ(fontStyle({"3 of 9 Barcode", false, 0}), "font-family:'3 of 9 Barcode';");
    EXPECT_EQ(fontStyle({"Small  Fonts", false, 0}), "font-family:'Small  Fonts';");
    EXPECT_EQ(fontStyle({"-x", false, 0}), "font-family:'-x';");
    EXPECT_EQ(fontStyle({"Arial ", false, 0}), "font-family:'Arial ';");
    EXPECT_EQ(fontStyle({"x';background:url(evil)", false, 0}), "");
    EXPECT_EQ(fontStyle({"", false, 500}), "");
}

} // namespace
} // namespace zorv::records
