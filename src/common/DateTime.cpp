/*
 * Calendar dates and date-times held as plain fields, with no time zone. For arithmetic they
 * convert to day numbers (0 is 1970-01-01) and to serial seconds. Stored text "dd/mm/yyyy
 * hh:mm[:ss]" is parsed strictly, while typed input also accepts compact "ddmmyyyy" and "hhmm"
 * forms and two-digit years. The parsers consume a string_view step by step through takeNumber and
 * takeChar, and reject any text left over.
 */
#include "common/DateTime.h"

#include <charconv>
#include <ctime>
#include <fmt/format.h>

#include "common/Text.h"

namespace zorv {

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;
/// 1970-01-01 was a Thursday; weekday() counts Monday as 0.
constexpr long long kWeekdayOfEpoch = 3;
/// Two-digit years below this are of the 2000s, the others of the 1900s.
constexpr int kTwoDigitYearPivot = 50;
/// "ddmmyyyy" and "hhmm": the typed forms without separators.
constexpr size_t kCompactDateLength = 8;
constexpr size_t kCompactTimeLength = 4;
constexpr int kMinutesPerDay = 24 * 60;

bool isLeapYear(int year)
{
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return kDays[month - 1];
}

long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    // Rounds toward minus infinity, unlike /: floorDiv(-1, 86400) is -1, so second -1 falls on the
    // previous day.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// A run of 1..maxDigits decimal digits at the start of text, consumed.
std::optional<int> takeNumber(std::string_view& text, size_t minDigits, size_t maxDigits)
{
    size_t digits = 0;
    // Counts up to one digit past maxDigits, so an over-long run fails instead of being split:
    // "123/" with at most 2 digits gives nothing.
    while (digits < text.size() && digits <= maxDigits && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits < minDigits || digits > maxDigits)
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + digits, value);
    text.remove_prefix(digits);
    return value;
}

bool takeChar(std::string_view& text, char expected)
{
    if (text.empty() || text.front() != expected)
        return false;
    text.remove_prefix(1);
    return true;
}

bool allDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<Date> validDate(int year, int month, int day)
{
    const Date d{year, month, day};
    if (!d.isValid())
        return std::nullopt;
    return d;
}

/// The value of a run of decimal digits (checked by the caller).
int digitsValue(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

/// "ddmmyyyy", all digits.
std::optional<Date> parseCompactDate(std::string_view text)
{
    // "05032026" gives day 5, month 3, year 2026.
    return validDate(digitsValue(text.substr(4, 4)), digitsValue(text.substr(2, 2)), digitsValue(text.substr(0, 2)));
}

// 49 gives 2049 and 50 gives 1950.
int yearOfTwoDigits(int yy) { return yy < kTwoDigitYearPivot ? 2000 + yy : 1900 + yy; }

} // namespace

// Days from civil and back: the era-based algorithms on a March-first year,
// exact over the whole proleptic Gregorian calendar.
Date Date::fromDayNumber(long long days)
{
    // Tracing 1970-01-01: y is 1969, era 4, day of era 135080, and 4 × 146097 + 135080 − 719468
    // gives 0.
    days += 719468;
    long long era = floorDiv(days, 146097);
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    Date d;
    d.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    d.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

long long Date::dayNumber() const
{
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = floorDiv(y, 400);
    long long yearOfEra = y - era * 400;
    long long monthFromMarch = month > 2 ? month - 3 : month + 9;
    long long dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool Date::isValid() const
{
    // The month check precedes daysInMonth in the && chain, so an out-of-range month never reaches
    // the table.
    bool yearOk = year >= kMinYear && year <= kMaxYear;
    bool monthOk = month >= 1 && month <= 12;
    return yearOk && monthOk && day >= 1 && day <= daysInMonth(year, month);
}

int Date::weekday() const
{
    // The second modulo keeps dates before 1970 in 0 to 6. Day 0 gives 3, a Thursday, with Monday
    // as 0.
    return static_cast<int>(((dayNumber() + kWeekdayOfEpoch) % 7 + 7) % 7);
}

std::string Date::format() const
{
    return fmt::format("{:02}/{:02}/{:04}", day, month, year);
}

std::string Date::formatCompact() const
{
    return fmt::format("{:02}{:02}{:04}", day, month, year);
}

std::optional<Date> Date::parse(std::string_view text)
{
    text = trimView(text);
    Date d;
    auto day = takeNumber(text, 1, 2);
    if (!day || !takeChar(text, '/'))
        return std::nullopt;
    auto month = takeNumber(text, 1, 2);
    if (!month || !takeChar(text, '/'))
        return std::nullopt;
    // The strict form needs exactly four year digits, so "1/2/26" fails here.
    auto year = takeNumber(text, 4, 4);
    if (!year || !text.empty())
        return std::nullopt;
    d.day = *day;
    d.month = *month;
    d.year = *year;
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<Date> Date::parseTyped(std::string_view text)
{
    text = trimView(text);
    if (text.size() == kCompactDateLength && allDigits(text))
        return parseCompactDate(text);
    auto day = takeNumber(text, 1, 2);
    if (!day || !takeChar(text, '/'))
        return std::nullopt;
    auto month = takeNumber(text, 1, 2);
    if (!month || !takeChar(text, '/'))
        return std::nullopt;
    // Remaining length taken before parsing. Three-digit years are refused, and two digits go
    // through the pivot.
    const size_t yearDigits = text.size();
    auto year = takeNumber(text, 2, 4);
    if (!year || !text.empty() || yearDigits == 3)
        return std::nullopt;
    return validDate(yearDigits == 2 ? yearOfTwoDigits(*year) : *year, *month, *day);
}

DateTime DateTime::now()
{
    std::time_t seconds = std::time(nullptr);
    std::tm local {};
    localtime_r(&seconds, &local);
    DateTime t;
    t.date = Date {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    // A leap second 60 is clamped to 59 so the time stays within 0 to 59.
    t.second = local.tm_sec == 60 ? 59 : local.tm_sec;
    return t;
}

long long DateTime::serial() const
{
    // Seconds counted on the calendar from 1970-01-01 00:00, so two values subtract to the seconds
    // between them.
    return date.dayNumber() * kSecondsPerDay + hour * 3600LL + minute * 60LL + second;
}

DateTime DateTime::fromSerial(long long seconds)
{
    // floorDiv keeps rest in 0 to 86399: -1 gives 31/12/1969 23:59:59.
    long long days = floorDiv(seconds, kSecondsPerDay);
    long long rest = seconds - days * kSecondsPerDay;
    DateTime t;
    t.date = Date::fromDayNumber(days);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string DateTime::format() const
{
    return date.format() + " " + formatTime();
}

std::string DateTime::formatTime() const
{
    return fmt::format("{:02}:{:02}:{:02}", hour, minute, second);
}

std::optional<DateTime> DateTime::parse(std::string_view text)
{
    text = trimView(text);
    size_t space = text.find(' ');
    auto date = Date::parse(text.substr(0, space));
    if (!date)
        return std::nullopt;
    DateTime t;
    t.date = *date;
    // With no time part, the date alone is accepted and the time fields keep their
    // default-constructed values.
    if (space == std::string_view::npos)
        return t;
    auto seconds = parseTimeOfDay(text.substr(space + 1));
    if (!seconds)
        return std::nullopt;
    t.hour = *seconds / 3600;
    t.minute = *seconds / 60 % 60;
    t.second = *seconds % 60;
    return t;
}

std::optional<int> parseTimeOfDay(std::string_view text)
{
    text = trimView(text);
    auto hour = takeNumber(text, 1, 2);
    if (!hour || !takeChar(text, ':'))
        return std::nullopt;
    // Minutes always take two digits, so "8:5" fails while "8:05" gives 29100 seconds.
    auto minute = takeNumber(text, 2, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (takeChar(text, ':')) {
        auto s = takeNumber(text, 2, 2);
        if (!s)
            return std::nullopt;
        second = *s;
    }
    bool inRange = *hour <= 23 && *minute <= 59 && second <= 59;
    if (!text.empty() || !inRange)
        return std::nullopt;
    return *hour * 3600 + *minute * 60 + second;
}

std::optional<int> parseTypedTime(std::string_view text)
{
    text = trimView(text);
    std::optional<int> hour;
    std::optional<int> minute;
    // "0830" and "8:30" both give 510 minutes, since exactly four digits take the compact path.
    if (text.size() == kCompactTimeLength && allDigits(text)) {
        hour = digitsValue(text.substr(0, 2));
        minute = digitsValue(text.substr(2, 2));
    } else {
        hour = takeNumber(text, 1, 2);
        if (!hour || !takeChar(text, ':'))
            return std::nullopt;
        minute = takeNumber(text, 2, 2);
        if (!minute || !text.empty())
            return std::nullopt;
    }
    if (*hour > 23 || *minute > 59)
        return std::nullopt;
    return *hour * 60 + *minute;
}

std::string formatTypedTime(int minutes)
{
    // Wraps into one day, and works for negatives too: -30 gives "23:30" and 1500 gives "01:00".
    const int inDay = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    return fmt::format("{:02}:{:02}", inDay / 60, inDay % 60);
}

} // namespace zorv
