// Computed captions: the markers, what may run, and what the page shows.

#include "ScreenFixture.h"

#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "records/ComputedCaption.h"
#include "web/controls/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zorv::records {
namespace {

// Tests how a caption's SQL text becomes a statement with bound parameters, and how a record
// screen shows such captions. captionStatement is checked on its own. It swaps each marker that
// stands bare or fills a whole literal for a placeholder, and binds the staff number or a date
// worked out from a fixed today. It refuses text that is not one plain select. The fixture then
// lays out rectangles for two employees and checks each caption shown, the errors logged, that an
// update changed nothing, and that no statement text reaches the page.
const Date kToday{2024, 1, 31};

struct StatementCase {
    const char* name;
    const char* text;
    const char* sql; // nullptr: may not run
    std::vector<std::string> params;
};

TEST(CaptionStatementTest, ReplacesTheMarkersAndBindsTheStaffNumber)
{
    // The quotes around a marker go with it. Dates bind as dd/mm/yyyy from kToday, 31/01/2024:
    // %DAY-7% gives 24/01/2024, %MONTH1% gives 29/02/2024 because February 2024 has no 31st, and
    // %YEAR2% gives 31/01/2026. An unreadable count such as %DAYx% falls back to today. Parameters
    // bind in the order their markers appear.
    const StatementCase cases[] = {
        {"quoted staff number", "select X from T where S = '%STAFFNO%'", "select X from T where S = ?", {"S'1"}},
        {"bare staff number, any case", "select X from T where S = %staffno%", "select X from T where S = ?", {"S'1"}},
        {"staff number inside a longer literal", "select X from T where S like '%STAFFNO%%'", nullptr, {}},
        {"marker in a comment", "select 1 from T -- %STAFFNO%", "select 1 from T -- %STAFFNO%", {}},
        {"now", "select X from T where D = '%now%'", "select X from T where D = ?", {"31/01/2024"}},
        {"a week ago, bare", "select X from T where D > %DAY-7%", "select X from T where D > ?", {"24/01/2024"}},
        {"days not a number", "select X from T where D = '%DAYx%'", "select X from T where D = ?", {"31/01/2024"}},
        {"next month, day cut to its end",
         "select X from T where D < '%MONTH1%'",
         "select X from T where D < ?",
         {"29/02/2024"}},
        {"years and staff number in order",
         "select X from T where D between '%YEAR-1%' and '%YEAR2%' and S = %STAFFNO%",
         "select X from T where D between ? and ? and S = ?",
         {"31/01/2023", "31/01/2026", "S'1"}},
        {"date inside a longer literal", "select X from T where A = 'from %now%'", nullptr, {}},
        {"no closing percent", "select '%DAY-7' from T", "select '%DAY-7' from T", {}},
        {"leading blanks, any case", "  SeLeCt 1 from T", "  SeLeCt 1 from T", {}},
        {"not a select", "update MASTER set SURNAME = 'x'", nullptr, {}},
        {"a word that starts with select", "selection from T", nullptr, {}},
        {"a select after a statement", "delete from T; select 1 from T", nullptr, {}},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto statement = captionStatement(c.text, "S'1", kToday);
        // A null sql means the caption may not run, so the result must be empty. The statement and
        // its parameters are compared only when one exists.
        ASSERT_EQ(statement.has_value(), c.sql != nullptr);
        if (!statement)
            continue;
        EXPECT_EQ(statement->sql, c.sql);
        std::vector<std::string> params;
        // Comparing the asString texts checks both the bound values and their date format.
        for (const db::Value& value : statement->params)
            params.push_back(value.asString());
        EXPECT_EQ(params, c.params);
    }
}

TEST(CaptionStatementTest, AddMonthsKeepsTheDayOrTheMonthsLast)
{
    // 31 January plus one month lands on the last day of February: the 29th in 2024, the 28th in
    // 2023. Minus three months from March crosses back into the previous year.
    EXPECT_EQ(addMonths({2024, 1, 31}, 1), (Date{2024, 2, 29}));
    EXPECT_EQ(addMonths({2023, 1, 31}, 1), (Date{2023, 2, 28}));
    EXPECT_EQ(addMonths({2024, 3, 15}, -3), (Date{2023, 12, 15}));
    EXPECT_EQ(addMonths({2024, 12, 31}, 12), (Date{2025, 12, 31}));
}

class ComputedCaptionTest : public test::ScreenTest {
protected:
    // One of the two staff numbers holds a quote. The current user is S1, so %STAFFNO% binds S1
    // and the first rectangle shows Byrne. Pinning today fixes every date marker.
    ComputedCaptionTest()
    {
        addEmployee("S1", "Byrne");
        addEmployee("O'N1", "Quote");
        user.CurrentStaffNo = "S1";
        screen->setToday([] { return kToday; });
    }
};

struct CaptionCase {
    const char* caption;
    const char* shown;
    bool logged;
};

TEST_F(ComputedCaptionTest, RectanglesShowTheFirstValueOrADashAndNeverTheStatement)
{
    const CaptionCase cases[] = {
        {"%SQL%select SURNAME from MASTER where STAFFNO = '%STAFFNO%'", "Byrne", false},
        {"%SQL%select cast('%DAY-7%' as date) from RDB$DATABASE", "24/01/2024", false},
        {"%SQL%select SURNAME from MASTER where STAFFNO = 'nobody'", "-", false},
        {"%SQL%select NOSUCHCOLUMN from MASTER", "-", true},
        {"%SQL%update MASTER set SURNAME = 'Gone'", "-", true},
        {"Plain text", "Plain text", false},
    };
    // Ids count from 1, so the cases become RMVrec1, RMVrec2 and so on, the names looked up below.
    int id = 0;
    for (const CaptionCase& c : cases) {
        ++id;
        addRectangle(590, id, c.caption, 10 * id);
    }
    data::Dataset& employees = dataset("qryEmpDts");
    screen->LayoutScreen("MASTER", 590, employees);
    screen->showRecord(employees);

    id = 0;
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(control<web::Label>("RMVrec" + std::to_string(++id))->caption(), c.shown);
    }
    // Two cases, the unknown column and the update, are expected to log an error.
    const auto contexts = loggedContexts();
    // Two errors in one second are kept as "Error-ComputedCaption (2)".
    EXPECT_EQ(std::count_if(contexts.begin(), contexts.end(),
                            [](const std::string& c) { return c.starts_with("Error-ComputedCaption"); }),
              2);
    // The update caption is refused before it runs, so no employee was renamed.
    EXPECT_EQ(employee.query("select count(*) from MASTER where SURNAME = 'Gone'").first()[0].asInt(), 0);
    const std::string html = renderScreen();
    // Neither the failing statement nor the %SQL% prefix may appear in the page, only the dash.
    EXPECT_EQ(html.find("NOSUCHCOLUMN"), std::string::npos);
    EXPECT_EQ(html.find("%SQL%"), std::string::npos);
}

TEST_F(ComputedCaptionTest, AStaffNumberWithAQuoteIsBoundNotComposed)
{
    // Because the number is bound as a parameter, the quote in O'N1 needs no escaping and the
    // lookup still finds Quote.
    user.CurrentStaffNo = "O'N1";
    EXPECT_EQ(screen->ComputedCaption("select SURNAME from MASTER where STAFFNO = '%STAFFNO%'"), "Quote");
}

} // namespace
} // namespace zorv::records
