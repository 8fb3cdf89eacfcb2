#pragma once

#include "pagekit/PageHeader.h"
#include "web/Page.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::engine {
struct RecalculationResult;
}
namespace zorv::leave {
struct BookingResult;
struct LeaveOnSaveResult;
struct RemovalResult;
} // namespace zorv::leave
namespace zorv::session {
class ActionRight;
class TUserSession;
} // namespace zorv::session

namespace zorv::pagekit {

/// Class names of the pages the kit itself opens.
inline constexpr std::string_view kMainPage = "TfrmMainDetails";
inline constexpr std::string_view kLoginPage = "TformMain";
inline constexpr std::string_view kQuickEditPage = "TfrmQEdit";

/// The sign-out step of a logout: remembers the database in use, releases
/// the user's record locks, revokes the browser's remember-me token and
/// clears the session's user. The server sets the login module's at start;
/// until then a logout only releases the locks and clears the user.
using SignOut = std::function<void(session::TUserSession&)>;
void setSignOut(SignOut signOut);

/// The base of every page a signed-in user works on: the typed session, the
/// header band, the way to other pages by class name, home and logout, and
/// the refusal and result messages every page shows the same way.
class AppPage : public web::Page {
public:
    AppPage(web::WebSession& session, std::string className);

    /// The user session of this page's browser session; throws
    /// std::logic_error when the session carries none.
    session::TUserSession& user() const;
    /// The same, or nothing when the session carries no user session.
    session::TUserSession* findUser() const;

    /// Whether this server has the page className.
    static bool hasPage(std::string_view className);
    /// Opens the page className through the page registry and, when it
    /// opened and releaseThis is set, releases this page. False (this page
    /// stays, nothing shown) when the server has no such page.
    bool openPage(std::string_view className, bool releaseThis = true);

    /// Back to the main page, or to the quick-edit page while the session's
    /// ReturnToQuickEdit is set (and the server has it). The other hand-over
    /// fields (CurrentScreenTag, CurrentStaffNo, RecordKeyField and
    /// RecordKeyValue) are left for the main page, which shows that screen,
    /// employee and sub-record again.
    void goHome();
    /// Signs the user out (see SignOut), releases this page and opens the
    /// login page.
    void logout();

    /// True when right holds; otherwise shows the refusal message and the
    /// handler must return without changing anything.
    bool allowed(const session::ActionRight& right);
    /// Refuses a post the user has no right to (a forged event): writes
    /// auditText to the audit trail as the user and shows
    /// session::kNoRightsMessage.
    void refuse(const std::string& auditText);
    /// Writes a free-text line to the audit trail as the user: what was done
    /// and the record (a staff number, say) it concerns. A trail that cannot
    /// be written never stops the handler; nothing is written without a user.
    void writeAudit(const std::string& what, const std::string& subject = {});

    /// Shows what business code returned and says whether the work was done:
    /// the failure when it was not, the warnings of what followed when it was.
    bool showResult(const leave::BookingResult& result);
    bool showResult(const leave::RemovalResult& result);
    bool showResult(const leave::LeaveOnSaveResult& result);
    bool showResult(const engine::RecalculationResult& result);

protected:
    /// Adds the header band as the page's first control; its home image goes
    /// home and its logout image logs out until the page sets other handlers.
    PageHeader& addHeader(std::vector<HeaderTool> tools, HeaderHome home = HeaderHome::Shown);

private:
    bool showOutcome(bool done, const std::string& failure, const std::vector<std::string>& warnings);
};

} // namespace zorv::pagekit
