#pragma once

#include "data/db/Value.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace zorv {
class TLogFile;
}
namespace zorv::db {
class Connection;
}

namespace zorv::data {

class Dataset;

/// A statement that belongs to a save without being a dataset change (a
/// priority shift, the release of a record lock, a conditional update). Its
/// values are bound; it runs in the save's transaction after the datasets.
struct TransactionStep {
    std::string sql;
    db::Params params;
    /// Written as a free-text audit line after the commit (empty: none).
    std::string auditText;
    /// The employee the audit line is about.
    std::string staffNo;
    /// A conditional update that must change at least one row: when it
    /// changes none, the save is rolled back with StepChangedNothing.
    bool mustChangeRow = false;
};

/// Raised by runSave when a step marked mustChangeRow changed no row (the
/// row was changed or removed by someone else meanwhile); nothing is saved.
class StepChangedNothing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Everything one save writes, in one transaction: the pending changes of
/// datasets, in order, then steps, in order.
struct SavePlan {
    std::vector<Dataset*> datasets;
    std::vector<TransactionStep> steps;
    /// The user the audit lines of the steps name.
    std::string user;
};

/// Raised by runSave when everything committed but the audit lines could not
/// be written.
class AuditNotWritten : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Runs plan in one transaction on connection. Only after the commit are
/// the dataset changes marked as saved and the audit lines flushed: those
/// the datasets' update-record handlers wrote into log, then one line per
/// step that has an audit text. On any failure before the commit the
/// transaction is rolled back, the audit lines of the attempt are dropped,
/// every change stays pending so the user can correct it and save again,
/// and the error is raised again. A failure to write the audit file after
/// the commit raises AuditNotWritten, with every change already marked saved.
void runSave(db::Connection& connection, const SavePlan& plan, TLogFile& log);

/// runSave of the datasets alone.
void ApplyWithAudit(db::Connection& connection, const std::vector<Dataset*>& datasets, TLogFile& log);

} // namespace zorv::data
