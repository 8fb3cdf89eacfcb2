/*
 * Registers the check, stage, after-commit, after-delete and field-change hooks of the employee
 * record datasets with pagekit::RecordRules, and holds the checks they run. A check reads the
 * SaveContext's current row, returns a pass or a numbered refusal, and may write derived fields. A
 * stage hook appends SQL steps to c.plan so that they commit with the record, and after-commit
 * hooks run once it is saved. The new-staff-number lock is taken in the employee check and kept in
 * c.holds until the link is written. registerRecordRules does the registration once per process.
 */
#include "records/RecordChecks.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "leave/AbsenceCheck.h"
#include "leave/LeaveBalance.h"
#include "leave/LeaveOnSave.h"
#include "pagekit/RecordRules.h"
#include "records/PayRules.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace zorv::records {

namespace {

using pagekit::CheckOutcome;
using pagekit::RecordRule;
using pagekit::RecordRules;
using pagekit::SaveContext;

// DAYNAME takes the entry at the index that weekday() returns, so the order here has to follow
// that numbering.
constexpr std::array<const char*, 7> kLongDayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                      "Friday", "Saturday", "Sunday"};

/// A date field that holds a date (not empty, not the stored zero date).
std::optional<DateTime> dateOf(const data::Dataset& record, const char* field)
{
    // A missing field and a null both read as no date, so a check on a dataset that lacks the
    // column passes that column.
    if (!record.hasField(field) || record.field(field).isNull())
        return std::nullopt;
    // A value that cannot be read as a date counts as no date and does not fail the save.
    try {
        const DateTime value = record.field(field).asDateTime();
        // A value on kZeroDate is treated like null.
        return value.date == kZeroDate ? std::nullopt : std::optional<DateTime>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// later is set, and earlier is too and falls after it.
bool endsBeforeStart(const data::Dataset& record, const char* start, const char* end)
{
    const auto from = dateOf(record, start);
    const auto to = dateOf(record, end);
    // With either date absent, the pair passes. Equal dates pass too, since only a strictly
    // earlier end refuses.
    return from && to && *to < *from;
}

// When detail is given, it goes to numberedMessage with the number. checkEmployeeFields uses it to
// add the text of message 530.
CheckOutcome refuse(SaveContext& c, int number, const std::string& detail = {})
{
    return CheckOutcome::refuse(pagekit::numberedMessage(c.main, number, detail));
}

// --- benefits, training, career ----------------------------------------------------------

void setLongDateParts(data::Dataset& record, const char* field)
{
    // Without a DFROM date, nothing is written, and any date parts already in the row stay as they
    // were.
    const auto date = dateOf(record, field);
    if (!date)
        return;
    const std::pair<const char*, db::Value> parts[] = {
        {"SDAY", date->date.day},
        {"DAYNAME", kLongDayNames[static_cast<std::size_t>(date->date.weekday())]},
        {"SMONTH", date->date.month},
        {"SYEAR", date->date.year}};
    // Each part is written only where the dataset has that column.
    for (const auto& [name, value] : parts)
        if (record.hasField(name))
            record.setField(name, value);
}

CheckOutcome checkBenefit(SaveContext& c)
{
    // The date parts are set only after the range passes, so a refused benefit row is left as
    // typed.
    if (endsBeforeStart(c.record, "DFROM", "DTO"))
        return refuse(c, kBenefitEndsFirstMessage);
    setLongDateParts(c.record, "DFROM");
    return CheckOutcome::pass();
}

CheckOutcome checkTraining(SaveContext& c)
{
    return endsBeforeStart(c.record, "DDATE", "EXPIRYDATE") ? refuse(c, kTrainingExpiresFirstMessage)
                                                            : CheckOutcome::pass();
}

CheckOutcome checkCareer(SaveContext& c)
{
    // A blank or spaces-only AEVENT refuses.
    return trim(c.record.fieldText("AEVENT")).empty() ? refuse(c, kNoCareerEventMessage) : CheckOutcome::pass();
}

// --- absences ---------------------------------------------------------------------------

constexpr const char* kLeaveExceeded =
    "The Leave Allowance for Employee : %1 has been exceeded for the current Holiday Year. You may need to adjust this";

// Any result other than Passed refuses the save.
CheckOutcome checkAbsence(SaveContext& c)
{
    // The check shows its own message when it refuses.
    return leave::CheckAbsenceRecord(c.main, c.staffNo) == leave::AbsenceCheckResult::Passed ? CheckOutcome::pass()
                                                                                             : CheckOutcome::refuse({});
}

void recalcBalance(SaveContext& c)
{
    // This runs after a commit and after a delete, so it cannot refuse; it can only add warnings.
    const leave::BalanceResult result = leave::RecalcLeaveBalance(c.main, c.staffNo);
    const bool known =
        result.outcome == leave::BalanceOutcome::Updated || result.outcome == leave::BalanceOutcome::Unchanged;
    // An outcome other than Updated or Unchanged means the balance is unknown and gives the
    // generic warning. Otherwise, a negative remaining balance gives the exceeded text with %1
    // replaced by the staff number.
    if (!known)
        c.warnings.emplace_back("The leave balance was not recalculated.");
    else if (result.balance.remaining < 0)
        c.warnings.push_back(replaceAll(kLeaveExceeded, "%1", c.staffNo));
}

// --- emergency contacts -----------------------------------------------------------------

constexpr const char* kShiftPrioritiesSql = "update Emergenc set ipriority = ipriority + 1 where upper(staffno) = "
                                            "upper(?) and ikey <> ? and ipriority >= ?";

std::string storedText(const mail::RowSnapshot& row, std::string_view field)
{
    // Field names match with case ignored. A field missing from the snapshot reads as empty text.
    for (const auto& [name, value] : row)
        if (iequals(name, field))
            return value;
    return {};
}

/// A new contact, or one whose priority changed, moves the others of the
/// same or a lower priority down by one, in the save's transaction.
void stagePriorityShift(SaveContext& c)
{
    // A contact without a priority moves no one.
    if (c.record.field("IPRIORITY").isNull())
        return;
    const std::string priority = c.record.fieldText("IPRIORITY");
    // The priority is compared as text against the stored row, so on an edit only a changed
    // priority shifts the others.
    if (!c.inserting && priority == storedText(c.before, "IPRIORITY"))
        return;
    // Example: contacts sit at priorities 1, 2 and 3, and this one is saved at 2. The update is
    // limited to the same staff number (case ignored) and to other keys, so it turns 2 and 3 into
    // 3 and 4 and leaves 1. The parameters follow the placeholders: staff number, this row's IKEY,
    // then its new priority.
    c.plan.steps.push_back({kShiftPrioritiesSql,
                            {c.staffNo, c.record.field("IKEY"), c.record.field("IPRIORITY")},
                            "Emergency contacts from priority " + priority + " moved down",
                            c.staffNo});
}

// --- pay history ------------------------------------------------------------------------

constexpr const char* kPayCopyAudit = "Pay fields copied to the employee record";

/// The pay check and calculation; a refused record is left as typed.
CheckOutcome checkPay(SaveContext& c)
{
    // When it passes, CheckPayRecord writes the date parts, LActive and the calculation to the
    // row. The employee copy it also returns is not used here; stagePayCopy builds it again from
    // the row.
    const PayCheck pay = CheckPayRecord(c.record, payDatabases(c.main));
    return pay.refusal ? refuse(c, *pay.refusal) : CheckOutcome::pass();
}

/// The copy of the calculated pay to the employee row commits with the pay
/// record, so the two never disagree after a save.
void stagePayCopy(SaveContext& c)
{
    // The copy is built from the row as checkPay left it. An empty statement adds no step.
    data::BoundSql copy = employeePayCopy(payDatabases(c.main).employee, readPayRecord(c.record));
    if (!copy.empty())
        c.plan.steps.push_back({std::move(copy.sql), std::move(copy.params), kPayCopyAudit, c.staffNo});
}

void payGradeChanged(data::TdmMain& main, data::Dataset& record, const std::string& field)
{
    // Only the grade and scale-point fields trigger the handler, with case ignored. Changes to
    // other fields do nothing.
    if (iequals(field, "AGrade") || iequals(field, "APoint"))
        OnPayGradeChange(record, payDatabases(main));
}

// --- the employee ---------------------------------------------------------------------

constexpr std::array kLeaveColumns = {"DATEOFJOIN",     "DSCHEFFDATE", "LMANHOL",
                                      "LEAVEALLOWANCE", "LEAVETAKEN",  "LEAVEREMAINING"};

/// Held from the check that a new staff number is free in the HR link
/// until the link is written after the commit.
std::mutex& newStaffNoMutex()
{
    // One process-wide lock serialises inserts of new employees between the free-number check and
    // the link write.
    static std::mutex mutex;
    return mutex;
}

bool schemeExists(SaveContext& c)
{
    const db::Value& scheme = c.record.field("ISCHEMEID");
    // A null scheme counts as missing, so a dataset with an ISCHEMEID column refuses until a
    // scheme is chosen.
    if (scheme.isNull())
        return false;
    // The scheme is looked up on the global connection, not on the employee database.
    return !c.main.connection(data::alias::kGlobal)
                .query("select ISCHEMEID from TCMPHSCH where ISCHEMEID = ?", {scheme})
                .empty();
}

CheckOutcome checkEmployeeFields(SaveContext& c)
{
    // The checks run in this order, and the first failure refuses: empty staff number, unknown
    // scheme, leaving before joining, then a staff number changed on edit.
    const std::string staffNo = trim(c.record.fieldText("STAFFNO"));
    if (staffNo.empty())
        return refuse(c, kNoStaffNoMessage);
    if (c.record.hasField("ISCHEMEID") && !schemeExists(c))
        return refuse(c, kNoSchemeMessage, c.main.MessageText(kChooseSchemeMessage));
    if (dateOf(c.record, "DATEOFLEAVING") && endsBeforeStart(c.record, "DATEOFJOIN", "DATEOFLEAVING"))
        return refuse(c, kJoinAfterLeavingMessage);
    // Both sides are trimmed, so spaces added around the number do not count as a change.
    if (!c.inserting && staffNo != trim(storedText(c.before, "STAFFNO")))
        return refuse(c, kStaffNoChangedMessage);
    return CheckOutcome::pass();
}

/// The record holds every column the leave figures are worked out from (a
/// user whose field rights hide some of them edits a record without them).
bool hasLeaveColumns(const data::Dataset& record)
{
    return std::all_of(kLeaveColumns.begin(), kLeaveColumns.end(),
                       [&](const char* column) { return record.hasField(column); });
}

CheckOutcome checkEmployee(SaveContext& c)
{
    if (CheckOutcome fields = checkEmployeeFields(c); !fields.passed)
        return fields;
    // Post name and age are filled only after the field checks pass, and before the
    // duplicate-number check.
    c.main.FillPostName(c.record);
    c.main.FillAge(c.record, c.today);
    const std::string staffNo = trim(c.record.fieldText("STAFFNO"));
    if (c.inserting) {
        // The lock is held through a shared pointer so that it can outlive this function. On a
        // refusal, held goes out of scope here and the lock is released at once.
        auto held = std::make_shared<std::unique_lock<std::mutex>>(newStaffNoMutex());
        if (c.main.HrLinkExists(staffNo))
            return refuse(c, kStaffNoTakenMessage);
        // Once stored in c.holds, the lock stays taken beyond this check, so a second insert of a
        // new employee waits until it is released.
        c.holds.push_back(held);
    }
    if (!hasLeaveColumns(c.record))
        return CheckOutcome::pass(); // the page works the balance out again when it shows the record
    // The stored master row gives the leave recalculation the values saved before. An insert, or
    // an edit with no stored row, passes nullptr instead.
    const db::ResultSet stored =
        c.main.connection(c.main.employeeAlias()).query("select * from MASTER where STAFFNO = ?", {staffNo});
    const leave::LeaveOnSaveResult leave =
        leave::RecalcLeaveOnSave(c.main, c.record, c.inserting || stored.empty() ? nullptr : &stored.first());
    // Leave problems only warn, and the save still passes.
    if (!leave.warning.empty())
        c.warnings.push_back(leave.warning);
    return CheckOutcome::pass();
}

void saveHrLink(SaveContext& c)
{
    // DOB is sent only when it holds a real date. POSTNAME and GENDER go as empty text when the
    // dataset lacks them.
    std::optional<Date> birth;
    if (auto dob = dateOf(c.record, "DOB"))
        birth = dob->date;
    c.main.SaveHrLink({trim(c.record.fieldText("STAFFNO")),
                       c.record.hasField("POSTNAME") ? c.record.fieldText("POSTNAME") : "",
                       c.record.fieldText("FORENAMES"), c.record.fieldText("SURNAME"),
                       c.record.hasField("GENDER") ? c.record.fieldText("GENDER") : "", birth});
}

void registerAll()
{
    // Each dataset name maps to its hooks. qryEmpAbs recalculates the balance both after a save
    // and after a delete.
    RecordRules::add("qryEmpDts", {.check = checkEmployee, .afterCommit = saveHrLink});
    RecordRules::add("qryEmpBnf", {.check = checkBenefit});
    RecordRules::add("qryEmpTrn", {.check = checkTraining});
    RecordRules::add("qryEmpCer", {.check = checkCareer});
    RecordRules::add("qryEmpAbs", {.check = checkAbsence, .afterCommit = recalcBalance, .afterDelete = recalcBalance});
    RecordRules::add("qryEmpEct", {.stage = stagePriorityShift});
    RecordRules::add("qryEmpPay", {.check = checkPay, .stage = stagePayCopy, .fieldChanged = payGradeChanged});
}

} // namespace

void registerRecordRules()
{
    // std::call_once makes concurrent first calls wait until one registration has finished, so the
    // rules are added only once.
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zorv::records
