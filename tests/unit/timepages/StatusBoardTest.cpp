// What a status board row shows: the in/out cells of a clocking text, the
// lateness against the template day, the Record column, the filters and
// when a late entry may be recorded.

#include "timepages/StatusBoard.h"

#include <gtest/gtest.h>

#include <optional>

namespace zorv::timepages {
namespace {

// A fixed day, so a clock-in on kToday.addDays(-1) is known to fall on another date.
const Date kToday{2025, 6, 11};

// Seconds are zero, so these clock-ins need no rounding.
DateTime at(const Date& date, int hour, int minute) { return {date, hour, minute, 0}; }

TEST(StatusBoardTest, LatenessAgainstTheTemplateDay)
{
    struct Case {
        const char* name;
        std::string dayStart;
        std::optional<DateTime> firstIn;
        Lateness expected;
    };
    // The start shown is the template start, or "-" when that is no time. The lateness is the
    // minutes past the start, "NO" at or before it or when there is no start, and "-" without a
    // clock-in on the day. For example, 13:05 against 08:00 gives 305.
    const Case cases[] = {
        {"twenty minutes late", "09:00", at(kToday, 9, 20), {"09:00", "20"}},
        {"in before the start", "09:00", at(kToday, 8, 55), {"09:00", "NO"}},
        {"in at the start", "09:00", at(kToday, 9, 0), {"09:00", "0"}},
        {"first in yesterday", "09:00", at(kToday.addDays(-1), 9, 20), {"09:00", "-"}},
        {"no first clock-in", "09:00", std::nullopt, {"09:00", "-"}},
        {"a day without hours", "ERROR", at(kToday, 9, 20), {"-", "NO"}},
        {"late past noon", "08:00", at(kToday, 13, 5), {"08:00", "305"}},
    };
    for (const Case& c : cases) {
        const Lateness got = latenessOf(c.dayStart, c.firstIn, kToday);
        EXPECT_EQ(got.expectedStart, c.expected.expectedStart) << c.name;
        EXPECT_EQ(got.late, c.expected.late) << c.name;
    }
}

TEST(StatusBoardTest, SecondsOfTheFirstClockInRoundToWholeMinutes)
{
    // The clock-in is rounded to the nearest minute: 09:20:29 rounds down to 20 minutes late, and
    // 09:20:31 rounds up to 21.
    EXPECT_EQ(latenessOf("09:00", DateTime{kToday, 9, 20, 29}, kToday).late, "20");
    EXPECT_EQ(latenessOf("09:00", DateTime{kToday, 9, 20, 31}, kToday).late, "21");
}

TEST(StatusBoardTest, RecordColumn)
{
    struct Case {
        const char* name;
        Lateness lateness;
        bool lateEntry;
        std::string absence;
        std::string expected;
    };
    // Lateness in minutes with an entry gives "Late Entry", or "Late & " before an absence name.
    // Lateness without an entry shows the absence, or "No Entry" when there is none. "No Entry" is
    // also shown when the person is not in yet or there is no template. When not late, the absence
    // name or nothing is shown.
    const Case cases[] = {
        {"not expected, absent", {"-", "NO"}, true, "Annual Leave", "Annual Leave"},
        {"not expected, nothing", {"-", "NO"}, true, "", ""},
        {"on time, absent", {"09:00", "NO"}, true, "Sick", "Sick"},
        {"on time, nothing", {"09:00", "NO"}, false, "", ""},
        {"late with entry and absence", {"09:00", "45"}, true, "Paid Absence", "Late & Paid Absence"},
        {"late with entry", {"09:00", "45"}, true, "", "Late Entry"},
        {"late with neither", {"09:00", "20"}, false, "", "No Entry"},
        {"late, absence only", {"09:00", "20"}, false, "Paid Absence", "Paid Absence"},
        {"not in yet", {"09:00", "-"}, false, "", "No Entry"},
        {"no template", {"", ""}, false, "", "No Entry"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordOf(c.lateness, c.lateEntry, c.absence), c.expected) << c.name;
}

TEST(StatusBoardTest, ClockCellsParseWithoutTheLocale)
{
    // The text is read as a day/month/year date and a time. A location other than out puts the
    // time in the In cell.
    const ClockCells in = clockCells("11/06/2025 09:20", "Ward 3");
    EXPECT_EQ(in.date, "11/06/2025");
    EXPECT_EQ(in.in, "09:20");
    EXPECT_EQ(in.out, "");
    EXPECT_EQ(in.location, "Ward 3");

    // The location is matched after trimming blanks. Seconds are dropped from the time.
    const ClockCells out = clockCells("11/06/2025 13:02:40", " out ");
    EXPECT_EQ(out.in, "");
    EXPECT_EQ(out.out, "13:02");

    // A wrong order, a missing time, an impossible date or an impossible hour all leave the date
    // and both times empty. The location is always kept.
    for (const char* bad : {"", "2025-06-11 09:20", "11/06/2025", "31/02/2025 09:00", "11/06/2025 25:00", "junk"}) {
        const ClockCells cells = clockCells(bad, "Ward 3");
        EXPECT_EQ(cells.date + cells.in + cells.out, "") << '"' << bad << '"';
        EXPECT_EQ(cells.location, "Ward 3") << bad;
    }
}

TEST(StatusBoardTest, Filters)
{
    const ClockCells in{"11/06/2025", "09:20", "", "Ward 3"};
    const ClockCells out{"11/06/2025", "", "13:00", "OUT"};
    struct Case {
        const char* name;
        BoardFilter filter;
        ClockCells clock;
        std::string late;
        bool kept;
    };
    // The last argument of keptBy, 30, is the late threshold. Late keeps only a numeric lateness
    // at or above it. In and Out go by which clock cell is filled.
    const Case cases[] = {
        {"all keeps a row not in", BoardFilter::All, {}, "", true},
        {"in keeps in", BoardFilter::In, in, "NO", true},
        {"in drops out", BoardFilter::In, out, "NO", false},
        {"out keeps out", BoardFilter::Out, out, "-", true},
        {"out drops in", BoardFilter::Out, in, "NO", false},
        {"late at the threshold", BoardFilter::Late, in, "30", true},
        {"late below the threshold", BoardFilter::Late, in, "29", false},
        {"late drops on time", BoardFilter::Late, in, "NO", false},
        {"late drops not in", BoardFilter::Late, {}, "-", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keptBy(c.filter, c.clock, {"09:00", c.late}, 30), c.kept) << c.name;
}

TEST(StatusBoardTest, WhenALateEntryMayBeRecorded)
{
    // A late entry may be recorded only on "No Entry" with a numeric lateness, so one is never
    // recorded twice.
    EXPECT_TRUE(mayRecordLate("No Entry", "20"));
    EXPECT_FALSE(mayRecordLate("Late Entry", "20")) << "already recorded";
    EXPECT_FALSE(mayRecordLate("absence", "20"));
    EXPECT_FALSE(mayRecordLate("No Entry", "no"));
    EXPECT_FALSE(mayRecordLate("No Entry", "-"));
    EXPECT_TRUE(mayBookAbsence("Late & Paid Absence"));
    EXPECT_FALSE(mayBookAbsence("Absence"));
}

TEST(StatusBoardTest, WholeNumbers)
{
    // Blanks are trimmed and a sign is accepted. Decimals, trailing text, empty input and a value
    // too large for the result give nullopt.
    EXPECT_EQ(wholeNumber(" 45 "), 45);
    EXPECT_EQ(wholeNumber("-5"), -5);
    for (const char* bad : {"", "NO", "-", "4.5", "45x", "99999999999"})
        EXPECT_EQ(wholeNumber(bad), std::nullopt) << bad;
}

} // namespace
} // namespace zorv::timepages
