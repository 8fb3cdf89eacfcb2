/*
 * Decides who supervises which doctor, and who may open the supervisor and time-keeper pages, from
 * the web database. A login's "Supervised" screen right names its consultant. Doctors are matched
 * to their logins through the staff number in tLogin. Names and rights are compared trimmed and
 * upper-cased. The per-doctor functions run one rights query per login, while doctorsSupervisedBy
 * loads both tables in two queries and matches them in memory.
 */
#include "data/ClaimRights.h"

#include "common/Text.h"
#include "data/db/Connection.h"

#include <map>

namespace zorv::data {

namespace {

std::string rightOf(db::Connection& web, const std::string& user, const char* screen)
{
    auto rows = web.query("select ARIGHTS from tuserSec where upper(auser) = upper(?) and upper(ascreen) = upper(?)",
                          {user, std::string(screen)});
    // Only the first matching row counts. No matching row gives an empty right, which every caller
    // treats as not set.
    return rows.empty() ? std::string() : trim(rows.first()[0].asString());
}

} // namespace

std::string authorisingConsultant(db::Connection& web, const std::string& doctorStaffNo)
{
    auto logins = web.query("select AUSER from tLogin where upper(astaffno) = upper(?)", {doctorStaffNo});
    // One staff number can have several logins; the first login whose right is non-empty decides.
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

std::set<std::string> doctorsSupervisedBy(db::Connection& web, const std::string& user)
{
    std::set<std::string> doctors;
    if (user.empty())
        return doctors;
    auto key = [](const db::Value& v) { return toUpper(trim(v.asString())); };
    // A login's right is its first "Supervised" row, as rightOf reads it.
    std::map<std::string, std::string> rights;
    for (const auto& r : web.query("select AUSER, ARIGHTS from tuserSec where upper(ascreen) = 'SUPERVISED'"))
        rights.try_emplace(key(r[0]), key(r[1]));
    const std::string named = toUpper(trim(user));
    for (const auto& r : web.query("select AUSER, ASTAFFNO from tLogin")) {
        const auto right = rights.find(key(r[0]));
        if (right != rights.end() && right->second == named)
            doctors.insert(key(r[1]));
    }
    return doctors;
}

bool hasSupervisorRight(db::Connection& web, const std::string& user)
{
    return toUpper(rightOf(web, user, "Supervisor")) == "TRUE";
}

bool hasTimeKeeperRight(db::Connection& web, const std::string& user)
{
    const std::string right = rightOf(web, user, "Time Keeper");
    // Any value other than empty or "FALSE" grants the right, for example "Y" or "TRUE".
    return !right.empty() && toUpper(right) != "FALSE";
}

} // namespace zorv::data
