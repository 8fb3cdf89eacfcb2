/*
 * Checks the date and time types: day numbers counted from 01/01/1970, weekdays and a day-by-day
 * walk over four centuries. It also covers strict d/m/yyyy parsing and the looser typed forms with
 * two-digit years or eight digits, as well as typed hh:mm times. Further cases test formatting
 * with zero padding, DateTime text round trips, serial seconds around the epoch, adding days
 * across a leap day, and parsing a time of day to seconds.
 */
#include "common/DateTime.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

TEST(DateTest, CivilDayNumbersAcrossLeapYearsAndCenturies)
{
    struct Case {
        Date date;
        long long dayNumber;
        int weekday; ///< 0 = Monday
    };
    // Day 0 is 01/01/1970, which is a Thursday, weekday 3. The cases cross the century rule: 1900
    // is not a leap year, so 28/02 and 01/03 are consecutive numbers, while 1600 and 2000 have a
    // 29th of February. They also reach the ends of years 1 and 9999.
    const Case cases[] = {
        {{1970, 1, 1}, 0, 3},          {{1969, 12, 31}, -1, 2},     {{2000, 2, 29}, 11016, 1},
        {{2000, 3, 1}, 11017, 2},      {{1900, 2, 28}, -25509, 2},  {{1900, 3, 1}, -25508, 3},
        {{2100, 2, 28}, 47540, 6},     {{2100, 3, 1}, 47541, 0},    {{1600, 2, 29}, -135081, 1},
        {{2024, 2, 29}, 19782, 3},     {{1, 1, 1}, -719162, 0},     {{9999, 12, 31}, 2932896, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.format());
        EXPECT_EQ(c.date.dayNumber(), c.dayNumber);
        // fromDayNumber must undo dayNumber exactly, for negative numbers too.
        EXPECT_EQ(Date::fromDayNumber(c.dayNumber), c.date);
        EXPECT_EQ(c.date.weekday(), c.weekday);
    }
}

TEST(DateTest, EveryDayFollowsThePreviousOne)
{
    // Walks four centuries day by day: the next day number is always the
    // next calendar day, rolling month and year exactly at their ends.
    Date d {1600, 1, 1};
    // n advances together with d, so any skipped or repeated day number stops the walk at the
    // first ASSERT.
    for (long long n = d.dayNumber(); d.year < 2401; ++n) {
        ASSERT_TRUE(d.isValid()) << d.format();
        ASSERT_EQ(d.dayNumber(), n);
        Date next = Date::fromDayNumber(n + 1);
        // Either the next day is day + 1 in the same month, or it is the 1st of the following
        // month, with December rolling to January of year + 1.
        bool sameMonth = next.year == d.year && next.month == d.month && next.day == d.day + 1;
        bool newMonth = next.day == 1 && (next.month == d.month + 1 || (d.month == 12 && next.month == 1 &&
                                                                        next.year == d.year + 1));
        ASSERT_TRUE(sameMonth || newMonth) << d.format() << " -> " << next.format();
        // A rollover is allowed only where day + 1 is not a valid date. For example, 28/02/2000
        // must be followed by 29/02/2000 and not by 01/03.
        ASSERT_FALSE((Date {d.year, d.month, d.day + 1}.isValid()) && newMonth) << d.format();
        d = next;
    }
}

TEST(DateTest, ParseAcceptsOnlyRealDates)
{
    struct Case {
        const char* text;
        std::optional<Date> expected;
    };
    // Day and month take one or two digits and the year exactly four, with surrounding blanks
    // trimmed. 29/02/1900 fails because 1900 is not a leap year. Other separators, trailing text,
    // a three-digit day and year 0 are refused.
    const Case cases[] = {
        {"05/03/2024", Date {2024, 3, 5}},
        {"5/3/2024", Date {2024, 3, 5}},
        {" 29/02/2000 ", Date {2000, 2, 29}},
        {"29/02/2024", Date {2024, 2, 29}},
        {"29/02/2023", std::nullopt},
        {"29/02/1900", std::nullopt},
        {"31/04/2024", std::nullopt},
        {"00/01/2024", std::nullopt},
        {"01/13/2024", std::nullopt},
        {"01/02/24", std::nullopt},
        {"01/02/20245", std::nullopt},
        {"001/02/2024", std::nullopt},
        {"01-02-2024", std::nullopt},
        {"01/02/2024x", std::nullopt},
        {"01/02/0000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Date::parse(c.text), c.expected);
    }
}

TEST(DateTest, ParseTypedReadsTheFormsPeopleType)
{
    struct Case {
        const char* name;
        const char* text;
        std::optional<Date> expected;
    };
    // Two-digit years 00–49 fall in the 2000s and 50–99 in the 1900s, so 49 gives 2049 and 50
    // gives 1950. Exactly eight digits are read as ddmmyyyy. Six or nine digits, year-first order
    // and dots are refused.
    const Case cases[] = {
        {"dd/mm/yyyy", "12/10/2026", Date{2026, 10, 12}},
        {"d/m/yyyy", "1/3/2026", Date{2026, 3, 1}},
        {"d/m/yy of this century", "1/3/26", Date{2026, 3, 1}},
        {"last two-digit year of this century", "31/12/49", Date{2049, 12, 31}},
        {"first two-digit year of the last century", "1/1/50", Date{1950, 1, 1}},
        {"ddmmyyyy", "12102026", Date{2026, 10, 12}},
        {"ddmmyyyy in a leap year", "29022024", Date{2024, 2, 29}},
        {"blanks around", " 12/10/2026 ", Date{2026, 10, 12}},
        {"no 31st of February", "31/02/2026", std::nullopt},
        {"no 31st of February compact", "31022026", std::nullopt},
        {"no 29th of February in 2026", "29/2/26", std::nullopt},
        {"month 13", "01/13/2026", std::nullopt},
        {"day 0", "00/10/2026", std::nullopt},
        {"three-digit year", "1/3/202", std::nullopt},
        {"five-digit year", "1/3/20261", std::nullopt},
        {"six digits", "121026", std::nullopt},
        {"nine digits", "121020261", std::nullopt},
        {"the browser's own order", "2026-10-12", std::nullopt},
        {"dots", "12.10.2026", std::nullopt},
        {"trailing text", "12/10/2026x", std::nullopt},
        {"text", "tomorrow", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date::parseTyped(c.text), c.expected) << c.name;
}

TEST(TimeOfDayTest, ParseTypedTimeReadsHoursAndMinutes)
{
    struct Case {
        const char* text;
        std::optional<int> minutes;
    };
    // The result is minutes since midnight: 08:30 gives 8 × 60 + 30 = 510. Minutes need two
    // digits, 0830 is read without a colon, and 830 is refused. Hour 24, minute 60 and a seconds
    // part are also refused.
    const Case cases[] = {
        {"08:30", 510},         {"8:30", 510},         {"0830", 510},        {"00:00", 0},
        {"23:59", 1439},        {"2359", 1439},        {" 07:05 ", 425},     {"24:00", std::nullopt},
        {"12:60", std::nullopt}, {"2400", std::nullopt}, {"8:3", std::nullopt}, {"830", std::nullopt},
        {"08:30:00", std::nullopt}, {"8.30", std::nullopt}, {"", std::nullopt}, {"ab:cd", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTypedTime(c.text), c.minutes) << c.text;
    EXPECT_EQ(formatTypedTime(510), "08:30");
    EXPECT_EQ(formatTypedTime(0), "00:00");
}

TEST(DateTest, FormatsWithLeadingZeros)
{
    Date d {987, 3, 5};
    // The year is padded to four digits. formatCompact writes ddmmyyyy with no separators.
    EXPECT_EQ(d.format(), "05/03/0987");
    EXPECT_EQ((Date {2024, 11, 30}.formatCompact()), "30112024");
    EXPECT_EQ(Date::parse(Date {2024, 1, 9}.format()), (Date {2024, 1, 9}));
}

TEST(DateTimeTest, ParseAndFormatRoundTrip)
{
    struct Case {
        const char* text;
        std::optional<std::string> formatted;
    };
    // The time part is optional and becomes 00:00:00, and seconds may be left out. Minutes must
    // have two digits. Hour 24, minute 60, second 61, 30/02 and an am/pm suffix are refused.
    const Case cases[] = {
        {"05/03/2024 09:07:03", "05/03/2024 09:07:03"},
        {"5/3/2024 9:07", "05/03/2024 09:07:00"},
        {"05/03/2024", "05/03/2024 00:00:00"},
        {"31/12/1999 23:59:59", "31/12/1999 23:59:59"},
        {"05/03/2024 24:00", std::nullopt},
        {"05/03/2024 10:60", std::nullopt},
        {"05/03/2024 10:5", std::nullopt},
        {"05/03/2024 10:05:61", std::nullopt},
        {"30/02/2024 10:00", std::nullopt},
        {"05/03/2024 10:00 pm", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = DateTime::parse(c.text);
        // Comparing has_value first means the dereference below runs only for text that parsed. An
        // ASSERT mismatch ends the test before that point.
        ASSERT_EQ(parsed.has_value(), c.formatted.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->format(), *c.formatted);
        }
    }
}

TEST(DateTimeTest, SerialSecondsRoundTripAroundTheEpoch)
{
    // The serial is seconds since 01/01/1970 00:00:00, and -1 is the last second of 1969.
    // 951782400 is 11016 days × 86400, which is 29/02/2000 at 00:00:00, and adding 86399 reaches
    // 23:59:59.
    const std::pair<long long, const char*> cases[] = {
        {0, "01/01/1970 00:00:00"},
        {-1, "31/12/1969 23:59:59"},
        {951782400 + 86399, "29/02/2000 23:59:59"},
    };
    for (const auto& [serial, text] : cases) {
        SCOPED_TRACE(text);
        DateTime t = DateTime::fromSerial(serial);
        EXPECT_EQ(t.format(), text);
        EXPECT_EQ(t.serial(), serial);
    }
    DateTime leapEve = *DateTime::parse("28/02/2024 18:30:00");
    // Two days from 28/02/2024 passes the leap day and lands on 01/03, keeping the time.
    EXPECT_EQ(leapEve.addDays(2).format(), "01/03/2024 18:30:00");
}

TEST(DateTimeTest, NowIsAValidLocalTime)
{
    DateTime now = DateTime::now();
    EXPECT_TRUE(now.date.isValid());
    // Formatting the current time and parsing it back must give a value equal to the one now()
    // returned.
    EXPECT_EQ(DateTime::parse(now.format()), now);
}

TEST(TimeOfDayTest, ParsesHoursMinutesAndSeconds)
{
    // The result is seconds since midnight: 9:05 gives 9 × 3600 + 5 × 60 = 32700. The hour may
    // have one digit, but minutes need two. An hour alone, a trailing colon and a minus sign are
    // refused.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"9:05", 9 * 3600 + 5 * 60}, {"09:05", 9 * 3600 + 5 * 60}, {"23:59:59", 86399},
        {"00:00", 0},                {"24:00", std::nullopt},      {"9:5", std::nullopt},
        {"9", std::nullopt},         {"09:05:", std::nullopt},     {"-1:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, seconds] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseTimeOfDay(text), seconds);
    }
}

} // namespace
} // namespace zorv
