#include "data/ClaimRights.h"

#include "common/Text.h"
#include "data/db/Connection.h"

namespace zorv::data {

namespace {

std::string rightOf(db::Connection& web, const std::string& user, const char* screen)
{
    auto rows = web.query("select ARIGHTS from tuserSec where upper(auser) = upper(?) and upper(ascreen) = upper(?)",
                          {user, std::string(screen)});
    return rows.empty() ? std::string() : trim(rows.first()[0].asString());
}

} // namespace

std::string authorisingConsultant(db::Connection& web, const std::string& doctorStaffNo)
{
    auto logins = web.query("select AUSER from tLogin where upper(astaffno) = upper(?)", {doctorStaffNo});
    for (const auto& login : logins) {
        std::string right = rightOf(web, login[0].asString(), "Supervised");
        if (!right.empty())
            return right;
    }
    return {};
}

bool supervisesDoctor(db::Connection& web, const std::string& user, const std::string& doctorStaffNo)
{
    auto logins = web.query("select AUSER from tLogin where upper(astaffno) = upper(?)", {doctorStaffNo});
    for (const auto& login : logins)
        if (!user.empty() && toUpper(rightOf(web, login[0].asString(), "Supervised")) == toUpper(trim(user)))
            return true;
    return false;
}

bool hasSupervisorRight(db::Connection& web, const std::string& user)
{
    return toUpper(rightOf(web, user, "Supervisor")) == "TRUE";
}

bool hasTimeKeeperRight(db::Connection& web, const std::string& user)
{
    const std::string right = rightOf(web, user, "Time Keeper");
    return !right.empty() && toUpper(right) != "FALSE";
}

} // namespace zorv::data
