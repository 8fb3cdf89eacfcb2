/*
 * Tests AppPage through a KitPage in a KitSession. It covers refusals and audit lines written
 * through the user's log file, and logout through a sign-out hook set by setSignOut. It also
 * covers goHome choosing among registered pages, the header images' click events, and showResult
 * turning leave, removal and recalculation results into queued messages and a done flag. When a
 * navigation target is not registered with registerStandIn, the page falls back to another page.
 */
#include "KitSession.h"
#include "TestFolder.h"

#include "data/TdmMain.h"
#include "engine/DayRecalculation.h"
#include "leave/BookLeaveAbsence.h"
#include "leave/LeaveOnSave.h"
#include "log/LogFile.h"
#include "pagekit/AppPage.h"
#include "session/ActionRights.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorv::pagekit {
namespace {

using testing::KitSession;

class KitPage : public AppPage {
public:
    explicit KitPage(web::WebSession& session) : AppPage(session, "TfrmKit")
    {
        // The header also carries the imghome1 and imglogout1 images whose clicks are dispatched
        // in HeaderImagesGoHomeAndLogOut.
        addHeader({HeaderTool::Holidays});
    }
};

struct AppPageFixture : ::testing::Test {
    KitSession kit;
    KitPage* page = nullptr;

    void SetUp() override
    {
        kit.user().UserName = "mary";
        kit.user().StaffNo = "100";
        kit.user().CurrentStaffNo = "205";
        // The main page is registered so that goHome and the home image have a page to open.
        kit.registerStandIn(std::string(kMainPage));
        page = &kit.web().open<KitPage>();
    }
    // The hook set by setSignOut outlives the fixture; clearing it keeps a hook that captures one
    // test's locals from running in a later test.
    void TearDown() override { setSignOut(nullptr); }
    std::vector<std::string> messages()
    {
        // Copies the session's queued messages into a vector so that they compare with the
        // expected lists.
        const auto& queued = kit.web().pendingMessages();
        return {queued.begin(), queued.end()};
    }
};

TEST_F(AppPageFixture, RefuseWritesTheAuditLineAndShowsTheNoRightsMessage)
{
    test::TestFolder folder;
    const std::string audit = (folder.path() / "audit.zvl").string();
    // Audit lines go to the file named on the user's dmMain log, here inside the test folder.
    kit.user().dmMain->wcLogFile.setLogFileName(audit);

    // refuse writes the audit line, queues the no-rights message and leaves the page open.
    page->refuse("Main Screen: refused item 42:7");

    bool whole = false;
    // readAuditFile also fills whole through its second argument; only the returned lines are
    // checked.
    const auto lines = readAuditFile(audit, whole);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("Main Screen: refused item 42:7"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("mary"), std::string::npos) << lines[0];
    EXPECT_EQ(messages(), std::vector<std::string>{session::kNoRightsMessage});
    EXPECT_FALSE(page->released());
}

TEST_F(AppPageFixture, AnAuditLineNamesTheUserWhatWasDoneAndItsSubject)
{
    test::TestFolder folder;
    const std::string audit = (folder.path() / "audit.zvl").string();
    kit.user().dmMain->wcLogFile.setLogFileName(audit);

    page->writeAudit("cmdPrint", "1007");
    // A log pointed at a folder that does not exist makes the second write fail without a throw,
    // so the file keeps one line.
    kit.user().dmMain->wcLogFile.setLogFileName("/nonexistent/folder/audit.zvl");
    page->writeAudit("cmdPrint", "1008"); // not written, and no exception

    bool whole = false;
    const auto lines = readAuditFile(audit, whole);
    ASSERT_EQ(lines.size(), 1U);
    for (const char* part : {"mary", "cmdPrint", "1007"})
        EXPECT_NE(lines[0].find(part), std::string::npos) << part << " in " << lines[0];
    // A successful audit write queues no message.
    EXPECT_TRUE(messages().empty());
}

TEST_F(AppPageFixture, RefuseStillShowsTheMessageWhenTheAuditCannotBeWritten)
{
    kit.user().dmMain->wcLogFile.setLogFileName("/nonexistent/folder/audit.zvl");
    // The unwritable log does not stop the message from being queued.
    page->refuse("Main Screen: refused item 1:1");
    EXPECT_EQ(messages(), std::vector<std::string>{session::kNoRightsMessage});
}

TEST_F(AppPageFixture, LogoutSignsTheUserOutAndOpensTheLoginPage)
{
    struct Case {
        const char* name;
        bool hook;
        bool loginPage;
        const char* expectedPage;
    };
    // After logout the login page is current when it is registered, and the start page otherwise.
    // The user name is empty in every case, whether a hook cleared it or not.
    for (const Case& c : {Case{"the server's sign-out, the login page", true, true, "TformMain"},
                          Case{"no sign-out set: the user is cleared all the same", false, true, "TformMain"},
                          Case{"no login page: the start page", true, false, "StartPage"}}) {
        SCOPED_TRACE(c.name);
        // Each case uses its own session, since logout releases the page and the hook is set again
        // per case.
        KitSession fresh;
        fresh.user().UserName = "mary";
        fresh.registerStandIn(std::string(kMainPage));
        if (c.loginPage)
            fresh.registerStandIn(std::string(kLoginPage));
        std::vector<std::string> signedOut;
        // The hook records the name it is given and clears the identity itself; an empty SignOut
        // stands for no hook.
        setSignOut(c.hook ? SignOut([&](session::TUserSession& u) {
            signedOut.push_back(u.UserName);
            u.ClearIdentity();
        })
                          : SignOut());
        auto& kitPage = fresh.web().open<KitPage>();

        kitPage.logout();

        EXPECT_TRUE(kitPage.released());
        EXPECT_EQ(fresh.currentPage(), c.expectedPage);
        EXPECT_TRUE(fresh.user().UserName.empty());
        EXPECT_EQ(signedOut, c.hook ? std::vector<std::string>{"mary"} : std::vector<std::string>{});
    }
}

TEST_F(AppPageFixture, GoHomeReturnsToQuickEditOnlyWhileItsFlagIsSetAndThePageExists)
{
    struct Case {
        const char* name;
        bool returnToQuickEdit;
        bool quickEditPage;
        std::string_view expectedPage;
    };
    // goHome opens the quick-edit page only when ReturnToQuickEdit is set and that page is
    // registered; otherwise it opens the main page.
    for (const Case& c : {Case{"flag clear: the main page", false, true, kMainPage},
                          Case{"flag set: the quick-edit page", true, true, kQuickEditPage},
                          Case{"flag set, no quick-edit page: the main page", true, false, kMainPage}}) {
        SCOPED_TRACE(c.name);
        KitSession fresh;
        fresh.registerStandIn(std::string(kMainPage));
        if (c.quickEditPage)
            fresh.registerStandIn(std::string(kQuickEditPage));
        fresh.user().ReturnToQuickEdit = c.returnToQuickEdit;
        fresh.user().CurrentStaffNo = "205";
        fresh.user().CurrentScreenTag = 710;
        auto& kitPage = fresh.web().open<KitPage>();

        kitPage.goHome();

        EXPECT_TRUE(kitPage.released());
        EXPECT_EQ(fresh.currentPage(), c.expectedPage);
        // The hand-over fields are the next page's to read.
        EXPECT_EQ(fresh.user().CurrentStaffNo, "205");
        EXPECT_EQ(fresh.user().CurrentScreenTag, 710);
    }
}

TEST_F(AppPageFixture, HeaderImagesGoHomeAndLogOut)
{
    kit.registerStandIn(std::string(kLoginPage));
    // dispatch takes a control id and an event name and returns true when the event is handled;
    // imghome1 opens the main page.
    ASSERT_TRUE(page->dispatch({"imghome1", "click"}));
    EXPECT_EQ(kit.currentPage(), kMainPage);

    // A new page is opened because going home released the first one.
    auto& again = kit.web().open<KitPage>();
    // imglogout1 opens the registered login page and clears the user.
    ASSERT_TRUE(again.dispatch({"imglogout1", "click"}));
    EXPECT_EQ(kit.currentPage(), kLoginPage);
    EXPECT_TRUE(kit.user().UserName.empty());
}

TEST_F(AppPageFixture, ShowResultShowsFailuresAndWarnings)
{
    struct Case {
        const char* name;
        std::function<bool(AppPage&)> show;
        bool done;
        std::vector<std::string> shown;
    };
    // Each result sets only the fields its case needs, and the rest keep their defaults.
    leave::BookingResult refused;
    refused.failure = "The leave overlaps another absence";
    leave::BookingResult checked; // a check showed its own message
    leave::BookingResult booked;
    booked.booked = true;
    booked.warnings = {"Hours not set", "Balance not recomputed"};
    leave::RemovalResult notRemoved;
    notRemoved.failure = "No such absence";
    leave::LeaveOnSaveResult kept;
    kept.warning = "Leave allowance not recalculated: no band";
    engine::RecalculationResult notWritten;
    notWritten.figuresNotWritten = true;
    engine::RecalculationResult dayFailed;
    dayFailed.errorText = "03/02/2025: no template";

    // showResult returns whether the operation went through, and a success can still queue
    // warnings or error text. A booking, a leave save whose allowance was kept, and a
    // recalculation with a failed day all count as done. A refused booking with no failure text
    // queues nothing, and unwritten figures queue a fixed message.
    const Case cases[] = {
        {"booking refused", [&](AppPage& p) { return p.showResult(refused); }, false, {refused.failure}},
        {"booking refused by a check that spoke", [&](AppPage& p) { return p.showResult(checked); }, false, {}},
        {"booked with warnings", [&](AppPage& p) { return p.showResult(booked); }, true, booked.warnings},
        {"removal failed", [&](AppPage& p) { return p.showResult(notRemoved); }, false, {notRemoved.failure}},
        {"allowance kept", [&](AppPage& p) { return p.showResult(kept); }, true, {kept.warning}},
        {"figures not written", [&](AppPage& p) { return p.showResult(notWritten); }, false,
         {"The figures could not be saved."}},
        {"a day failed, the rest written", [&](AppPage& p) { return p.showResult(dayFailed); }, true,
         {dayFailed.errorText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitSession fresh;
        // A fresh session per case keeps each case's queued messages apart.
        auto& kitPage = fresh.web().open<KitPage>();
        EXPECT_EQ(c.show(kitPage), c.done);
        const auto& queued = fresh.web().pendingMessages();
        EXPECT_EQ(std::vector<std::string>(queued.begin(), queued.end()), c.shown);
    }
}

TEST(AppPageWithoutUser, UserIsRequired)
{
    testing::KitApp app;
    web::WebSession session{"s", app};
    auto& page = session.open<KitPage>();
    // A session built on a bare KitApp has no user: findUser gives nullptr, while user() throws
    // std::logic_error.
    EXPECT_EQ(page.findUser(), nullptr);
    EXPECT_THROW(page.user(), std::logic_error);
}

} // namespace
} // namespace zorv::pagekit
