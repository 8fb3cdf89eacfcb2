/*
 * Turns a rate or an annual amount into pay per pay period. readPayPeriodsPerYear reads PAYPER.INI
 * into PayPeriodsPerYear and falls back to each field's default, logging any bad value.
 * payPerPeriod picks the hourly, daily or annual helper by basis. Each helper matches the period
 * name by exact text, yields nothing for an unknown period, and the result is rounded to cents.
 * PayPerPeriod reads the file at every call and turns a missing result into 0 plus an error-log
 * line.
 */
#include "engine/PayPerPeriod.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/SessionAudit.h"
#include "log/ErrorLog.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace zorv::engine {

namespace {

constexpr const char* kSection = "PayPeriods";
constexpr const char* kLogContext = "PayPerPeriod";
constexpr double kMonthsPerYear = 12;
constexpr double kCentsPerUnit = 100;

/// Working days in a week and in each of the multi-week periods; a month
/// counts as four weeks of days.
constexpr double kDaysPerWeek = 5;
constexpr double kWeeksPerMonthOfDays = 4;

// Accepts only text that from_chars consumes entirely after trimming and that is finite and above
// 0, so "12x", "0" and "-3" give nothing; from_chars also refuses a leading plus sign.
std::optional<double> positiveNumber(std::string_view text)
{
    const std::string_view value = trimView(text);
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    const bool whole = error == std::errc() && end == value.data() + value.size();
    if (!whole || !std::isfinite(number) || number <= 0)
        return std::nullopt;
    return number;
}

double periodsOf(const Ini& ini, const char* key, double def)
{
    const std::string text = ini.readString(kSection, key, "");
    if (trimView(text).empty())
        return def;
    if (const auto number = positiveNumber(text))
        return *number;
    // The default appears in the message truncated to an int, for example 52 for the weekly
    // default.
    logError(kLogContext, ini.path() + " [" + kSection + "] " + key + " \"" + text +
                              "\" is not a number above 0; the default " + std::to_string(static_cast<int>(def)) +
                              " is used");
    return def;
}

/// numerator / denominator, 0 when the denominator is not above 0.
double dividedBy(double numerator, double denominator) { return denominator > 0 ? numerator / denominator : 0; }

/// Weeks in the period, for the periods that are a number of weeks.
std::optional<double> weeksIn(const std::string& period)
{
    // Monthly is not in this table, so hourly and daily pay test for it before calling weeksIn.
    static const std::array<std::pair<const char*, double>, 4> kWeeks{
        {{"Weekly", 1}, {"2 Weekly", 2}, {"3 Weekly", 3}, {"4 Weekly", 4}}};
    for (const auto& [name, weeks] : kWeeks)
        if (period == name)
            return weeks;
    return std::nullopt;
}

std::optional<double> annualPeriods(const std::string& period, const PayPeriodsPerYear& perYear)
{
    if (period == "Weekly")
        return perYear.weekly;
    if (period == "2 Weekly")
        return perYear.twoWeekly;
    if (period == "3 Weekly")
        return perYear.threeWeekly;
    if (period == "4 Weekly")
        return perYear.fourWeekly;
    if (period == "Monthly")
        return kMonthsPerYear;
    return std::nullopt;
}

std::optional<double> hourlyPay(const std::string& period, double hours, double rate, const PayPeriodsPerYear& perYear)
{
    // A month is a twelfth of a year of weeks. For example, rate 10, hours 40 and 52 weekly
    // periods give 10*40*52/12 = 1733.33 after rounding.
    if (period == "Monthly")
        return dividedBy(rate * hours * perYear.weekly, kMonthsPerYear);
    // For example, 2 Weekly with rate 10 and hours 40 gives 10*40*2 = 800.
    if (const auto weeks = weeksIn(period))
        return rate * hours * *weeks;
    return std::nullopt;
}

std::optional<double> dailyPay(const std::string& period, double rate)
{
    // Monthly counts 5*4 = 20 days, so a daily rate of 100 gives 2000; unlike the hourly path, it
    // ignores the weekly periods per year.
    if (period == "Monthly")
        return rate * kDaysPerWeek * kWeeksPerMonthOfDays;
    if (const auto weeks = weeksIn(period))
        return rate * kDaysPerWeek * *weeks;
    return std::nullopt;
}

std::optional<double> annualPay(const std::string& period, double annual, const PayPeriodsPerYear& perYear)
{
    // For example, an annual 26000 over 2 Weekly with the default 26 periods gives 1000. Monthly
    // always divides by 12 whatever the file says.
    if (const auto periods = annualPeriods(period, perYear))
        return dividedBy(annual, *periods);
    return std::nullopt;
}

} // namespace

std::string payPeriodsIniPath()
{
    // lexically_normal tidies dot segments and repeated separators of the folder setting without
    // touching the filesystem.
    return (std::filesystem::path(data::workGlobalFolder()) / "PAYPER.INI").lexically_normal().string();
}

PayPeriodsPerYear readPayPeriodsPerYear()
{
    const Ini ini(payPeriodsIniPath());
    PayPeriodsPerYear p;
    // Each field's own initializer is passed as the fallback, so a missing or bad key keeps the
    // struct's default.
    p.weekly = periodsOf(ini, "Weekly", p.weekly);
    p.twoWeekly = periodsOf(ini, "2Weekly", p.twoWeekly);
    p.threeWeekly = periodsOf(ini, "3Weekly", p.threeWeekly);
    p.fourWeekly = periodsOf(ini, "4Weekly", p.fourWeekly);
    return p;
}

// std::round takes halves away from zero; for example, 1733.3333 becomes 1733.33.
double roundToCents(double amount) { return std::round(amount * kCentsPerUnit) / kCentsPerUnit; }

std::optional<double> payPerPeriod(const std::string& basis, const std::string& period, double hours, double amount,
                                   const PayPeriodsPerYear& perYear)
{
    std::optional<double> pay;
    // Any basis other than Hourly or Daily, misspelt or empty text included, is treated as an
    // annual amount.
    if (basis == "Hourly")
        pay = hourlyPay(period, hours, amount, perYear);
    else if (basis == "Daily")
        pay = dailyPay(period, amount);
    else
        pay = annualPay(period, amount, perYear);
    if (!pay)
        return std::nullopt;
    return roundToCents(*pay);
}

double PayPerPeriod(const std::string& basis, const std::string& period, double hours, double amount)
{
    // The file is read afresh on every call, so a changed PAYPER.INI applies to the next call.
    if (const auto pay = payPerPeriod(basis, period, hours, amount, readPayPeriodsPerYear()))
        return *pay;
    // Every basis reaches some helper, so only the period can make payPerPeriod give nothing, and
    // the message names the period.
    logError(kLogContext, "Pay period \"" + period +
                              "\" is not one of Weekly, 2 Weekly, 3 Weekly, 4 Weekly, Monthly; " +
                              "the pay per period of basis \"" + basis + "\" is 0");
    return 0;
}

} // namespace zorv::engine
