/*
 * Implements the server-side rights checks that handlers run before acting. Each factory builds a
 * tagged ActionRight holding a kind plus a screen or staff number, accepted values, a case flag or
 * alternatives. evaluate reads the rights from the databases through the user's dmMain at the
 * moment of the check. holds adds the sign-in requirement and turns any exception into a refusal
 * with a log entry. allowed requires all given rights and queues the refusal message once. The
 * web-session overloads find the TUserSession by dynamic_cast.
 */
#include "session/ActionRights.h"
#include "data/Aliases.h"

#include "common/Text.h"
#include "data/Rights.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "log/ErrorLog.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"

#include <algorithm>

namespace zorv::session {

namespace {

using zorv::data::alias::kWeb;
constexpr const char* kErrorContext = "Error-ActionRights";
/// The employee list whose rows a user may act on.
constexpr const char* kEmployeeList = "select STAFFNO from MASTER";

// Signed in means the user name is not empty.
bool isSignedIn(const TUserSession& user) { return !user.UserName.empty(); }

bool valueAccepted(const std::string& value, const std::vector<std::string>& accepted, bool ignoreCase)
{
    return std::any_of(accepted.begin(), accepted.end(), [&](const std::string& candidate) {
        // With ignoreCase, " full access " matches "Full Access". Without it, the comparison is
        // exact, so "Full Access " does not match. An empty accepted list accepts nothing.
        return ignoreCase ? iequals(trim(value), trim(candidate)) : value == candidate;
    });
}

/// True when the user's employee list holds staffNo (compared as stored).
bool inEmployeeList(TUserSession& user, const std::string& staffNo)
{
    data::TdmMain& main = *user.dmMain;
    const data::BoundSql list = main.RestrictEmployeeSql(kEmployeeList, false);
    // An empty restricted query means there is no list to search, so the staff number is refused.
    if (list.empty())
        return false;
    // The list's own parameters come first, in placeholder order, and the staff number binds the
    // outer "?".
    db::Params params = list.params;
    params.emplace_back(staffNo);
    const db::ResultSet found = main.connection(main.employeeAlias())
                                    .query("select count(*) from (" + list.sql + ") VISIBLE where VISIBLE.STAFFNO = ?",
                                           params);
    // The count is over the restricted list, so any match greater than zero grants the right.
    return found.first()[0].asInt() > 0;
}

TUserSession* userOf(web::WebSession& web) { return dynamic_cast<TUserSession*>(web.data()); }

} // namespace

ActionRight ActionRight::signedIn() { return ActionRight(Kind::SignedIn); }

ActionRight ActionRight::administrator() { return ActionRight(Kind::Administrator); }

ActionRight ActionRight::screen(std::string screen, std::vector<std::string> accepted)
{
    ActionRight right(Kind::Screen);
    right.subject_ = std::move(screen);
    right.accepted_ = std::move(accepted);
    return right;
}

ActionRight ActionRight::screenIgnoringCase(std::string screen, std::vector<std::string> accepted)
{
    // Built on screen() and then marked case-insensitive.
    ActionRight right = ActionRight::screen(std::move(screen), std::move(accepted));
    right.ignoreCase_ = true;
    return right;
}

ActionRight ActionRight::employee(std::string staffNo)
{
    ActionRight right(Kind::Employee);
    right.subject_ = std::move(staffNo);
    return right;
}

ActionRight ActionRight::anyOf(std::vector<ActionRight> rights)
{
    ActionRight right(Kind::AnyOf);
    right.alternatives_ = std::move(rights);
    return right;
}

bool ActionRight::evaluate(TUserSession& user) const
{
    switch (kind_) {
    case Kind::SignedIn:
        // holds has already refused users who are not signed in, so nothing is left to check.
        return true;
    case Kind::Administrator:
        return user.IsAdministrator;
    case Kind::Screen:
        // The value is read on each call, so a right changed in the database applies to the next
        // check.
        return valueAccepted(data::ScreenRights(user.dmMain->connection(kWeb), user.UserName, subject_), accepted_,
                             ignoreCase_);
    case Kind::Employee:
        // The empty check comes first, so a user with an empty StaffNo cannot match an empty
        // subject.
        if (subject_.empty())
            return false;
        // The user's own staff number is granted without a query; the list query runs only for
        // other employees.
        return subject_ == user.StaffNo || inEmployeeList(user, subject_);
    case Kind::AnyOf:
        // Each alternative is guarded on its own: an error in one leaves the others.
        return std::any_of(alternatives_.begin(), alternatives_.end(),
                           [&](const ActionRight& alternative) { return holds(user, alternative); });
    }
    return false;
}

bool holds(TUserSession& user, const ActionRight& right) noexcept
{
    // The sign-in check runs before evaluate, so no kind, not even SignedIn, holds for an
    // anonymous session.
    if (!isSignedIn(user))
        return false;
    try {
        return right.evaluate(user);
    } catch (const std::exception& e) {
        logError(kErrorContext, e.what());
    } catch (...) {
        logError(kErrorContext, "unknown error while reading the rights of " + user.UserName);
    }
    return false;
}

bool allowed(TUserSession& user, web::WebSession& web, std::initializer_list<ActionRight> rights)
{
    // all_of stops at the first refused right, so later rights are not read. An empty list gives
    // true and shows nothing.
    const bool all =
        std::all_of(rights.begin(), rights.end(), [&](const ActionRight& right) { return holds(user, right); });
    if (!all)
        web.showMessage(kNoRightsMessage);
    return all;
}

bool allowed(TUserSession& user, web::WebSession& web, const ActionRight& right)
{
    return allowed(user, web, {right});
}

bool allowed(web::WebSession& web, std::initializer_list<ActionRight> rights)
{
    if (TUserSession* user = userOf(web))
        return allowed(*user, web, rights);
    // A session with no user session attached is refused with the same message.
    web.showMessage(kNoRightsMessage);
    return false;
}

bool allowed(web::WebSession& web, const ActionRight& right) { return allowed(web, {right}); }

} // namespace zorv::session
