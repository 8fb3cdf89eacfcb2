#pragma once

#include "session/ServerConfig.h"

#include <filesystem>

namespace zorv::server {

/// What start-up found and chose.
struct StartupResult {
    session::ServerConfig config;
    bool debug = false;                   ///< zorvwebdebug.ini [Debugger] debugger
    bool authHookAttached = false;
    std::filesystem::path privateFolder;  ///< This process's PRIV/<Privdir><n>, locked.
};

/// The start-up sequence, in this order: makes home the program folder,
/// creates <home>/Net/3, reads the debug switch (and traces to
/// zorvwebdebug.ini [IWServerController] when it is on), prepares the private
/// folders, reads the start-up configuration and publishes serverSettings().
/// Call once, before the HTTP server starts; throws when the private folder
/// cannot be chosen or the configuration cannot be used.
StartupResult runStartup(const std::filesystem::path& home);

} // namespace zorv::server
