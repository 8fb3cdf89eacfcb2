/*
 * Builds a leave allowance request from an employee's master columns and computes the allowance.
 * It reads the scheme, the leave-year start and the service bands in one read-only transaction,
 * then hands them to annualAllowance. Every exception becomes a logged failure text instead of
 * propagating.
 */
#include "leave/CalcLeaveAllowance.h"

#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "leave/LeaveAllowance.h"
#include "leave/LeaveLookups.h"
#include "log/ErrorLog.h"

namespace zorv::leave {

namespace {

constexpr const char* kErrorContext = "CalcLeaveAllowance";

AllowanceResult failed(const std::string& text) noexcept
{
    // An empty exception message still yields a non-empty failure, so recalculated() reports
    // false.
    logError(kErrorContext, text);
    return {0, text.empty() ? std::string("unknown error") : text};
}

double allowanceFor(db::Connection& connection, const AllowanceRequest& request)
{
    // One read-only transaction for the scheme, the leave year and the bands.
    db::Transaction leave(connection, {db::TransactionOptions::Isolation::ReadCommitted, true, 0});
    // A scheme id with no TCMPHSCH row returns 0 with an empty failure, which counts as
    // recalculated.
    const std::optional<LeaveScheme> scheme = ReadLeaveScheme(leave, request.schemeId);
    if (!scheme)
        return 0;
    // Only the start comes from Params; the end is the request's leaveYearEnd.
    const LeaveYear year{GetLeaveYearStart(leave), request.leaveYearEnd};
    const std::vector<AllowanceBand> bands = ReadAllowanceBands(leave, scheme->id);
    const AllowanceSources sources{
        [&] { return GetGradeLeave(leave, request.grade); },
        [&](int years) { return bandAllowance(bands, years, scheme->name); },
    };
    const ServiceFacts service{request.schemeEffectiveDate, request.dateOfJoin, request.dateOfLeaving,
                               request.contractEndDate, request.nwte};
    return annualAllowance(*scheme, year, service, sources);
}

} // namespace

AllowanceResult CalcLeaveAllowance(db::Connection& leave, const AllowanceRequest& request) noexcept
{
    try {
        return {allowanceFor(leave, request), {}};
    } catch (const std::exception& e) {
        return failed(e.what());
    }
}

AllowanceResult CalcLeaveAllowance(data::TdmMain& dmMain, const AllowanceRequest& request) noexcept
{
    try {
        // Failing to obtain the connection is caught here too, not only the calculation.
        return CalcLeaveAllowance(dmMain.connection(LeaveDatabaseName()), request);
    } catch (const std::exception& e) {
        return failed(e.what());
    }
}

AllowanceRequest allowanceRequestOf(const MasterField& field, const Date& leaveYearEnd)
{
    AllowanceRequest request;
    const db::Value scheme = field("ISCHEMEID");
    // A null scheme id becomes 0.
    request.schemeId = scheme.isNull() ? 0 : static_cast<int>(scheme.asInt());
    request.grade = field("AGRADE").asString();
    const db::Value wte = field("NWTE");
    // A null NWTE becomes 0, which annualAllowance then treats as a whole-time equivalent of 1.
    request.nwte = wte.isNull() ? 0 : wte.asDouble();
    request.leaveYearEnd = leaveYearEnd;
    // Null or zero dates become unset. A missing scheme-effective date leaves the service start to
    // come from the date of joining.
    request.schemeEffectiveDate = dateOrUnset(field("DSCHEFFDATE"));
    request.dateOfJoin = dateOrUnset(field("DATEOFJOIN"));
    request.dateOfLeaving = dateOrUnset(field("DATEOFLEAVING"));
    request.contractEndDate = dateOrUnset(field("CONTRACTENDDATE"));
    return request;
}

} // namespace zorv::leave
