/*
 * Applies a decision to a holiday request as one save. ApplyHolidayDecision reads the request to
 * learn its staff number and takes that employee's week lock. decideLocked then reads it again,
 * checks its status is still the one shown, and lets planFor choose whether an absence is booked,
 * removed or left alone. A conditional HOLREQ update step is built and run alone or inside the
 * booking or removal, so the request and the absence change together. After a successful save the
 * decision's mail is sent, and mail failures only add warnings.
 */
#include "holidays/HolidayDecision.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "engine/WeekLocks.h"
#include "holidays/HolidayMail.h"
#include "holidays/HolidayStore.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"

namespace zorv::holidays {

namespace {

constexpr const char* kDecisionContext = "ApplyHolidayDecision";

/// How the decision treats the absence the request booked.
enum class AbsenceStep { None, Book, Remove };

// The absence step, and the IHOLIKEY value the update writes.
struct Plan {
    AbsenceStep absence = AbsenceStep::None;
    db::Value holidayKey; ///< IHOLIKEY written
};

// A zero key names no absence. Otherwise the row is looked up, since the key may still name an
// absence that was deleted.
bool absenceExists(db::Connection& employee, const HolidayRequest& r)
{
    if (r.absenceKey == 0)
        return false;
    return !employee.query("select IKEY from ABSENCE where IKEY = ?", {r.absenceKey}).empty();
}

// Approval keeps an existing absence's key, books when a booking is given, and otherwise writes
// key 0.
Plan planFor(const Decision& d, const HolidayRequest& r, bool booked)
{
    switch (d.kind) {
    case DecisionKind::Approved:
        if (booked)
            return {AbsenceStep::None, r.absenceKey};
        if (d.booking)
            return {AbsenceStep::Book, leave::kBookedAbsenceKey};
        return {AbsenceStep::None, 0};
    case DecisionKind::UnderReview:
        // The booked absence stays, and so does the key that names it.
        return {AbsenceStep::None, r.absenceKey};
    case DecisionKind::Denied:
    case DecisionKind::Cancelled: break;
    }
    // Denied and Cancelled remove a booked absence and clear the key to 0.
    return {booked ? AbsenceStep::Remove : AbsenceStep::None, 0};
}

data::TransactionStep requestUpdate(const Decision& d, const HolidayRequest& r, const db::Value& holidayKey)
{
    const char* kind = statusText(d.kind);
    const CommentTexts texts = withDecision(r.texts, kind, d.now, d.userName, d.comment);
    data::TransactionStep step;
    // The update matches the old status too, and coalesce lets a null status match an empty one.
    // If another user changed the status, no row changes, and mustChangeRow turns that into
    // StepChangedNothing.
    step.sql = "update HOLREQ set LCANCEL = ?, IHOLIKEY = ?, DSTATUS = ?, ASTATUS = ?, MNEWREASON = ?, "
               "MSTATUSREASON = ?, MSTATUSHISTORY = ? where IKEY = ? and coalesce(ASTATUS, '') = ?";
    // LCANCEL is stored as the text "True" or "False".
    step.params = {d.kind == DecisionKind::Cancelled ? "True" : "False",
                   holidayKey,
                   d.now,
                   kind,
                   texts.newReason,
                   texts.statusReason,
                   texts.history,
                   r.key,
                   r.status};
    step.auditText = "Holiday request " + std::to_string(r.key) + " " + kind;
    step.staffNo = r.staffNo;
    step.mustChangeRow = true;
    return step;
}

void saveRequestOnly(data::TdmMain& dmMain, const data::TransactionStep& step, const std::string& user,
                     DecisionResult& result)
{
    // Only these two save errors are caught; any other propagates. An unwritten audit still counts
    // as done, with a logged warning.
    try {
        data::runSave(leave::employeeConnection(dmMain), data::SavePlan{{}, {step}, user}, dmMain.wcLogFile);
    } catch (const data::StepChangedNothing&) {
        result.outcome = DecisionOutcome::ChangedByAnotherUser;
        return;
    } catch (const data::AuditNotWritten& e) {
        logError(kDecisionContext, e.what());
        result.warnings.emplace_back(e.what());
    }
    result.outcome = DecisionOutcome::Done;
}

void book(data::TdmMain& dmMain, const Decision& d, const data::TransactionStep& step,
          const leave::BookingServices& services, DecisionResult& result)
{
    // The update is added to a copy of the caller's services, so it commits in the booking's
    // transaction and the caller's steps stay unchanged.
    leave::BookingServices withStep = services;
    withStep.steps.push_back(step);
    const leave::BookingResult booked = leave::BookLeaveAbsence(dmMain, *d.booking, withStep);
    if (!booked.booked) {
        result.outcome = booked.stepChangedNothing ? DecisionOutcome::ChangedByAnotherUser : DecisionOutcome::NotBooked;
        result.failure = booked.failure;
        return;
    }
    result.outcome = DecisionOutcome::Done;
    result.booked = true;
    result.absenceKey = booked.absenceKey;
    // The booking's warnings replace any collected so far.
    result.warnings = booked.warnings;
}

void remove(data::TdmMain& dmMain, const HolidayRequest& r, const data::TransactionStep& step, DecisionResult& result)
{
    const leave::RemovalResult removed = leave::RemoveLeaveAbsence(dmMain, r.staffNo, r.absenceKey, {step});
    if (!removed.removed) {
        result.outcome =
            removed.stepChangedNothing ? DecisionOutcome::ChangedByAnotherUser : DecisionOutcome::NotBooked;
        result.failure = removed.failure;
        return;
    }
    result.outcome = DecisionOutcome::Done;
    result.removed = true;
}

DecisionResult decideLocked(data::TdmMain& dmMain, const Decision& d, const leave::BookingServices& services)
{
    db::Connection& employee = leave::employeeConnection(dmMain);
    DecisionResult result;
    // Read again under the lock, so the status compared is current.
    const std::optional<HolidayRequest> request = readRequest(employee, d.key);
    if (!request)
        return result;
    // Compared trimmed and case ignored, so a copy differing only in spaces or case is not taken
    // as changed.
    if (!iequals(trim(request->status), trim(d.statusShown))) {
        result.outcome = DecisionOutcome::ChangedByAnotherUser;
        return result;
    }
    const bool booked = absenceExists(employee, *request);
    // Checked after the status comparison, so it applies only when the shown status was already
    // Approved.
    if (d.kind == DecisionKind::Approved && iequals(trim(request->status), kApproved) && request->absenceKey != 0) {
        result.outcome = DecisionOutcome::AlreadyApproved;
        return result;
    }
    // Taken before any change, so the mail can show the old values.
    const mail::RowSnapshot before = requestSnapshot(employee, d.key);
    const Plan plan = planFor(d, *request, booked);
    const data::TransactionStep step = requestUpdate(d, *request, plan.holidayKey);
    switch (plan.absence) {
    case AbsenceStep::Book: book(dmMain, d, step, services, result); break;
    case AbsenceStep::Remove: remove(dmMain, *request, step, result); break;
    case AbsenceStep::None:
        saveRequestOnly(dmMain, step, d.userName, result);
        result.absenceKey = static_cast<int>(plan.holidayKey.asInt());
        break;
    }
    // Mail goes out only when the save succeeded.
    if (result.done())
        mailRequest(dmMain, {templateOf(d.kind), d.key, request->staffNo, d.actingStaffNo, statusText(d.kind), &before},
                    result.warnings);
    return result;
}

} // namespace

const char* statusText(DecisionKind kind)
{
    switch (kind) {
    case DecisionKind::Approved: return kApproved;
    case DecisionKind::Denied: return kDenied;
    case DecisionKind::UnderReview: return kUnderReview;
    case DecisionKind::Cancelled: return kCancelled;
    }
    // Reached only for a value outside the enum.
    return kNewRequest;
}

const char* templateOf(DecisionKind kind)
{
    switch (kind) {
    case DecisionKind::Approved: return "HOLIDAYApprove";
    case DecisionKind::Denied: return "HOLIDAYDeny";
    case DecisionKind::UnderReview:
    case DecisionKind::Cancelled: break;
    }
    // Under Review and Cancelled share the change template.
    return "HOLIDAYChange";
}

DecisionResult ApplyHolidayDecision(data::TdmMain& dmMain, const Decision& decision,
                                    const leave::BookingServices& services)
{
    // A missing request gives a default result, whose outcome is NotFound.
    const std::optional<HolidayRequest> request = readRequest(leave::employeeConnection(dmMain), decision.key);
    if (!request)
        return {};
    // The lock lives until decideLocked returns, covering the second read and the save.
    const engine::WeekLock lock(dmMain.employeeAlias(), request->staffNo);
    return decideLocked(dmMain, decision, services);
}

} // namespace zorv::holidays
