/*
 * Holds the status board's cell logic, with no database access. It turns a TEMPIN clocking into
 * date and in/out cells and measures lateness in whole minutes against the day's expected start.
 * It then derives the Record cell from lateness, a late entry and an absence, and decides which
 * row actions and filters apply. The kNotLate and kNoValue markers that latenessOf writes are what
 * recordOf, mayRecordLate and keptBy test, so all four must use them the same way.
 */
#include "timepages/StatusBoard.h"

#include "common/Text.h"

#include <charconv>
#include <fmt/format.h>

namespace zorv::timepages {

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
// Added before dividing by 60, so the late seconds round to the nearest minute rather than down.
constexpr int kHalfMinute = 30;

std::string hourMinute(const DateTime& when) { return fmt::format("{:02}:{:02}", when.hour, when.minute); }

} // namespace

std::optional<DateTime> parseClockText(std::string_view text)
{
    const std::string trimmed = trim(std::string(text));
    // A clocking always carries its time; a bare date is not one.
    if (trimmed.find(' ') == std::string::npos)
        return std::nullopt;
    return DateTime::parse(trimmed);
}

ClockCells clockCells(const std::string& ain, const std::string& location)
{
    ClockCells cells;
    cells.location = location;
    const std::optional<DateTime> when = parseClockText(ain);
    if (!when)
        return cells;
    cells.date = when->date.format();
    (iequals(trim(location), "OUT") ? cells.out : cells.in) = hourMinute(*when);
    return cells;
}

Lateness latenessOf(const std::string& dayStart, const std::optional<DateTime>& firstIn, const Date& today)
{
    // A dayStart that is not a time, such as the "ERROR" of a non-working day, gives "-" as E.
    // Start and "NO" as Late.
    const std::optional<int> start = parseTimeOfDay(trim(dayStart));
    if (!start)
        return {kNoValue, kNotLate};
    Lateness lateness{trim(dayStart), kNoValue};
    // With no first clock-in, or one from another day, Late stays "-".
    if (!firstIn || firstIn->date != today)
        return lateness;
    const int arrived = firstIn->hour * kSecondsPerHour + firstIn->minute * kSecondsPerMinute + firstIn->second;
    if (*start > arrived)
        lateness.late = kNotLate;
    else
        lateness.late = std::to_string((arrived - *start + kHalfMinute) / kSecondsPerMinute);
    return lateness;
}

std::string recordOf(const Lateness& lateness, bool lateEntryToday, const std::string& absenceCategory)
{
    // With no expected start, or on time, the record is just the absence category, which is empty
    // when there is none.
    if (lateness.expectedStart == kNoValue || iequals(lateness.late, kNotLate))
        return absenceCategory;
    // A default, empty Lateness (lateness not worked out) also reaches these branches, because its
    // cells are neither "-" nor "NO".
    if (lateEntryToday)
        return absenceCategory.empty() ? "Late Entry" : "Late & " + absenceCategory;
    return absenceCategory.empty() ? "No Entry" : absenceCategory;
}

bool mayRecordLate(const std::string& record, const std::string& late)
{
    return !iequals(record, "ABSENCE") && !iequals(record, "LATE ENTRY") && !iequals(late, kNotLate) &&
           late != kNoValue;
}

bool mayBookAbsence(const std::string& record) { return !iequals(record, "ABSENCE"); }

std::optional<int> wholeNumber(std::string_view text)
{
    const std::string trimmed = trim(std::string(text));
    int value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    // Trailing text is rejected through ptr != end, so "12min" and "1.5" give nothing.
    if (trimmed.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool keptBy(BoardFilter filter, const ClockCells& clock, const Lateness& lateness, int lateLength)
{
    switch (filter) {
    case BoardFilter::In: return !clock.in.empty();
    case BoardFilter::Out: return !clock.out.empty();
    case BoardFilter::Late: {
        const std::optional<int> minutes = wholeNumber(lateness.late);
        // "NO" and "-" are not numbers, so only rows late by a number of minutes pass. A row 0
        // minutes late passes only when lateLength is 0 or less.
        return minutes && *minutes >= lateLength;
    }
    // All, and any value outside the enum, keeps the row.
    case BoardFilter::All: break;
    }
    return true;
}

} // namespace zorv::timepages
