#pragma once

#include "common/DateTime.h"
#include "data/db/Row.h"
#include "tools/TableRows.h"

#include <array>
#include <string_view>
#include <vector>

namespace zorv::admin {

/// The plan of one template day, in minutes after midnight; a day off has
/// start == end. A night shift ends past 1440 (the next morning).
struct DayPlan {
    int start = 0;
    int end = 0;
    int breakStart = 0;
    int breakMinutes = 0;

    bool isWorkDay() const { return end > start; }
    /// Paid minutes expected on the day.
    int expectedMinutes() const { return isWorkDay() ? end - start - breakMinutes : 0; }
};

/// A company week template (TTPLWEEK, TTPLDAY, TTPLWORK).
struct WeekTemplate {
    std::string_view name;
    std::array<DayPlan, 7> days; ///< Monday … Sunday
    double supplement1 = 0;      ///< TTPLWORK.NSP1, copied into new week headers
    double supplement2 = 0;
    int area = 1; ///< TAREA.IAREA booked by the template's events

    const DayPlan& on(const Date& date) const { return days[static_cast<std::size_t>(date.weekday())]; }
    int expectedWeekMinutes() const;
};

/// One event of a template day (a TTPLDAY row), minutes after midnight of
/// that day; a shift that crosses midnight leaves its morning part on the next
/// day, ending at 1440 on the first.
struct TemplateEvent {
    int start = 0;
    int end = 0;
    bool isBreak = false;

    int minutes() const { return end - start; }
};

/// The rows of one weekday of a week template (TTPLWEEK and TTPLDAY).
struct TemplateDayRows {
    int start = 0; ///< expected start (of the shift that starts on the day)
    int end = 0;   ///< expected end, past 1440 for a shift that ends next morning
    std::vector<TemplateEvent> events;

    /// Paid minutes of the day's events: the expected minutes of the day.
    int expectedMinutes() const;
};

/// Monday … Sunday of a week template, shifts cut at midnight.
std::array<TemplateDayRows, 7> templateDays(const WeekTemplate& week);

/// An overtime scheme of the demo: the columns the working-time engine reads.
struct SchemePlan {
    std::string_view name;
    std::string_view description;
    bool daily;
    bool target;
    double band1Hours;
    double band2Hours;
    std::string_view payCode1;
    std::string_view payCode2;
    std::string_view payCode3;
    bool inForce; ///< LOVERRIDE: bands are counted from the event pay codes
    std::string_view roundRule;
    int roundMinutes;
    int roundSecond;
    int minimumOvertimeMinutes;
};

const std::vector<SchemePlan>& overtimeSchemes();
/// Throws std::out_of_range for an unknown name.
const SchemePlan& overtimeScheme(std::string_view name);
/// The TOVERTME row the demo stores for scheme, with its column names.
db::Row overtimeSchemeRow(const SchemePlan& scheme);

/// A cycle template (TTPLCYC, TTPLCYCW): week templates taken in turn.
struct CycleTemplate {
    std::string_view name;
    std::string_view description;
    std::vector<std::string_view> weeks;
};

const std::vector<WeekTemplate>& weekTemplates();
/// Throws std::out_of_range for an unknown name.
const WeekTemplate& weekTemplate(std::string_view name);
const std::vector<CycleTemplate>& cycleTemplates();
const CycleTemplate& cycleTemplate(std::string_view name);

/// The first day of every cycle: the Monday on or before 1 January two years
/// before year, so a year of history lies inside the cycles.
Date cycleStart(int year);
/// The week template that cycle uses in the week holding date.
const WeekTemplate& weekTemplateOn(const CycleTemplate& cycle, int year, const Date& date);

/// Week, cycle and day templates, the template list, overtime schemes and
/// their rules, for the global time-and-attendance database. The smallest
/// set ("37.5 hour week", "Std cycle", scheme "Day Hours") when complete is
/// false.
void addWorkTemplates(DatabaseContent& work, int year, bool complete);

} // namespace zorv::admin
