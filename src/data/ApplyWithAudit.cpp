/*
 * Runs one save in a single database transaction and writes the audit lines only once it has
 * committed. applyInTransaction applies the cached changes of each dataset, then the extra
 * statements. runSave then marks the datasets saved and writes the log. ApplyWithAudit is the form
 * with datasets only.
 */
#include "data/ApplyWithAudit.h"

#include "data/Dataset.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "log/LogFile.h"

namespace zorv::data {

namespace {

/// The context of the audit line of a step.
constexpr const char* kStepContext = "Save";

void applyInTransaction(db::Connection& connection, const SavePlan& plan)
{
    db::Transaction transaction(connection);
    for (Dataset* d : plan.datasets)
        d->applyUpdates(transaction);
    // Steps run after every dataset, so they see the dataset changes inside the same transaction.
    // A step that touches no rows fails the save only when it is marked mustChangeRow.
    for (const TransactionStep& step : plan.steps)
        if (transaction.execute(step.sql, step.params) == 0 && step.mustChangeRow)
            throw StepChangedNothing("The row was changed by another user.");
    transaction.commit();
}

} // namespace

void runSave(db::Connection& connection, const SavePlan& plan, TLogFile& log)
{
    try {
        applyInTransaction(connection, plan);
    } catch (...) {
        // The onUpdateRecord handlers may have queued audit lines during this failed attempt; they
        // are dropped so that a later retry does not log them twice.
        log.ClearPending();
        throw;
    }
    for (Dataset* d : plan.datasets)
        d->commitUpdates();
    for (const TransactionStep& step : plan.steps)
        if (!step.auditText.empty())
            log.LogText(plan.user, kStepContext, step.auditText, step.staffNo);
    try {
        log.Flush();
    } catch (const std::exception& e) {
        throw AuditNotWritten(std::string("The audit lines were not written: ") + e.what());
    }
}

void ApplyWithAudit(db::Connection& connection, const std::vector<Dataset*>& datasets, TLogFile& log)
{
    runSave(connection, SavePlan{datasets, {}, {}}, log);
}

} // namespace zorv::data
