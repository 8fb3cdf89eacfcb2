#pragma once

#include "engine/OvertimeScheme.h"
#include "engine/TemplateWeek.h"
#include "engine/WorkRows.h"
#include "engine/WorkTimeRules.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zorv::engine {

/// What the working-time rules of a day and the next one read besides the
/// day's week (see WorkTimeRules.h).
struct WorkTimeRuleSources {
    /// The scheme's company rules in the order they run.
    const std::vector<rules::CompanyRule>* companyRules = nullptr;
    /// The end of the last event of the day before.
    TimeOfDay previousDayLastEnd;
    /// The week holding the next day's row (may be the day's own week);
    /// nothing: the next day has none.
    WeekRows* nextWeek = nullptr;
    /// The employee's week templates on the day and the next one; nothing:
    /// no company rules for that date.
    const TemplateWeek* dayTemplate = nullptr;
    const TemplateWeek* nextTemplate = nullptr;
    /// The arrears events (LArrears "TRUE") of the day and the next one.
    std::vector<const Event*> arrears;
    std::vector<const Event*> nextArrears;
};

/// Everything a day calculation needs besides the week's rows.
struct DayInputs {
    std::string schemeName;               ///< the employee's overtime scheme; empty: none
    std::optional<OvertimeScheme> scheme; ///< its row; nothing when there is none
    /// The scheme row could not be read: no overtime, and the band minutes
    /// stay as stored (neither the bands nor the band pay codes are known).
    bool schemeUnreadable = false;
    TemplateWeek dayTemplate;             ///< the week template named on the day row
    std::string defaultPayCode;           ///< given to every event before band codes
    RoundingWords roundingWords;          ///< the rule words in the user's language
    int minGapMinutes = 240;              ///< a longer gap separates two shifts
    bool bypassCalcDay = false;           ///< under a daily scheme, keep the computed bands
    bool checkWorkTimeCalcs = false;      ///< run the break rules
    const WorkTimeRuleSources* workTimeRules = nullptr; ///< nothing: no rules run
};

struct DayResult {
    bool dayFound = false;
    /// The messages of the run that the caller records (empty: none).
    std::string errorText;
    /// What the working-time rules found for the day and the next one (none
    /// when no rules ran); the rule-6 event changes are already made.
    std::vector<rules::DateExceptions> exceptions;
};

/// Recomputes the day dayName of week from its events, in this order: the day
/// row's start, end, actual and holiday minutes; overtime and event band
/// codes when the week uses the scheme; band minutes from pay codes when it
/// does not; the working-time rules; band minutes from pay codes of the day
/// (daily scheme, unless bypassed) or of every day (weekly scheme); the week
/// totals. With an unreadable scheme only the day's own figures, the rules and
/// the week totals. Changes week in place; no database.
DayResult UpdateDay(WeekRows& week, std::string_view dayName, const DayInputs& inputs);

/// The span of the shift that the day's events hold, for a day whose first
/// event starts and whose last ends at midnight: the events from the first
/// gap longer than gapMinutes wrap round to the start. events are indexes into
/// all, in start order, at least one.
std::pair<TimeOfDay, TimeOfDay> ShiftSpan(const std::vector<Event>& all, const EventIndexes& events,
                                          int gapMinutes);

/// The header's actual and week minutes (and, unless keepBands, its band
/// minutes) as the sums of the day rows.
void SumWeekTotals(WeekRows& week, bool keepBands);

/// The band minutes of a day row from the pay codes of the paid events dated
/// from … to: only when the scheme counts pay codes, else all bands 0.
void SummarisePayCodes(WeekRows& week, DayRow& day, const Date& from, const Date& to,
                       const std::optional<OvertimeScheme>& scheme);

/// A missing or empty scheme, and a scheme whose row is not daily, is weekly.
bool IsWeeklyScheme(const std::optional<OvertimeScheme>& scheme);

} // namespace zorv::engine
