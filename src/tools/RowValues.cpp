/*
 * Converts minutes, amounts and dates into the values and texts written into reference rows.
 * Minutes become a date-time counted from kZeroDate or an hh:mm text; amounts become a two-place
 * decimal; dates become their weekday key or name.
 */
#include "tools/RowValues.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

namespace zorv::admin {

namespace {
constexpr int kMinutesPerDay = 24 * 60;
constexpr std::array<std::string_view, 7> kWeekdayKeys = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                                          "FRIDAY", "SATURDAY", "SUNDAY"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                           "Friday", "Saturday", "Sunday"};
} // namespace

// Whole days move the date on from kZeroDate, and the remainder gives the time of day. For
// example, 1500 minutes gives one day after kZeroDate at 01:00:00.
db::Value timeValue(int minutes)
{
    const int days = minutes / kMinutesPerDay;
    const int rest = minutes % kMinutesPerDay;
    return DateTime{kZeroDate.addDays(days), rest / 60, rest % 60, 0};
}

// Drops whole days, so 1500 minutes prints "01:00", the same as 60 minutes.
std::string hhmm(int minutes)
{
    const int rest = minutes % kMinutesPerDay;
    return fmt::format("{:02}:{:02}", rest / 60, rest % 60);
}

// Scales to hundredths and rounds to the nearest whole number, so 12.345 is stored as 1235 with
// two places.
db::Value money(double amount)
{
    return db::Decimal{static_cast<std::int64_t>(std::llround(amount * 100)), 2};
}

// Both tables start at Monday, matching weekday() counting 0 for Monday through 6 for Sunday.
std::string_view weekdayKey(const Date& date) { return kWeekdayKeys[static_cast<std::size_t>(date.weekday())]; }

std::string_view weekdayName(const Date& date) { return kWeekdayNames[static_cast<std::size_t>(date.weekday())]; }

} // namespace zorv::admin
