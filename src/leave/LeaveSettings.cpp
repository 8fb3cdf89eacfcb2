/*
 * Finds, from zorvweb.ini, the database alias and the global.ini path that hold the leave
 * configuration, and gets the session's employee connection.
 */
#include "leave/LeaveSettings.h"
#include "data/Aliases.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/MainCatalogue.h"
#include "data/TdmMain.h"

#include <filesystem>
#include <stdexcept>

namespace zorv::leave {

namespace {

constexpr const char* kDefaultSystemName = "ZorvWork";

std::string globalIniIn(const std::string& directory)
{
    std::filesystem::path folder(directory);
    // An empty or relative directory is taken from the program folder, so an empty key yields
    // global.ini in the program folder itself.
    if (folder.is_relative())
        folder = programFolder() / folder;
    return (folder / "global.ini").lexically_normal().string();
}

} // namespace

LeaveSettings LeaveSettings::read()
{
    const Ini zorvweb(zorvwebIniPath());
    const char* alias = data::alias::globalFor(zorvweb.readString("web", "System", kDefaultSystemName));
    // The alias globalFor returns decides which [PROGRAM] directory key is read.
    const bool workSystem = alias == data::alias::kGlobalWork;
    const std::string directoryKey = workSystem ? "WorkGlobalSystemDirectory" : "GlobalSystemDirectory";
    return {alias,
            globalIniIn(zorvweb.readString("PROGRAM", directoryKey, ""))};
}

std::string hrGlobalIniPath()
{
    const Ini zorvweb(zorvwebIniPath());
    return globalIniIn(zorvweb.readString("PROGRAM", "GlobalSystemDirectory", ""));
}

db::Connection& employeeConnection(data::TdmMain& dmMain)
{
    // An employee alias equal to the design name means no employee database is connected.
    if (dmMain.employeeAlias() == data::kEmployeeDesignName)
        throw std::runtime_error("No employee database is connected.");
    return dmMain.connection(dmMain.employeeAlias());
}

} // namespace zorv::leave
