// Creation of employee weeks: the header, seven day rows and the template's
// events, applied together or not at all.

#include "engine/EmployeeWeeks.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/SessionAudit.h"
#include "data/StaffMatch.h"
#include "data/UniqueKeys.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "engine/EngineReads.h"
#include "engine/StoredValues.h"
#include "engine/TemplateLookups.h"
#include "engine/TimeValue.h"
#include "engine/WeekLocks.h"
#include "engine/WorkRows.h"

#include <memory>

namespace zorv::engine {

namespace {

// The source name written by the audit hook of every dataset.
constexpr const char* kAuditSource = "ZorvWeb";
constexpr int kDaysPerWeek = 7;

/// The datasets a new week is written through, each audited.
class WeekDatasets {
public:
    // Each dataset is opened for this staff number and week, with its update table and key columns
    // set, before any row is appended.
    WeekDatasets(EngineContext& c, const std::string& staffNo, const Date& weekStart) : c_(c)
    {
        const db::Value w = detail::dateValue(weekStart);
        prepare(header, "TEMPWORK", {"STAFFNO", "DDATE", "IKEY"}, staffNo, w);
        prepare(days, "TTPLWEEK", {"STAFFNO", "IKEY"}, staffNo, w);
        prepare(events, "TEMPHRS", {"STAFFNO", "IKEY"}, staffNo, w);
        // Allowances are opened for kZeroDate, not the week start. Carried rows are only appended
        // to this dataset, each carrying its own DSTART.
        prepare(allowances, "TEMPSP", {"STAFFNO", "IKEY"}, staffNo, detail::dateValue(kZeroDate));
    }

    // Every appended row takes a fresh key from the global database's unique counter.
    int nextKey() { return data::nextUnique(c_.global, data::kUniqueCounter); }

    /// Applies day rows, events, header and allowances in one transaction.
    void apply() { data::ApplyWithAudit(c_.employee, {&days, &events, &header, &allowances}, c_.log); }

    // Runs when building fails. Each dataset drops a pending edit or insert and then its cached
    // updates. If that throws, the dataset is closed instead, so one failure never stops the
    // others.
    void cancel() noexcept
    {
        for (data::Dataset* d : {&days, &events, &header, &allowances}) {
            try {
                if (d->state() == data::DatasetState::Edit || d->state() == data::DatasetState::Insert)
                    d->cancel();
                d->cancelUpdates();
            } catch (...) {
                d->close();
            }
        }
    }

    // withStaffMatch rewrites {staff} against the :EmpNo parameter set in prepare.
    data::Dataset header{"qryEmpWork", byStaff("select * from tempwork where {staff} and DDate = :WeekDate")};
    data::Dataset days{"qryEmpWeek", byStaff("select * from ttplweek where {staff} and dWeekDate = :WeekDate")};
    data::Dataset events{"qryEmpHrs", byStaff("select * from temphrs where {staff} and dWeekDate = :WeekDate")};
    data::Dataset allowances{"qryEmpSP", byStaff("select * from tempsp where {staff} and DStart = :WeekDate")};

private:
    static std::string byStaff(std::string_view sql) { return data::withStaffMatch(sql, ":EmpNo"); }

    void prepare(data::Dataset& d, const char* table, std::vector<std::string> keys, const std::string& staffNo,
                 const db::Value& weekStart)
    {
        d.setModuleName("dmWork");
        d.setUpdateTable(table, std::move(keys));
        // The user is captured by value when the hook is made, so every audited change of this
        // creation names that user.
        d.onUpdateRecord = data::auditChangesTo(c_.log, [user = c_.user] { return user; }, kAuditSource);
        d.setParam("EmpNo", staffNo);
        d.setParam("WeekDate", weekStart);
        d.open(c_.employee);
    }

    EngineContext& c_;
};

/// The employee's settings row as far as week creation reads it.
struct WeekSettings {
    bool clocks = false;
    bool carriesAllowances = false;
};

// Without a TWEEKTPL row both flags are false: the week takes template times and carries no
// allowances.
WeekSettings weekSettingsOf(EngineContext& c, const std::string& staffNo)
{
    const db::ResultSet rows = detail::queryByStaff(c.employee, "select lclock, lallow from tweektpl where {staff}", staffNo);
    if (rows.empty())
        return {};
    return {isTrueText(rows[0][0].asString()), isTrueText(rows[0][1].asString())};
}

/// The trimmed value of a configured master column, when the column exists.
std::optional<std::string> masterValue(EngineContext& c, const std::string& staffNo, const std::string& column)
{
    // The column name comes from settings and is spliced into the SQL, so it is checked against
    // MASTER first. A missing column or a missing staff row gives nothing.
    if (!db::columnExists(c.employee, "MASTER", column))
        return std::nullopt;
    const db::ResultSet rows =
        detail::queryByStaff(c.employee, "select " + column + " from master where {staff}", staffNo);
    if (rows.empty())
        return std::nullopt;
    return trim(rows[0][0].asString());
}

} // namespace

namespace detail {
// The configured job and department values become a pay code and an area by matching descriptions
// case-insensitively. A value with no match leaves that override empty, so the template's own
// value stays.
EventOverrides eventOverridesOf(EngineContext& c, const std::string& staffNo)
{
    EventOverrides o;
    if (const auto job = masterValue(c, staffNo, c.settings.payCodeColumn)) {
        const db::ResultSet rows =
            c.global.query("select apaycode from tpaycode where upper(adesc) = upper(?)", {*job});
        if (!rows.empty())
            o.payCode = rows[0][0].asString();
    }
    if (const auto department = masterValue(c, staffNo, c.settings.areaColumn)) {
        const db::ResultSet rows = c.work.query("select iarea from tarea where upper(adesc) = upper(?)", {*department});
        if (!rows.empty())
            o.area = static_cast<int>(rows[0][0].asInt());
    }
    return o;
}
} // namespace detail

namespace {

// The header is appended but not posted. Callers set the remaining fields and the week minutes
// first, then post it.
void insertHeader(WeekDatasets& w, const std::string& staffNo, const std::string& templateName, const Date& weekStart)
{
    data::Dataset& h = w.header;
    h.append();
    h.setField("STAFFNO", staffNo);
    h.setField("IKEY", w.nextKey());
    h.setField("ATEMPLATE", templateName);
    h.setField("DDATE", detail::dateValue(weekStart));
    for (const char* column : {"NOT1", "NOT2", "NMORNINGOT", "NWEEKHOURS", "IACTUALHOURS"})
        h.setField(column, 0.0);
}

/// Appends one day row; the expected times come from day (nothing: none).
void insertDay(WeekDatasets& w, EngineContext& c, const std::string& staffNo, const std::string& templateName,
               const Date& weekStart, const Date& date, const TemplateDay* day)
{
    data::Dataset& d = w.days;
    // With no template day, start, end and minutes are all zero, so the row reads 00:00 to 00:00
    // with nothing expected.
    const TimeOfDay start = day ? day->startTime : TimeOfDay();
    const TimeOfDay end = day ? day->endTime : TimeOfDay();
    const double minutes = day ? day->minutes.count() : 0.0;
    d.append();
    d.setField("STAFFNO", staffNo);
    d.setField("IKEY", w.nextKey());
    d.setField("ATEMPLATE", templateName);
    d.setField("DWEEKDATE", detail::dateValue(weekStart));
    d.setField("DDAYOFWEEK", detail::dateValue(date));
    d.setField("ADAYOFWEEK", std::string(dayNameOf(date)));
    d.setField("ADESC", c.settings.currentArea);
    d.setField("TSTART", detail::timeValue(start));
    d.setField("TEND", detail::timeValue(end));
    d.setField("ASTART", formatHhmm(start));
    d.setField("AEND", formatHhmm(end));
    d.setField("IHOURS", minutes);
    // IACTUALHOURS starts equal to the expected minutes.
    d.setField("IACTUALHOURS", minutes);
    for (const char* column : {"NOT1", "NOT2", "NOT3", "NMORNINGOT", "IHOLIDAY"})
        d.setField(column, 0.0);
    d.post();
}

void insertTemplateEvents(WeekDatasets& w, const std::string& staffNo, const std::string& templateName,
                          const Date& weekStart, const Date& date, const db::ResultSet& templateEvents,
                          const detail::EventOverrides& overrides)
{
    const std::string_view dayName = dayNameOf(date);
    // templateEvents holds every event of the template. Only those whose trimmed day name matches
    // this date's weekday are copied.
    for (const db::Row& t : templateEvents) {
        if (!iequals(trim(t["ADAYOFWEEK"].asString()), dayName))
            continue;
        data::Dataset& e = w.events;
        const TimeOfDay start = detail::timeOf(t["TSTART"]);
        const TimeOfDay end = detail::timeOf(t["TEND"]);
        e.append();
        e.setField("STAFFNO", staffNo);
        e.setField("IKEY", w.nextKey());
        e.setField("ADAYTEMPLATE", templateName);
        e.setField("DWEEKDATE", detail::dateValue(weekStart));
        e.setField("DEVENT", detail::dateValue(date));
        e.setField("ADAYOFWEEK", std::string(dayName));
        e.setField("TEVENTTIMESTART", detail::timeValue(start));
        e.setField("TEVENTTIMEEND", detail::timeValue(end));
        e.setField("ASTART", formatHhmm(start));
        e.setField("AEND", formatHhmm(end));
        for (const char* column : {"IEVENTMINS", "AEVENT", "AEVENTCLASS", "LPAID", "LBREAK", "IPAYCAT", "ICODE"})
            e.setField(column, t[column]);
        e.setField("LHOLIDAY", "False");
        // A found override replaces the template's pay code or area on every event of the week.
        e.setField("APAYCODE", overrides.payCode ? db::Value(*overrides.payCode) : t["APAYCODE"]);
        e.setField("IAREA", overrides.area ? db::Value(*overrides.area) : t["IAREA"]);
        e.post();
    }
}

void carryAllowances(WeekDatasets& w, EngineContext& c, const std::string& staffNo, const Date& weekStart)
{
    // Allowances come from the week seven days earlier: rows starting on that date and ending on
    // or after it. Each copy starts and ends on the new week's date.
    const db::Value previous = detail::dateValue(weekStart.addDays(-kDaysPerWeek));
    const db::ResultSet rows = detail::queryByStaff(
        c.employee, "select * from tempsp where {staff} and dstart = ? and dend >= ?", staffNo, {previous, previous});
    for (const db::Row& r : rows) {
        data::Dataset& a = w.allowances;
        a.append();
        a.setField("STAFFNO", staffNo);
        a.setField("IKEY", w.nextKey());
        a.setField("DSTART", detail::dateValue(weekStart));
        a.setField("DEND", detail::dateValue(weekStart));
        for (const char* column : {"ASPCODE", "ASPDESC", "NRATE", "NOCCURANCE", "NAMOUNT", "LTAXABLE", "LSUPABLE",
                                   "LPRSI", "ARATE", "ACURRENCY"})
            a.setField(column, r[column]);
        a.post();
    }
}

void setWeekMinutes(data::Dataset& header, data::Dataset& days)
{
    double total = 0;
    // Walks the days cursor over the rows just appended. It runs before the header is posted, so
    // NWEEKHOURS and IACTUALHOURS hold the sum of their IHOURS.
    for (int i = 0; i < static_cast<int>(days.recordCount()); ++i) {
        days.moveTo(i);
        total += days.field("IHOURS").asDouble();
    }
    header.setField("NWEEKHOURS", total);
    header.setField("IACTUALHOURS", total);
}

/// Builds and applies one week; a failure cancels every pending row.
template <class Build>
bool createWeek(EngineContext& c, const std::string& staffNo, const Date& weekStart, Build build)
{
    // The lock spans the existence check through apply. Two creations of one employee's week in
    // this process therefore cannot both find it absent and both write it.
    const WeekLock lock(c.employeeDatabase, staffNo);
    // An existing week is left untouched, and false tells the caller nothing was created.
    if (detail::weekExists(c.employee, staffNo, weekStart))
        return false;
    WeekDatasets w(c, staffNo, weekStart);
    try {
        build(w);
    } catch (...) {
        w.cancel();
        throw;
    }
    w.apply();
    return true;
}

} // namespace

bool CreateBlankWeek(EngineContext& c, const std::string& staffNo, const std::string& templateName,
                     const Date& weekStart)
{
    return createWeek(c, staffNo, weekStart, [&](WeekDatasets& w) {
        insertHeader(w, staffNo, templateName, weekStart);
        // A blank week has zero supplements, seven empty days and LUSESCHEME set to TRUE.
        w.header.setField("NSP1", 0.0);
        w.header.setField("NSP2", 0.0);
        for (int i = 0; i < kDaysPerWeek; ++i)
            insertDay(w, c, staffNo, templateName, weekStart, weekStart.addDays(i), nullptr);
        setWeekMinutes(w.header, w.days);
        w.header.setField("LUSESCHEME", "TRUE");
        w.header.post();
    });
}

bool CreateEmployeeWeek(EngineContext& c, const std::string& staffNo, const std::string& templateName,
                        const Date& weekStart)
{
    return createWeek(c, staffNo, weekStart, [&](WeekDatasets& w) {
        const WeekSettings settings = weekSettingsOf(c, staffNo);
        // NSP1 and NSP2 come from the template's TTPLWORK row, or stay NULL when there is none.
        const db::ResultSet supplements =
            c.work.query("select nsp1, nsp2 from ttplwork where upper(atemplate) = upper(?)", {templateName});
        insertHeader(w, staffNo, templateName, weekStart);
        w.header.setField("NSP1", supplements.empty() ? db::Value() : supplements[0][0]);
        w.header.setField("NSP2", supplements.empty() ? db::Value() : supplements[0][1]);
        // A clocking employee gets empty days and no template events. Otherwise each day takes the
        // template's times and its events.
        if (settings.clocks) {
            for (int i = 0; i < kDaysPerWeek; ++i)
                insertDay(w, c, staffNo, templateName, weekStart, weekStart.addDays(i), nullptr);
            w.header.setField("LUSESCHEME", "TRUE");
        } else {
            const TemplateWeek week = loadTemplateWeek(c.work, templateName);
            const db::ResultSet templateEvents = c.work.query(
                "select * from ttplday where upper(adaytemplate) = upper(?) order by tstart", {templateName});
            const detail::EventOverrides overrides = detail::eventOverridesOf(c, staffNo);
            // NOT3 is zeroed only in this branch.
            w.header.setField("NOT3", 0.0);
            for (int i = 0; i < kDaysPerWeek; ++i) {
                const Date date = weekStart.addDays(i);
                insertDay(w, c, staffNo, templateName, weekStart, date, week.day(dayNameOf(date)));
                insertTemplateEvents(w, staffNo, templateName, weekStart, date, templateEvents, overrides);
            }
        }
        setWeekMinutes(w.header, w.days);
        w.header.post();
        // Allowances are appended after the header is posted. apply then writes days, events,
        // header and allowances in one transaction.
        if (settings.carriesAllowances)
            carryAllowances(w, c, staffNo, weekStart);
    });
}

} // namespace zorv::engine
