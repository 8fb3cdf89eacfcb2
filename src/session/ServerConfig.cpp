/*
 * Reads the server's start-up settings from zorvweb.ini sections Program, web, Windows and
 * KeepAlive into a ServerConfig, and publishes a few of them process-wide. ServerConfig::read
 * starts from the struct's member defaults and passes each as the fallback for its key. It rejects
 * an out-of-range port and keeps limits positive with readPositive. publishServerSettings copies
 * the system name and directory settings into a mutex-guarded store and createUserSec into an
 * atomic. The ServerSettings getters copy values out of that store. Until a publish, they return
 * "ZORVWORK", empty directory strings and createUserSec true.
 */
#include "session/ServerConfig.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "log/DebugTrace.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zorv::session {

int defaultRequestWorkers()
{
    constexpr int kPerCore = 4;
    constexpr int kAtLeast = 8;
    const auto cores = static_cast<int>(std::thread::hardware_concurrency());
    // For example, 2 cores gives max(8, 8) = 8 and 6 cores gives 24. hardware_concurrency returns
    // 0 when the count is unknown, which gives 8.
    return std::max(kAtLeast, kPerCore * cores);
}

namespace {

constexpr int kHighestPort = 65535;

/// An integer limit: a value below 1 would switch the feature off by accident.
int readPositive(const Ini& ini, const char* section, const char* key, int def) {
    const int value = ini.readInteger(section, key, def);
    // MaxSessions=0 or -5 falls back to the default instead of switching the limit off.
    return value < 1 ? def : value;
}

std::string readNonEmpty(const Ini& ini, const char* section, const char* key,
                         const std::string& def) {
    std::string value = ini.readString(section, key, def);
    // A key set to nothing, such as "redirect=", keeps the default.
    return value.empty() ? def : value;
}

} // namespace

ServerConfig ServerConfig::read(const Ini& ini) {
    // Each field starts from its member default, so a missing key leaves it unchanged.
    ServerConfig c;
    c.privdirNew = ini.readString("Program", "PrivdirNew", c.privdirNew);
    c.privdir = ini.readString("Program", "Privdir", c.privdir);

    c.port = ini.readInteger("web", "port", c.port);
    // Values like 0 or 70000 throw here, so start-up fails instead of listening on a wrong port.
    // --port 0 bypasses this through the controller's override.
    if (c.port < 1 || c.port > kHighestPort)
        throw std::invalid_argument(
            fmt::format("zorvweb.ini [web] port={} is not a port number (1..{})", c.port,
                        kHighestPort));
    c.timeoutMinutes = readPositive(ini, "web", "TimeOut", c.timeoutMinutes);
    c.compression = ini.readBool("web", "Compression", c.compression);
    c.redirect = readNonEmpty(ini, "web", "redirect", c.redirect);
    c.systemName = ini.readString("web", "System", c.systemName);
    c.createUserSec = ini.readBool("web", "CreateUserSec", c.createUserSec);
    c.maxSessions = readPositive(ini, "web", "MaxSessions", c.maxSessions);
    c.maxAnonymousSessions = readPositive(ini, "web", "MaxAnonymousSessions", c.maxAnonymousSessions);
    // The list is split on commas, trimmed, and empty entries are skipped, so "a, ,b" gives "a"
    // and "b".
    for (const std::string& listed : split(ini.readString("web", "TrustedProxies"), ','))
        if (std::string proxy = trim(listed); !proxy.empty())
            c.trustedProxies.push_back(std::move(proxy));
    c.maxUploadMB = readPositive(ini, "web", "MaxUploadMB", c.maxUploadMB);
    c.maxPostKB = readPositive(ini, "web", "MaxPostKB", c.maxPostKB);
    c.maxConnections = readPositive(ini, "web", "MaxConnections", c.maxConnections);
    c.maxConnectionsPerAddress = readPositive(ini, "web", "MaxConnectionsPerAddress", c.maxConnectionsPerAddress);
    c.keepAliveSeconds = readPositive(ini, "web", "KeepAlive", c.keepAliveSeconds);
    c.requestWorkers = readPositive(ini, "web", "RequestWorkers", c.requestWorkers);
    c.address = readNonEmpty(ini, "web", "Address", c.address);

    c.windowsAuth = ini.readBool("Windows", "Auth", c.windowsAuth);
    // These three keys are read without the member value as fallback.
    c.activeDirectory = ini.readString("Windows", "ActiveDirectory");
    c.activePrefix = ini.readString("Windows", "ActivePrefix");
    c.activeSuffix = ini.readString("Windows", "ActiveSuffix");

    c.keepAliveOn = ini.readBool("KeepAlive", "On", c.keepAliveOn);
    c.keepAliveLog = ini.readBool("KeepAlive", "Log", c.keepAliveLog);
    return c;
}


namespace {

struct SettingsValues {
    std::string systemName = "ZORVWORK";
    std::string activeDirectory;
    std::string activePrefix;
    std::string activeSuffix;
};

// This state is shared by every thread and is written only by publishServerSettings and
// setCreateUserSec.
std::mutex settingsMutex;
SettingsValues settingsValues;
std::atomic<bool> createUserSecValue{true};

template <class Member>
std::string readSetting(Member member) {
    std::lock_guard lock(settingsMutex);
    // Returns a copy made under the lock, so callers never hold a reference into the shared store.
    return settingsValues.*member;
}

} // namespace

std::string ServerSettings::systemName() const { return readSetting(&SettingsValues::systemName); }
std::string ServerSettings::activeDirectory() const {
    return readSetting(&SettingsValues::activeDirectory);
}
std::string ServerSettings::activePrefix() const {
    return readSetting(&SettingsValues::activePrefix);
}
std::string ServerSettings::activeSuffix() const {
    return readSetting(&SettingsValues::activeSuffix);
}
// An atomic load, so this flag needs no lock.
bool ServerSettings::createUserSec() const { return createUserSecValue.load(); }

const ServerSettings& serverSettings() {
    // The ServerSettings object returned is built once. Its getters read the shared store, so they
    // reflect the latest publish.
    static const ServerSettings settings;
    return settings;
}

// Changes only the flag. A later publishServerSettings overwrites it with the config's value.
void setCreateUserSec(bool value) { createUserSecValue.store(value); }

void publishServerSettings(const ServerConfig& config) {
    {
        std::lock_guard lock(settingsMutex);
        // The four strings are replaced together under one lock, so a reader never sees old and
        // new values mixed.
        settingsValues = {config.systemName, config.activeDirectory, config.activePrefix,
                          config.activeSuffix};
    }
    // The flag is stored after the lock is released. For a moment, a reader can see the new
    // strings with the old flag.
    createUserSecValue.store(config.createUserSec);
}

} // namespace zorv::session
