#pragma once

#include "common/DateTime.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class TdmMain;
struct BoundSql;
} // namespace zorv::data

namespace zorv::holidays {

/// The lengths of the absences of a listed page, counted as LeaveDuration
/// counts them, from one read of the listed employees' master rows, the
/// schemes, the company's weekly hours and the exception dates of the
/// period: a list page costs four queries, not two per row.
class ListDurations {
public:
    /// Reads for the employees whose staff numbers the statement employees
    /// selects, and the exception dates from first to last.
    static ListDurations read(data::TdmMain& dmMain, const data::BoundSql& employees, const Date& first,
                              const Date& last);

    /// The leave unit of the employee's scheme ("Days", "Hours"); empty
    /// without one.
    std::string unitOf(const std::string& staffNo) const;
    /// The length from start to end in unit, as LeaveDuration gives it.
    double duration(const std::string& staffNo, const std::string& unit, const Date& start, const Date& end) const;

private:
    struct Employee {
        std::optional<int> schemeId;
        double contractualHours = 0;
        std::string location; ///< upper case
    };
    struct Scheme {
        std::string unit;
        bool includeWeekends = false;
        bool includeExceptions = false;
    };
    struct Exception {
        DateTime at;
        std::string location; ///< upper case; empty for every location
    };
    const Employee* employee(const std::string& staffNo) const;
    const Scheme* scheme(const Employee* e) const;
    std::vector<Date> exceptionsFor(const Employee* e, const Date& start, const Date& end) const;

    std::map<std::string, Employee> employees_; ///< by upper-cased staff number
    std::map<int, Scheme> schemes_;
    std::vector<Exception> exceptions_;
    double companyHours_ = 0;
    bool perLocation_ = false;
};

} // namespace zorv::holidays
