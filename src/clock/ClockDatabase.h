#pragma once

#include <string>

namespace zorv::session {
class TUserSession;
}

namespace zorv::clock {

/// Connects the session to the employee database the clocking pages use:
/// zorvweb.ini [section] db (default "demo") when DBLIST lists it and the
/// user may use it (dbSec.ini; a kiosk without a user needs only the DBLIST
/// row); otherwise the database the logon connected (the first DBLIST
/// database for a kiosk), and the reason goes to the error log. Returns the
/// name of the database now in use. Database errors throw.
std::string useClockDatabase(session::TUserSession& user, const char* section);

} // namespace zorv::clock
