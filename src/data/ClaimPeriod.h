#pragma once

#include "common/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace zorv {
class Ini;
}

namespace zorv::data {

/// The weeks a doctors' hours claim month covers: whole weeks from start, so
/// that consecutive months tile the calendar.
struct ClaimPeriod {
    Date start;
    int weeks = 4; ///< 4 or 5

    int days() const { return weeks * 7; }
    /// The first day after the period.
    Date end() const { return start.addDays(days()); }
    /// The last day forms must be in by: the Thursday after the period.
    Date deadline() const { return start.addDays(days() + 3); }
    bool contains(const Date& day) const { return day >= start && day < end(); }
    /// The first day of week (0-based) of the period.
    Date weekStart(int week) const { return start.addDays(7LL * week); }
};

/// The claim period start of the month of firstOfMonth: the configured date
/// (dd/mm/yyyy) when one is given and valid, else the Monday on or before
/// the first of the month. problem, when given, receives why a configured
/// value was not used (empty when it was, or when none was configured).
Date ClaimPeriodStart(const Date& firstOfMonth, const std::optional<std::string>& configured,
                      std::string* problem = nullptr);

/// The number of weeks (4 or 5) of the period of that month starting at
/// start: the configured count when it is 4 or 5, else 5 when start + 34
/// still lies in the month, else 4. problem as for ClaimPeriodStart.
int ClaimWeekCount(const Date& firstOfMonth, const Date& start, const std::optional<std::string>& configured,
                   std::string* problem = nullptr);

/// [ExceptMonths] key of a period start: "date" + mmyyyy of the month.
std::string exceptStartKey(const Date& firstOfMonth);
/// [ExceptMonths] key of a week count: mmyyyy of start + 7.
std::string exceptWeeksKey(const Date& start);

/// The claim period of month/year with the overrides of zorvweb.ini
/// [ExceptMonths]; a configured value that cannot be used is written to the
/// error log and the computed value taken.
ClaimPeriod readClaimPeriod(const Ini& zorvwebIni, int month, int year);
/// The same, on the zorvweb.ini of the program folder.
ClaimPeriod readClaimPeriod(int month, int year);

/// "MMYYYY" of a month, as claim months are stored.
std::string monthYearKey(int month, int year);
/// Month and year of "MMYYYY"; nothing for anything else.
std::optional<Date> parseMonthYearKey(std::string_view key);

} // namespace zorv::data
