/*
 * Tests for the server controller, driven through a real web session built on a temporary program
 * folder. Each test starts from a new session that the controller has set up, so the login page is
 * current and every data module exists. The tests open a page that throws on demand, fire clicks
 * by posting the page's own serial, CSRF token and event, and then follow the redirect. They check
 * the page that results, the state left in the user session, and what reaches the error log and
 * the response body. A marker string is thrown in every error so the tests can prove that raw
 * messages never reach the browser.
 */
#include "common/Error.h"
#include "common/Ini.h"
#include "common/Posix.h"
#include "common/ProgramFolder.h"
#include "data/db/DatabaseError.h"
#include "leave/LeaveRules.h"
#include "server/TIWServerController.h"
#include "session/TUserSession.h"
#include "signin/TformMain.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace zorv::server {
namespace {

namespace fs = std::filesystem;

// Test page with two buttons: one calls the replaceable fail function, the other records which
// user session is reachable while the click is handled.
class FailingPage : public web::Page {
public:
    explicit FailingPage(web::WebSession& s) : Page(s, "FailingPage")
    {
        auto* b = add<web::Button>("cmdFail", "Fail");
        // The lambda calls fail at click time rather than capturing it, so a test can swap fail
        // after opening the page.
        b->onClick = [this] { fail(); };
        auto* probe = add<web::Button>("cmdProbe", "Probe");
        // Captured during the request, so it shows whether the user session is set inside request
        // handling.
        probe->onClick = [this] { seen = session::UserSession(); };
    }
    session::TUserSession* seen = nullptr;
    // Default failure carries a marker string inside an SQL-like message, which the tests then
    // search for in the response and the log.
    std::function<void()> fail = [] { throw std::runtime_error("update tLogin set APASSWORD='hunter2'"); };
};

struct ControllerFixture : ::testing::Test {
    // The process id keeps concurrent test processes from sharing one folder.
    fs::path home = fs::temp_directory_path() / ("zorv-controller-" + std::to_string(::getpid()));
    std::unique_ptr<TIWServerController> controller;
    std::unique_ptr<web::WebSession> session;

    void SetUp() override
    {
        // Clears anything left by an earlier aborted run before the folder is recreated.
        fs::remove_all(home);
        fs::create_directories(home);
        std::ofstream(home / "zorvweb.ini") << "[Program]\nTitle=Welcome\n";
        setProgramFolder(home);
        ControllerOptions options;
        options.home = home;
        options.assetsDir = home;
        controller = std::make_unique<TIWServerController>(std::move(options));
        session = std::make_unique<web::WebSession>("s1", *controller);
        // Runs the controller's new-session hook by hand, as the server would, so the session gets
        // its user data and its first page.
        controller->IWServerControllerBaseNewSession(*session);
    }
    void TearDown() override
    {
        // The session holds a reference to the controller, so it must be destroyed first.
        session.reset();
        controller.reset();
        fs::remove_all(home);
    }
    // Throws std::bad_cast if the session data is not a TUserSession, which fails the test loudly.
    session::TUserSession& user() { return dynamic_cast<session::TUserSession&>(*session->data()); }
    // Renders first so the serial and CSRF token match the current page, posts the click, then
    // fetches the page the redirect leads to.
    web::WebResponse click(const std::string& id)
    {
        session->renderDocument();
        web::WebRequest r;
        r.isPost = true;
        r.form.add("__serial", std::to_string(session->renderSerial()));
        r.form.add("__csrf", session->csrfToken());
        r.form.add("__event", id + ":click");
        session->handle(r);
        return session->handle(web::WebRequest{}); // the page the redirect leads to
    }
};

TEST_F(ControllerFixture, NewSessionStartsOnTheLoginPageWithEmptyFields)
{
    EXPECT_NE(dynamic_cast<signin::TformMain*>(session->currentPage()), nullptr);
    session::TUserSession& u = user();
    EXPECT_TRUE(u.dmMain && u.dmEmpCom && u.dmWork && u.dmEmpDts && u.dmGlobal);
    EXPECT_TRUE(u.UserName.empty());
    EXPECT_FALSE(u.IsAdministrator);
    EXPECT_EQ(u.CurrentScreenTag, 0);
}

TEST_F(ControllerFixture, TheLoginPageMakesNoDatasetOfTheSessionModules)
{
    session->renderDocument();
    session::TUserSession& u = user();
    for (data::DataModule* module : std::initializer_list<data::DataModule*>{
             u.dmMain.get(), u.dmWork.get(), u.dmEmpCom.get(), u.dmEmpDts.get(), u.dmGlobal.get()})
        EXPECT_TRUE(module->createdDatasets().empty()) << module->name();
}

TEST_F(ControllerFixture, UserSessionIsReachableOnlyInsideARequest)
{
    // Outside any request, both lookups must return null.
    EXPECT_EQ(session::UserSession(), nullptr);
    EXPECT_EQ(session::CurrentDmMain(), nullptr);
    // Drops the login page so the test page becomes current.
    session->releaseAllPages();
    auto& page = session->open<FailingPage>();
    click("cmdProbe");
    EXPECT_EQ(page.seen, &user());
    EXPECT_EQ(session::UserSession(), nullptr);
}

TEST_F(ControllerFixture, UnhandledErrorLogsOutToTheLoginPageWithAReferenceOnly)
{
    user().UserName = "ann";
    user().StaffNo = "1001";
    user().SecurityCode = "SUP";
    user().Language = "GA";
    user().CurrentStaffNo = "1002";
    user().ReturnToQuickEdit = true;
    session->releaseAllPages();
    session->open<FailingPage>();

    auto r = click("cmdFail");

    auto* login = dynamic_cast<signin::TformMain*>(session->currentPage());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->lblerror()->visible());
    const std::string& text = login->lblerror()->caption();
    // rfind with position 0 only matches at the start, so this checks that the caption begins with
    // the logged-out text.
    EXPECT_EQ(text.rfind(kLoggedOutAfterError, 0), 0u) << text;
    EXPECT_NE(text.find("Reference: "), std::string::npos);
    EXPECT_EQ(r.body.find("hunter2"), std::string::npos) << "the raw message stays in the log";

    const session::TUserSession& u = user();
    EXPECT_TRUE(u.UserName.empty() && u.StaffNo.empty() && u.SecurityCode.empty() && u.Language.empty());
    EXPECT_TRUE(u.CurrentStaffNo.empty());
    EXPECT_FALSE(u.ReturnToQuickEdit);
    EXPECT_TRUE(u.dmMain) << "the session and its modules stay";

    Ini errors(errorIniPath());
    auto sections = errors.sections();
    // Exactly one section means the single failure wrote exactly one log entry.
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_NE(text.find(sections[0]), std::string::npos) << "the reference is the log entry's time";
    // The log keeps the full message, marker included, even though the page shows only the
    // reference.
    EXPECT_NE(errors.readString(sections[0], "Error").find("hunter2"), std::string::npos);
}

TEST_F(ControllerFixture, TheLoginPageNamesTheErrorsCategoryAndNeverItsDetail)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        ErrorCategory category;
    };
    const Case cases[] = {
        {"a rule the user can correct", [] { throw leave::LeaveRuleError("no band for grade hunter2"); },
         ErrorCategory::Validation},
        {"a missing record", [] { throw Error(ErrorCategory::NotFound, "no row hunter2"); }, ErrorCategory::NotFound},
        {"a conflict", [] { throw Error(ErrorCategory::Conflict, "lock on hunter2"); }, ErrorCategory::Conflict},
        {"a database failure", [] { throw db::DatabaseError("select hunter2 from tLogin"); },
         ErrorCategory::Database},
        {"any other exception", [] { throw std::out_of_range("hunter2"); }, ErrorCategory::Internal},
    };
    // Each case reopens a fresh failing page, because the previous failure left the session on the
    // login page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session->releaseAllPages();
        session->open<FailingPage>().fail = c.fail;

        auto r = click("cmdFail");

        auto* login = dynamic_cast<signin::TformMain*>(session->currentPage());
        ASSERT_NE(login, nullptr);
        const std::string& text = login->lblerror()->caption();
        // The caption must begin with the logged-out text followed directly by the category's
        // message, so the category is named but the thrown text is not.
        EXPECT_EQ(text.rfind(std::string(kLoggedOutAfterError) + std::string(categoryMessage(c.category)), 0), 0u)
            << text;
        EXPECT_NE(text.find("Reference: "), std::string::npos);
        EXPECT_EQ(r.body.find("hunter2"), std::string::npos);
    }
}

TEST_F(ControllerFixture, ALostDatabaseKeepsTheUserSignedInOnThePageWithAMessage)
{
    user().UserName = "ann";
    user().StaffNo = "1001";
    session->releaseAllPages();
    auto& page = session->open<FailingPage>();
    // 335544721: "Unable to complete network request to host".
    page.fail = [] { throw db::DatabaseError("Unable to complete network request to host", -902, {335544721L}); };

    // Repeated clicks must each keep the page and the sign-in, not only the first one.
    for (int click = 0; click < 3; ++click) {
        auto r = this->click("cmdFail");
        EXPECT_EQ(session->currentPage(), &page);
        EXPECT_EQ(user().UserName, "ann");
        EXPECT_NE(r.body.find("The database is not available at the moment. Please try again in a minute."),
                  std::string::npos);
    }
    // Three failures in a minute: one entry, the others counted.
    const std::string log = readFileIfExists(errorIniPath()).value_or("");
    const std::size_t first = log.find("Error-Database = ");
    ASSERT_NE(first, std::string::npos) << log;
    // Searching again from just after the first hit finds no second entry.
    EXPECT_EQ(log.find("Error-Database", first + 1), std::string::npos) << log;
}

TEST_F(ControllerFixture, SessionEndFreesEveryDataModule)
{
    // The user data stays reachable after close, so the test can see that every module pointer was
    // released.
    controller->IWServerControllerBaseCloseSession(*session);
    const session::TUserSession& u = user();
    EXPECT_FALSE(u.dmMain || u.dmWork || u.dmEmpCom || u.dmEmpDts || u.dmGlobal);
}

TEST_F(ControllerFixture, BrowserAuthenticationRefusesEveryone)
{
    // Starts true so the test proves the controller actively sets it to false.
    bool valid = true;
    controller->IWServerControllerBaseAuthRequest("admin", "admin", valid);
    EXPECT_FALSE(valid);
}

} // namespace
} // namespace zorv::server
