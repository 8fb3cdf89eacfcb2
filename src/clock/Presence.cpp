/*
 * Reads and changes an employee's presence row in TEMPIN. changePresence takes a WeekLock for the
 * database and staff number, then re-reads the row through readPresence and lets fits reject
 * actions that don't match what it finds. It then stages a single update or insert, tagged with
 * auditText's line, in a SavePlan for runSave. An audit-only failure is logged, and the change is
 * still reported as made.
 */
#include "clock/Presence.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "engine/WeekLocks.h"
#include "log/ErrorLog.h"

#include <fmt/format.h>

namespace zorv::clock {

namespace {
// A first clock-in always inserts the row with IKEY 1.
constexpr int kTempinKey = 1; // the only key the web clock writes

// A clock-in needs no row or a row marked out. A move or clock-out needs the employee in. The
// board accepts any existing row.
bool fits(PresenceAction action, const Presence& now)
{
    switch (action) {
    case PresenceAction::ClockIn: return !now.in();
    case PresenceAction::Move:
    case PresenceAction::ClockOut: return now.in();
    case PresenceAction::Board: return now.hasRow;
    }
    // Reached only for a value outside the four enumerators, which fits no state.
    return false;
}

std::string auditText(const PresenceChange& change)
{
    switch (change.action) {
    case PresenceAction::ClockIn: return "Clocked in at " + change.location;
    case PresenceAction::Move: return "Moved to " + change.location;
    case PresenceAction::ClockOut: return "Clocked out";
    case PresenceAction::Board: return "Location set to " + change.location + " on the supervisor board";
    }
    return {};
}
} // namespace

// A location of " out " or "Out" counts as out, since it is trimmed and compared without case.
bool Presence::in() const { return hasRow && !iequals(trim(location), "OUT"); }

std::string presenceTime(const DateTime& when)
{
    // Hour and minute are zero-padded and seconds are dropped, so 07:05:59 is stored as "07:05".
    return fmt::format("{} {:02}:{:02}", when.date.format(), when.hour, when.minute);
}

Presence readPresence(data::TdmMain& main, const std::string& staffNo)
{
    // With several rows for one staff number, the one with the lowest IKEY is the one read.
    auto rows = main.connection(main.employeeAlias())
                    .query("select ALOCATION, AIN from TEMPIN where STAFFNO = ? order by IKEY", {staffNo});
    if (rows.empty())
        return {};
    return {true, rows.first()[0].asString(), rows.first()[1].asString()};
}

std::optional<Presence> changePresence(PresenceStores& stores, const std::string& staffNo, const PresenceChange& change)
{
    // Held across the re-read, the fits check and the write, so two concurrent changes for one
    // employee cannot both pass against the same old state.
    const engine::WeekLock lock(stores.employeeDatabase, staffNo);
    const Presence now = readPresence(stores.main, staffNo);
    if (!fits(change.action, now))
        return std::nullopt;
    const std::string when = presenceTime(change.when);
    data::SavePlan plan;
    plan.user = stores.user;
    // The update sets every TEMPIN row of staffNo. The insert leaves AFIRSTIN NULL.
    if (now.hasRow)
        plan.steps.push_back({"update TEMPIN set ALOCATION = ?, AIN = ? where STAFFNO = ?",
                              {change.location, when, staffNo},
                              auditText(change),
                              staffNo});
    else
        plan.steps.push_back({"insert into TEMPIN (STAFFNO, IKEY, ANAME, AIN, ALOCATION, AFIRSTIN) values (?, ?, ?, "
                              "?, ?, NULL)",
                              {staffNo, kTempinKey, change.name, when, change.location},
                              auditText(change),
                              staffNo});
    try {
        // Only AuditNotWritten is absorbed here; any other database error propagates to the
        // caller.
        data::runSave(stores.main.connection(stores.main.employeeAlias()), plan, stores.main.wcLogFile);
    } catch (const data::AuditNotWritten& e) {
        // The change is saved; only its audit line is missing.
        logError("Error-ClockAudit", e.what());
    }
    // Built from the change itself rather than re-read; since is the same "dd/mm/yyyy hh:nn" text
    // that was written.
    return Presence{true, change.location, when};
}

} // namespace zorv::clock
