#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorv {
class Ini;
}

namespace zorv::session {

/// Requests doing work at the same time when [web] RequestWorkers is not
/// set: four per core, at least eight. More only add memory (each holds its
/// database attachments and allocator arena) and waiting behind locks.
int defaultRequestWorkers();

/// The values of zorvweb.ini that are read once, at start-up; every other
/// key is read at the moment it is needed. Defaults are those of a missing key.
struct ServerConfig {
    // [Program]
    std::string privdirNew = "2";   ///< PRIV/<PrivdirNew> is created at start.
    std::string privdir = "4";      ///< Private folders are PRIV/<Privdir><n>, n >= 100.
    // [web]
    int port = 1000;
    int timeoutMinutes = 10;        ///< Idle session time-out; below 1 reads as 10.
    bool compression = false;
    std::string redirect = "/";     ///< Where an expired session is sent; empty reads as "/".
    std::string systemName = "ZorvWork";
    bool createUserSec = true;
    int maxSessions = 20000;        ///< Below 1 reads as the default.
    int maxAnonymousSessions = 5000;         ///< Sessions not signed in; below 1 reads as the default.
    std::vector<std::string> trustedProxies; ///< [web] TrustedProxies, comma-separated addresses
    int maxUploadMB = 64;           ///< Below 1 reads as the default.
    int maxPostKB = 1024;           ///< Below 1 reads as the default.
    /// Open connections at once, idle keep-alive ones included. Below 1 reads as the default.
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 200; ///< Below 1 reads as the default.
    int keepAliveSeconds = 30;          ///< Idle time of a keep-alive connection; below 1 reads as the default.
    /// Requests doing work at the same time; below 1 reads as the default,
    /// defaultRequestWorkers().
    int requestWorkers = defaultRequestWorkers();
    std::string address = "0.0.0.0";
    // [Windows]
    bool windowsAuth = false;
    std::string activeDirectory;
    std::string activePrefix;
    std::string activeSuffix;
    // [KeepAlive]
    bool keepAliveOn = false;
    bool keepAliveLog = false;

    /// Reads every start-up key of zorvweb.ini. Throws std::invalid_argument
    /// when [web] port is outside 1..65535 (the server could not listen).
    static ServerConfig read(const Ini& zorvwebIni);
};



/// Process-wide values fixed at start-up. Readable from any thread; before
/// runStartup() they hold the defaults, with system name "ZORVWORK".
class ServerSettings {
public:
    std::string systemName() const;
    std::string activeDirectory() const;
    std::string activePrefix() const;
    std::string activeSuffix() const;
    bool createUserSec() const;
};

const ServerSettings& serverSettings();

/// The login page switches user-security creation off once it has run.
void setCreateUserSec(bool value);

/// Replaces the process-wide values (runStartup() calls it).
void publishServerSettings(const ServerConfig& config);

} // namespace zorv::session
