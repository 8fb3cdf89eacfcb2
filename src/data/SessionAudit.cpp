/*
 * Builds the audit pieces a session's data modules share: a handler that turns each pending change
 * of a dataset into one log entry, and the web audit folder worked out from zorvweb.ini.
 * workGlobalFolder resolves the configured folder against the program folder, webAuditFolder adds
 * audit/zorvweb to it, and useWebAuditFolder points a log there and creates the folder, logging
 * any failure instead of throwing.
 */
#include "data/SessionAudit.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Dataset.h"
#include "log/ErrorLog.h"
#include "log/LogFile.h"

#include <filesystem>

namespace zorv::data {

namespace fs = std::filesystem;

namespace {

// Modify, and any value not listed in the switch, falls through to AuditAction::Modify.
AuditAction auditActionOf(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert:
        return AuditAction::Insert;
    case UpdateKind::Delete:
        return AuditAction::Delete;
    case UpdateKind::Modify:
        break;
    }
    return AuditAction::Modify;
}

} // namespace

std::function<void(Dataset&, const PendingChange&)> auditChangesTo(TLogFile& log, std::function<std::string()> user,
                                                                   std::string source)
{
    // log is captured by reference, so it must outlive the handler. user is called at each change,
    // so the name logged is the one current when the change is saved.
    return [&log, user = std::move(user), source = std::move(source)](Dataset& dataset, const PendingChange& change) {
        log.LogChange(auditActionOf(change.kind), user(), dataset.auditRow(change), source);
    };
}

std::string workGlobalFolder()
{
    const Ini zorvweb(zorvwebIniPath());
    // An empty or missing setting gives an empty relative path, which resolves to the program
    // folder itself; "work" becomes programFolder/work.
    fs::path folder(zorvweb.readString("PROGRAM", "WorkGlobalSystemDirectory", ""));
    if (folder.is_relative())
        folder = programFolder() / folder;
    return folder.lexically_normal().string();
}

std::string webAuditFolder()
{
    // "C:/app/work" gives "C:/app/work/audit/zorvweb/"; the trailing slash is added after
    // normalising.
    return (fs::path(workGlobalFolder()) / "audit" / "zorvweb").lexically_normal().string() + "/";
}

void useWebAuditFolder(TLogFile& log) noexcept
{
    try {
        const std::string folder = webAuditFolder();
        log.setAuditFolder(folder);
        std::error_code error;
        // The log keeps the folder even when creating it fails; the failure is only logged.
        fs::create_directories(folder, error);
        if (error)
            logError("Error-Audit", "Cannot create the audit folder " + folder + ": " + error.message());
    } catch (const std::exception& e) {
        logError("Error-Audit", e.what());
    }
}

} // namespace zorv::data
