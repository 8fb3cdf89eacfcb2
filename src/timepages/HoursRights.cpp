/*
 * Turns the EmpWeek screen right, read through the web connection, together with the AddEmpWeek
 * setting, into the open and save rights of the hours pages.
 */
#include "timepages/HoursRights.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Aliases.h"
#include "data/RightTexts.h"
#include "data/Rights.h"
#include "data/TdmMain.h"
#include "session/TUserSession.h"

namespace zorv::timepages {

namespace {
constexpr const char* kScreen = "EmpWeek";
} // namespace

HoursRights hoursRightsOf(const std::string& empWeekRight, bool addEmpWeek)
{
    const bool noRow = empWeekRight.empty();
    // With no row and AddEmpWeek on, the right counts as Data Entry, so the user may open and
    // save; "No Access" with AddEmpWeek on may open but not save.
    const std::string right = noRow && addEmpWeek ? std::string(data::kDataEntry) : empWeekRight;
    HoursRights rights;
    rights.mayOpen = (!right.empty() && right != data::kNoAccess) || addEmpWeek;
    rights.maySave = right == data::kDataEntry || right == data::kFullAccess;
    return rights;
}

HoursRights hoursRights(session::TUserSession& user)
{
    const std::string right = data::ScreenRights(user.dmMain->connection(data::alias::kWeb), user.UserName, kScreen);
    return hoursRightsOf(right, Ini(zorvwebIniPath()).readBool("EmpWork", "AddEmpWeek", false));
}

} // namespace zorv::timepages
