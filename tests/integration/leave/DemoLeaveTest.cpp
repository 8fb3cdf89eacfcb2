// The demo's leave figures are what the server computes from the demo's own
// schemes, bands, grades and absences, on both employee databases.

#include "TestFolder.h"

#include "common/ProgramFolder.h"
#include "data/Aliases.h"
#include "data/RequestConnections.h"
#include "data/SessionView.h"
#include "data/TdmMain.h"
#include "data/Tdmdata.h"
#include "data/db/Connection.h"
#include "leave/CalcLeaveAllowance.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveLookups.h"
#include "tools/Installation.h"

#include <gtest/gtest.h>

namespace zorv::leave {
namespace {

// Session view for the test: it reports user "hr" and language "EN", gives an empty text for
// profile, security code, group and staff number, keeps whatever database name it is given, and
// collects shown messages instead of displaying them.
class DemoSession : public data::SessionView {
public:
    const std::string& userName() const override { return user_; }
    const std::string& profile() const override { return none_; }
    const std::string& language() const override { return language_; }
    const std::string& databaseName() const override { return database_; }
    const std::string& securityCode() const override { return none_; }
    const std::string& group() const override { return none_; }
    const std::string& staffNo() const override { return none_; }
    void setDatabaseName(const std::string& name) override { database_ = name; }
    // Every message the server shows lands here, so the final check that the list is empty fails
    // the test on any warning raised while connecting or recalculating.
    void showMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> messages;

private:
    std::string user_ = "hr";
    std::string language_ = "EN";
    std::string database_;
    std::string none_;
};

TEST(DemoLeave, StoredFiguresAreWhatTheServerComputes)
{
    // Built late in the year, with nearly the whole leave year booked.
    test::TestFolder folder;
    const std::filesystem::path home = folder.path() / "home";
    admin::buildDemo({home, 20, 7, Date{2025, 12, 22}});

    setProgramFolder(home);
    std::unique_ptr<data::Tdmdata> app = data::Tdmdata::create(home);
    // Connections take their pools from the data module through this lambda, so app must stay
    // alive until releaseAll has run at the end.
    data::RequestConnections connections([&app]() -> db::Pools* { return &app->pools(); });
    DemoSession view;
    data::TdmMain dmMain(data::DataContext{[&app] { return app.get(); }, &connections, &view});

    // Each database listed in DBLIST of the local alias is connected in turn as the employee
    // database, so every MASTER row of each one is checked.
    for (const db::Row& database : dmMain.connection(data::alias::kLocal).query("select NAME from DBLIST")) {
        dmMain.ConnectEmployeeDatabase(database[0].asString());
        // The allowance is computed for the end of the leave year read from the leave database.
        const Date yearEnd = GetLeaveYear(dmMain.connection(LeaveDatabaseName())).end;
        const db::ResultSet staff = dmMain.connection(dmMain.employeeAlias()).query("select * from MASTER");
        ASSERT_GE(staff.size(), 20u);
        for (const db::Row& row : staff) {
            const std::string staffNo = row["STAFFNO"].asString();
            // Unchanged means the stored taken and remaining figures already equal the
            // recalculated ones, so nothing is written.
            EXPECT_EQ(RecalcLeaveBalance(dmMain, staffNo).outcome, BalanceOutcome::Unchanged) << staffNo;
            // Columns missing from this database's MASTER come back as an empty value rather than
            // failing the lookup.
            const auto field = [&](std::string_view column) {
                const std::optional<size_t> index = row.columns().find(column);
                return index ? row[*index] : db::Value();
            };
            const AllowanceResult allowance = CalcLeaveAllowance(dmMain, allowanceRequestOf(field, yearEnd));
            EXPECT_TRUE(allowance.recalculated()) << staffNo << ": " << allowance.failure;
            // Stored and computed allowance may differ by less than 0.005 of a day.
            EXPECT_NEAR(allowance.days, row["LEAVEALLOWANCE"].asDouble(), 0.005) << staffNo;
        }
    }
    EXPECT_TRUE(view.messages.empty());
    connections.releaseAll();
}

} // namespace
} // namespace zorv::leave
