// The grid model over rows read from a database: column bindings, hidden
// columns, cell formats and row keys that stay on the server.

#include "TestInstallation.h"

#include "common/DateTime.h"
#include "data/Dataset.h"
#include "data/db/Connection.h"
#include "pagekit/DatasetGridModel.h"
#include "web/Html.h"
#include "web/controls/Grid.h"

#include <gtest/gtest.h>

namespace zorv::pagekit {
namespace {

// Each case pairs a value and a format with the text formatCell must give; the case name is
// streamed out when a check fails.
TEST(CellFormatTest, ValuesAreShownAsTheFormatSays)
{
    struct Case {
        const char* name;
        db::Value value;
        CellFormat format;
        std::string expected;
    };
    // Carries a time of 14:05:09, so the Date format must drop it and the DateTime format must
    // stop at the minute.
    const DateTime joined{Date{2024, 3, 7}, 14, 5, 9};
    // In the Minutes case, 90 is 1 hour and 30 minutes and comes out as "1H 30M " with a trailing
    // space; kZeroDate shows as empty on its own but still carries a time of day in the Time
    // format.
    const Case cases[] = {
        {"null is empty in every format", db::Value(), CellFormat::Date, ""},
        {"a date", DateTime{Date{2024, 3, 7}}, CellFormat::Date, "07/03/2024"},
        {"a date drops the time", joined, CellFormat::Date, "07/03/2024"},
        {"the empty date", DateTime{kZeroDate}, CellFormat::Date, ""},
        {"a date and time to the minute", joined, CellFormat::DateTime, "07/03/2024 14:05"},
        {"a time of day stored on the empty date", DateTime{kZeroDate, 8, 30, 0}, CellFormat::Time, "08:30"},
        {"minutes as hours and minutes", 90.0, CellFormat::Minutes, "1H 30M "},
        {"text as stored", std::string("Ward 3"), CellFormat::Text, "Ward 3"},
        {"a date as text", Date{2024, 12, 1}, CellFormat::Text, "01/12/2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatCell(c.value, c.format), c.expected) << c.name;
}

class DatasetGridModelTest : public ::testing::Test {
protected:
    // Three rows give the edge cells: K-1002 has a null join date, and K-1003 has the zero date
    // and null minutes, which the Hours column shows as "-".
    DatasetGridModelTest()
    {
        const char* insert = "insert into MASTER (STAFFNO, SURNAME, FORENAMES, DATEOFJOIN, CONTRACTUALHOURS) "
                             "values (?, ?, ?, ?, ?)";
        // 2250 minutes becomes "2250.00" in the hidden column and 2250 / 60 = 37 whole hours in
        // the Hours column.
        employee.execute(insert, {"K-1001", "Byrne", "Ann", DateTime{Date{2019, 4, 1}}, 2250});
        employee.execute(insert, {"K-1002", "Cole", "Cy", db::Value(), 1200});
        employee.execute(insert, {"K-1003", "Ahern", "Bo", DateTime{kZeroDate}, db::Value()});
    }

    /// A page's declaration of its columns: the minutes hidden, a name of two
    /// fields, the join date as a date, hours made from the minutes.
    static std::vector<ColumnBinding> bindings()
    {
        // Field names are matched without regard to case: "surname" and "contractualhours" find
        // SURNAME and CONTRACTUALHOURS; the Button column binds no field, so its cells are empty.
        return {
            {.title = "Minutes", .field = "CONTRACTUALHOURS", .hidden = true},
            {.title = "Name", .field = "FORENAMES", .width = 120, .show = [](const CellRow& r) {
                 return r.value().asString() + " " + r["surname"].asString();
             }},
            {.title = "Joined", .field = "DATEOFJOIN", .format = CellFormat::Date},
            {.title = "Hours", .field = "contractualhours", .show = [](const CellRow& r) {
                 // Integer division: 1200 minutes gives "20", and a null value gives "-".
                 return r.value().isNull() ? std::string("-") : std::to_string(r.value().asInt() / 60);
             }},
            {.title = "", .kind = web::GridColumnKind::Button, .caption = "Open"},
        };
    }
    // Renders the grid to HTML so the tests can check what reaches the browser.
    static std::string render(const web::Grid& grid)
    {
        web::HtmlWriter w;
        grid.render(w);
        return w.str();
    }

    // Declared before employee, which is attached from this installation's database file.
    test::TestInstallation installation{{"Hospital"}};
    db::Connection employee = installation.attach(installation.path("data/Hospital.fdb"));
    const std::string sql = "select * from MASTER order by STAFFNO";
};

TEST_F(DatasetGridModelTest, FillsTheGridFromADatasetWithKeysKeptOnTheServer)
{
    data::Dataset rows("qryStaff", sql);
    rows.open(employee);
    // The moved position and the afterScroll counter check that filling reads the rows without
    // moving the dataset or firing its scroll handler.
    rows.moveTo(1);
    int scrolls = 0;
    rows.afterScroll = [&](data::Dataset&) { ++scrolls; };

    web::Grid grid("grdStaff");
    // This stray column must be replaced: after fill the grid holds just the five bound columns.
    grid.addColumn("left over from before");
    grid.fill(DatasetGridModel(bindings(), rows, "STAFFNO"));

    EXPECT_EQ(rows.recNo(), 1) << "the dataset's position stays";
    EXPECT_EQ(scrolls, 0);
    ASSERT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.column(0).title, "Minutes");
    EXPECT_FALSE(grid.column(0).visible);
    EXPECT_EQ(grid.column(1).width, 120);
    EXPECT_EQ(grid.column(4).kind, web::GridColumnKind::Button);
    ASSERT_EQ(grid.rowCount(), 3);
    // The hidden column still holds its text in the model, here "2250.00"; only the HTML leaves it
    // out.
    const std::vector<std::vector<std::string>> expected = {
        {"2250.00", "Ann Byrne", "01/04/2019", "37", ""},
        {"1200.00", "Cy Cole", "", "20", ""},
        {"", "Bo Ahern", "", "-", ""},
    };
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            EXPECT_EQ(grid.cell(r, c), expected[static_cast<size_t>(r)][static_cast<size_t>(c)]) << r << "," << c;
    EXPECT_EQ(grid.rowKey(2), "K-1003");
    EXPECT_EQ(grid.findRowKey("K-1002"), 1);
    EXPECT_EQ(grid.findRowKey("K-9999"), -1);

    const std::string html = render(grid);
    // "K-100" is a prefix of all three keys, so no row key at all may appear in the output.
    EXPECT_EQ(html.find("K-100"), std::string::npos) << "row keys are never sent";
    EXPECT_EQ(html.find("2250"), std::string::npos) << "a hidden column is not shown";
    EXPECT_NE(html.find("01/04/2019"), std::string::npos);
}

TEST_F(DatasetGridModelTest, ReadsAQueryResultAndShowsFieldsItLacksEmpty)
{
    // The select list leaves the join date out, as field rights may.
    const db::ResultSet rows = employee.query("select STAFFNO, FORENAMES, SURNAME, CONTRACTUALHOURS from MASTER "
                                              "where STAFFNO <> ? order by SURNAME",
                                              {"K-1002"});
    // Without DATEOFJOIN in the result, column 2 reads empty rather than failing; SURNAME order
    // puts Ahern (K-1003) first.
    const DatasetGridModel model(bindings(), rows, "STAFFNO");
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.text(0, 1), "Bo Ahern");
    EXPECT_EQ(model.text(0, 2), "");
    EXPECT_EQ(model.rowKey(0), "K-1003");
    // A field is found whatever its case; STAFFNO serves only as the key, so no column shows it
    // and the answer is -1.
    EXPECT_EQ(model.columnOf("dateofjoin"), 2);
    EXPECT_EQ(model.columnOf("STAFFNO"), -1);
    // Row 5 lies past the two rows, and the text is empty.
    EXPECT_EQ(model.text(5, 0), "") << "outside the rows";

    // A closed dataset gives no rows; without a key field every key is empty.
    data::Dataset closed("qryStaff", sql);
    web::Grid grid("grdStaff");
    // A closed dataset still gives the five bound columns.
    grid.fill(DatasetGridModel(bindings(), closed));
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 5);
    grid.fill(DatasetGridModel(bindings(), rows));
    EXPECT_EQ(grid.rowKey(1), "");
}

} // namespace
} // namespace zorv::pagekit
