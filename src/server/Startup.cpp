#include "server/Startup.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "log/DebugTrace.h"
#include "server/PrivFolders.h"

namespace zorv::server {

namespace {
constexpr const char* kTraceSection = "IWServerController";
} // namespace

StartupResult runStartup(const std::filesystem::path& home) {
    StartupResult result;
    setProgramFolder(home);
    const Ini zorvweb(zorvwebIniPath());

    // Nothing of ours reads it, but operators and the desktop products look for it.
    std::filesystem::create_directories(home / "Net" / "3");

    result.debug = Ini(debugIniPath()).readBool("Debugger", "debugger", false);
    DebugTrace trace(result.debug);
    if (trace.on()) {
        trace.write(kTraceSection, "1", "1");
        trace.write(kTraceSection, "Filepath", zorvweb.path());
    }

    // The hook refuses everybody; it is attached only when asked for.
    result.authHookAttached = zorvweb.readBool("Windows", "Auth", false);

    result.config = session::ServerConfig::read(zorvweb);
    result.privateFolder =
        preparePrivateFolder(home, result.config.privdirNew, result.config.privdir);
    if (trace.on()) {
        trace.write(kTraceSection, "PrivateDir", "PRIV/" + result.config.privdir);
        trace.write(kTraceSection, "System", result.config.systemName);
    }

    session::publishServerSettings(result.config);
    return result;
}

} // namespace zorv::server
