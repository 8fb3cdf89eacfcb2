/*
 * Keeps two kinds of access. One is whether a user may open an employee database, read from and
 * written to dbSec.ini in the program folder under a section named by staff number and login. The
 * other is a login's right for a screen, stored in TUSERSEC. SetScreenRight updates the matching
 * row or inserts one inside a single transaction, taking a path with or without the IKEY column
 * depending on the table.
 */
#include "data/RightsAccess.h"

#include "common/Ini.h"
#include "data/UniqueKeys.h"
#include "data/db/Catalogue.h"
#include "data/db/Transaction.h"

namespace zorv::data {
namespace {

constexpr const char* kDatabaseRightsFile = "dbSec.ini";

Ini databaseRights(const std::filesystem::path& home) { return Ini((home / kDatabaseRightsFile).string()); }

} // namespace

// Example: staff number "12" and login "ann" give the section "12ann".
std::string DatabaseSection(const std::string& staffNo, const std::string& userName) { return staffNo + userName; }

bool DatabaseAllowed(const std::filesystem::path& home, const std::string& staffNo, const std::string& userName,
                     const std::string& databaseName)
{
    return databaseRights(home).readBool(DatabaseSection(staffNo, userName), databaseName, true);
}

void SetDatabaseAllowed(const std::filesystem::path& home, const std::string& section,
                        const std::string& databaseName, bool allowed)
{
    databaseRights(home).writeBool(section, databaseName, allowed);
}

void SetScreenRight(db::Connection& web, db::Connection& keys, const std::string& user, const std::string& screen,
                    const std::string& rights)
{
    db::Transaction transaction(web);
    if (!db::columnExists(web, "TUSERSEC", "IKEY")) {
        // A table made by the desktop products without the key column: the
        // user's rows for the screen are the row.
        const db::ResultSet present = transaction.query(
            "select first 1 ARIGHTS from TUSERSEC where upper(AUSER) = upper(?) and upper(ASCREEN) = upper(?)",
            {user, screen});
        // The screen is matched here regardless of case, unlike ScreenRights, which matches it as
        // stored; the update also rewrites AUSER and ASCREEN to the spelling given.
        if (present.empty())
            transaction.execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS) values (?, ?, ?)",
                                {user, screen, rights});
        else
            transaction.execute("update TUSERSEC set AUSER = ?, ASCREEN = ?, ARIGHTS = ? "
                                "where upper(AUSER) = upper(?) and upper(ASCREEN) = upper(?)",
                                {user, screen, rights, user, screen});
        transaction.commit();
        return;
    }
    // Only the first matching row by IKEY is changed; further duplicates are left alone.
    const db::ResultSet located = transaction.query(
        "select first 1 IKEY from TUSERSEC where upper(AUSER) = upper(?) and upper(ASCREEN) = upper(?) order by IKEY",
        {user, screen});
    if (located.empty()) {
        // The new key comes from the keys connection, not from this transaction.
        const int key = nextUnique(keys, kUniqueCounter);
        transaction.execute("insert into TUSERSEC (AUSER, ASCREEN, ARIGHTS, IKEY) values (?, ?, ?, ?)",
                            {user, screen, rights, key});
    } else {
        // "is not distinct from" also matches a row whose IKEY is null, which a plain = would
        // never match.
        transaction.execute("update TUSERSEC set AUSER = ?, ASCREEN = ?, ARIGHTS = ? "
                            "where upper(AUSER) = upper(?) and upper(ASCREEN) = upper(?) "
                            "and IKEY is not distinct from ?",
                            {user, screen, rights, user, screen, located[0][0]});
    }
    transaction.commit();
}

} // namespace zorv::data
