/*
 * Turns the demo's week templates into working-time rows by running them through the engine's own
 * day calculation. addEngineWeeks picks each current, non-clocking employee who joined by the
 * first of four weeks and hands them to a WeekWriter. For every week, the WeekWriter builds a
 * DemoWeek, fills it with template events (with randomly moved starts and finishes), leave, public
 * holidays and one arrears claim, then calls calculate and store in that order. DemoWeek holds the
 * header, day rows and events, splits events at midnight, and writes TEMPEXC, TEMPARR, TEMPWORK,
 * TTPLWEEK and TEMPHRS rows. Keys come from the shared RecordContext counter and choices from one
 * Random shared by all employees, so the order of calls fixes every key and every variation.
 */
#include "tools/DemoEngine.h"

#include "engine/DayCalculation.h"
#include "engine/TemplateLookups.h"
#include "engine/TemplateWeek.h"
#include "engine/TimeValue.h"
#include "tools/DemoReference.h"
#include "tools/DemoRules.h"
#include "tools/RowValues.h"

#include <algorithm>
#include <cmath>

namespace zorv::admin {

namespace {

constexpr int kWeeks = 4;
constexpr int kDaysPerWeek = 7;
constexpr int kMinutesPerDay = 24 * 60;
// Minutes added to the planned start and taken off the planned end for a day row's grace times.
constexpr int kGraceMinutes = 5;
/// The engine finds it through the master's job title, which names no pay
/// code, so the pay-code table's default row.
constexpr std::string_view kDefaultPayCode = "BASIC";
// Percent chances, checked on each working day, that the last event runs late or the first one
// starts early (see addDay).
constexpr int kStaysLatePercent = 25;
constexpr int kStartsEarlyPercent = 10;

engine::TimeOfDay timeAt(int minutes) { return engine::TimeOfDay::fromMinutes(minutes); }
// Rounds the engine's day fraction back to whole minutes: 0.5 gives 720 and 1.0 (24:00) gives
// 1440.
int minutesOf(engine::TimeOfDay time) { return static_cast<int>(std::lround(time.dayFraction() * kMinutesPerDay)); }
/// A time of the engine (24:00 and past) as a time column.
db::Value timeOfDay(engine::TimeOfDay time) { return timeValue(minutesOf(time)); }
/// A figure as the number columns store it.
double stored(engine::Minutes minutes) { return minutes.count(); }

/// Weeks from the Monday of the week holding 1 January, starting at 1.
int weekNumber(const Date& monday)
{
    // The Monday of the week holding 1 January may fall in the December before, so the week
    // holding 1 January is week 1 and a Monday 14 days after it gives week 3.
    const long long firstMonday = mondayOf(Date{monday.year, 1, 1}).dayNumber();
    return static_cast<int>((monday.dayNumber() - firstMonday) / kDaysPerWeek) + 1;
}

// Builds the engine's template week: one entry per weekday, with its key, HH:MM texts, times and
// expected minutes.
engine::TemplateWeek engineTemplate(const WeekTemplate& week, const std::array<TemplateDayRows, 7>& days)
{
    engine::TemplateWeek t{std::string(week.name), {}};
    // Any Monday would do, because it only supplies the weekday keys in Monday-to-Sunday order,
    // matching the order of days.
    const Date monday = mondayOf(Date{2024, 1, 1});
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const TemplateDayRows& day = days[static_cast<std::size_t>(d)];
        t.days.push_back({std::string(weekdayKey(monday.addDays(d))), hhmm(day.start), hhmm(day.end),
                          timeAt(day.start), timeAt(day.end), engine::Minutes(day.expectedMinutes())});
    }
    return t;
}

// When spans overlap, the first span that covers date wins; null means no absence on that date.
const AbsenceSpan* absenceOn(const std::vector<AbsenceSpan>& spans, const Date& date)
{
    for (const AbsenceSpan& span : spans) {
        if (span.covers(date))
            return &span;
    }
    return nullptr;
}

} // namespace

// Draws a key for the header first and then one per day from the shared counter. Each day starts
// with the template's times and its expected minutes as both planned and actual hours until
// calculate runs.
DemoWeek::DemoWeek(RecordContext& c, const Employee& e, const Date& monday, const WeekTemplate& week)
    : c_(c), e_(e), week_(week), scheme_(engine::schemeOfRow(overtimeSchemeRow(overtimeScheme(e.overtime))))
{
    rows_.staffNo = e.staffNo;
    rows_.header.key = c.keys.next();
    rows_.header.date = monday;
    rows_.header.useSchemeText = "TRUE";
    const std::array<TemplateDayRows, 7> days = templateDays(week);
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const TemplateDayRows& plan = days[static_cast<std::size_t>(d)];
        engine::DayRow day;
        day.key = c.keys.next();
        day.weekDate = monday;
        day.date = monday.addDays(d);
        day.dayName = std::string(engine::dayNameOf(day.date));
        day.templateName = std::string(week.name);
        day.start = timeAt(plan.start);
        day.end = timeAt(plan.end);
        day.hours = day.actualHours = engine::Minutes(plan.expectedMinutes());
        rows_.days.push_back(day);
    }
}

// Each morning part is placed on its own date; a part that still falls after this week's Sunday
// goes into this week's overflow in turn. Clearing the previous list stops a part from being taken
// twice.
void DemoWeek::takeOverflow(DemoWeek& previous)
{
    for (auto& [date, event] : previous.overflow_)
        placeEvent(date, minutesOf(event.start), minutesOf(event.end), event);
    previous.overflow_.clear();
}

void DemoWeek::addEvent(const Date& date, int start, int end, std::string name, std::string eventClass, int code,
                        std::string payCode, bool paid, bool isBreak, bool holiday)
{
    engine::Event e;
    e.name = std::move(name);
    e.eventClass = std::move(eventClass);
    e.payCode = std::move(payCode);
    e.code = code;
    e.area = e_.area;
    e.paidText = truth(paid);
    e.breakText = truth(isBreak);
    e.holidayText = truth(holiday);
    // Splits at midnight: 22:00 to 07:30 (1320 to 1890) gives 1320–1440 on date and 0–450 on the
    // next day. An event that starts at or after 1440 lands wholly on the next day.
    if (start < kMinutesPerDay)
        placeEvent(date, start, std::min(end, kMinutesPerDay), e);
    if (end > kMinutesPerDay)
        placeEvent(date.addDays(1), std::max(start, kMinutesPerDay) - kMinutesPerDay, end - kMinutesPerDay, e);
}

void DemoWeek::placeEvent(const Date& date, int start, int end, const engine::Event& like)
{
    engine::Event e = like;
    e.start = timeAt(start);
    e.end = timeAt(end);
    e.minutes = engine::Minutes(end - start);
    // Parts dated after Sunday get no key or date here; takeOverflow sets both when it places them
    // in the next week.
    if (date >= rows_.header.date.addDays(kDaysPerWeek)) {
        overflow_.emplace_back(date, std::move(e));
        return;
    }
    // Keys are drawn only for events kept in this week, so the key order follows the order in
    // which events are added.
    e.key = c_.keys.next();
    e.date = date;
    e.weekDate = rows_.header.date;
    e.dayName = std::string(engine::dayNameOf(date));
    rows_.events.push_back(std::move(e));
}

void DemoWeek::setClocking(const Date& date, int clockIn, int clockOut)
{
    // A second call for the same date replaces the first pair.
    clocking_[date.dayNumber()] = {clockIn, clockOut};
}

void DemoWeek::markSick(const Date& date) { sickDays_.insert(date.dayNumber()); }

void DemoWeek::calculate()
{
    if (!scheme_.daily) {
        // A weekly scheme compares the week's normal minutes with the
        // template's and leaves the day rows' own as they are: here the time
        // keeper entered the paid minutes of each day.
        for (engine::DayRow& day : rows_.days) {
            engine::Minutes paid;
            // Only events flagged paid count, so an 8-hour span holding a 30-minute unpaid lunch
            // gives 450 minutes.
            for (std::size_t i : rows_.dayEvents(day.dayName))
                paid += rows_.events[i].paid() ? rows_.events[i].minutes : engine::Minutes();
            day.hours = paid;
        }
    }
    engine::DayInputs inputs;
    inputs.schemeName = scheme_.name;
    inputs.scheme = scheme_;
    inputs.dayTemplate = engineTemplate(week_, templateDays(week_));
    inputs.defaultPayCode = kDefaultPayCode;
    inputs.checkWorkTimeCalcs = kInstallationBreakRules;
    // The rules as a recalculation runs them: the next day's are those of
    // this week (the next week calculates its Monday itself).
    engine::WorkTimeRuleSources rules;
    rules.companyRules = &demoCompanyRules(scheme_.name);
    rules.dayTemplate = &inputs.dayTemplate;
    rules.nextTemplate = &inputs.dayTemplate;
    inputs.workTimeRules = &rules;
    // Cleared first so that calling calculate again does not add the week's exceptions twice.
    exceptions_.clear();
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const Date date = rows_.header.date.addDays(d);
        // Monday's rest rule needs the week before, set through setPreviousDayLastEnd. Every later
        // day reads the last end from this week's own events, which the earlier days' calculation
        // may already have changed.
        rules.previousDayLastEnd = d == 0 ? previousDayLastEnd_ : lastEndOn(date.addDays(-1));
        // Sunday gets no next week, so its look-ahead stops at the end of this week.
        rules.nextWeek = d + 1 < kDaysPerWeek ? &rows_ : nullptr;
        rules.arrears = arrearsOn(date);
        rules.nextArrears = arrearsOn(date.addDays(1));
        // Days must run Monday to Sunday, because each day's rest rule reads the end left by the
        // day before.
        engine::DayResult result = engine::UpdateDay(rows_, engine::dayNameOf(date), inputs);
        // Only the first exception record of each day is kept.
        if (!result.exceptions.empty())
            exceptions_.push_back(std::move(result.exceptions.front()));
    }
}

// Arrears events take a key at once but stay out of rows_.events. They reach the engine only
// through arrearsOn, as a day's own arrears or as the next day's, and are written to TEMPARR,
// never to TEMPHRS.
void DemoWeek::addArrears(const Date& date, int start, int end, std::string name)
{
    engine::Event e;
    e.key = c_.keys.next();
    e.date = date;
    e.weekDate = rows_.header.date;
    e.dayName = std::string(engine::dayNameOf(date));
    e.start = timeAt(start);
    e.end = timeAt(end);
    e.minutes = engine::Minutes(end - start);
    e.name = std::move(name);
    e.eventClass = "Basic";
    e.payCode = std::string(kDefaultPayCode);
    e.code = 1;
    e.area = e_.area;
    e.paidText = "TRUE";
    e.breakText = "FALSE";
    e.holidayText = "FALSE";
    arrears_.push_back(std::move(e));
}

// The pointers point into arrears_, so they stay valid only while no arrears are added; calculate
// adds none while it holds them.
std::vector<const engine::Event*> DemoWeek::arrearsOn(const Date& date) const
{
    std::vector<const engine::Event*> out;
    for (const engine::Event& e : arrears_) {
        if (e.date == date)
            out.push_back(&e);
    }
    return out;
}

void DemoWeek::storeArrears()
{
    for (const engine::Event& e : arrears_) {
        c_.db
            .table("TEMPARR", {"STAFFNO", "IKEY", "DEVENT", "DWEEKDATE", "ADAYOFWEEK", "TEVENTTIMESTART",
                               "TEVENTTIMEEND", "IEVENTMINS", "AEVENT", "AEVENTCLASS", "ICODE", "IAREA", "APAYCODE",
                               "LPAID", "LBREAK", "LHOLIDAY", "ASTART", "AEND", "LARREARS"})
            .add({e_.staffNo, e.key, dateValue(e.date), dateValue(e.weekDate), e.dayName, timeOfDay(e.start),
                  timeOfDay(e.end), stored(e.minutes), e.name, e.eventClass, e.code, e.area, e.payCode, e.paidText,
                  e.breakText, e.holidayText, engine::formatHhmm(e.start), engine::formatHhmm(e.end), "TRUE"});
    }
}

engine::TimeOfDay DemoWeek::lastEndOn(const Date& date) const
{
    std::vector<engine::rules::Span> spans;
    for (const engine::Event& e : rows_.events) {
        // Events flagged deleted do not count toward the rest rule.
        if (!e.deleted && e.date == date)
            spans.push_back(engine::rules::spanOf(e));
    }
    return engine::rules::PreviousDayLastEnd(spans);
}

void DemoWeek::storeExceptions()
{
    for (const engine::rules::DateExceptions& day : exceptions_) {
        for (const engine::rules::WorkTimeException& e : day.exceptions) {
            c_.db
                .table("TEMPEXC",
                       {"STAFFNO", "IKEY", "ATYPE", "AEVENT", "AEVENTCLASS", "ADESCRIPTION", "TEVENTSTART", "TEVENTEND",
                        "TEVENTSHOULDSTART", "TEVENTSHOULDEND", "DEVENT", "DWEEKEVENT", "LACTION", "ASTART", "AEND"})
                .add({e_.staffNo, c_.keys.next(), std::string(e.type), std::string(e.event), std::string(e.eventClass),
                      std::string(e.description), timeOfDay(e.start), timeOfDay(e.end), timeOfDay(e.shouldStart),
                      timeOfDay(e.shouldEnd), dateValue(e.date), dateValue(rows_.header.date), "False",
                      engine::formatHhmm(e.start), engine::formatHhmm(e.end)});
        }
    }
}

void DemoWeek::store()
{
    // Exceptions and arrears are stored first, so their keys come before any key drawn below for
    // events that have none.
    storeExceptions();
    storeArrears();
    const engine::WeekHeader& h = rows_.header;
    engine::Minutes holiday;
    // The week's holiday total is summed from the day rows' holiday minutes.
    for (const engine::DayRow& d : rows_.days)
        holiday += d.holiday;
    // IWEEKHOURS and IWEEKMINS repeat the week and actual hours, the arrears and extra columns
    // start at zero, and NSICKDAYS holds the count of days marked sick.
    c_.db.table("TEMPWORK", {"STAFFNO",        "IKEY",         "DDATE",        "ATEMPLATE",     "NSP1",
                             "NSP2",           "NWEEKHOURS",   "IACTUALHOURS", "NOT1",          "NOT2",
                             "NOT3",           "NMORNINGOT",   "IHOLIDAY",     "LUSESCHEME",    "NARREARMORNINGOT",
                             "NARREAROT1",     "NARREAROT2",   "NARREARNORMAL", "DADVANCEDATE", "LADVANCEWEEK",
                             "IWEEKHOURS",     "IWEEKMINS",    "IADVANCEWKS",  "NTAXEXP",       "NNONTAXEXP",
                             "ACOMMENT",       "NSICKPAYDED",  "NSICKDAYS",    "NEXTRAMORNINGOT", "NEXTRAOT1",
                             "NEXTRAOT2",      "NEXTRANORMAL"})
        .add({e_.staffNo, h.key, dateValue(h.date), std::string(week_.name), money(week_.supplement1),
              money(week_.supplement2), stored(h.weekHours), stored(h.actualHours), stored(h.ot1), stored(h.ot2),
              stored(h.ot3), stored(h.morningOt), stored(holiday),
              h.useSchemeText, 0.0, 0.0, 0.0, 0.0, nullptr, "FALSE", stored(h.weekHours), stored(h.actualHours), 0, money(0),
              money(0), "", money(0), money(static_cast<double>(sickDays_.size())), 0.0, 0.0, 0.0, 0.0});
    // plans[i] lines up with rows_.days[i] because the constructor pushed the days Monday to
    // Sunday in template order.
    const std::array<TemplateDayRows, 7> plans = templateDays(week_);
    for (std::size_t i = 0; i < rows_.days.size(); ++i) {
        const engine::DayRow& d = rows_.days[i];
        const TemplateDayRows& plan = plans[i];
        // Days with no expected minutes get 00:00 grace times; a plan of 07:30 to 15:30 gets 07:35
        // and 15:25.
        const bool works = plan.expectedMinutes() > 0;
        const int start = minutesOf(d.start);
        const int end = minutesOf(d.end);
        // Days with no recorded clocking leave TACTUALSTART and TACTUALEND null.
        const auto clocked = clocking_.find(d.date.dayNumber());
        const bool hasClocking = clocked != clocking_.end();
        c_.db.table("TTPLWEEK", {"STAFFNO",    "IKEY",        "DWEEKDATE",   "DDAYOFWEEK", "ADAYOFWEEK",   "ATEMPLATE",
                                 "ADESC",      "TSTART",      "TEND",        "ASTART",     "AEND",         "IHOURS",
                                 "IACTUALHOURS", "IHOLIDAY",  "NMORNINGOT",  "NOT1",       "NOT2",         "NOT3",
                                 "TSTARTGRACE", "TENDGRACE",  "THOURS",      "TACTUALSTART", "TACTUALEND", "IMINS",
                                 "NSICKDAYS",  "NSICKPAYDED", "NTAXEXP",     "NNONTAXEXP"})
            .add({e_.staffNo, d.key, dateValue(d.weekDate), dateValue(d.date), d.dayName, d.templateName,
                  std::string(areaName(e_.area)), timeValue(start), timeValue(end), hhmm(start), hhmm(end), stored(d.hours),
                  stored(d.actualHours), stored(d.holiday), stored(d.morningOt), stored(d.ot1), stored(d.ot2),
                  stored(d.ot3),
                  timeValue(works ? plan.start + kGraceMinutes : 0), timeValue(works ? plan.end - kGraceMinutes : 0),
                  timeValue(plan.expectedMinutes()), hasClocking ? timeValue(clocked->second.in) : db::Value(),
                  hasClocking ? timeValue(clocked->second.out) : db::Value(), stored(d.actualHours),
                  money(sickDays_.count(d.date.dayNumber()) != 0 ? 1 : 0), money(0), money(0), money(0)});
    }
    for (const engine::Event& e : rows_.events) {
        // Deleted events are left out of TEMPHRS.
        if (e.deleted)
            continue;
        const int start = minutesOf(e.start);
        const int end = minutesOf(e.end);
        // An event keyed 0 gets a fresh key here. TEVENTTIME shows the event's minutes as a time,
        // so 90 gives 01:30, and IPAYCAT is 1 for paid events.
        c_.db.table("TEMPHRS", {"STAFFNO",      "IKEY",       "IWEEKNO",   "DEVENT",       "DREALEVENT",
                                "DWEEKDATE",    "ADAYOFWEEK", "IDAYNO",    "TEVENTTIMESTART", "TEVENTTIMEEND",
                                "IEVENTMINS",   "TEVENTTIME", "AEVENT",    "AEVENTCLASS",  "ICODE",
                                "IAREA",        "ADAYTEMPLATE", "IPAYCAT", "IPAYCODE",     "APAYCODE",
                                "LPAID",        "LBREAK",     "LHOLIDAY",  "ASTART",       "AEND",
                                "IJOBCODE"})
            .add({e_.staffNo, e.key != 0 ? e.key : c_.keys.next(), weekNumber(h.date), dateValue(e.date), nullptr,
                  dateValue(e.weekDate), e.dayName, stored(e.adjustment), timeValue(start), timeValue(end),
                  stored(e.minutes), timeValue(static_cast<int>(e.minutes.count())), e.name, e.eventClass, e.code, e.area,
                  std::string(week_.name), e.paid() ? 1 : 0, 0, e.payCode, e.paidText, e.breakText, e.holidayText,
                  hhmm(start), hhmm(end), 0});
    }
}

namespace {

/// The weeks of an employee who does not clock: the template's days, with an
/// early start or a late finish now and then, and leave where it was booked.
class WeekWriter {
public:
    WeekWriter(RecordContext& c, const Employee& e, const std::vector<AbsenceSpan>& absences, Random& random)
        : c_(c), e_(e), absences_(absences), random_(random)
    {
    }

    // Days go in before the arrears, and the previous end before calculate, because calculate
    // reads both. Sunday's last end is then kept as the next week's Monday input; the first week
    // starts from a default-constructed time.
    void write(const Date& monday, const WeekTemplate& week)
    {
        DemoWeek rows(c_, e_, monday, week);
        const std::array<TemplateDayRows, 7> days = templateDays(week);
        for (int d = 0; d < kDaysPerWeek; ++d)
            addDay(rows, monday.addDays(d), days[static_cast<std::size_t>(d)]);
        addArrears(rows, monday, days);
        rows.setPreviousDayLastEnd(previousEnd_);
        rows.calculate();
        rows.store();
        previousEnd_ = rows.lastEndOn(monday.addDays(kDaysPerWeek - 1));
    }

    /// The week of arrears: one employee in ten gets an hour of overtime
    /// claimed late on the Wednesday evening of that week.
    void setArrearsWeek(const Date& monday) { arrearsWeek_ = monday; }

private:
    void addArrears(DemoWeek& rows, const Date& monday, const std::array<TemplateDayRows, 7>& days)
    {
        // Index 2 is Wednesday because templateDays runs from Monday.
        constexpr int kWednesday = 2;
        const TemplateDayRows& plan = days[kWednesday];
        // Applies only in the arrears week, only for staff numbers ending in 7, and only on a
        // Wednesday with planned events that ends before 23:00, so the added hour stays on that
        // day. A plan ending at 20:30 (1230) claims 20:30 to 21:30.
        if (monday != arrearsWeek_ || e_.staffNo.empty() || e_.staffNo.back() != '7' || plan.events.empty() ||
            plan.end >= kMinutesPerDay - 60)
            return;
        rows.addArrears(monday.addDays(kWednesday), plan.end, plan.end + 60, "Overtime (arrears)");
    }

    /// A day of leave or a public holiday: one event of the day's expected minutes.
    static void addLeave(DemoWeek& rows, const Date& date, const TemplateDayRows& plan, const AbsenceSpan* absence,
                         bool publicHoliday)
    {
        // Public holidays count as annual leave and win over any absence span on the same date.
        // absence is read only when publicHoliday is false, so the caller must pass a span then.
        const bool annual = publicHoliday || absence->annualLeave;
        const int start = plan.events.front().start;
        // One paid event from the first planned start, lasting the day's expected minutes: 08:00
        // with 450 minutes gives 08:00 to 15:30. Holidays get code 3 with PH or AL, and every
        // other absence gets code 4 with SICK.
        rows.addEvent(date, start, start + plan.expectedMinutes(),
                      publicHoliday ? "Public Holiday" : std::string(absence->category), annual ? "Holiday" : "Absence",
                      annual ? 3 : 4, annual ? (publicHoliday ? "PH" : "AL") : "SICK", true, false, annual);
    }

    void addDay(DemoWeek& rows, const Date& date, const TemplateDayRows& plan)
    {
        // Days with no planned events are rest days and get no rows, not even for leave or public
        // holidays.
        if (plan.events.empty())
            return;
        const bool publicHoliday = c_.calendar.isPublicHoliday(date);
        if (const AbsenceSpan* absence = absenceOn(absences_, date); absence || publicHoliday) {
            addLeave(rows, date, plan, absence, publicHoliday);
            return;
        }
        std::vector<TemplateEvent> events = plan.events;
        TemplateEvent& first = events.front();
        TemplateEvent& last = events.back();
        // chance is drawn first on every working day, so the shared random sequence advances
        // whatever the plan. The 60-minute floor keeps a start moved back by the largest step, 4 ×
        // 15, from going below midnight.
        if (random_.chance(kStartsEarlyPercent) && first.start >= 60 && !first.isBreak)
            first.start -= 15 * random_.between(1, 4);
        // A last event ending before 21:30 (1290) may run up to 150 minutes later, so it still
        // ends by 24:00 and never spills onto the next day.
        if (random_.chance(kStaysLatePercent) && last.end < kMinutesPerDay - 150 && !last.isBreak)
            last.end += 15 * random_.between(1, 10);
        // Breaks become unpaid Lunch events with code 2 and no pay code; work becomes paid Basic
        // events with code 1 and the default pay code.
        for (const TemplateEvent& e : events)
            rows.addEvent(date, e.start, e.end, e.isBreak ? "Lunch" : "Work", e.isBreak ? "Break" : "Basic",
                          e.isBreak ? 2 : 1, e.isBreak ? "" : std::string(kDefaultPayCode), !e.isBreak, e.isBreak,
                          false);
    }

    RecordContext& c_;
    const Employee& e_;
    const std::vector<AbsenceSpan>& absences_;
    Random& random_;
    engine::TimeOfDay previousEnd_; // of the week before, for the rest rule
    Date arrearsWeek_;
};

} // namespace

void addEngineWeeks(RecordContext& c, const Site& site,
                    const std::map<std::string, std::vector<AbsenceSpan>>& absences)
{
    // Choices of their own, so the other demo rows stay as they were.
    Random random(static_cast<std::uint32_t>(site.staff.size()) * 7919u + 17u);
    // first is 27 days before historyEnd, so the four weeks end on historyEnd itself.
    const Date first = c.calendar.historyEnd().addDays(1 - kWeeks * kDaysPerWeek);
    // Static so that the reference a WeekWriter keeps stays valid for employees with no absences.
    static const std::vector<AbsenceSpan> kNone;
    for (const Employee& e : site.staff) {
        // Staff who clock, leavers, and anyone who joined after the first week are skipped.
        if (e.clocks || !e.isCurrent() || e.joined > first)
            continue;
        const CycleTemplate& cycle = cycleTemplate(e.cycle);
        const auto it = absences.find(e.staffNo);
        WeekWriter writer(c, e, it == absences.end() ? kNone : it->second, random);
        // The arrears claim falls in the second of the four weeks.
        writer.setArrearsWeek(first.addDays(kDaysPerWeek));
        for (int w = 0; w < kWeeks; ++w) {
            const Date monday = first.addDays(static_cast<long long>(w) * kDaysPerWeek);
            writer.write(monday, weekTemplateOn(cycle, c.calendar.year(), monday));
        }
    }
}

} // namespace zorv::admin
