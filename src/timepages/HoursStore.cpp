/*
 * Reads and writes the day events of TEMPHRS and the absences of ABSENCE for the hours pages.
 * Times are stored as timestamps counted from kZeroDate; minutesOf and storedTime convert them to
 * and from minutes after midnight. Reads take the staff numbers in slices of kStaffPerQuery and
 * compare them upper-cased, and readDayEvents files the events in a DayEvents keyed by
 * upper-cased, trimmed staff number and day. saveDayEvents holds the employee's week lock while it
 * makes sure the week exists, replaces the day's events, saves with audit and marks the day in the
 * sync file.
 */
#include "timepages/HoursStore.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/RowRules.h"
#include "data/SessionAudit.h"
#include "data/StaffMatch.h"
#include "data/UniqueKeys.h"
#include "data/db/Connection.h"
#include "engine/EmployeeWeeks.h"
#include "engine/TemplateWeek.h"
#include "engine/WeekLocks.h"

#include <cmath>
#include <filesystem>

namespace zorv::timepages {

namespace {

constexpr std::size_t kStaffPerQuery = 200;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerHour = kSecondsPerMinute * kMinutesPerHour;
constexpr long long kSecondsPerDay = 24LL * kSecondsPerHour;
constexpr double kMinutesPerDay = 24.0 * kMinutesPerHour;
constexpr double kStoredMinutesPrecision = 1e6;
constexpr int kMonday = 0;
constexpr const char* kSyncFile = "ToBeSynched.ini";

/// "upper(?), upper(?), …" for count staff numbers.
std::string staffList(std::size_t count)
{
    std::string list;
    // For a count of 3 this gives "upper(?), upper(?), upper(?)"; for zero it gives an empty
    // string.
    for (std::size_t i = 0; i < count; ++i)
        list += i == 0 ? "upper(?)" : ", upper(?)";
    return list;
}

/// Runs query once per slice of staffNos; the slice's staff numbers are its
/// first parameters, more follow them.
template <class Each>
void bySlices(const std::vector<std::string>& staffNos, const db::Params& more, Each each)
{
    // With 450 staff numbers the slices are 200, 200 and 50; with none, each is never called.
    for (std::size_t from = 0; from < staffNos.size(); from += kStaffPerQuery) {
        const std::size_t count = std::min(kStaffPerQuery, staffNos.size() - from);
        db::Params params(staffNos.begin() + static_cast<long>(from),
                          staffNos.begin() + static_cast<long>(from + count));
        // The slice's staff numbers come first to match the in-list, then the shared parameters.
        params.insert(params.end(), more.begin(), more.end());
        each(staffList(count), params);
    }
}

bool flagOn(const db::Value& value)
{
    const std::string text = toUpper(trim(value.asString()));
    // Trimmed and case-blind: " true", "T" and "TRUE" are on, and any other text is off.
    return text == "TRUE" || text == "T";
}

/// Minutes after the day's midnight of a stored time (a TIMESTAMP dated
/// 30/12/1899, a day later past midnight).
double minutesOf(const db::Value& value)
{
    if (value.isNull())
        return 0;
    const DateTime t = value.asDateTime();
    // Each whole day past kZeroDate adds 1440 minutes: a time one day after it at 01:00:30 gives
    // 1440 + 60 + 0.5 = 1500.5.
    const double days = static_cast<double>(t.date.dayNumber() - kZeroDate.dayNumber());
    return days * kMinutesPerDay + t.hour * kMinutesPerHour + t.minute +
           static_cast<double>(t.second) / kSecondsPerMinute;
}

/// The stored time of minutes after midnight.
db::Value storedTime(double minutes)
{
    // The inverse of minutesOf to the nearest second: 1500.5 minutes is 90030 seconds, which gives
    // kZeroDate plus one day at 01:00:30.
    const long long seconds = std::llround(minutes * kSecondsPerMinute);
    return DateTime{
        kZeroDate.addDays(seconds / kSecondsPerDay), static_cast<int>(seconds % kSecondsPerDay / kSecondsPerHour),
        static_cast<int>(seconds % kSecondsPerHour / kSecondsPerMinute), static_cast<int>(seconds % kSecondsPerMinute)};
}

StoredEvent storedEvent(const db::Row& row)
{
    StoredEvent e;
    e.startMinutes = minutesOf(row["TEVENTTIMESTART"]);
    e.endMinutes = minutesOf(row["TEVENTTIMEEND"]);
    e.minutes = row["IEVENTMINS"].isNull() ? 0 : row["IEVENTMINS"].asDouble();
    e.isBreak = flagOn(row["LBREAK"]);
    e.isHoliday = flagOn(row["LHOLIDAY"]);
    e.isPaid = flagOn(row["LPAID"]);
    e.name = trim(row["AEVENT"].asString());
    return e;
}

struct Flags {
    const char* paid;
    const char* isBreak;
    const char* holiday;
};

// Each kind sets exactly one of paid, break and holiday; Worked, and any value not listed, gets
// the paid set.
Flags flagsOf(EnteredKind kind)
{
    switch (kind) {
    case EnteredKind::Break: return {"false", "True", "False"};
    case EnteredKind::Absence: return {"False", "False", "True"};
    case EnteredKind::Worked: break;
    }
    return {"True", "False", "False"};
}

/// Real minutes as stored, rounded so sums show no 539.9999.
double storedMinutes(double minutes) { return std::round(minutes * kStoredMinutesPrecision) / kStoredMinutesPrecision; }

void appendEvent(data::Dataset& hours, engine::EngineContext& c, const std::string& staffNo, const Date& date,
                 const Date& weekStart, const EnteredEvent& event)
{
    const Flags flags = flagsOf(event.kind);
    hours.append();
    hours.setField("STAFFNO", staffNo);
    // IKEY comes from the global unique counter, one value per appended event.
    hours.setField("IKEY", data::nextUnique(c.global, data::kUniqueCounter));
    hours.setField("ADAYTEMPLATE", "");
    // DWEEKDATE is the week start moved back to the kMonday day on or before it.
    hours.setField("DWEEKDATE", DateTime{engine::weekStartOnOrBefore(weekStart, kMonday)});
    hours.setField("DEVENT", DateTime{date});
    hours.setField("DREALEVENT", DateTime{date});
    hours.setField("ADAYOFWEEK", std::string(engine::dayNameOf(date)));
    hours.setField("TEVENTTIMESTART", storedTime(event.startMinutes));
    hours.setField("TEVENTTIMEEND", storedTime(event.endMinutes));
    // Stored minutes are end minus start, rounded by storedMinutes: 09:00 to 17:30 gives 510.
    hours.setField("IEVENTMINS", storedMinutes(event.endMinutes - event.startMinutes));
    hours.setField("AEVENT", event.name);
    hours.setField("AEVENTCLASS", "");
    hours.setField("LPAID", flags.paid);
    hours.setField("LBREAK", flags.isBreak);
    hours.setField("LHOLIDAY", flags.holiday);
    hours.setField("APAYCODE", "Basic");
    hours.post();
}

/// The day's events with a real date, read inside the lock, with the update
/// statements and audit of the page's event dataset.
void openDay(data::Dataset& hours, engine::EngineContext& c, const std::string& staffNo, const Date& date)
{
    // Selects by DREALEVENT in [date, date + 1 day), so a timestamp anywhere on that day matches.
    hours.setSql(data::withStaffMatch("select * from TEMPHRS where {staff} and DREALEVENT >= ? and DREALEVENT < ? "
                                      "order by TEVENTTIMESTART"),
                 {staffNo, DateTime{date}, DateTime{date.addDays(1)}});
    // STAFFNO, IKEY and DWEEKDATE are given as the key of the update table.
    hours.setUpdateTable("TEMPHRS", {"STAFFNO", "IKEY", "DWEEKDATE"});
    hours.beforePost = &data::fillHoursText;
    const std::string user = c.user;
    // The user name is captured by value, so the audit callback does not depend on c after this
    // call.
    hours.onUpdateRecord = data::auditChangesTo(
        c.log, [user] { return user; }, "Web");
    hours.open(c.employee);
}

} // namespace

void DayEvents::add(const std::string& staffNo, const Date& date, StoredEvent event)
{
    // The key is upper-cased and trimmed, so of finds the events whatever case or padding the
    // caller's staff number has.
    days_[{toUpper(trim(staffNo)), date.dayNumber()}].push_back(std::move(event));
}

const std::vector<StoredEvent>& DayEvents::of(const std::string& staffNo, const Date& date) const
{
    // A missing day returns a static empty vector, so the returned reference stays valid.
    static const std::vector<StoredEvent> kNone;
    auto it = days_.find({toUpper(trim(staffNo)), date.dayNumber()});
    return it == days_.end() ? kNone : it->second;
}

DayEvents readDayEvents(db::Connection& employee, const std::vector<std::string>& staffNos, const Date& from,
                        const Date& to)
{
    DayEvents days;
    // The upper bound is the day after to, so events on the last day itself are included.
    bySlices(staffNos, {DateTime{from}, DateTime{to.addDays(1)}}, [&](const std::string& list, const db::Params& p) {
        const db::ResultSet rows = employee.query(
            "select STAFFNO, DREALEVENT, TEVENTTIMESTART, TEVENTTIMEEND, IEVENTMINS, LBREAK, LHOLIDAY, LPAID, AEVENT "
            "from TEMPHRS where upper(STAFFNO) in (" +
                list +
                ") and DREALEVENT >= ? and DREALEVENT < ? "
                "order by DREALEVENT, TEVENTTIMESTART",
            p);
        // Events arrive sorted by day and then by start, so each day's list is in start order.
        for (const db::Row& row : rows)
            days.add(row["STAFFNO"].asString(), row["DREALEVENT"].asDate(), storedEvent(row));
    });
    return days;
}

std::vector<ShownAbsence> readAbsences(db::Connection& employee, const std::vector<std::string>& staffNos,
                                       const Date& from, const Date& to, const std::string& column)
{
    std::vector<ShownAbsence> found;
    // The parameters go to first and from second, to match STARTDATE <= to and ENDDATE >= from,
    // which selects every absence that overlaps the span at all.
    bySlices(staffNos, {DateTime{to}, DateTime{from}}, [&](const std::string& list, const db::Params& p) {
        const db::ResultSet rows = employee.query("select STAFFNO, IKEY, STARTDATE, ENDDATE, " + column +
                                                      " from ABSENCE where upper(STAFFNO) in (" + list +
                                                      ") and STARTDATE <= ? and ENDDATE >= ? order by STARTDATE, IKEY",
                                                  p);
        for (const db::Row& row : rows) {
            // Rows that lack a key or either date are skipped.
            if (row["IKEY"].isNull() || row["STARTDATE"].isNull() || row["ENDDATE"].isNull())
                continue;
            // row[4] is the caller's column, the fifth one selected.
            found.push_back({row["STAFFNO"].asString(), row["IKEY"].asInt(), row["STARTDATE"].asDate(),
                             row["ENDDATE"].asDate(), row[4].asString()});
        }
    });
    return found;
}

DaySave saveDayEvents(engine::EngineContext& c, const std::string& staffNo, const Date& date,
                      const std::vector<EnteredEvent>& events)
{
    // The lock is held until return, across the week setup, the rewrite and the sync mark.
    const engine::WeekLock lock(c.employeeDatabase, staffNo);
    DaySave saved;
    std::string templateName;
    // WeekStartForDate also fills templateName, which is then passed to CreateEmployeeWeek.
    saved.weekStart = engine::WeekStartForDate(c, staffNo, templateName, date);
    saved.weekCreated = engine::CreateEmployeeWeek(c, staffNo, templateName, saved.weekStart);
    data::Dataset hours("qryEmpHrs");
    hours.setModuleName("dmMain");
    openDay(hours, c, staffNo, date);
    // Every existing event of the day is deleted before the entered ones are appended, so the save
    // replaces the day; an empty list leaves the day empty.
    while (!hours.isEmpty()) {
        hours.first();
        hours.deleteRecord();
    }
    for (const EnteredEvent& event : events)
        appendEvent(hours, c, staffNo, date, saved.weekStart, event);
    try {
        // Only a missing audit is caught here, and it becomes a warning; any other save failure
        // propagates to the caller.
        data::runSave(c.employee, {{&hours}, {}, c.user}, c.log);
    } catch (const data::AuditNotWritten& e) {
        saved.warning = e.what();
    }
    // Counts the entered events; this is reached when runSave returned or only the audit failed.
    saved.eventsWritten = static_cast<int>(events.size());
    try {
        // A failing sync mark is also only a warning, because the events are already written.
        MarkDayToBeSynched(staffNo, date, saved.weekStart);
    } catch (const std::exception& e) {
        saved.warning = e.what();
    }
    return saved;
}

void MarkDayToBeSynched(const std::string& staffNo, const Date& date, const Date& weekStart)
{
    const std::filesystem::path file = std::filesystem::path(data::workGlobalFolder()) / kSyncFile;
    // Writes one key per staff number and date, in a section named by the staff number, with the
    // week start as the value; saving the same day again overwrites it.
    Ini(file.string()).writeString(staffNo, date.format(), weekStart.format());
}

} // namespace zorv::timepages
