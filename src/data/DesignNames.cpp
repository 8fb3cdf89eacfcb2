/*
 * Rewrites the design-time database names of a module's datasets into alias constants through the
 * module's retargetDatasets callback; the two employee names also set tag 1 so the dataset follows
 * the session's employee database.
 */
#include "data/DesignNames.h"
#include "data/Aliases.h"

#include "common/Text.h"
#include "data/DataModule.h"

namespace zorv::data {

namespace {

using zorv::data::alias::kGlobal;
using zorv::data::alias::kCentral;
using zorv::data::alias::kGlobalWork;

} // namespace

void mapDesignDatabaseNames(DataModule& module, const std::function<bool(const std::string&)>& aliasDefined,
                            const std::string& employeeAlias)
{
    // A missing aliasDefined counts as undefined, so the central and "Employee" names are then
    // always remapped.
    auto defined = [&](const char* name) { return aliasDefined && aliasDefined(name); };
    auto followEmployee = [&](std::string& databaseName, int& tag) {
        databaseName = employeeAlias;
        tag = 1;
    };
    module.retargetDatasets([&](std::string& name, int& tag) {
        // The first matching name wins; a defined central or "Employee" name matches no branch and
        // keeps its name and tag.
        if (iequals(name, kGlobalWorkDesignName))
            name = kGlobalWork;
        else if (iequals(name, kGlobalHrDesignName))
            name = kGlobal;
        else if (iequals(name, kEmployeeServerDesignName))
            followEmployee(name, tag);
        else if (iequals(name, kCentralGlobalDesignName) && !defined(kCentralGlobalDesignName))
            name = kCentral;
        else if (iequals(name, kCentralGlobalWorkDesignName) && !defined(kCentralGlobalWorkDesignName))
            name = kGlobalWork;
        else if (iequals(name, kEmployeeSessionDesignName) && !defined(kEmployeeSessionDesignName))
            followEmployee(name, tag);
    });
}

} // namespace zorv::data
