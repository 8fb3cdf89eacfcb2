/*
 * Works out the weeks a claim month covers: a start day and a week count. Each is computed from
 * the calendar unless zorvweb.ini [ExceptMonths] holds a usable override under a key built from
 * the month. The start is read first, because the key of the week count is derived from that
 * start; a configured start therefore also changes which week-count key is read. An override that
 * does not parse is reported through problem, logged, and replaced by the computed value.
 */
#include "data/ClaimPeriod.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "log/ErrorLog.h"

#include <fmt/format.h>

#include <charconv>

namespace zorv::data {

namespace {

constexpr int kShortPeriodWeeks = 4;
constexpr int kLongPeriodWeeks = 5;
constexpr int kSunday = 6;
constexpr const char* kSection = "ExceptMonths";

std::string monthYear(const Date& d) { return fmt::format("{:02}{:04}", d.month, d.year); }

// Walks back from the day before the first until weekday() is kSunday, then takes the next day. If
// the day before the first is already a kSunday day, the first itself is the start; otherwise the
// start lies up to six days earlier.
Date computedStart(const Date& firstOfMonth)
{
    Date d = firstOfMonth.addDays(-1);
    while (d.weekday() != kSunday)
        d = d.addDays(-1);
    return d.addDays(1);
}

std::optional<std::string> readOptional(const Ini& ini, const std::string& key)
{
    if (!ini.valueExists(kSection, key))
        return std::nullopt;
    return ini.readString(kSection, key);
}

} // namespace

Date ClaimPeriodStart(const Date& firstOfMonth, const std::optional<std::string>& configured, std::string* problem)
{
    if (!configured)
        return computedStart(firstOfMonth);
    if (auto parsed = Date::parse(trim(*configured)))
        return *parsed;
    if (problem)
        *problem = fmt::format("[ExceptMonths] {} is not a date: \"{}\"", exceptStartKey(firstOfMonth), *configured);
    return computedStart(firstOfMonth);
}

int ClaimWeekCount(const Date& firstOfMonth, const Date& start, const std::optional<std::string>& configured,
                   std::string* problem)
{
    // Day 34 counted from start is the last day of a fifth week. In a 31-day month with start four
    // days before the first, start + 34 is the 31st, which gives 5 weeks. With start on the first,
    // start + 34 is the 4th of the next month, which gives 4 weeks.
    const Date lastDayOfFifthWeek = start.addDays(34);
    const bool fifthWeekInMonth =
        lastDayOfFifthWeek.month == firstOfMonth.month && lastDayOfFifthWeek.year == firstOfMonth.year;
    const int computed = fifthWeekInMonth ? kLongPeriodWeeks : kShortPeriodWeeks;
    if (!configured)
        return computed;
    const std::string text = trim(*configured);
    int weeks = 0;
    // from_chars accepts no blanks, hence the trim, and it must consume the whole text. So "4x" or
    // "4.0" fall back to the computed count.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), weeks);
    const bool whole = ec == std::errc() && end == text.data() + text.size();
    if (whole && (weeks == kShortPeriodWeeks || weeks == kLongPeriodWeeks))
        return weeks;
    if (problem)
        *problem = fmt::format("[ExceptMonths] {} is not 4 or 5: \"{}\"", exceptWeeksKey(start), *configured);
    return computed;
}

std::string exceptStartKey(const Date& firstOfMonth) { return "date" + monthYear(firstOfMonth); }

std::string exceptWeeksKey(const Date& start) { return monthYear(start.addDays(7)); }

ClaimPeriod readClaimPeriod(const Ini& zorvwebIni, int month, int year)
{
    const Date first{year, month, 1};
    std::string problem;
    ClaimPeriod period;
    period.start = ClaimPeriodStart(first, readOptional(zorvwebIni, exceptStartKey(first)), &problem);
    if (!problem.empty())
        logError("ClaimPeriodStart", problem);
    // ClaimWeekCount writes problem only when it fails. Without clearing it here, a leftover
    // message from the start would be logged a second time.
    problem.clear();
    period.weeks =
        ClaimWeekCount(first, period.start, readOptional(zorvwebIni, exceptWeeksKey(period.start)), &problem);
    if (!problem.empty())
        logError("ClaimWeekCount", problem);
    return period;
}

ClaimPeriod readClaimPeriod(int month, int year) { return readClaimPeriod(Ini(zorvwebIniPath()), month, year); }

std::string monthYearKey(int month, int year) { return fmt::format("{:02}{:04}", month, year); }

std::optional<Date> parseMonthYearKey(std::string_view key)
{
    constexpr size_t kLength = 6;
    if (key.size() != kLength)
        return std::nullopt;
    int month = 0;
    int year = 0;
    const auto m = std::from_chars(key.data(), key.data() + 2, month);
    const auto y = std::from_chars(key.data() + 2, key.data() + kLength, year);
    if (m.ec != std::errc() || m.ptr != key.data() + 2 || y.ec != std::errc() || y.ptr != key.data() + kLength)
        return std::nullopt;
    const Date first{year, month, 1};
    if (!first.isValid())
        return std::nullopt;
    return first;
}

} // namespace zorv::data
