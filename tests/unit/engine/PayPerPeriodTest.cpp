/*
 * Tests PayPerPeriod, which turns an hourly, daily or annual amount into pay for one of five
 * period names, reading periods per year from PAYPER.INI in the installation's work directory. It
 * also tests payPerPeriod, which takes those counts as a PayPeriodsPerYear argument instead.
 * Before each test the fixture builds a temporary home whose zorvweb.ini names that directory and
 * registers it with setProgramFolder. Bad counts and unknown period names are expected in the
 * error log.
 */
#include "engine/PayPerPeriod.h"

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "common/ProgramFolder.h"

#include <filesystem>
#include <string>

namespace zorv::engine {
namespace {

using test::readText;
using test::TestFolder;
using test::writeText;

/// An installation home whose zorvweb.ini points WorkGlobalSystemDirectory
/// at "work/", where PAYPER.INI is written by each test.
class PayPerPeriodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home_.path() / "work");
        writeText(home_.file("zorvweb.ini"), "[PROGRAM]\nWorkGlobalSystemDirectory=work/\n");
        setProgramFolder(home_.path());
    }

    void writePayPeriods(const std::string& lines) const
    {
        // The tests rely on each write replacing earlier keys, since a dropped key must fall back
        // to its default.
        writeText((home_.path() / "work" / "PAYPER.INI").string(), "[PayPeriods]\n" + lines);
    }

    std::string errorLog() const { return readText(errorIniPath()); }

private:
    TestFolder home_;
};

struct PayCase {
    const char* name;
    const char* basis;
    const char* period;
    double hours;
    double amount;
    double expected;
};

TEST_F(PayPerPeriodTest, EveryBasisAndPeriodWithTheDefaults)
{
    // Traced: hourly pay is hours × rate × weeks per period, so monthly is 39 × 12.34 × 52 / 12 =
    // 2085.46 to the cent. Daily pay counts 5 days a week and 20 a month, whatever the hours.
    // Salary divides the annual amount by 52, 26, 17, 13 or 12, for example 26000 / 17 = 1529.41.
    // The basis compares exactly, so "hourly" falls to annual: 5200 / 52 = 100.
    const PayCase cases[] = {
        {"hourly weekly", "Hourly", "Weekly", 37.5, 10, 375},
        {"hourly two-weekly", "Hourly", "2 Weekly", 37.5, 10, 750},
        {"hourly three-weekly", "Hourly", "3 Weekly", 37.5, 10, 1125},
        {"hourly four-weekly", "Hourly", "4 Weekly", 37.5, 10, 1500},
        {"hourly monthly: 10 x 37.5 x 52 / 12", "Hourly", "Monthly", 37.5, 10, 1625},
        {"hourly monthly rounded to cents", "Hourly", "Monthly", 39, 12.34, 2085.46},
        {"daily weekly", "Daily", "Weekly", 7.5, 120, 600},
        {"daily two-weekly", "Daily", "2 Weekly", 7.5, 120, 1200},
        {"daily three-weekly", "Daily", "3 Weekly", 7.5, 120, 1800},
        {"daily four-weekly", "Daily", "4 Weekly", 7.5, 120, 2400},
        {"daily monthly counts 20 days", "Daily", "Monthly", 7.5, 120, 2400},
        {"salary weekly", "Salary", "Weekly", 37.5, 26000, 500},
        {"salary two-weekly", "Salary", "2 Weekly", 37.5, 26000, 1000},
        {"salary three-weekly", "Salary", "3 Weekly", 37.5, 26000, 1529.41},
        {"salary four-weekly", "Salary", "4 Weekly", 37.5, 26000, 2000},
        {"salary monthly", "Salary", "Monthly", 37.5, 26000, 2166.67},
        {"any other basis is annual", "Shift", "2 Weekly", 37.5, 26000, 1000},
        {"basis compared exactly", "hourly", "Weekly", 37.5, 5200, 100},
    };
    writePayPeriods("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(PayPerPeriod(c.basis, c.period, c.hours, c.amount), c.expected);
    }
}

TEST_F(PayPerPeriodTest, ThePeriodsPerYearComeFromTheFileAtEachCall)
{
    writePayPeriods("2Weekly=27\n");
    // 26000 / 27 = 962.96.
    EXPECT_DOUBLE_EQ(PayPerPeriod("Salary", "2 Weekly", 37.5, 26000), 962.96);
    // This write drops 2Weekly, so it reverts to 26. Weekly=52.5 changes the monthly hourly figure
    // to 40 × 12 × 52.5 / 12 = 2100.
    writePayPeriods("Weekly=52.5\n");
    EXPECT_DOUBLE_EQ(PayPerPeriod("Salary", "2 Weekly", 37.5, 26000), 1000);
    EXPECT_DOUBLE_EQ(PayPerPeriod("Hourly", "Monthly", 40, 12), 2100);
}

TEST_F(PayPerPeriodTest, APeriodCountThatIsNoNumberAboveZeroGivesTheDefaultAndIsLogged)
{
    struct Case {
        const char* value;
        bool logged;
    };
    // Zero, negative and non-numeric counts, including a number followed by text, fall back to 26
    // (1000) and are logged with the key and the quoted value. An empty value also falls back but
    // is not logged.
    const Case cases[] = {{"0", true}, {"x", true}, {"-26", true}, {"26 weeks", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        writePayPeriods(std::string("2Weekly=") + c.value + "\n");
        EXPECT_DOUBLE_EQ(PayPerPeriod("Salary", "2 Weekly", 37.5, 26000), 1000);
        const bool logged = errorLog().find("2Weekly \"" + std::string(c.value) + "\"") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(PayPerPeriodTest, APeriodOutsideTheFiveGivesZeroAndIsLogged)
{
    writePayPeriods("");
    // Period names match exactly, so a lower-case name, the file key spelling "2Weekly" or an
    // empty name each give 0 and a logged message.
    for (const char* period : {"Fortnightly", "weekly", "2Weekly", ""}) {
        SCOPED_TRACE(period);
        EXPECT_DOUBLE_EQ(PayPerPeriod("Hourly", period, 37.5, 10), 0);
        EXPECT_NE(errorLog().find("Pay period \"" + std::string(period) + "\""), std::string::npos);
    }
}

TEST(PayPerPeriodTableTest, NoHoursOrPeriodsGiveZeroNotInfinity)
{
    PayPeriodsPerYear broken;
    broken.weekly = 0;
    // A zero weekly count must give exactly 0 rather than a division by zero, and a zero-hour
    // monthly figure is likewise 0.
    EXPECT_EQ(payPerPeriod("Salary", "Weekly", 37.5, 26000, broken), 0.0);
    EXPECT_EQ(payPerPeriod("Hourly", "Monthly", 0, 10, {}), 0.0);
}

} // namespace
} // namespace zorv::engine
