#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv {

/// A calendar date as a civil day number (days since 1970-01-01, proleptic
/// Gregorian). All calendar arithmetic goes through day numbers.
struct Date {
    int year = 1970;
    int month = 1; ///< 1..12
    int day = 1;   ///< 1..31

    static Date fromDayNumber(long long days);
    long long dayNumber() const;
    bool isValid() const;
    Date addDays(long long n) const { return fromDayNumber(dayNumber() + n); }
    /// 0 = Monday … 6 = Sunday.
    int weekday() const;

    /// "dd/mm/yyyy".
    std::string format() const;
    /// "ddmmyyyy" (audit file names).
    std::string formatCompact() const;
    /// Parses "d/m/yyyy" or "dd/mm/yyyy"; nothing for an invalid date.
    static std::optional<Date> parse(std::string_view text);
    /// Parses a date as a person types it: "dd/mm/yyyy", "d/m/yyyy", "d/m/yy"
    /// (00-49 are 20yy, 50-99 are 19yy) or "ddmmyyyy". Nothing for anything
    /// else or a day the calendar does not have.
    static std::optional<Date> parseTyped(std::string_view text);

    friend auto operator<=>(const Date&, const Date&) = default;
};

/// The zero of the stored date columns (30/12/1899): an "empty" date and
/// the base of times held as fractions of a day.
inline constexpr Date kZeroDate{1899, 12, 30};

/// A local date and time to the second.
struct DateTime {
    Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;

    /// The current local time of the server.
    static DateTime now();
    /// Seconds since 1970-01-01 00:00:00 of this local time (no time zone).
    long long serial() const;
    static DateTime fromSerial(long long seconds);
    DateTime addDays(long long n) const { return fromSerial(serial() + n * 86400); }

    /// "dd/mm/yyyy hh:nn:ss" (error-log sections, stored date-times).
    std::string format() const;
    /// "hh:mm:ss".
    std::string formatTime() const;
    /// Parses "dd/mm/yyyy", "dd/mm/yyyy hh:nn" or "dd/mm/yyyy hh:nn:ss".
    static std::optional<DateTime> parse(std::string_view text);

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

/// Parses a time of day "h:mm" or "hh:mm[:ss]" into seconds after midnight.
std::optional<int> parseTimeOfDay(std::string_view text);
/// Parses a time of day as a person types it: "hh:mm", "h:mm" or "hhmm",
/// 00:00 to 23:59, into minutes after midnight.
std::optional<int> parseTypedTime(std::string_view text);
/// "hh:mm" of minutes after midnight (0 to 1439).
std::string formatTypedTime(int minutes);

} // namespace zorv
