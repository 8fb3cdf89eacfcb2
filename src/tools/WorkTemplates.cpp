/*
 * Builds the demo's working-time templates and writes them as database rows. Week templates hold
 * one DayPlan per weekday, and templateDays cuts each shift at midnight into events for each
 * calendar day. addWeekTemplate turns those events into TTPLWEEK and TTPLDAY rows. Cycle templates
 * name week templates by string and take them in turn from cycleStart; weekTemplateOn resolves
 * which one applies on a date. Overtime schemes become TOVERTME rows through overtimeRow, whose
 * value order must match kOvertimeColumns, and addWorkTemplates writes either everything or only
 * the standard week, cycle and scheme.
 */
#include "tools/WorkTemplates.h"

#include "tools/DemoRules.h"

#include "data/db/Row.h"
#include "tools/RowValues.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zorv::admin {

namespace {

// Working days get a start grace this many minutes after the expected start and an end grace this
// many minutes before the expected end.
constexpr int kGraceMinutes = 5;

// A value-initialised plan has start == end, so isWorkDay is false and the plan counts as a day
// off.
constexpr DayPlan kOff{};

// Converts clock times to minutes after midnight; an hour above 23 reaches into the next day, as
// the night shift's 30:00 end (1800) does. For example, at(9,0,17,0,13,0,30) gives start 540, end
// 1020 and a 30-minute break at 780: 450 expected minutes a day, or 2250 (37.5 hours) over five
// weekdays.
constexpr DayPlan at(int startHour, int startMinute, int endHour, int endMinute, int breakHour, int breakMinute,
                     int breakLength)
{
    return DayPlan{startHour * 60 + startMinute, endHour * 60 + endMinute, breakHour * 60 + breakMinute, breakLength};
}

// Monday to Friday share one plan; Saturday and Sunday are off.
constexpr std::array<DayPlan, 7> weekdays(DayPlan plan) { return {plan, plan, plan, plan, plan, kOff, kOff}; }

constexpr std::string_view kStandardWeek = "37.5 hour week";
constexpr std::string_view kStandardCycle = "Std cycle";
constexpr std::string_view kDayHours = "Day Hours";

void addWeekTemplate(DatabaseContent& work, const WeekTemplate& week)
{
    auto& weeks = work.table("TTPLWEEK", {"ATEMPLATE", "ADAYOFWEEK", "IDAYSEQ", "TSTART", "TEND", "ASTART", "AEND",
                                          "IHOURS", "ADESC", "AWEEKTEMPLATE", "TSTARTGRACE", "TENDGRACE", "THOURS"});
    auto& days = work.table("TTPLDAY", {"ADAYTEMPLATE", "ADAYOFWEEK", "TSTART", "TEND", "IEVENTMINS", "AEVENT",
                                        "AEVENTCLASS", "LPAID", "LBREAK", "IPAYCAT", "ICODE", "APAYCODE", "IAREA"});
    // The dates only feed weekdayKey; days 0 to 6 are taken as consecutive days from this one, so
    // their keys follow the Monday-first order of rows.
    const Date monday = mondayOf(Date{2024, 1, 1});
    const std::array<TemplateDayRows, 7> rows = templateDays(week);
    for (int day = 0; day < 7; ++day) {
        const Date date = monday.addDays(day);
        const TemplateDayRows& plan = rows[static_cast<std::size_t>(day)];
        // A calendar day counts as working when its events hold paid minutes, including a morning
        // carried over from a night shift. Such a day is labelled "Working day", and its grace
        // times come from its own start and end.
        const bool works = plan.expectedMinutes() > 0;
        const std::string name(weekdayKey(date));
        // IHOURS holds the expected minutes as a plain number and THOURS holds the same minutes as
        // a time value; both grace columns are zero time on a rest day.
        weeks.add({std::string(week.name), name, day + 1, timeValue(plan.start), timeValue(plan.end), hhmm(plan.start),
                   hhmm(plan.end), static_cast<double>(plan.expectedMinutes()), works ? "Working day" : "Rest day",
                   std::string(week.name), timeValue(works ? plan.start + kGraceMinutes : 0),
                   timeValue(works ? plan.end - kGraceMinutes : 0), timeValue(plan.expectedMinutes())});
        // Each event becomes one TTPLDAY row: a break as an unpaid "Lunch" event, anything else as
        // paid basic work. Both kinds are booked to the template's area.
        for (const TemplateEvent& e : plan.events) {
            if (e.isBreak)
                days.add({std::string(week.name), name, timeValue(e.start), timeValue(e.end),
                          static_cast<double>(e.minutes()), "Lunch", "Break", "FALSE", "TRUE", 0, 2, "", week.area});
            else
                days.add({std::string(week.name), name, timeValue(e.start), timeValue(e.end),
                          static_cast<double>(e.minutes()), "Work", "Basic", "TRUE", "FALSE", 1, 1, "BASIC",
                          week.area});
        }
    }
    // One TTPLWORK row per template carries its two supplements.
    work.table("TTPLWORK", {"ATEMPLATE", "NSP1", "NSP2"})
        .add({std::string(week.name), money(week.supplement1), money(week.supplement2)});
}

void addCycle(DatabaseContent& work, const CycleTemplate& cycle, int year)
{
    // IDAYS is seven per week, so the four-week "Ward rota" gives 28.
    work.table("TTPLCYC", {"ACYCLETEMPLATE", "ADESC", "DCYCLESTART", "IDAYS"})
        .add({std::string(cycle.name), std::string(cycle.description), dateValue(cycleStart(year)),
              static_cast<int>(cycle.weeks.size()) * 7});
    auto& cycleWeeks = work.table("TTPLCYCW", {"ACYCLETEMPLATE", "AWEEKTEMPLATE", "IWEEKNO"});
    // Week rows are numbered from 1, in the order the cycle lists them.
    for (std::size_t i = 0; i < cycle.weeks.size(); ++i)
        cycleWeeks.add({std::string(cycle.name), std::string(cycle.weeks[i]), static_cast<int>(i) + 1});
}

constexpr std::string_view kDaily = "Daily bands";

// Fields follow SchemePlan order: name, description, daily, target, two band sizes in hours, three
// pay codes, inForce, round rule, round minutes, second round value and minimum overtime minutes.
const std::vector<SchemePlan> kSchemes = {
    {kDayHours, "Overtime after the expected hours of each day, three bands", true, true, 2, 2, "OT15", "OT20",
     "OT30", true, "Up/Down", 7, 8, 15},
    {"Weekly Hours", "Overtime after the expected hours of the week", false, true, 5, 99, "OT15", "OT20", "", true,
     "Down", 15, 0, 30},
    {kDaily, "Pre-overtime before, overtime after the template hours", true, false, 2, 2, "OT15", "OT20", "OT30",
     true, "Down", 15, 0, 15},
    {"Flexi", "Flexible hours: no overtime, balance carried forward", true, false, 0, 0, "", "", "", false, "Down",
     15, 0, 0},
};

// Appends the values at the end of row in the order given, so the order of calls in overtimeRow
// fixes the column order.
void append(db::Params& row, std::initializer_list<db::Value> values) { row.insert(row.end(), values); }

/// The TOVERTME row of a scheme, column group by column group.
db::Params overtimeRow(const SchemePlan& scheme)
{
    // Each group appended below must stay in step with kOvertimeColumns: 4+4+4+2+9+3+5+15 gives 46
    // values for 46 names. A value added without its name shifts every later column.
    db::Params row = {std::string(scheme.name), std::string(scheme.description), truth(scheme.daily),
                      truth(scheme.target)};
    // The third band size and the pre-overtime size are always zero.
    append(row, {money(scheme.band1Hours), money(scheme.band2Hours), money(0), money(0)}); // band sizes
    // APAYPREOT is "PRE" only when the scheme has a third pay code, so "Weekly Hours" and "Flexi"
    // leave it empty.
    append(row, {std::string(scheme.payCode1), std::string(scheme.payCode2), std::string(scheme.payCode3),
                 scheme.payCode3.empty() ? "" : "PRE"});                                    // band pay codes
    // LROUNDOT follows band1Hours, so "Flexi", which has no first band, does not round overtime.
    append(row, {truth(scheme.inForce), truth(scheme.band1Hours > 0)});                    // override, round
    append(row, {std::string(scheme.roundRule), scheme.roundMinutes, scheme.roundSecond, "Up/Down", 5, 3, "Down",
                 15, 0}); // overtime, normal, morning rounding
    append(row, {"FALSE", "TRUE", "FALSE"});                      // must work basic, before minimum
    append(row, {scheme.minimumOvertimeMinutes, 0, 0, 0, "TRUE"}); // band minimums, basic at most expected
    // Event, class and fixed-rate columns of the desktop products.
    append(row, {"Overtime", "Overtime", "", "", "Overtime", "Overtime", "", "", "FALSE", "FALSE", "FALSE", "FALSE",
                 "", "", money(0)});
    return row;
}

/// The columns of a TOVERTME row, in the order of overtimeRow.
const std::initializer_list<std::string_view> kOvertimeColumns = {
    "ASCHEME",           "ADESCRIPTION",     "LDAY",             "LTARGET",            "BOT1HOURS",
    "BOT2HOURS",         "BOT3HOURS",        "BOTPREHOURS",      "APAYOT1",            "APAYOT2",
    "APAYOT3",           "APAYPREOT",        "LOVERRIDE",        "LROUNDOT",           "AROUNDRULE",
    "IROUNDMINS",        "IROUNDUPMINS",     "ANORMALROUNDRULE", "INORMALROUNDMINS",   "INORMALROUNDUPMINS",
    "AMORNROUNDRULE",    "IMORNROUNDMINS",   "IMORNROUNDUPMINS", "LMUSTWORKBASICMORN", "LMUSTWORKBASICOT",
    "LBEFOREMIN",        "IOT1MIN",          "IOT2MIN",          "IOT3MIN",            "IMORNMIN",
    "LMAXBASICEXPECTED", "AEVENTOT1",        "AEVENTOT2",        "AEVENTOT3",          "AEVENTPREOT",
    "ACLASSOT1",         "ACLASSOT2",        "ACLASSOT3",        "ACLASSPREOT",        "LFIXEDOT1",
    "LFIXEDOT2",         "LFIXEDOT3",        "LFIXEDPREOT",      "AOVERRIDEEVENT",     "AOVERRIDECLASS",
    "BOVERRIDEPAYRATE"};

void addOvertimeScheme(DatabaseContent& work, const SchemePlan& scheme)
{
    // Writes one TOVERTME row per scheme.
    work.table("TOVERTME", kOvertimeColumns).add(overtimeRow(scheme));
}

} // namespace

// Breaks add nothing to the total. On the Tuesday of the night-shift week the events are Monday's
// carried morning (work 0–120, break 120–150, work 150–360) plus Tuesday's own 1320–1440, giving
// 120 + 210 + 120 = 450.
int TemplateDayRows::expectedMinutes() const
{
    int total = 0;
    for (const TemplateEvent& e : events)
        total += e.isBreak ? 0 : e.minutes();
    return total;
}

std::array<TemplateDayRows, 7> templateDays(const WeekTemplate& week)
{
    constexpr int kDay = 24 * 60;
    std::array<TemplateDayRows, 7> rows{};
    // Splits an interval at midnight. The part before 1440 stays on day, and the part after moves
    // to the next day shifted back by 1440; day 6 wraps to day 0. An interval that lies wholly
    // after midnight lands only on the next day.
    auto place = [&](int day, int start, int end, bool isBreak) {
        if (start < kDay)
            rows[static_cast<std::size_t>(day)].events.push_back({start, std::min(end, kDay), isBreak});
        if (end > kDay)
            rows[static_cast<std::size_t>((day + 1) % 7)].events.push_back(
                {std::max(start, kDay) - kDay, end - kDay, isBreak});
    };
    for (int day = 0; day < 7; ++day) {
        const DayPlan& plan = week.days[static_cast<std::size_t>(day)];
        // A day off adds no events of its own but can still receive the morning of the previous
        // day's shift.
        if (!plan.isWorkDay())
            continue;
        rows[static_cast<std::size_t>(day)].start = plan.start;
        rows[static_cast<std::size_t>(day)].end = plan.end;
        // For the night shift, start 1320, breakStart 1560, resume 1590 and end 1800. The first
        // place call gives 1320–1440 today and 0–120 tomorrow; the break and the last part lie
        // wholly after midnight, giving 120–150 and 150–360 tomorrow.
        const int resume = plan.breakStart + plan.breakMinutes;
        place(day, plan.start, plan.breakStart, false);
        place(day, plan.breakStart, resume, true);
        place(day, resume, plan.end, false);
    }
    for (TemplateDayRows& day : rows) {
        // Sunday's carried morning is pushed onto Monday after Monday's own events, so each day's
        // events are sorted by start.
        std::sort(day.events.begin(), day.events.end(),
                  [](const TemplateEvent& a, const TemplateEvent& b) { return a.start < b.start; });
        // A day off that holds only a carried morning has start and end both 0. Its end then
        // becomes the last event's end, for example 360 on the Saturday after a Friday night
        // shift.
        if (day.start == day.end && !day.events.empty()) // only the morning of a night shift
            day.end = day.events.back().end;
    }
    return rows;
}

const std::vector<SchemePlan>& overtimeSchemes() { return kSchemes; }

const SchemePlan& overtimeScheme(std::string_view name)
{
    // Searches linearly by exact name and returns the first match; an unknown name throws
    // std::out_of_range naming it.
    for (const SchemePlan& scheme : kSchemes) {
        if (scheme.name == name)
            return scheme;
    }
    throw std::out_of_range("no overtime scheme " + std::string(name));
}

int WeekTemplate::expectedWeekMinutes() const
{
    // Sums DayPlan::expectedMinutes, so a night shift counts wholly on the day it starts, while
    // templateDays splits it at midnight. Five 22:00–30:00 shifts with 30-minute breaks give 5 ×
    // 450 = 2250.
    int total = 0;
    for (const DayPlan& day : days)
        total += day.expectedMinutes();
    return total;
}

const std::vector<WeekTemplate>& weekTemplates()
{
    // Built on the first call and kept for the rest of the program, so returned references stay
    // valid. Cycles refer to these entries by name, so renaming one here means renaming it in
    // cycleTemplates too, or weekTemplate will throw.
    static const std::vector<WeekTemplate> templates = {
        {kStandardWeek, weekdays(at(9, 0, 17, 0, 13, 0, 30)), 0, 0, 1},
        {"39 hour week", weekdays(at(8, 0, 16, 48, 12, 30, 30)), 0, 0, 1},
        {"Early shift", weekdays(at(7, 0, 15, 0, 11, 0, 30)), 12.50, 0, 2},
        {"Late shift", weekdays(at(13, 30, 21, 30, 17, 30, 30)), 12.50, 8.00, 2},
        {"35 hour flexi", weekdays(at(9, 0, 17, 0, 13, 0, 60)), 0, 0, 6},
        {"Night shift", weekdays(at(22, 0, 30, 0, 26, 0, 30)), 25.00, 0, 2},
        {"Weekend", {kOff, kOff, kOff, kOff, kOff, at(8, 0, 20, 0, 13, 0, 45), at(8, 0, 20, 0, 13, 0, 45)}, 30.00,
         0, 2},
    };
    return templates;
}

const WeekTemplate& weekTemplate(std::string_view name)
{
    // Searches linearly by exact name; an unknown name throws std::out_of_range.
    for (const WeekTemplate& week : weekTemplates()) {
        if (week.name == name)
            return week;
    }
    throw std::out_of_range("no week template " + std::string(name));
}

const std::vector<CycleTemplate>& cycleTemplates()
{
    // Each week name listed here must match an entry in weekTemplates, because weekTemplateOn
    // looks it up through weekTemplate.
    static const std::vector<CycleTemplate> cycles = {
        {kStandardCycle, "Standard office week", {kStandardWeek}},
        {"Shift rota", "Early and late shifts in turn", {"Early shift", "Late shift"}},
        {"39 hour cycle", "Doctors and operatives", {"39 hour week"}},
        {"Flexi cycle", "Flexible working, 35 hours", {"35 hour flexi"}},
        {"Ward rota", "Early, late and night shifts and a weekend in turn",
         {"Early shift", "Late shift", "Night shift", "Weekend"}},
    };
    return cycles;
}

const CycleTemplate& cycleTemplate(std::string_view name)
{
    // Searches linearly by exact name, as weekTemplate does, and throws std::out_of_range for an
    // unknown name.
    for (const CycleTemplate& cycle : cycleTemplates()) {
        if (cycle.name == name)
            return cycle;
    }
    throw std::out_of_range("no cycle template " + std::string(name));
}

// For year Y, this is mondayOf applied to 1 January of Y−2; every cycle shares this start.
Date cycleStart(int year) { return mondayOf(Date{year - 2, 1, 1}); }

const WeekTemplate& weekTemplateOn(const CycleTemplate& cycle, int year, const Date& date)
{
    // Counts whole weeks from the cycle start to the Monday of date's week; the count is negative
    // for dates before the start.
    const long long weeks = (mondayOf(date).dayNumber() - cycleStart(year).dayNumber()) / 7;
    const auto count = static_cast<long long>(cycle.weeks.size());
    // The double modulo keeps the index in range when the week count is negative. With the
    // four-week "Ward rota", week 10 gives index 2 ("Night shift") and week −1 gives ((−1 % 4) +
    // 4) % 4 = 3 ("Weekend"). cycle.weeks must not be empty.
    const auto index = static_cast<std::size_t>(((weeks % count) + count) % count);
    return weekTemplate(cycle.weeks[index]);
}

void addWorkTemplates(DatabaseContent& work, int year, bool complete)
{
    for (const WeekTemplate& week : weekTemplates()) {
        // When complete is false, only the "37.5 hour week" is written here, followed by "Std
        // cycle", which uses that week, and the "Day Hours" scheme.
        if (complete || week.name == kStandardWeek)
            addWeekTemplate(work, week);
    }
    for (const CycleTemplate& cycle : cycleTemplates()) {
        if (complete || cycle.name == kStandardCycle)
            addCycle(work, cycle, year);
    }
    for (const SchemePlan& scheme : kSchemes) {
        if (complete || scheme.name == kDayHours)
            addOvertimeScheme(work, scheme);
    }
    // Company rule rows come last and receive the same complete flag.
    addCompanyRuleRows(work, complete);
}

db::Row overtimeSchemeRow(const SchemePlan& scheme)
{
    // The column metadata carries only names, is built afresh on each call, and is paired with the
    // same values overtimeRow stores.
    std::vector<db::ColumnInfo> columns;
    for (std::string_view name : kOvertimeColumns) {
        db::ColumnInfo column;
        column.name = std::string(name);
        columns.push_back(std::move(column));
    }
    return db::Row(std::make_shared<const db::Columns>(std::move(columns)), overtimeRow(scheme));
}

} // namespace zorv::admin
