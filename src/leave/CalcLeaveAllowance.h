#pragma once

#include "common/DateTime.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::db {
class Connection;
class Value;
} // namespace zorv::db

namespace zorv::data {
class TdmMain;
}

namespace zorv::leave {

/// What the allowance is computed from: the employee record's scheme, grade,
/// whole-time equivalent and dates, and the leave year's end from Params.
struct AllowanceRequest {
    int schemeId = 0;
    std::string grade;
    double nwte = 1; ///< 0 counts as 1
    Date leaveYearEnd;
    std::optional<Date> schemeEffectiveDate;
    std::optional<Date> dateOfJoin;
    std::optional<Date> dateOfLeaving;
    std::optional<Date> contractEndDate;
};

/// The outcome of CalcLeaveAllowance: days when recalculated; otherwise the
/// reason, and the stored allowance is to be kept.
struct AllowanceResult {
    double days = 0;
    std::string failure;

    bool recalculated() const { return failure.empty(); }
};

/// What the record page shows after the save when the allowance was kept.
inline constexpr std::string_view kAllowanceNotRecalculated = "Leave allowance not recalculated: ";

/// The employee's annual leave allowance for the current leave year, read
/// through leave (the connection to LeaveDatabaseName of the caller's
/// request). A scheme id without a scheme row gives 0 days, recalculated.
/// Any other failure (unknown grade, a missing or ambiguous band, an
/// incomplete leave year, a database error) is written to the error log and
/// returned as the failure text; never throws.
AllowanceResult CalcLeaveAllowance(db::Connection& leave, const AllowanceRequest& request) noexcept;
/// The same on the request's connection to LeaveDatabaseName().
AllowanceResult CalcLeaveAllowance(data::TdmMain& dmMain, const AllowanceRequest& request) noexcept;

/// The value of a master column by name; a null value when the row lacks it.
using MasterField = std::function<db::Value(std::string_view column)>;

/// The request for the employee whose master columns field reads (ISchemeID,
/// AGrade, NWTE, DSchEffDate, DateOfJoin, DateofLeaving, ContractEndDate).
AllowanceRequest allowanceRequestOf(const MasterField& field, const Date& leaveYearEnd);

} // namespace zorv::leave
