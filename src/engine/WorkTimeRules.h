#pragma once

// The working-time rules: the break rules (breaks within hours worked, the
// daily rest) and the company rules of the overtime scheme (tOverExp rows).
// A pure core: the day's rows in, the exceptions and event changes out; the
// recalculation reads the rows and writes what comes out.

#include "common/DateTime.h"
#include "engine/TemplateWeek.h"
#include "engine/WorkRows.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::engine::rules {

inline constexpr std::string_view kBreakRulesType = "Work Time";
inline constexpr std::string_view kCompanyRulesType = "Company Work Time";
inline constexpr std::string_view kCompanyRulesEvent = "Working Hours";
/// Exception descriptions are cut to this many characters.
inline constexpr std::size_t kDescriptionLength = 50;

/// One exception (a TempExc row without its keys). The texts are views of
/// this file's constants and of the company rule's description: they live as
/// long as the rules the exception came from.
struct WorkTimeException {
    std::string_view type;
    std::string_view event;
    std::string_view eventClass;
    std::string_view description;
    TimeOfDay start;
    TimeOfDay end;
    TimeOfDay shouldStart;
    TimeOfDay shouldEnd;
    Date date;
};

/// Whether a stored exception is the computed one: type (any case),
/// description, date and the four times to the second.
bool sameException(const WorkTimeException& a, const WorkTimeException& b);

/// An exception row as stored: the description cut to 50 characters (never
/// inside a character). The texts are viewed, not copied.
WorkTimeException AddWorkTimeException(std::string_view type, std::string_view event, const Date& date,
                                       std::string_view description, std::string_view eventClass, TimeOfDay shouldEnd,
                                       TimeOfDay shouldStart, TimeOfDay end, TimeOfDay start);

/// One company rule (a tOverExp row of the employee's scheme).
struct CompanyRule {
    std::string day;         ///< upper case: a weekday name, "ALL" or "WORK DAYS"
    int rule = 0;            ///< IRULE, 0 to 8
    double length = 0;       ///< BLENGTH, minutes
    bool holiday = false;    ///< LHOLIDAY: holiday events count as work
    TimeOfDay time1;         ///< DTIME1, to the minute
    TimeOfDay time2;         ///< DTIME2, to the minute
    std::string description; ///< ADESC
    std::string payCode;     ///< APAYCODE (rule 6)
};

/// Puts rules in the order they run: IRULE, then ADESC.
void sortRules(std::vector<CompanyRule>& rules);

/// One of the two days the rules look at.
struct RuleDay {
    Date date;
    /// The week holding the date's day row and events; nothing: none loaded.
    const WeekRows* week = nullptr;
    /// The day row of the date; nothing: the company rules do not run.
    const DayRow* row = nullptr;
    /// The employee's week template on the date; nothing: no company rules.
    const TemplateWeek* dayTemplate = nullptr;
    /// The arrears events dated date with LArrears "TRUE".
    std::vector<const Event*> arrears;
};

/// What the rules of a day d see.
struct DayInputs {
    /// The end of the last event (by start) dated d - 1; 00:00 when none.
    TimeOfDay previousDayLastEnd;
    RuleDay day;  ///< d
    RuleDay next; ///< d + 1
    /// The scheme's rules in the order they run (see sortRules).
    const std::vector<CompanyRule>* companyRules = nullptr;
    bool checkBreakRules = false; ///< CheckWTCalcs
};

/// What the rules found for one date.
struct DateExceptions {
    Date date;
    bool breakRulesRan = false;   ///< the "Work Time" rows of the date are these
    bool companyRulesRan = false; ///< the "Company Work Time" rows of the date are these
    std::vector<WorkTimeException> exceptions;
};

/// A rule-6 change of a stored event: new times, minutes and pay code.
struct EventChange {
    int day = 0;           ///< 0: d, 1: d + 1
    std::size_t index = 0; ///< into that day's week events
    TimeOfDay start;
    TimeOfDay end;
    Minutes minutes;
    std::string payCode;
};

/// A rule-6 piece: a copy of the event index of that day's week with new
/// times, minutes and pay code.
struct EventPiece {
    int day = 0;
    std::size_t source = 0;
    TimeOfDay start;
    TimeOfDay end;
    Minutes minutes;
    std::string payCode;
};

struct DayResult {
    std::array<DateExceptions, 2> dates; ///< d and d + 1
    std::vector<EventChange> changes;
    std::vector<EventPiece> pieces;
};

/// The break rules and the company rules of d and d + 1. No database.
DayResult RunWorkTimeRules(const DayInputs& inputs);

// The steps, for the tests and the benchmark.

/// A span of one event for the rules: its times within the day in seconds
/// (an end at 24:00 is 86400), its flags.
struct Span {
    long long start = 0;
    long long end = 0;
    bool paid = false;
    bool isBreak = false;
    bool holiday = false;
};
Span spanOf(const Event& e);

/// The end of the last span by start; 00:00 when there is none.
TimeOfDay PreviousDayLastEnd(const std::vector<Span>& previousDay);

/// The break-rule exceptions of date: spans are the day's events and arrears
/// in start order.
std::vector<WorkTimeException> CheckBreakRules(const Date& date, const std::vector<Span>& spans,
                                               TimeOfDay previousDayLastEnd);

/// The working events of one day while the company rules run: stored events
/// and the pieces rule 6 cut from them.
struct WorkingEvent {
    std::size_t source = 0; ///< index into the week's events
    bool piece = false;
    bool changed = false;
    Span span;
    std::string payCode;
};

/// The company rules of one day (its row, template and weekday), in order;
/// rule 6 changes events.
std::vector<WorkTimeException> CheckCompanyWorkTimeRules(const DayRow& row, const TemplateWeek& dayTemplate,
                                                         const std::vector<CompanyRule>& rules,
                                                         std::vector<WorkingEvent>& events);

/// Rule 6: code for the events in [q, r] (seconds), splitting at q first.
void SetPayCodeInWindow(std::vector<WorkingEvent>& events, const std::string& code, long long r, long long q);

/// Appends a piece of source from start to end carrying code; nothing when
/// the piece is empty.
void InsertEventPiece(std::vector<WorkingEvent>& events, const WorkingEvent& source, const std::string& code,
                      long long end, long long start);

} // namespace zorv::engine::rules
