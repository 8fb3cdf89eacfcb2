/*
 * Checks three pay rules. calculatePay derives the hourly rate, per-period pay and the two
 * overtime rates from basis, period, contractual hours and nPay. payRecordRefusal picks which
 * refusal code, if any, a record gets. applyPayScale fills a record from a scale entry and
 * recalculates. The fixture builds a program folder whose zorvweb.ini points at a work folder
 * holding PAYPER.INI, which gives the periods per year.
 */
#include "records/PayRules.h"

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "common/ProgramFolder.h"

#include <filesystem>

namespace zorv::records {
namespace {

using test::TestFolder;
using test::writeText;

/// A program folder whose PAYPER.INI holds the default periods per year.
class PayRulesTest : public ::testing::Test {
protected:
    // WorkGlobalSystemDirectory points at work/ so that PAYPER.INI is found there, and the program
    // folder is set only after both files exist.
    void SetUp() override
    {
        std::filesystem::create_directories(home_.path() / "work");
        writeText(home_.file("zorvweb.ini"), "[PROGRAM]\nWorkGlobalSystemDirectory=work/\n");
        writeText(home_.file("work/PAYPER.INI"), "[PayPeriods]\nWeekly=52\n2Weekly=26\n3Weekly=17\n4Weekly=13\n");
        setProgramFolder(home_.path());
    }

private:
    TestFolder home_;
};

// Builds a record from the four inputs calculatePay uses; every other field keeps its default.
PayRecord payOf(const std::string& basis, const std::string& period, double hours, double nPay)
{
    PayRecord pay;
    pay.payBasis = basis;
    pay.payPeriod = period;
    pay.contractualHours = hours;
    pay.nPay = nPay;
    return pay;
}

TEST_F(PayRulesTest, ThePayCalculationByBasis)
{
    struct Case {
        const char* name;
        PayRecord pay;
        double hourlyRate, monthlyPay, timeHalf, doubleTime;
    };
    // Salary of 26000 over 52 weeks of 37.5 hours is 13.33 an hour. That gives 26000/12 = 2166.67
    // a month, 20.00 at time and a half and 26.66 at double time. Over 2 Weekly, 26000/26 = 1000.
    // Hourly 12.5 for 37.5 hours is 468.75 a week, and daily 160 over 7.5 hours is 21.33. Overtime
    // uses the two-decimal hourly rate, and an unknown period leaves the pay at 0 but still sets
    // the rates.
    const Case cases[] = {
        {"salary: hourly rate over the weeks of a year", payOf("Salary", "Monthly", 37.5, 26000), 13.33, 2166.67, 20.00,
         26.66},
        {"salary without hours has no hourly rate", payOf("Salary", "2 Weekly", 0, 26000), 0, 1000, 0, 0},
        {"hourly: the rate is the pay", payOf("Hourly", "Weekly", 37.5, 12.5), 12.5, 468.75, 18.75, 25},
        {"hourly monthly", payOf("Hourly", "Monthly", 37.5, 10), 10, 1625, 15, 20},
        {"shift: the pay is the amount", payOf("Shift", "Monthly", 7.5, 150), 20, 150, 30, 40},
        {"shift without hours", payOf("Shift", "Monthly", 0, 150), 0, 150, 0, 0},
        {"daily: rate over the hours of a day", payOf("Daily", "Monthly", 7.5, 160), 21.33, 3200, 32, 42.66},
        {"another basis pays nothing", payOf("Annual", "Monthly", 37.5, 26000), 0, 0, 0, 0},
        {"basis compared exactly", payOf("salary", "Monthly", 37.5, 26000), 0, 0, 0, 0},
        {"a period outside the five pays 0", payOf("Hourly", "Fortnightly", 37.5, 10), 10, 0, 15, 20},
    };
    // Each case is copied, so calculatePay works on a fresh record.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        calculatePay(c.pay);
        EXPECT_DOUBLE_EQ(c.pay.hourlyRate, c.hourlyRate);
        EXPECT_DOUBLE_EQ(c.pay.monthlyPay, c.monthlyPay);
        EXPECT_DOUBLE_EQ(c.pay.timeHalf, c.timeHalf);
        EXPECT_DOUBLE_EQ(c.pay.doubleTime, c.doubleTime);
    }
}

TEST(PayCheckTest, RefusesAnEndBeforeTheStartThenAMissingPeriod)
{
    struct Case {
        const char* name;
        std::optional<Date> from, to;
        const char* period;
        std::optional<int> refusal;
    };
    const Date may1{2025, 5, 1};
    const Date apr30{2025, 4, 30};
    // The end-before-start check comes first, so a record with both faults gets
    // kPayEndsBeforeStart. A blank period counts as missing, and an end date with no start is not
    // refused.
    const Case cases[] = {
        {"passes", may1, std::nullopt, "Monthly", std::nullopt},
        {"ends the day it starts", may1, may1, "Monthly", std::nullopt},
        {"ends before it starts", may1, apr30, "Monthly", kPayEndsBeforeStart},
        {"818 before 510", may1, apr30, "", kPayEndsBeforeStart},
        {"no period", may1, std::nullopt, "", kPayPeriodMissing},
        {"blank period", may1, std::nullopt, "  ", kPayPeriodMissing},
        {"an end without a start", std::nullopt, apr30, "Weekly", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayRecord pay;
        pay.fromDate = c.from;
        pay.toDate = c.to;
        pay.payPeriod = c.period;
        EXPECT_EQ(payRecordRefusal(pay), c.refusal);
    }
}

TEST_F(PayRulesTest, TheGradeAndPointFillPayCurrencyAndHours)
{
    // A default record becomes a monthly salary with no overtime. 31200 a year is 2600 a month,
    // and 31200 / 52 / 40 = 15 an hour.
    const PayScaleEntry scale{31200, "EUR", 40};

    PayRecord salary;
    applyPayScale(salary, scale);
    EXPECT_EQ(salary.payBasis, "Salary");
    EXPECT_EQ(salary.payPeriod, "Monthly");
    EXPECT_EQ(salary.allowOvertime, "No");
    EXPECT_EQ(salary.currency, "EUR");
    EXPECT_DOUBLE_EQ(salary.nPay, 31200);
    EXPECT_DOUBLE_EQ(salary.contractualHours, 40);
    EXPECT_DOUBLE_EQ(salary.monthlyPay, 2600);
    EXPECT_DOUBLE_EQ(salary.hourlyRate, 15);

    // A record that already has a basis keeps its period and overtime choice. For Daily, the
    // scale's 37.5 weekly hours become 7.5 a day, and 160 a day over five days is 800.
    PayRecord daily = payOf("Daily", "Weekly", 0, 0);
    daily.allowOvertime = "Yes";
    applyPayScale(daily, PayScaleEntry{160, "GBP", 37.5});
    EXPECT_EQ(daily.payPeriod, "Weekly");
    EXPECT_EQ(daily.allowOvertime, "Yes");
    EXPECT_DOUBLE_EQ(daily.contractualHours, 7.5) << "a fifth of the weekly hours";
    EXPECT_DOUBLE_EQ(daily.monthlyPay, 800);
    EXPECT_DOUBLE_EQ(daily.hourlyRate, 21.33);
}

TEST_F(PayRulesTest, WithoutAScaleEntryOnlyThePayIsCalculated)
{
    PayRecord pay = payOf("Hourly", "Weekly", 20, 11);
    pay.currency = "EUR";
    // With no scale entry the fields stay as given and only the pay is recalculated: 20 hours at
    // 11 is 220.
    applyPayScale(pay, std::nullopt);
    EXPECT_DOUBLE_EQ(pay.nPay, 11);
    EXPECT_DOUBLE_EQ(pay.contractualHours, 20);
    EXPECT_EQ(pay.currency, "EUR");
    EXPECT_DOUBLE_EQ(pay.monthlyPay, 220);
}

} // namespace
} // namespace zorv::records
