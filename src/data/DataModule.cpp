/*
 * Builds a module's datasets lazily from its static definition table and keeps one owned slot per
 * definition. Lookups by name make a dataset on first use. Each new dataset gets its update table,
 * its database name and tag, and the module's prepareDataset hook. Database changes that apply to
 * the whole module are stored in targets_. Datasets made later are created from those entries, so
 * they match the ones that already exist.
 */
#include "data/DataModule.h"

#include "common/Text.h"
#include "data/RequestConnections.h"

#include <cstring>

namespace zorv::data {

namespace {

// Returned by indexOf when no definition has the name; it can never be a real index.
constexpr std::size_t kNotDefined = static_cast<std::size_t>(-1);

// Definitions usually share the same string literal, so pointer equality is tried first; strcmp
// covers equal text held at different addresses.
bool sameDesign(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

} // namespace

DataModule::DataModule(std::string name, DataContext context, std::span<const DatasetDefinition> definitions)
    : name_(std::move(name)), context_(std::move(context)), definitions_(definitions)
{
}

DataModule::~DataModule() = default;

void DataModule::prepareDataset(Dataset&, std::size_t) {}

Dataset& DataModule::create(std::size_t index)
{
    // The slot vector is sized on the first creation only, so an empty datasets_ means no dataset
    // has been made yet.
    if (datasets_.empty())
        datasets_.resize(definitions_.size());
    const DatasetDefinition& definition = definitions_[index];
    auto dataset = std::make_unique<Dataset>(definition.name, definition.sql);
    dataset->setModuleName(name_);
    // Once a change has reached the whole module, the recorded target replaces the database name
    // and tag written in the definition.
    const Target* target = targetOf(definition);
    dataset->setDatabaseName(target ? target->databaseName : definition.database);
    dataset->tag = target ? target->tag : definition.tag;
    if (definition.updateTable)
        dataset->setUpdateTable(definition.updateTable, split(definition.keys, ','));
    if (definition.updateSource)
        dataset->setUpdateSource(definition.updateSource, split(definition.keys, ','));
    Dataset& made = *dataset;
    datasets_[index] = std::move(dataset);
    // The slot is filled before the hook runs, so a prepareDataset that looks up this same dataset
    // finds it instead of making a second one.
    prepareDataset(made, index);
    return made;
}

std::size_t DataModule::indexOf(std::string_view name) const
{
    // Linear and case-insensitive; if two definitions share a name, the first one wins.
    for (std::size_t i = 0; i < definitions_.size(); ++i)
        if (iequals(definitions_[i].name, name))
            return i;
    return kNotDefined;
}

std::vector<Dataset*> DataModule::datasets()
{
    std::vector<Dataset*> all;
    all.reserve(definitions_.size());
    for (std::size_t i = 0; i < definitions_.size(); ++i)
        all.push_back(datasets_.empty() || !datasets_[i] ? &create(i) : datasets_[i].get());
    return all;
}

std::vector<Dataset*> DataModule::createdDatasets() const
{
    std::vector<Dataset*> made;
    for (const auto& dataset : datasets_)
        if (dataset)
            made.push_back(dataset.get());
    return made;
}

Dataset* DataModule::findDataset(std::string_view name)
{
    const std::size_t index = indexOf(name);
    if (index == kNotDefined)
        return nullptr;
    if (Dataset* made = datasets_.empty() ? nullptr : datasets_[index].get())
        return made;
    return &create(index);
}

Dataset* DataModule::createdDataset(std::string_view name) const
{
    const std::size_t index = indexOf(name);
    return index == kNotDefined || datasets_.empty() ? nullptr : datasets_[index].get();
}

db::Connection& DataModule::connection(std::string_view alias) { return context_.connections->get(alias); }

void DataModule::open(Dataset& dataset) { dataset.open(connection(dataset.databaseName())); }

const DataModule::Target* DataModule::targetOf(const DatasetDefinition& definition) const
{
    for (const Target& target : targets_)
        if (target.designTag == definition.tag && sameDesign(target.designName, definition.database))
            return &target;
    return nullptr;
}

void DataModule::retargetLater(const std::function<void(std::string&, int&)>& change)
{
    // Every change so far reached the whole module and depends only on a
    // dataset's name and tag, so datasets defined alike stay alike: one
    // entry per design name and tag holds the state of all of them.
    if (targets_.empty())
        for (const DatasetDefinition& definition : definitions_)
            if (!targetOf(definition))
                targets_.push_back({definition.database, definition.tag, definition.database, definition.tag});
    // Each change is applied to the current values in the entries. Successive calls therefore
    // stack in order: a later change sees the database name and tag left by earlier ones.
    for (Target& target : targets_)
        change(target.databaseName, target.tag);
}

void DataModule::retargetDatasets(const std::function<void(std::string& databaseName, int& tag)>& change)
{
    for (Dataset* d : createdDatasets()) {
        std::string databaseName = d->databaseName();
        // Only the stored database name changes; an open dataset keeps its rows and uses the new
        // name the next time it is opened.
        change(databaseName, d->tag);
        d->setDatabaseName(std::move(databaseName));
    }
    retargetLater(change);
}

void DataModule::repointEmployeeDatasets(const std::string& alias, bool reopen)
{
    // Recorded first: datasets made from now on follow alias even when
    // reopening one below fails.
    retargetLater([&alias](std::string& databaseName, int& tag) {
        // Tests the tag as it stands after earlier retargets, not as it was defined, so a dataset
        // retagged to 1 also follows the employee database.
        if (tag == 1)
            databaseName = alias;
    });
    for (Dataset* d : createdDatasets()) {
        if (d->tag != 1)
            continue;
        const bool wasOpen = d->active();
        // The dataset is closed before it is renamed, so it never holds rows read from the old
        // database under the new name.
        d->close();
        d->setDatabaseName(alias);
        if (wasOpen && reopen)
            open(*d);
    }
}

void DataModule::closeEmployeeDatasets() noexcept
{
    for (const auto& d : datasets_) {
        if (!d || d->tag != 1)
            continue;
        // Each close is guarded separately, so one failure neither stops the rest nor escapes this
        // noexcept method.
        try {
            d->close();
        } catch (...) {
        }
    }
}

} // namespace zorv::data
