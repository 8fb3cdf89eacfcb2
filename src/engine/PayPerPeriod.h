#pragma once

#include <optional>
#include <string>

namespace zorv::engine {

/// Pay periods per year of the multi-week pay periods, PAYPER.INI [PayPeriods]
/// Weekly, 2Weekly, 3Weekly and 4Weekly. Every value is above 0.
struct PayPeriodsPerYear {
    double weekly = 52;
    double twoWeekly = 26;
    double threeWeekly = 17;
    double fourWeekly = 13;
};

/// PAYPER.INI in the folder of zorvweb.ini [PROGRAM] WorkGlobalSystemDirectory.
std::string payPeriodsIniPath();

/// The periods per year of PAYPER.INI, read now. A missing or empty key gives
/// its default; a value that is not a decimal number above 0 gives the default
/// and an error-log line naming the key and the value.
PayPeriodsPerYear readPayPeriodsPerYear();

/// An amount of money rounded to whole cents (half away from zero).
double roundToCents(double amount);

/// The amount paid per pay period, rounded to cents. basis: "Hourly" (amount
/// is the hourly rate and hours the weekly hours), "Daily" (amount is the
/// daily rate), any other text (amount is an annual amount). period: "Weekly",
/// "2 Weekly", "3 Weekly", "4 Weekly" or "Monthly"; texts are compared
/// exactly. Nothing for any other period.
std::optional<double> payPerPeriod(const std::string& basis, const std::string& period, double hours, double amount,
                                   const PayPeriodsPerYear& perYear);

/// The same with PAYPER.INI read at this call; a period outside the five
/// gives 0 and an error-log line naming it. The program folder must be set.
double PayPerPeriod(const std::string& basis, const std::string& period, double hours, double amount);

} // namespace zorv::engine
