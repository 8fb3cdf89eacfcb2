#pragma once

#include <string>

namespace zorv::session {
class TUserSession;
}

namespace zorv::timepages {

/// What the EmpWeek screen right lets a user do on the hours pages.
struct HoursRights {
    bool mayOpen = false; ///< see the pages
    bool maySave = false; ///< save rows
};

/// The rights of a tuserSec EmpWeek value (empty: no row) with or without
/// [EmpWork] AddEmpWeek: opening needs a value other than "No Access" (no
/// row counts as "No Access") or AddEmpWeek; saving needs "Data Entry" or
/// "Full Access", and AddEmpWeek without a row counts as "Data Entry".
HoursRights hoursRightsOf(const std::string& empWeekRight, bool addEmpWeek);

/// The rights of the signed-in user, read now. Throws DatabaseError.
HoursRights hoursRights(session::TUserSession& user);

} // namespace zorv::timepages
