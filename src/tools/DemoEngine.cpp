#include "tools/DemoEngine.h"

#include "engine/DayCalculation.h"
#include "engine/TemplateWeek.h"
#include "engine/TimeValue.h"
#include "tools/RowValues.h"
#include "tools/WorkTemplates.h"

#include <algorithm>
#include <cmath>

namespace zorv::admin {

namespace {

constexpr int kWeeks = 4;
constexpr int kDaysPerWeek = 7;
constexpr int kMinutesPerDay = 24 * 60;
constexpr std::string_view kShiftCycle = "Shift rota";
constexpr std::string_view kWardRota = "Ward rota";
constexpr std::string_view kDefaultPayCode = "BASIC";
constexpr int kStaysLatePercent = 25;
constexpr int kStartsEarlyPercent = 10;

double fraction(int minutes) { return static_cast<double>(minutes) / kMinutesPerDay; }
int minutesOf(double fraction) { return static_cast<int>(std::lround(fraction * kMinutesPerDay)); }

engine::OvertimeScheme engineScheme(const SchemePlan& plan)
{
    engine::OvertimeScheme s;
    s.name = std::string(plan.name);
    s.daily = plan.daily;
    s.target = plan.target;
    s.band1Hours = plan.band1Hours;
    s.band2Hours = plan.band2Hours;
    s.payOt1 = std::string(plan.payCode1);
    s.payOt2 = std::string(plan.payCode2);
    s.payOt3 = std::string(plan.payCode3);
    s.payPre = plan.payCode3.empty() ? "" : "PRE";
    s.overrideText = truth(plan.inForce);
    s.roundOt = plan.band1Hours > 0;
    s.bandRounding = {std::string(plan.roundRule), plan.roundMinutes, plan.roundSecond};
    s.normalRounding = {"Up/Down", 5, 3};
    s.morningRounding = {"Down", 15, 0};
    s.mustWorkBasicOt = true; // as the scheme rows of the demo say
    s.ot1Min = plan.minimumOvertimeMinutes;
    s.maxBasicExpected = true;
    return s;
}

engine::TemplateWeek engineTemplate(const WeekTemplate& week, const std::array<TemplateDayRows, 7>& days)
{
    engine::TemplateWeek t{std::string(week.name), {}};
    const Date monday = mondayOf(Date{2024, 1, 1});
    for (int d = 0; d < kDaysPerWeek; ++d) {
        const TemplateDayRows& day = days[static_cast<std::size_t>(d)];
        t.days.push_back({std::string(weekdayKey(monday.addDays(d))), hhmm(day.start), hhmm(day.end),
                          fraction(day.start), fraction(day.end), static_cast<double>(day.expectedMinutes())});
    }
    return t;
}

const AbsenceSpan* absenceOn(const std::vector<AbsenceSpan>& spans, const Date& date)
{
    for (const AbsenceSpan& span : spans) {
        if (span.covers(date))
            return &span;
    }
    return nullptr;
}

class WeekWriter {
public:
    WeekWriter(RecordContext& c, const Employee& e, const std::vector<AbsenceSpan>& absences, Random& random)
        : c_(c), e_(e), absences_(absences), random_(random)
    {
    }

    void write(const Date& monday, const WeekTemplate& week)
    {
        const std::array<TemplateDayRows, 7> days = templateDays(week);
        engine::WeekRows rows;
        rows.staffNo = e_.staffNo;
        rows.header.key = c_.keys.next();
        rows.header.date = monday;
        rows.header.useSchemeText = "TRUE";
        for (int d = 0; d < kDaysPerWeek; ++d)
            addDay(rows, monday.addDays(d), week, days[static_cast<std::size_t>(d)]);
        engine::DayInputs inputs;
        inputs.schemeName = e_.overtime;
        inputs.scheme = engineScheme(overtimeScheme(e_.overtime));
        inputs.dayTemplate = engineTemplate(week, days);
        inputs.defaultPayCode = kDefaultPayCode;
        for (int d = 0; d < kDaysPerWeek; ++d)
            engine::UpdateDay(rows, engine::dayNameOf(monday.addDays(d)), inputs);
        store(rows, week);
    }

private:
    void addDay(engine::WeekRows& rows, const Date& date, const WeekTemplate& week, const TemplateDayRows& plan)
    {
        engine::DayRow day;
        day.key = c_.keys.next();
        day.weekDate = rows.header.date;
        day.date = date;
        day.dayName = std::string(engine::dayNameOf(date));
        day.templateName = std::string(week.name);
        day.start = fraction(plan.start);
        day.end = fraction(plan.end);
        day.hours = day.actualHours = plan.expectedMinutes();
        rows.days.push_back(day);
        if (plan.events.empty())
            return;
        const bool publicHoliday = c_.calendar.isPublicHoliday(date);
        if (const AbsenceSpan* absence = absenceOn(absences_, date); absence || publicHoliday) {
            const bool annual = publicHoliday || absence->annualLeave;
            addEvent(rows, date, plan.events.front().start, plan.events.front().start + plan.expectedMinutes(),
                     publicHoliday ? "Public Holiday" : std::string(absence->category), annual ? "Holiday" : "Absence",
                     annual ? (publicHoliday ? "PH" : "AL") : "SICK", true, false, annual);
            return;
        }
        std::vector<TemplateEvent> events = plan.events;
        TemplateEvent& first = events.front();
        TemplateEvent& last = events.back();
        if (random_.chance(kStartsEarlyPercent) && first.start >= 60 && !first.isBreak)
            first.start -= 15 * random_.between(1, 4);
        if (random_.chance(kStaysLatePercent) && last.end < kMinutesPerDay - 150 && !last.isBreak)
            last.end += 15 * random_.between(1, 10);
        for (const TemplateEvent& e : events)
            addEvent(rows, date, e.start, e.end, e.isBreak ? "Lunch" : "Work", e.isBreak ? "Break" : "Basic",
                     e.isBreak ? "" : std::string(kDefaultPayCode), !e.isBreak, e.isBreak, false);
    }

    void addEvent(engine::WeekRows& rows, const Date& date, int start, int end, std::string name,
                  std::string eventClass, std::string payCode, bool paid, bool isBreak, bool holiday)
    {
        engine::Event e;
        e.key = c_.keys.next();
        e.date = date;
        e.weekDate = rows.header.date;
        e.dayName = std::string(engine::dayNameOf(date));
        e.start = fraction(start);
        e.end = fraction(end);
        e.minutes = end - start;
        e.name = std::move(name);
        e.eventClass = std::move(eventClass);
        e.payCode = std::move(payCode);
        e.code = isBreak ? 2 : holiday ? 3 : 1;
        e.area = e_.area;
        e.paidText = truth(paid);
        e.breakText = truth(isBreak);
        e.holidayText = truth(holiday);
        rows.events.push_back(std::move(e));
    }

    void store(const engine::WeekRows& rows, const WeekTemplate& week)
    {
        const engine::WeekHeader& h = rows.header;
        c_.db.table("TEMPWORK", {"STAFFNO",        "IKEY",         "DDATE",        "ATEMPLATE",     "NSP1",
                                 "NSP2",           "NWEEKHOURS",   "IACTUALHOURS", "NOT1",          "NOT2",
                                 "NOT3",           "NMORNINGOT",   "IHOLIDAY",     "LUSESCHEME",    "NARREARMORNINGOT",
                                 "NARREAROT1",     "NARREAROT2",   "NARREARNORMAL", "DADVANCEDATE", "LADVANCEWEEK",
                                 "IWEEKHOURS",     "IWEEKMINS",    "IADVANCEWKS",  "NTAXEXP",       "NNONTAXEXP",
                                 "ACOMMENT",       "NSICKPAYDED",  "NSICKDAYS",    "NEXTRAMORNINGOT", "NEXTRAOT1",
                                 "NEXTRAOT2",      "NEXTRANORMAL"})
            .add({e_.staffNo, h.key, dateValue(h.date), std::string(week.name), money(week.supplement1),
                  money(week.supplement2), h.weekHours, h.actualHours, h.ot1, h.ot2, h.ot3, h.morningOt, holiday(rows),
                  "TRUE", 0.0, 0.0, 0.0, 0.0, nullptr, "FALSE", h.weekHours, h.actualHours, 0, money(0), money(0), "",
                  money(0), money(0), 0.0, 0.0, 0.0, 0.0});
        for (const engine::DayRow& d : rows.days) {
            const int start = minutesOf(d.start);
            const int end = minutesOf(d.end);
            c_.db.table("TTPLWEEK", {"STAFFNO",    "IKEY",        "DWEEKDATE",   "DDAYOFWEEK", "ADAYOFWEEK",   "ATEMPLATE",
                                     "ADESC",      "TSTART",      "TEND",        "ASTART",     "AEND",         "IHOURS",
                                     "IACTUALHOURS", "IHOLIDAY",  "NMORNINGOT",  "NOT1",       "NOT2",         "NOT3",
                                     "TSTARTGRACE", "TENDGRACE",  "THOURS",      "TACTUALSTART", "TACTUALEND", "IMINS",
                                     "NSICKDAYS",  "NSICKPAYDED", "NTAXEXP",     "NNONTAXEXP"})
                .add({e_.staffNo, d.key, dateValue(d.weekDate), dateValue(d.date), d.dayName, d.templateName, "",
                      timeValue(start), timeValue(end), hhmm(start), hhmm(end), d.hours, d.actualHours, d.holiday,
                      d.morningOt, d.ot1, d.ot2, d.ot3, nullptr, nullptr, nullptr, nullptr, nullptr, d.actualHours,
                      money(0), money(0), money(0), money(0)});
        }
        for (const engine::Event& e : rows.events) {
            if (e.deleted)
                continue;
            const int start = minutesOf(e.start);
            const int end = minutesOf(e.end);
            c_.db.table("TEMPHRS", {"STAFFNO",      "IKEY",       "IWEEKNO",   "DEVENT",       "DREALEVENT",
                                    "DWEEKDATE",    "ADAYOFWEEK", "IDAYNO",    "TEVENTTIMESTART", "TEVENTTIMEEND",
                                    "IEVENTMINS",   "TEVENTTIME", "AEVENT",    "AEVENTCLASS",  "ICODE",
                                    "IAREA",        "ADAYTEMPLATE", "IPAYCAT", "IPAYCODE",     "APAYCODE",
                                    "LPAID",        "LBREAK",     "LHOLIDAY",  "ASTART",       "AEND",
                                    "IJOBCODE"})
                .add({e_.staffNo, e.key != 0 ? e.key : c_.keys.next(), nullptr, dateValue(e.date), nullptr,
                      dateValue(e.weekDate), e.dayName, e.adjustment, timeValue(start), timeValue(end), e.minutes,
                      timeValue(static_cast<int>(e.minutes)), e.name, e.eventClass, e.code, e.area,
                      std::string(week.name), e.paid() ? 1 : 0, 0, e.payCode, e.paidText, e.breakText, e.holidayText,
                      hhmm(start), hhmm(end), 0});
        }
    }

    static double holiday(const engine::WeekRows& rows)
    {
        double total = 0;
        for (const engine::DayRow& d : rows.days)
            total += d.holiday;
        return total;
    }

    RecordContext& c_;
    const Employee& e_;
    const std::vector<AbsenceSpan>& absences_;
    Random& random_;
};

} // namespace

void addEngineWeeks(RecordContext& c, const Site& site,
                    const std::map<std::string, std::vector<AbsenceSpan>>& absences)
{
    // Choices of their own, so the other demo rows stay as they were.
    Random random(static_cast<std::uint32_t>(site.staff.size()) * 7919u + 17u);
    const Date first = c.calendar.historyEnd().addDays(1 - kWeeks * kDaysPerWeek);
    static const std::vector<AbsenceSpan> kNone;
    for (const Employee& e : site.staff) {
        if (e.clocks || !e.isCurrent() || e.joined > first)
            continue;
        const CycleTemplate& cycle = cycleTemplate(e.cycle == kShiftCycle ? kWardRota : e.cycle);
        const auto it = absences.find(e.staffNo);
        WeekWriter writer(c, e, it == absences.end() ? kNone : it->second, random);
        for (int w = 0; w < kWeeks; ++w) {
            const Date monday = first.addDays(w * kDaysPerWeek);
            writer.write(monday, weekTemplateOn(cycle, c.calendar.year(), monday));
        }
    }
}

} // namespace zorv::admin
