#pragma once

#include "data/Dataset.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zorv::db {
class Connection;
}

namespace zorv::data {

class RequestConnections;
class SessionView;
class Tdmdata;

/// What every per-session data module reaches: the server's databases, the
/// session's connections of the current request, and the session itself.
struct DataContext {
    std::function<Tdmdata*()> app;       ///< nothing while the databases are down
    RequestConnections* connections = nullptr;
    SessionView* session = nullptr;
};

/// How a module makes one of its datasets. Definitions live in static
/// tables shared by every session; a session holds only the datasets it
/// has used.
struct DatasetDefinition {
    const char* name;
    /// The database alias, or a design-time name that is turned into one.
    const char* database;
    const char* sql;
    /// 1 for a dataset that follows the session's employee database.
    int tag = 0;
    /// The table the update statements write; nullptr for a read-only dataset.
    const char* updateTable = nullptr;
    /// The key columns of the update statements, comma-separated.
    const char* keys = nullptr;
    /// When set, only the key columns read from this table are written to
    /// updateTable (see Dataset::setUpdateSource).
    const char* updateSource = nullptr;
};

/// Base of the per-session data modules: a named group of datasets.
///
/// A dataset is made from its definition the first time it is looked up
/// (findDataset, datasets()), so a session that never reads a table pays
/// nothing for its dataset. Changes of database name that reach the whole
/// module (repointEmployeeDatasets, retargetDatasets) are remembered for
/// the datasets not made yet: they are made with the database name and tag
/// they would have had if they had existed from the start.
class DataModule {
public:
    /// definitions must outlive the module (a static table).
    DataModule(std::string name, DataContext context, std::span<const DatasetDefinition> definitions = {});
    virtual ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    const std::string& name() const { return name_; }
    /// Every dataset of the module in definition order; makes those not made yet.
    std::vector<Dataset*> datasets();
    /// The datasets made so far, in definition order.
    std::vector<Dataset*> createdDatasets() const;
    /// The dataset of that name (case ignored), made on first use; nothing
    /// when the module defines none of that name.
    Dataset* findDataset(std::string_view name);
    /// The dataset of that name when it was made already; nothing otherwise.
    Dataset* createdDataset(std::string_view name) const;
    /// The connection of the current request to the database of alias.
    db::Connection& connection(std::string_view alias);
    /// Opens dataset on its own database.
    void open(Dataset& dataset);
    /// Re-points every dataset with tag 1 at alias; open ones are closed and,
    /// when reopen is set, opened again.
    void repointEmployeeDatasets(const std::string& alias, bool reopen);
    /// Closes every dataset with tag 1 (errors swallowed).
    void closeEmployeeDatasets() noexcept;
    /// Lets change rewrite the database name and tag of every dataset, the
    /// ones not made yet included. change must depend on nothing but the
    /// name and tag it is given. Open datasets stay open.
    void retargetDatasets(const std::function<void(std::string& databaseName, int& tag)>& change);

protected:
    /// Called once for each dataset just made from definition index (update
    /// table, database name and tag already set): the place for row rules.
    virtual void prepareDataset(Dataset& dataset, std::size_t index);
    DataContext& context() { return context_; }
    SessionView& session() { return *context_.session; }
    Tdmdata* app() const { return context_.app ? context_.app() : nullptr; }

private:
    /// The database name and tag that datasets defined with designName and
    /// designTag get when they are made now.
    struct Target {
        const char* designName;
        int designTag;
        std::string databaseName;
        int tag;
    };

    std::size_t indexOf(std::string_view name) const;
    const Target* targetOf(const DatasetDefinition& definition) const;
    Dataset& create(std::size_t index);
    void retargetLater(const std::function<void(std::string&, int&)>& change);

    std::string name_;
    DataContext context_;
    std::span<const DatasetDefinition> definitions_;
    /// One slot per definition once the first dataset is made; empty slots
    /// are datasets not made yet.
    std::vector<std::unique_ptr<Dataset>> datasets_;
    /// Empty until a change reached the whole module; then one entry per
    /// distinct design name and tag of the definitions.
    std::vector<Target> targets_;
};

} // namespace zorv::data
