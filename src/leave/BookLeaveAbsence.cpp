/*
 * Books an approved leave as a new absence row, and removes one, through dmMain's shared qryEmpAbs
 * dataset. The noexcept entry points turn any exception into a failure in the result. book inserts
 * and fills the row, runs the optional mandatory check and CheckAbsenceRecord, and overrides the
 * days. It then commits the row, the career entries and the caller's steps in one SavePlan through
 * runSave. Steps after the commit only add warnings. The guards ClosedOnExit and StagedDropped
 * cancel what was not committed and close the datasets on every exit. remove locates the row by
 * IKEY, deletes it, commits it with the given steps and recomputes the balance.
 */
#include "leave/BookLeaveAbsence.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/StaffMatch.h"
#include "data/TdmGlobal.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "leave/AbsenceCheck.h"
#include "leave/AbsenceCost.h"
#include "leave/LeaveDuration.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"

namespace zorv::leave {

namespace {

using data::Dataset;

constexpr const char* kAbsenceDataset = "qryEmpAbs";
constexpr const char* kBookContext = "BookLeaveAbsence";
constexpr const char* kRemoveContext = "RemoveLeaveAbsence";
constexpr const char* kDaysUnit = "DAYS";
constexpr const char* kTrue = "True";
constexpr const char* kFalse = "False";

/// Drops what is left of a booking and closes the dataset when the scope
/// ends, also when an exception passes.
class ClosedOnExit {
public:
    explicit ClosedOnExit(Dataset& dataset) : dataset_(dataset) {}
    ~ClosedOnExit()
    {
        // cancelUpdates is attempted first so that uncommitted rows are dropped before close.
        try {
            dataset_.cancelUpdates();
        } catch (const std::exception&) {
            // Closing below drops the rows all the same.
        }
        dataset_.close();
    }
    ClosedOnExit(const ClosedOnExit&) = delete;
    ClosedOnExit& operator=(const ClosedOnExit&) = delete;

private:
    Dataset& dataset_;
};

/// Drops and closes the other datasets a booking staged its writes in
/// (career rows) when the scope ends: they are committed or given up by then.
class StagedDropped {
public:
    StagedDropped(const data::SavePlan& plan, const Dataset& absence) : plan_(plan), absence_(absence) {}
    ~StagedDropped()
    {
        // Each temporary guard is destroyed at the end of its statement, so every staged dataset
        // is cancelled and closed at once. The absence dataset is skipped because its own guard in
        // book closes it.
        for (Dataset* staged : plan_.datasets)
            if (staged != &absence_)
                ClosedOnExit closed(*staged);
    }
    StagedDropped(const StagedDropped&) = delete;
    StagedDropped& operator=(const StagedDropped&) = delete;

private:
    // Holds references only: the plan must outlive this guard, as it does in book, where plan is
    // declared first.
    const data::SavePlan& plan_;
    const Dataset& absence_;
};

void openFor(data::TdmMain& dmMain, Dataset& absence, const std::string& staffNo)
{
    // Closing first makes the new EMPNO parameter take effect when the dataset is opened again.
    absence.close();
    absence.setParam("EMPNO", staffNo);
    dmMain.open(absence);
}

/// The leave type of the employee's scheme; empty without one.
std::string schemeLeaveTypeOf(data::TdmMain& dmMain, const std::string& staffNo)
{
    const db::ResultSet master =
        employeeConnection(dmMain).query(data::withStaffMatch("select ISCHEMEID from MASTER where {staff}"), {staffNo});
    // No MASTER row or a null scheme gives an empty type, so setBookedDays writes NHOURS.
    if (master.empty() || master[0][0].isNull())
        return {};
    return GetSchemeLeaveType(dmMain, static_cast<int>(master[0][0].asInt()));
}

void fillRow(Dataset& absence, const LeaveBooking& booking)
{
    absence.setField("STAFFNO", booking.staffNo);
    absence.setField("STARTDATE", booking.start);
    absence.setField("ENDDATE", booking.end);
    absence.setField("DAYSLOST", money(booking.days));
    absence.setField("AABSTYPE", booking.leaveType);
    absence.setField("ACATEGORY", booking.category);
    absence.setField("AREASON", booking.reason);
    absence.setField("MNOTES", booking.notes);
    absence.setField("ISANNUALLEAVE", booking.isAnnualLeave ? kTrue : kFalse);
}

/// The booked days go where the scheme counts them, whatever the check worked out.
void setBookedDays(data::TdmMain& dmMain, Dataset& absence, const LeaveBooking& booking)
{
    // Overwrites whatever CheckAbsenceRecord put in DAYSLOST. For example, days 1.5 under a DAYS
    // scheme sets DAYSLOST and NDAYS to 1.5; with no scheme it sets DAYSLOST and NHOURS to 1.5.
    absence.setField("DAYSLOST", money(booking.days));
    const bool countedInDays = iequals(trim(schemeLeaveTypeOf(dmMain, booking.staffNo)), kDaysUnit);
    const char* column = countedInDays ? "NDAYS" : "NHOURS";
    if (absence.hasField(column))
        absence.setField(column, money(booking.days));
}

/// Runs one step after the commit; a failure becomes a warning.
template <class Step>
void afterCommit(BookingResult& result, const std::string& what, Step&& step) noexcept
{
    // Only std::exception is caught; the message is both logged and returned as a warning.
    try {
        step();
    } catch (const std::exception& e) {
        const std::string text = what + ": " + e.what();
        logError(kBookContext, text);
        result.warnings.push_back(text);
    }
}

void finishBooking(data::TdmMain& dmMain, Dataset& absence, const LeaveBooking& booking,
                   const BookingServices& services, BookingResult& result) noexcept
{
    if (absence.hasField("NABSHOURS")) {
        afterCommit(result, "The absence hours were not stored", [&] {
            // NABSHOURS is stored by a separate update after the commit, matched on both the staff
            // and the new IKEY.
            employeeConnection(dmMain).execute(
                data::withStaffMatch("update ABSENCE set NABSHOURS = ? where {staff} and IKEY = ?"),
                {money(booking.absHours), booking.staffNo, result.absenceKey});
        });
    }
    if (booking.toTimeSystem) {
        afterCommit(result, "The holiday was not passed to the time system", [&] {
            // Thrown inside the step, so a missing module becomes a warning rather than a failure.
            if (!services.dmGlobal)
                throw std::logic_error("no global data module was given");
            services.dmGlobal->QueueHolidayUpdate(booking.staffNo, kTrue, false, absence.fieldText("ACATEGORY"),
                                                  absence.fieldText("AREASON"), kTrue, booking.start, booking.end);
        });
    }
    // The balance is recomputed even when earlier steps warned. Any outcome other than Updated or
    // Unchanged adds a warning, and result.balance keeps the details.
    result.balance = RecalcLeaveBalance(dmMain, booking.staffNo);
    const BalanceOutcome outcome = result.balance.outcome;
    if (outcome != BalanceOutcome::Updated && outcome != BalanceOutcome::Unchanged)
        result.warnings.push_back("The leave balance was not recalculated.");
}

BookingResult book(data::TdmMain& dmMain, const LeaveBooking& booking, const BookingServices& services)
{
    BookingResult result;
    Dataset& absence = dmMain.dataset(kAbsenceDataset);
    // Made before any work, so every return and throw below cancels and closes the absence
    // dataset.
    const ClosedOnExit closed(absence);
    absence.close();
    openFor(dmMain, absence, booking.staffNo);
    absence.insert();
    fillRow(absence, booking);
    // The key is read from the inserted row before the save, so steps can be given it.
    const int key = static_cast<int>(absence.field("IKEY").asInt());

    if (services.missingMandatory) {
        // The message is shown and failure is left empty, as the result's comment says.
        if (const std::optional<std::string> message = services.missingMandatory(absence)) {
            dmMain.ShowMessage(*message);
            return result;
        }
    }
    // A refusal has already shown its own message, so failure stays empty.
    if (CheckAbsenceRecord(dmMain, booking.staffNo) == AbsenceCheckResult::Refused)
        return result;
    setBookedDays(dmMain, absence, booking);

    data::SavePlan plan{{&absence}, {}, {}};
    // Declared after the absence guard, so the career datasets are dropped before the absence
    // dataset closes.
    const StagedDropped staged(plan, absence);
    if (services.careerEntries)
        services.careerEntries(absence, plan);
    // Each step is a copy, so services.steps is left unchanged. Only a text parameter exactly
    // equal to the marker is replaced, by the integer key.
    for (data::TransactionStep step : services.steps) {
        for (db::Value& value : step.params)
            if (value.kind() == db::ValueKind::Text && value.asString() == kBookedAbsenceKey)
                value = db::Value(key);
        plan.steps.push_back(std::move(step));
    }
    try {
        data::runSave(employeeConnection(dmMain), plan, dmMain.wcLogFile);
    } catch (const std::exception& e) {
        // Updates still pending means the commit did not happen, so the error is rethrown and
        // becomes the booking's failure. Otherwise only the audit write failed, and the booking
        // stands.
        if (absence.updatesPending())
            throw;
        // Committed: only the audit file could not be written.
        logError(kBookContext, std::string("The audit line was not written: ") + e.what());
        result.warnings.push_back(std::string("The audit line was not written: ") + e.what());
    }
    result.booked = true;
    result.absenceKey = key;
    finishBooking(dmMain, absence, booking, services, result);
    return result;
}

RemovalResult remove(data::TdmMain& dmMain, const std::string& staffNo, int absenceKey,
                     const std::vector<data::TransactionStep>& steps)
{
    RemovalResult result;
    Dataset& absence = dmMain.dataset(kAbsenceDataset);
    const ClosedOnExit closed(absence);
    openFor(dmMain, absence, staffNo);
    // The dataset is opened for staffNo only, so another employee's IKEY is not found.
    if (!absence.locate({{"IKEY", absenceKey}})) {
        result.failure = "There is no absence " + std::to_string(absenceKey) + " of " + staffNo + ".";
        return result;
    }
    absence.deleteRecord();
    try {
        // The delete and the steps are committed in the same save.
        data::runSave(employeeConnection(dmMain), data::SavePlan{{&absence}, steps, {}}, dmMain.wcLogFile);
    } catch (const std::exception& e) {
        // As in book, pending updates mean the delete did not commit; otherwise only the audit
        // failed, and that is logged but not reported.
        if (absence.updatesPending())
            throw;
        logError(kRemoveContext, std::string("The audit line was not written: ") + e.what());
    }
    result.removed = true;
    result.balance = RecalcLeaveBalance(dmMain, staffNo);
    return result;
}

} // namespace

BookingResult BookLeaveAbsence(data::TdmMain& dmMain, const LeaveBooking& booking,
                               const BookingServices& services) noexcept
{
    try {
        return book(dmMain, booking, services);
    } catch (const data::StepChangedNothing& e) {
        BookingResult result;
        result.failure = e.what();
        result.stepChangedNothing = true;
        return result;
    } catch (const std::exception& e) {
        // Any other exception is logged with the staff number and its text returned as the
        // failure.
        logError(kBookContext, booking.staffNo + ": " + e.what());
        BookingResult result;
        result.failure = e.what();
        return result;
    }
}

RemovalResult RemoveLeaveAbsence(data::TdmMain& dmMain, const std::string& staffNo, int absenceKey) noexcept
{
    // Removes the row with no extra steps.
    return RemoveLeaveAbsence(dmMain, staffNo, absenceKey, {});
}

RemovalResult RemoveLeaveAbsence(data::TdmMain& dmMain, const std::string& staffNo, int absenceKey,
                                 const std::vector<data::TransactionStep>& steps) noexcept
{
    try {
        return remove(dmMain, staffNo, absenceKey, steps);
    } catch (const data::StepChangedNothing& e) {
        RemovalResult result;
        result.failure = e.what();
        result.stepChangedNothing = true;
        return result;
    } catch (const std::exception& e) {
        logError(kRemoveContext, staffNo + ": " + e.what());
        RemovalResult result;
        result.failure = e.what();
        return result;
    }
}

} // namespace zorv::leave
