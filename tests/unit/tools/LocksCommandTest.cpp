/*
 * Tests the locks command against one site installation that init creates once for the suite.
 * Before each test SetUp empties TLOCK in the Main employee database and takes four locks through
 * RecordLocks, so a test that releases locks leaves nothing behind for the next. The locks include
 * two logins that differ only in letter case and one login longer than the lock column. The tests
 * check the listing, releasing the locks of one exact login, and refusals that must release
 * nothing.
 */
#include "tools/LocksCommand.h"
#include "InstallationTestSupport.h"
#include "TestFolder.h"
#include "data/RecordLocks.h"
#include "tools/InstallCommands.h"

#include <gtest/gtest.h>
#include <memory>

namespace zorv::admin {
namespace {

using test::openDatabase;
using test::runCommand;

/// The login of 25 characters the server stores cut to 20.
const std::string kLongLogin = "mary.oconnor-fitzgerald1";

/// A site installation whose employee database "Main" holds the locks of
/// three users, one of them with a login longer than the lock column.
class LocksCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::make_unique<zorv::test::TestFolder>();
        const test::CommandRun init = runCommand(runInit, {"--home", home().string()});
        ASSERT_EQ(init.code, ExitCode::Ok) << init.err;
    }
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override
    {
        db::Connection employee = openDatabase(home(), "data/main.fdb");
        // Clearing the table first makes the four locks below the whole content, whatever an
        // earlier test released.
        employee.execute("delete from TLOCK");
        data::RecordLocks locks(employee);
        ASSERT_TRUE(locks.lock("EDIT", "1001", "hr"));
        ASSERT_TRUE(locks.lock("-ALL-", "1002", "hr"));
        ASSERT_TRUE(locks.lock("EDIT", "1003", kLongLogin));
        ASSERT_TRUE(locks.lock("EDIT", "1004", "HR"));
    }

    static std::filesystem::path home() { return folder_->path() / "site"; }

    // Runs locks on the site home with any extra arguments placed after --home.
    test::CommandRun locks(const std::vector<std::string>& more = {})
    {
        std::vector<std::string> args{"--home", home().string()};
        args.insert(args.end(), more.begin(), more.end());
        return runCommand(runLocks, args);
    }

    static inline std::unique_ptr<zorv::test::TestFolder> folder_;
};

TEST_F(LocksCommand, ListsEveryLockOfTheEmployeeDatabases)
{
    const test::CommandRun run = locks();
    ASSERT_EQ(run.code, ExitCode::Ok) << run.err;
    // The upper-case login sorts before the lower-case one, and the long login is listed cut to
    // the 20 characters the column holds.
    EXPECT_EQ(run.out, "database  lock id  record  user\n"
                       "Main      EDIT     1004    HR\n"
                       "Main      EDIT     1001    hr\n"
                       "Main      -ALL-    1002    hr\n"
                       "Main      EDIT     1003    mary.oconnor-fitzger\n"
                       "4 locks.\n");
}

TEST_F(LocksCommand, ReleasesTheLocksOfOneUserOnly)
{
    const test::CommandRun run = locks({"--release", "hr"});
    ASSERT_EQ(run.code, ExitCode::Ok) << run.err;
    // Only the first line is compared; after it comes the listing of the locks that remain.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "Released 2 locks of hr in Main.\n");
    EXPECT_EQ(run.out.find(" hr\n"), std::string::npos) << run.out;
    // Release matches the login exactly, so the upper-case login keeps its lock.
    EXPECT_NE(run.out.find(" HR\n"), std::string::npos) << "a login differing in case is another user";
    EXPECT_NE(run.out.find("\n2 locks.\n"), std::string::npos) << run.out;

    // Released with its full spelling, the long login still finds the lock stored cut to 20
    // characters, leaving only the upper-case login's lock.
    const test::CommandRun longLogin = locks({"--release", kLongLogin});
    EXPECT_NE(longLogin.out.find("Released 1 lock of " + kLongLogin + " in Main.\n"), std::string::npos)
        << longLogin.out;
    EXPECT_NE(longLogin.out.find("\n1 lock.\n"), std::string::npos) << longLogin.out;
}

TEST_F(LocksCommand, RefusesAnEmptyUserOrAFolderWithoutInstallation)
{
    // A login of only a space counts as empty and is a usage error.
    EXPECT_EQ(locks({"--release", " "}).code, ExitCode::Usage);
    // The test folder is the parent of the site, so it holds no installation.
    const test::CommandRun none = runCommand(runLocks, {"--home", folder_->path().string()});
    EXPECT_EQ(none.code, ExitCode::Failed);
    EXPECT_NE(none.err.find("holds no installation"), std::string::npos) << none.err;
    // The listing afterwards still shows all four locks.
    EXPECT_NE(locks().out.find("\n4 locks.\n"), std::string::npos) << "a refused release releases nothing";
}

} // namespace
} // namespace zorv::admin
