/*
 * Assembles the status board. Every table the board needs is read once into a BoardSource keyed by
 * trimmed, upper-cased staff number. One BoardRow is then built for each listed employee whose
 * TWEEKTPL row has LCLOCK TRUE. Cycles and week templates load lazily through a per-board cache,
 * so each name is read at most once. A failure while working out one row's lateness is logged and
 * leaves that row's cells empty, while a failed table read propagates. Two single-employee queries
 * sit beside it: a day's exceptions and whether a late entry exists today.
 */
#include "timepages/StatusBoardStore.h"

#include "common/Text.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "engine/EmployeeTemplate.h"
#include "engine/EngineContext.h"
#include "engine/StoredValues.h"
#include "engine/TemplateLookups.h"
#include "engine/TimeValue.h"
#include "log/ErrorLog.h"
#include "timepages/HoursEmployees.h"

#include <map>
#include <optional>
#include <set>

namespace zorv::timepages {

namespace {

// Every map here is keyed this way, so each lookup must trim and upper-case its staff number the
// same way.
std::string key(const db::Value& staffNo) { return toUpper(trim(staffNo.asString())); }

struct ClockRow {
    std::string ain;
    std::string location;
    // AFIRSTIN as stored. latenessOfRow parses it and logs it when it is not a date and time.
    std::string firstIn;
};

/// Everything the board reads, keyed by the upper-cased staff number.
struct BoardSource {
    std::map<std::string, std::string> clockingTemplates; ///< ATEMPLATE of LClock "TRUE" rows
    std::map<std::string, ClockRow> clock;
    // ATEMPLATE of the staff's TTPLWEEK row for today, when there is one.
    std::map<std::string, std::string> dayTemplates;
    // Staff with at least one TEMPLAT row dated today.
    std::set<std::string> lateEntries;
    // emplace keeps the first category read for each staff number, so later overlapping absences
    // of the same person are ignored.
    std::map<std::string, std::string> absences;
};

BoardSource readSource(db::Connection& employee, const Date& today)
{
    BoardSource s;
    for (const db::Row& r : employee.query("select STAFFNO, ATEMPLATE, LCLOCK from TWEEKTPL"))
        if (iequals(trim(r[2].asString()), "TRUE"))
            s.clockingTemplates[key(r[0])] = trim(r[1].asString());
    // For a staff number with several rows, the assignment leaves the row that sorts last by AIN.
    for (const db::Row& r : employee.query("select STAFFNO, AIN, ALOCATION, AFIRSTIN from TEMPIN order by AIN"))
        s.clock[key(r[0])] = {r[1].asString(), r[2].asString(), r[3].asString()};
    // Today is taken as the half-open range [today, today + 1), so DDATE values carrying a time of
    // day still match.
    const db::Value day = engine::detail::dateValue(today);
    const db::Value next = engine::detail::dateValue(today.addDays(1));
    for (const db::Row& r : employee.query("select STAFFNO, ATEMPLATE from TTPLWEEK where DDAYOFWEEK = ?", {day}))
        s.dayTemplates[key(r[0])] = trim(r[1].asString());
    for (const db::Row& r : employee.query("select STAFFNO from TEMPLAT where DDATE >= ? and DDATE < ?", {day, next}))
        s.lateEntries.insert(key(r[0]));
    // An absence overlaps today when it starts before tomorrow and ends on or after today.
    for (const db::Row& r :
         employee.query("select STAFFNO, ACATEGORY from ABSENCE where STARTDATE < ? and ENDDATE >= ?", {next, day}))
        s.absences.emplace(key(r[0]), trim(r[1].asString()));
    return s;
}

/// Templates and cycles read once a board.
class TemplateCache {
public:
    explicit TemplateCache(engine::EngineContext& c) : c_(c) {}

    // A cycle that is not found is cached as nullopt as well, so each name is loaded once per
    // board whatever the outcome. The cache key is upper-cased, but the name is passed to
    // loadCycle as given.
    const std::optional<engine::CycleTemplate>& cycle(const std::string& name)
    {
        auto it = cycles_.find(toUpper(name));
        if (it == cycles_.end())
            it = cycles_.emplace(toUpper(name), engine::loadCycle(c_.work, name)).first;
        return it->second;
    }

    const engine::TemplateWeek& week(const std::string& name)
    {
        auto it = weeks_.find(toUpper(name));
        if (it == weeks_.end())
            it = weeks_.emplace(toUpper(name), engine::loadTemplateWeek(c_.work, name)).first;
        return it->second;
    }

private:
    // Held by reference: the cache must not outlive the context it reads templates through.
    engine::EngineContext& c_;
    std::map<std::string, std::optional<engine::CycleTemplate>> cycles_;
    std::map<std::string, engine::TemplateWeek> weeks_;
};

Lateness latenessOfRow(const std::string& staff, const BoardSource& s, TemplateCache& templates,
                       engine::EngineContext& c, const Date& today)
{
    // at() finds the entry because readStatusBoard builds rows only for staff in
    // clockingTemplates. Otherwise it would throw, and boardRow's catch would log it.
    const std::string working = s.clockingTemplates.at(staff);
    const auto dayRow = s.dayTemplates.find(staff);
    engine::detail::WorkSettings settings;
    // An empty ATEMPLATE falls back to the configured default template.
    settings.templateName = working.empty() ? c.settings.defaultTemplate : working;
    const std::string week = engine::detail::weekTemplateOn(
        dayRow == s.dayTemplates.end() ? std::string() : dayRow->second, templates.cycle(settings.templateName),
        settings, c.settings.defaultTemplate, c.settings.legacyWeekStart, today);
    // When there is no week template for today, both lateness cells stay empty.
    if (week.empty())
        return {};
    const auto clock = s.clock.find(staff);
    std::optional<DateTime> firstIn;
    // An empty AFIRSTIN leaves firstIn unknown, and so does one that does not parse; both give
    // Late "-".
    if (clock != s.clock.end() && !trim(clock->second.firstIn).empty()) {
        firstIn = parseClockText(clock->second.firstIn);
        if (!firstIn)
            logError("Status-Clocking",
                     staff + ": first clock-in \"" + clock->second.firstIn + "\" is not a date and time");
    }
    // dayStartIfWorking gives the expected start, or "ERROR" on a non-working day, which
    // latenessOf turns into "-" and "NO".
    return latenessOf(templates.week(week).dayStartIfWorking(engine::dayNameOf(today)), firstIn, today);
}

BoardRow boardRow(const HoursEmployee& e, const BoardSource& s, TemplateCache& templates, engine::EngineContext& c,
                  const Date& today)
{
    const std::string staff = toUpper(trim(e.staffNo));
    BoardRow row{e.staffNo, e.forenames, e.surname, {}, {}, {}, {}};
    if (const auto clock = s.clock.find(staff); clock != s.clock.end()) {
        row.clock = clockCells(clock->second.ain, clock->second.location);
        // The error is logged only when AIN held text that would not parse; an empty AIN just
        // means no clocking.
        if (row.clock.date.empty() && !trim(clock->second.ain).empty())
            logError("Status-Clocking", staff + ": clocking \"" + clock->second.ain + "\" is not a date and time");
    }
    // A failure here is caught per row, so one bad template or cycle does not stop the whole
    // board.
    try {
        row.lateness = latenessOfRow(staff, s, templates, c, today);
    } catch (const std::exception& ex) {
        logError("Status-Lateness", staff + ": " + ex.what());
    }
    if (const auto absence = s.absences.find(staff); absence != s.absences.end())
        row.absence = absence->second;
    // Runs after the absence is set, because the Record cell combines it with lateness and today's
    // late entry.
    row.record = recordOf(row.lateness, s.lateEntries.contains(staff), row.absence);
    return row;
}

} // namespace

std::vector<BoardRow> readStatusBoard(data::TdmMain& main, engine::EngineContext& context, const Date& today)
{
    const BoardSource source = readSource(context.employee, today);
    TemplateCache templates(context);
    std::vector<BoardRow> rows;
    // The list keeps its own order. Employees without an LCLOCK TRUE row are skipped.
    for (const HoursEmployee& e : hoursEmployees(main, {}))
        if (source.clockingTemplates.contains(toUpper(trim(e.staffNo))))
            rows.push_back(boardRow(e, source, templates, context, today));
    return rows;
}

std::vector<DayException> dayExceptions(engine::EngineContext& context, const std::string& staffNo, const Date& date)
{
    std::vector<DayException> list;
    // Ordered by event start, so the exceptions read in time order.
    const db::ResultSet rows = engine::detail::queryByStaff(
        context.employee,
        "select ATYPE, ADESCRIPTION, TEVENTSTART, TEVENTEND from TEMPEXC where {staff} and DEVENT = ? order by TEVENTSTART",
        staffNo, {engine::detail::dateValue(date)});
    for (const db::Row& r : rows)
        list.push_back({trim(r[0].asString()), trim(r[1].asString()), engine::formatHhmm(engine::detail::timeOf(r[2])),
                        engine::formatHhmm(engine::detail::timeOf(r[3]))});
    return list;
}

bool lateEntryRecorded(db::Connection& employee, const std::string& staffNo, const Date& today)
{
    const db::Value day = engine::detail::dateValue(today);
    const db::Value next = engine::detail::dateValue(today.addDays(1));
    // Uses the same half-open day range as the board. staffNo is compared as passed, not trimmed
    // or upper-cased as the board's keys are.
    return employee
               .query("select count(*) from TEMPLAT where STAFFNO = ? and DDATE >= ? and DDATE < ?",
                      {staffNo, day, next})
               .first()[0]
               .asInt() > 0;
}

} // namespace zorv::timepages
