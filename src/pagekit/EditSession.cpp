/*
 * Runs the edit cycle of one page dataset. beginAdd and beginEdit record the dataset name and the
 * row before editing; beginEdit also takes the lock. save then runs runChecks, stageWrites,
 * commitSave and afterSave in that order. remove locks, deletes in one transaction and runs the
 * rules' after-delete steps. The lock is dropped either by a release step inside the save or
 * delete transaction or by releaseLock, and finish returns the session to browsing.
 */
#include "pagekit/EditSession.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/RecordLocks.h"
#include "data/RowRules.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "log/ErrorLog.h"
#include "pagekit/CareerTriggers.h"
#include "pagekit/MandatoryFields.h"
#include "pagekit/RecordNotifications.h"
#include "session/ActionRights.h"

namespace zorv::pagekit {

namespace {

/// Firebird's status code of a value longer than its column.
constexpr long kStringTruncation = 335544914L;
constexpr const char* kChangedElsewhere = "was changed or deleted by another user";
// Matching id, record and user together deletes only the lock row this session took.
constexpr const char* kReleaseLockSql = "delete from TLock where ALockID = ? and ALockRecord = ? and ALockUser = ?";

std::string lockValue(std::string_view text) { return data::firstCharacters(text, data::kLockValueLength); }

/// The reason a user can act on, when there is one.
std::string shortReason(const std::exception& error)
{
    // Only a lock conflict or a value that is too long gets a text. Any other database error gives
    // an empty reason, which failureText turns into an error-log reference.
    if (const auto* db = dynamic_cast<const db::DatabaseError*>(&error)) {
        if (db->isLockConflict())
            return "The record is being changed by another user at the moment; please try again.";
        if (db->hasGdsCode(kStringTruncation))
            return "A value is too long for its field.";
        return {};
    }
    // Other errors are recognised only by their text containing kChangedElsewhere.
    if (std::string_view(error.what()).find(kChangedElsewhere) != std::string_view::npos)
        return "The record was changed or deleted by another user; cancel and edit it again.";
    return {};
}

bool isZeroDate(const db::Value& value)
{
    try {
        // A null value is not a zero date, and a value that cannot be read as a date-time counts
        // as not zero instead of stopping the save.
        return !value.isNull() && value.asDateTime().date == kZeroDate;
    } catch (const std::exception&) {
        return false;
    }
}

/// Stored dates of 0 (30/12/1899) become empty, as the tables expect.
void clearZeroDates(data::Dataset& record)
{
    const db::Columns& columns = record.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Only the date part is compared, so a date-time on the zero day is emptied whatever its
        // time.
        const bool isDate = columns[i].type == db::ColumnType::Date || columns[i].type == db::ColumnType::DateTime;
        if (isDate && isZeroDate(record.field(i)))
            record.setField(columns[i].name, db::Value());
    }
}

/// Drops the writes staged beside the record (career rows, copies to other rows).
void dropStaged(const data::SavePlan& plan, const data::Dataset& record) noexcept
{
    for (data::Dataset* d : plan.datasets) {
        // The record itself is skipped; the callers restore it with edit() or cancelUpdates.
        if (d == &record)
            continue;
        try {
            d->cancelUpdates();
        } catch (const std::exception& e) {
            logError("Error-Save", e.what());
        }
    }
}

std::string auditWarning(const std::exception& error)
{
    return "The change was saved, but its audit line was not written (error " +
           logErrorForUser("Error-Audit", error.what()) + ").";
}

template <class Step>
void collectWarning(std::vector<std::string>& warnings, const char* what, Step&& step) noexcept
{
    try {
        // An after-commit step that throws becomes a warning carrying its log reference, so it
        // cannot undo a save or delete that was already done.
        step();
    } catch (const std::exception& e) {
        warnings.push_back(std::string(what) + " (error " + logErrorForUser("Error-AfterSave", e.what()) + ").");
    }
}

} // namespace

EditSession::EditSession(Services services) : services_(std::move(services)) {}

// A step is accepted only for the dataset this session began adding to or editing. While browsing,
// dataset_ is empty and editing() is false.
bool EditSession::isTarget(const EditTarget& target) const { return editing() && target.record.name() == dataset_; }

EditResult EditSession::beginAdd(const EditTarget& target)
{
    // Refused while a record is already being added or edited, or when the dataset is not open.
    if (editing() || !target.record.active())
        return EditResult::refused(session::kNoRightsMessage);
    target.record.append();
    state_ = EditState::Adding;
    dataset_ = target.record.name();
    before_.clear();
    return EditResult::done();
}

EditResult EditSession::beginEdit(const EditTarget& target)
{
    if (editing() || !target.record.active() || target.record.isEmpty())
        return EditResult::refused(session::kNoRightsMessage);
    // The lock comes first. When it is refused or fails, the record stays out of edit state and
    // the session stays browsing.
    EditResult locked = takeLock(target);
    if (!locked.isDone())
        return locked;
    // The snapshot is taken before edit(), so it holds the stored values that the career entries
    // and mails of the save compare with.
    before_ = mail::snapshotRow(target.record);
    target.record.edit();
    state_ = EditState::Editing;
    dataset_ = target.record.name();
    return EditResult::done();
}

EditResult EditSession::takeLock(const EditTarget& target)
{
    const std::string user = services_.userName();
    try {
        data::RecordLocks locks(main().connection(main().employeeAlias()));
        // Another user's lock is looked for under lockCheckId, but this session's own lock is
        // taken under lockId. A holder found refuses the step with text kLockedByMessage followed
        // by that holder.
        if (const std::optional<std::string> holder = locks.holder(target.staffNo, target.lockCheckId))
            return EditResult::refused(main().MessageText(kLockedByMessage) + " " + *holder);
        if (!locks.lock(target.lockId, target.staffNo, user))
            return EditResult::refused(numberedMessage(main(), kLockFailedMessage) + " " + user);
    } catch (const std::exception& e) {
        return EditResult::failed(failureText(kLockFailedMessage, e));
    }
    // lock_ is set only once the lock row exists, which is the row the later release steps delete.
    lock_ = HeldLock{lockValue(target.lockId), lockValue(target.staffNo), lockValue(user)};
    return EditResult::done();
}

data::TransactionStep EditSession::releaseStep() const
{
    // Expects lock_ to be set: each caller either checks it or has just taken the lock.
    return {kReleaseLockSql, {lock_->lockId, lock_->record, lock_->user}, {}, {}};
}

void EditSession::releaseLock() noexcept
{
    if (!lock_)
        return;
    try {
        const data::TransactionStep step = releaseStep();
        // Runs outside any transaction plan. A failure is only logged, and the session forgets the
        // lock all the same.
        main().connection(main().employeeAlias()).execute(step.sql, step.params);
    } catch (const std::exception& e) {
        logError("Error-RecordLock", e.what());
    }
    lock_.reset();
}

EditResult EditSession::cancel(const EditTarget& target)
{
    if (!isTarget(target))
        return EditResult::refused(session::kNoRightsMessage);
    // cancel leaves the edit or insert state and cancelUpdates drops cached updates, both before
    // the lock is released.
    target.record.cancel();
    target.record.cancelUpdates();
    releaseLock();
    finish();
    return EditResult::done();
}

void EditSession::finish() noexcept
{
    state_ = EditState::Browsing;
    dataset_.clear();
    before_.clear();
    // Only forgets the lock; callers release it first or rely on the release step in their own
    // transaction.
    lock_.reset();
}

std::string EditSession::failureText(int number, const std::exception& error)
{
    // With a short reason the error is only logged; without one, the user gets the log reference
    // instead. Example: a save lost to a lock conflict shows the kSaveFailedMessage text followed
    // by the "being changed by another user" sentence.
    std::string reason = shortReason(error);
    if (reason.empty())
        reason = "The details are in the error log, reference " + logErrorForUser("Error-Save", error.what()) + ".";
    else
        logError("Error-Save", error.what());
    try {
        return numberedMessage(main(), number, reason);
    } catch (const std::exception&) {
        return reason;
    }
}

// --- save ------------------------------------------------------------------------------

EditResult EditSession::save(const EditTarget& target, const StoreValues& store)
{
    if (!isTarget(target))
        return EditResult::refused(session::kNoRightsMessage);
    data::Dataset& record = target.record;
    if (record.state() == data::DatasetState::Browse)
        record.edit(); // back from a save that failed after its post
    data::SavePlan plan{{&record}, {}, services_.userName()};
    SaveContext context{.main = main(),
                        .record = record,
                        .employee = target.employee,
                        .staffNo = target.staffNo,
                        .staffNoField = target.staffNoField,
                        .inserting = state_ == EditState::Adding,
                        .before = before_,
                        .userName = plan.user,
                        .today = services_.today(),
                        .plan = plan,
                        .warnings = {},
                        .holds = {}};
    // Rules are looked up by the dataset name kept when the add or edit began.
    const std::vector<RecordRule> rules = RecordRules::of(dataset_);
    // A refusal or a failure here leaves the record in edit or insert state, with the typed values
    // and the lock held, so the user can correct the values and save again.
    if (std::optional<EditResult> refusal = runChecks(context, store, rules))
        return *refusal;
    try {
        stageWrites(context, rules);
    } catch (const std::exception& e) {
        // stageWrites may throw after rules have staged writes beside the record, so those writes
        // are dropped.
        dropStaged(plan, record);
        return EditResult::failed(failureText(kSaveFailedMessage, e));
    }
    EditResult result = commitSave(context);
    if (!result.isDone())
        return result;
    return afterSave(context, rules);
}

std::optional<EditResult> EditSession::runChecks(SaveContext& context, const StoreValues& store,
                                                 const std::vector<RecordRule>& rules)
{
    try {
        // std::invalid_argument carries a text meant for the user and becomes a refusal; any other
        // exception is a failure with a logged reason.
        store(context.record);
    } catch (const std::invalid_argument& e) {
        return EditResult::refused(e.what());
    } catch (const std::exception& e) {
        return EditResult::failed(failureText(kSaveFailedMessage, e));
    }
    // Read after store, so a staff number typed on a record being added names its employee; for
    // example " 0042 " becomes "0042".
    if (!context.staffNoField.empty() && context.record.hasField(context.staffNoField))
        context.staffNo = trim(context.record.fieldText(context.staffNoField));
    try {
        // Mandatory fields are checked before the rules. The first rule that fails refuses the
        // save, and later rules are not run.
        if (std::optional<std::string> missing = missingMandatory(main(), context.record, services_.language()))
            return EditResult::refused(*missing);
        for (const RecordRule& rule : rules) {
            if (!rule.check)
                continue;
            CheckOutcome outcome = rule.check(context);
            if (!outcome.passed)
                return EditResult::refused(std::move(outcome.message));
        }
    } catch (const std::exception& e) {
        return EditResult::failed(failureText(kSaveFailedMessage, e));
    }
    return std::nullopt;
}

void EditSession::stageWrites(SaveContext& context, const std::vector<RecordRule>& rules)
{
    // Career entries are staged against the row before the edit (empty for an add), with the
    // deleting flag false.
    const CareerRecord career{context.record, before_, context.inserting, context.staffNo, {}, context.today, {}};
    stageCareerEntries(main(), career, false, context.plan);
    for (const RecordRule& rule : rules)
        if (rule.stage)
            rule.stage(context);
    // The release goes into the plan, so the lock drops in the same transaction as the save and
    // only if that transaction commits.
    if (lock_)
        context.plan.steps.push_back(releaseStep());
    // Zero dates are cleared while the record can still be changed, just before post.
    clearZeroDates(context.record);
    context.record.post();
}

EditResult EditSession::commitSave(SaveContext& context)
{
    data::Dataset& record = context.record;
    try {
        data::runSave(main().connection(main().employeeAlias()), context.plan, main().wcLogFile);
    } catch (const data::AuditNotWritten& e) {
        context.warnings.push_back(auditWarning(e));
        return EditResult::done();
    } catch (const std::exception& e) {
        dropStaged(context.plan, record);
        // The lock stays held, because the release step was part of the failed transaction.
        record.edit();
        return EditResult::failed(failureText(kSaveFailedMessage, e));
    }
    return EditResult::done();
}

EditResult EditSession::afterSave(SaveContext& context, const std::vector<RecordRule>& rules)
{
    lock_.reset(); // released by the save's transaction
    EditResult result;
    result.warnings = std::move(context.warnings);
    // Cleared after the move, so the vector then holds only the warnings the after-commit rules
    // add.
    context.warnings.clear();
    const bool employeeScreen = context.employee == &context.record;
    auto mails = notifySaved(main(), context.record, context.employee, before_, context.inserting, employeeScreen);
    result.warnings.insert(result.warnings.end(), mails.begin(), mails.end());
    for (const RecordRule& rule : rules)
        if (rule.afterCommit)
            collectWarning(result.warnings, "A step after the save failed", [&] { rule.afterCommit(context); });
    // Warnings end up in this order: audit, mails, failed after-commit steps, then the rules' own
    // warnings.
    result.warnings.insert(result.warnings.end(), context.warnings.begin(), context.warnings.end());
    finish();
    return result;
}

// --- delete ----------------------------------------------------------------------------

EditResult EditSession::remove(const EditTarget& target)
{
    if (editing() || !target.record.active() || target.record.isEmpty())
        return EditResult::refused(session::kNoRightsMessage);
    EditResult locked = takeLock(target);
    if (!locked.isDone())
        return locked;
    // Taken before the delete because the row is gone afterwards; the mails, career entries and
    // rules use it as the row before.
    const mail::RowSnapshot deleted = mail::snapshotRow(target.record);
    EditResult result = commitDelete(target, deleted);
    if (!result.isDone())
        return result;
    result.warnings = notifyDeleted(main(), target.record.name(), target.employee, deleted);
    data::SavePlan none;
    SaveContext context{.main = main(),
                        .record = target.record,
                        .employee = target.employee,
                        .staffNo = target.staffNo,
                        .staffNoField = target.staffNoField,
                        .inserting = false,
                        .before = deleted,
                        .userName = services_.userName(),
                        .today = services_.today(),
                        .plan = none,
                        .warnings = {},
                        .holds = {}};
    // Rules are looked up by the record's name, because dataset_ is empty while browsing.
    for (const RecordRule& rule : RecordRules::of(target.record.name()))
        if (rule.afterDelete)
            collectWarning(result.warnings, "A step after the delete failed", [&] { rule.afterDelete(context); });
    result.warnings.insert(result.warnings.end(), context.warnings.begin(), context.warnings.end());
    return result;
}

EditResult EditSession::commitDelete(const EditTarget& target, const mail::RowSnapshot& deleted)
{
    data::Dataset& record = target.record;
    data::SavePlan plan{{&record}, {}, services_.userName()};
    try {
        const CareerRecord career{record, deleted, false, target.staffNo, {}, services_.today(), {}};
        // The deleting flag true stages the career entries that go with removing this row.
        stageCareerEntries(main(), career, true, plan);
        record.deleteRecord();
        // The release follows the delete in the same transaction, so the lock drops only with a
        // committed delete.
        plan.steps.push_back(releaseStep());
        data::runSave(main().connection(main().employeeAlias()), plan, main().wcLogFile);
    } catch (const data::AuditNotWritten& e) {
        // The rows and the lock release were committed and only the audit line is missing, so the
        // delete counts as done with a warning.
        lock_.reset();
        return EditResult{EditResult::Outcome::Done, {}, {auditWarning(e)}};
    } catch (const std::exception& e) {
        dropStaged(plan, record);
        // The deleted row is restored on the dataset. The transaction did not release the lock, so
        // it is released separately here.
        record.cancelUpdates();
        releaseLock();
        return EditResult::failed(failureText(kDeleteFailedMessage, e));
    }
    lock_.reset();
    return EditResult::done();
}

} // namespace zorv::pagekit
