/*
 * Checks RoundMinutes, which rounds the minutes past the hour of a minute count to a unit under a
 * rule word. Each table row holds the unit, a second value used only by the up/down rule, the rule
 * word, the input and the expected result. One loop runs every row and attaches the row name to
 * failures. Separate tests cover values left as they are, negative input and rule words taken from
 * a RoundingWords set.
 */
#include "engine/Rounding.h"

#include <gtest/gtest.h>

namespace zorv::engine {
namespace {

struct RoundCase {
    const char* name;
    int unit;
    int second;
    const char* rule;
    double minutes;
    double expected;
};

TEST(RoundMinutes, RoundsTheMinutesPastTheHour)
{
    // 130 is 10 past the hour, so UP gives 135, Down gives 120 and nearest gives 135. Under
    // Up/Down with 7 and 8 the cases step by 15: 82 is 22 past the hour, 7 into a step, and goes
    // down to 75.
    const RoundCase cases[] = {
        {"up to the next quarter", 15, 0, "UP", 130, 135},
        {"down to the previous quarter", 15, 0, "Down", 130, 120},
        {"nearest: 10 is nearer 15", 15, 0, "", 130, 135},
        {"nearest: 7 is nearer 0", 15, 0, "nearest", 127, 120},
        {"nearest: 8 is nearer 15", 15, 0, "other text", 128, 135},
        {"nearest: a tie goes up", 10, 0, "", 65, 70},
        {"rule words compare without case", 15, 0, "up", 121, 135},
        {"up may reach the next hour", 15, 0, "UP", 172, 180},
        {"up keeps a multiple", 15, 0, "UP", 135, 135},
        {"a changed value drops its fraction", 15, 0, "Down", 130.75, 120},
        {"up/down 7+8: remainder 7 goes down", 7, 8, "Up/Down", 67, 60},
        {"up/down 7+8: remainder 8 goes up", 7, 8, "Up/Down", 68, 75},
        {"up/down 7+8: 22 goes to 15", 7, 8, "Up/Down", 82, 75},
        {"up/down 7+8: 23 goes to 30", 7, 8, "Up/Down", 83, 90},
        {"up/down with second 0 always rounds down", 15, 0, "Up/Down", 74, 60},
    };
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(RoundMinutes(c.unit, c.second, c.rule, Minutes(c.minutes)).count(), c.expected) << c.name;
}

TEST(RoundMinutes, LeavesValuesItCannotRoundAsTheyAre)
{
    // Unit 0, a negative unit, or a unit and second that sum to 0 return the input untouched. So
    // does a value already on the hour, fraction included: 120.4 stays 120.4.
    const RoundCase cases[] = {
        {"unit 0 under UP", 0, 0, "UP", 130.5, 130.5},
        {"unit 0 under Down", 0, 0, "Down", 131, 131},
        {"unit 0 under nearest", 0, 0, "", 131, 131},
        {"unit 0 under up/down returns its input whatever the second value", 0, 10, "Up/Down", 65, 65},
        {"unit and second sum to 0", 5, -5, "Up/Down", 131, 131},
        {"negative unit", -15, 0, "Down", 131, 131},
        {"unit 0 with a second value under a rule that divides by unit", 0, 8, "UP", 131, 131},
        {"whole hours keep their fraction", 15, 0, "UP", 120.4, 120.4},
        {"whole hours under up/down", 7, 8, "Up/Down", 180, 180},
    };
    for (const RoundCase& c : cases)
        EXPECT_DOUBLE_EQ(RoundMinutes(c.unit, c.second, c.rule, Minutes(c.minutes)).count(), c.expected) << c.name;
}

TEST(RoundMinutes, RoundsNegativeValuesOnTheirAbsoluteValue)
{
    // The absolute value is rounded and the sign is put back, so -130 under UP gives -135.
    EXPECT_DOUBLE_EQ(RoundMinutes(15, 0, "UP", Minutes(-130)).count(), -135);
    EXPECT_DOUBLE_EQ(RoundMinutes(15, 0, "Down", Minutes(-130)).count(), -120);
    EXPECT_DOUBLE_EQ(RoundMinutes(15, 0, "", Minutes(-127)).count(), -120);
}

TEST(RoundMinutes, AcceptsTranslatedRuleWords)
{
    // Once a word set is given, only its words match, still without regard to case, and the
    // English UP falls through to nearest.
    const RoundingWords german{"AUF", "Ab", "Auf/Ab"};
    EXPECT_DOUBLE_EQ(RoundMinutes(15, 0, "auf", Minutes(130), german).count(), 135);
    EXPECT_DOUBLE_EQ(RoundMinutes(15, 0, "Ab", Minutes(130), german).count(), 120);
    EXPECT_DOUBLE_EQ(RoundMinutes(15, 0, "UP", Minutes(130), german).count(), 135)
        << "an untranslated word rounds to the nearest";
}

} // namespace
} // namespace zorv::engine
