#pragma once

#include <string>

namespace zorv::pagekit {
class AppPage;
}
namespace zorv::session {
class TUserSession;
}
namespace zorv::web {
class PageRegistry;
}

namespace zorv::clock {

/// Registers the web clock (TfrmClock) and the supervisor board (TfrmMoveLoc).
void registerClockPages(web::PageRegistry& pages);

/// The login page's timesheet clocking: records a clocking now for staffNo
/// (the signed-in user's stored staff number) in the session's connected
/// employee database, and returns what the user is told.
std::string clockTimesheet(session::TUserSession& user, const std::string& staffNo);

/// Leaves a clocking page for the login page: whoever comes to it next starts
/// signed out (the session's identity is cleared), and page is released.
void returnToLogin(pagekit::AppPage& page);

} // namespace zorv::clock
