/*
 * Describes the on-disk shape of an installation: the five application databases with their alias,
 * kind and file name, the folders below a home directory, how to create those folders, and how to
 * tell whether a directory already holds an installation. createFolders walks installationFolders,
 * so adding a path to that list is enough for it to be created.
 */
#include "tools/InstallLayout.h"

#include "data/Aliases.h"

namespace zorv::admin {

namespace fs = std::filesystem;

namespace {
// Owner may read, write and enter; group may read and enter; others get nothing. fs::permissions
// with no options replaces the mode outright.
constexpr fs::perms kFolderMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
} // namespace

std::vector<InstalledDatabase> applicationDatabases()
{
    return {
        {data::alias::kGlobal, DatabaseKind::Global, std::string(kGlobalDatabase)},
        {data::alias::kCentral, DatabaseKind::Central, std::string(kCentralDatabase)},
        {data::alias::kWeb, DatabaseKind::Web, std::string(kWebDatabase)},
        {data::alias::kGlobalWork, DatabaseKind::GlobalWork, std::string(kGlobalWorkDatabase)},
        {data::alias::kLocal, DatabaseKind::LocalList, std::string(kListDatabase)},
    };
}

const std::vector<std::string_view>& installationFolders()
{
    // TimeData and Attach are read below the global system folder by some
    // pages and below the work one by others: both exist.
    static const std::vector<std::string_view> folders = {
        "windows",
        "data",
        "data/dblist",
        "data/global",
        "data/global/Attach",
        "data/global/TimeData",
        "data/work",
        "data/work/audit/zorvweb",
        "data/work/TimeData",
        "data/work/Attach",
        "data/central",
        "data/central/Emails",
        "reports",
        "csv",
        "files/Customer",
        "images",
    };
    return folders;
}

void createFolders(const fs::path& home)
{
    fs::create_directories(home);
    fs::permissions(home, kFolderMode);
    for (std::string_view folder : installationFolders()) {
        const fs::path path = home / folder;
        fs::create_directories(path);
        fs::permissions(path, kFolderMode);
    }
}

// Either marker counts, so a home with only a data folder and no zorvweb.ini still reports an
// installation.
bool holdsInstallation(const fs::path& home)
{
    return fs::exists(home / "zorvweb.ini") || fs::exists(home / "data");
}

} // namespace zorv::admin
