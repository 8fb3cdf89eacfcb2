/*
 * Gives every signed-in page its shared behaviour: it reaches the typed user session, moves
 * between pages through the page registry, goes home, logs out, checks rights and writes the audit
 * trail, and turns business results into messages. A logout runs the sign-out step kept in a
 * process-wide hook. setSignOut replaces that step under the hook's mutex. All four showResult
 * overloads reduce to showOutcome, which shows either the failure or the warnings. addHeader wires
 * the header's home and logout images to goHome and logout.
 */
#include "pagekit/AppPage.h"

#include "common/Guarded.h"
#include "data/TdmMain.h"
#include "engine/DayRecalculation.h"
#include "leave/BookLeaveAbsence.h"
#include "leave/LeaveOnSave.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/PageRegistry.h"
#include "web/WebApplication.h"
#include "web/WebSession.h"

#include <mutex>
#include <stdexcept>

namespace zorv::pagekit {

namespace {

// Shown when a recalculation could not write its figures and gave no error text of its own.
constexpr const char* kFiguresNotSaved = "The figures could not be saved.";

// The mutex guards step, so a logout can read it while setSignOut replaces it from another thread.
struct SignOutHook {
    std::mutex mutex;
    SignOut step;
};

SignOutHook& signOutHook()
{
    // A function-local static is built on first use, and the language makes that first
    // construction thread-safe.
    static SignOutHook hook;
    return hook;
}

void signOutUser(session::TUserSession& user)
{
    // The step is copied under the lock and then run outside it. This way a step that calls
    // setSignOut cannot block on the same mutex, and a slow step does not hold up other logouts.
    SignOut step;
    {
        std::lock_guard lock(signOutHook().mutex);
        step = signOutHook().step;
    }
    if (step) {
        step(user);
        return;
    }
    // With no step set, locks are released only for a user with a data module and a name. The
    // unlock runs inside guarded, so a failed unlock still leaves the identity cleared.
    if (user.dmMain && !user.UserName.empty())
        guarded([&] { user.dmMain->UnlockAllForUser(); });
    user.ClearIdentity();
}

} // namespace

void setSignOut(SignOut signOut)
{
    std::lock_guard lock(signOutHook().mutex);
    signOutHook().step = std::move(signOut);
}

AppPage::AppPage(web::WebSession& session, std::string className) : Page(session, std::move(className)) {}

session::TUserSession* AppPage::findUser() const
{
    // Null both when the session carries no data and when its data is of another type.
    return dynamic_cast<session::TUserSession*>(session().data());
}

session::TUserSession& AppPage::user() const
{
    auto* user = findUser();
    if (!user)
        throw std::logic_error("page " + className() + " needs a user session");
    return *user;
}

bool AppPage::hasPage(std::string_view className) { return web::pageRegistry().has(className); }

bool AppPage::openPage(std::string_view className, bool releaseThis)
{
    // The method returns before release, so an unknown class name leaves this page open and shows
    // nothing.
    if (!web::pageRegistry().open(session(), className))
        return false;
    if (releaseThis)
        release();
    return true;
}

void AppPage::goHome()
{
    // For example, ReturnToQuickEdit set on a server without TfrmQEdit still opens
    // TfrmMainDetails.
    const bool toQuickEdit = user().ReturnToQuickEdit && hasPage(kQuickEditPage);
    openPage(toQuickEdit ? kQuickEditPage : kMainPage);
}

void AppPage::logout()
{
    // The user is read and signed out while this page is still live, and only then is the page
    // released. If the registry cannot open the login page, the application's start page is opened
    // instead.
    signOutUser(user());
    release();
    if (!web::pageRegistry().open(session(), kLoginPage))
        session().application().openStartPage(session());
}

bool AppPage::allowed(const session::ActionRight& right) { return session::allowed(user(), session(), right); }

void AppPage::refuse(const std::string& auditText)
{
    writeAudit(auditText);
    session().showMessage(session::kNoRightsMessage);
}

void AppPage::writeAudit(const std::string& what, const std::string& subject)
{
    // Uses findUser rather than user, so a page without a user session writes nothing and does not
    // throw.
    session::TUserSession* u = findUser();
    if (!u)
        return;
    guarded([&] {
        u->dmMain->wcLogFile.LogText(u->UserName, what, subject, u->StaffNo);
        u->dmMain->wcLogFile.Flush();
    });
}

// A failure with empty text still returns false but shows nothing. Warnings are shown only when
// the work was done.
bool AppPage::showOutcome(bool done, const std::string& failure, const std::vector<std::string>& warnings)
{
    if (!done) {
        if (!failure.empty())
            session().showMessage(failure);
        return false;
    }
    for (const std::string& warning : warnings)
        session().showMessage(warning);
    return true;
}

bool AppPage::showResult(const leave::BookingResult& result)
{
    return showOutcome(result.booked, result.failure, result.warnings);
}

bool AppPage::showResult(const leave::RemovalResult& result) { return showOutcome(result.removed, result.failure, {}); }

bool AppPage::showResult(const leave::LeaveOnSaveResult& result)
{
    // An empty warning would show a blank message, so it is dropped rather than passed on.
    if (result.warning.empty())
        return showOutcome(true, {}, {});
    return showOutcome(true, {}, {result.warning});
}

bool AppPage::showResult(const engine::RecalculationResult& result)
{
    // For example, figures written with errorText "x" returns true and shows "x". Figures not
    // written with empty errorText returns false and shows kFiguresNotSaved.
    if (!result.figuresNotWritten)
        return showOutcome(true, {}, result.errorText.empty() ? std::vector<std::string>{}
                                                              : std::vector<std::string>{result.errorText});
    return showOutcome(false, result.errorText.empty() ? std::string(kFiguresNotSaved) : result.errorText, {});
}

PageHeader& AppPage::addHeader(std::vector<HeaderTool> tools, HeaderHome home)
{
    // The header and its menu frame the page's other controls (zw-shell).
    setCssClass("zw-shell");
    auto* header = add<PageHeader>(std::move(tools), home);
    // The page may replace these handlers after the header is returned.
    header->onHome = [this] { goHome(); };
    header->onLogout = [this] { logout(); };
    return *header;
}

} // namespace zorv::pagekit
