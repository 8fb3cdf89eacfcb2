/*
 * Typed times are checked against NormaliseTimeText, which returns the text to show and whether it
 * is valid, and against cellMinutes, which turns a cell into minutes after midnight.
 */
#include "timepages/TimeText.h"

#include <gtest/gtest.h>

namespace zorv::timepages {
namespace {

struct TimeCase {
    const char* name;
    const char* typed;
    const char* text;
    bool valid;
};

// One or two digits are an hour. Three or four digits keep the last two as minutes. One digit
// after a point or colon is tens of minutes. The hour keeps as many digits as typed. Nothing typed
// is valid and stays empty. Anything invalid gives empty text.
const TimeCase kTimeCases[] = {
    {"one digit is a whole hour", "9", "9:00", true},
    {"two digits are a whole hour", "17", "17:00", true},
    {"three digits", "930", "9:30", true},
    {"four digits", "1745", "17:45", true},
    {"a point is a colon", "8.30", "8:30", true},
    {"one digit after the point is tens of minutes", "9.5", "9:50", true},
    {"one digit after the colon likewise", "12:5", "12:50", true},
    {"midnight", "0000", "00:00", true},
    {"typed as shown", "08:00", "08:00", true},
    {"blanks around", " 1300 ", "13:00", true},
    {"nothing typed", "", "", true},
    {"hour past the day", "25", "", false},
    {"the end of the day is no time of day", "2400", "", false},
    {"minutes past the hour", "0960", "", false},
    {"letters", "9x", "", false},
    {"five digits", "12345", "", false},
    {"a sign", "-930", "", false},
};

TEST(NormaliseTimeText, TurnsWhatIsTypedIntoATimeOrNothing)
{
    for (const TimeCase& c : kTimeCases) {
        const NormalisedTime got = NormaliseTimeText(c.typed);
        EXPECT_EQ(got.text, c.text) << c.name;
        EXPECT_EQ(got.valid, c.valid) << c.name;
    }
}

TEST(NormaliseTimeText, CellMinutesReadTheNormalisedCell)
{
    // "9.5" normalises to 9:50, so 590 minutes. Input that is invalid or empty gives nullopt.
    EXPECT_EQ(cellMinutes("930"), 9 * 60 + 30);
    EXPECT_EQ(cellMinutes("9.5"), 9 * 60 + 50);
    EXPECT_EQ(cellMinutes("25"), std::nullopt);
    EXPECT_EQ(cellMinutes(""), std::nullopt);
}

} // namespace
} // namespace zorv::timepages
