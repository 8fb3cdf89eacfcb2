#pragma once

#include "common/DateTime.h"
#include "timepages/DayView.h"
#include "timepages/EnteredEvents.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zorv::db {
class Connection;
}
namespace zorv::engine {
struct EngineContext;
}

namespace zorv::timepages {

// The rows the hours pages read and write in the employee database: the
// events with a real date (DREALEVENT) in TEMPHRS and, for the one-break
// page, the absences. Template events (no real date) are neither read nor
// touched. Staff numbers compare upper-cased on both sides.

/// The events of many employees and days, by upper-cased staff number and
/// day number, each day's in start order.
class DayEvents {
public:
    void add(const std::string& staffNo, const Date& date, StoredEvent event);
    /// The events of staffNo on date; empty when there are none.
    const std::vector<StoredEvent>& of(const std::string& staffNo, const Date& date) const;

private:
    std::map<std::pair<std::string, long long>, std::vector<StoredEvent>> days_;
};

/// Reads the events of staffNos from one date to another (both included) in
/// one query per few hundred employees.
DayEvents readDayEvents(db::Connection& employee, const std::vector<std::string>& staffNos, const Date& from,
                        const Date& to);

/// An absence row as the one-break page shows it on a date.
struct ShownAbsence {
    std::string staffNo; ///< as stored
    long long key = 0;   ///< IKEY
    Date start;
    Date end;
    std::string text; ///< the configured absence column
};

/// The absences of staffNos that overlap from..to, in one query per few
/// hundred employees; column is the absence column to show, already checked
/// against the catalogue.
std::vector<ShownAbsence> readAbsences(db::Connection& employee, const std::vector<std::string>& staffNos,
                                       const Date& from, const Date& to, const std::string& column);

/// What a row save did.
struct DaySave {
    Date weekStart;           ///< the week the date belongs to
    bool weekCreated = false; ///< the week did not exist and was made
    int eventsWritten = 0;
    /// What failed after the commit (the audit file, the ToBeSynched mark):
    /// the events are saved all the same.
    std::string warning;
};

/// Replaces the events of staffNo on date by events: holds the employee's
/// week lock throughout; finds the week start (WeekStartForDate, no
/// template), creates the week when it is missing, re-reads the day's events
/// and deletes them and inserts the new ones in one audited transaction,
/// then marks the day in ToBeSynched.ini. A failure before the commit
/// writes no event and is raised; one after it is the result's warning.
DaySave saveDayEvents(engine::EngineContext& context, const std::string& staffNo, const Date& date,
                      const std::vector<EnteredEvent>& events);

/// Writes date (dd/mm/yyyy) = weekStart in the section staffNo of
/// ToBeSynched.ini, in the folder [PROGRAM] WorkGlobalSystemDirectory: the
/// employee days an outside synchronisation must pick up.
void MarkDayToBeSynched(const std::string& staffNo, const Date& date, const Date& weekStart);

} // namespace zorv::timepages
