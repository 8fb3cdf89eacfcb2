/*
 * Writes trace entries into an INI file while the [Debugger] debugger switch is on. debugTrace
 * reads the switch again on every call through fromIni, while a DebugTrace object keeps the value
 * it was built with. Failures to read or write are reported on standard error and not thrown.
 */
#include "log/DebugTrace.h"

#include <cstdio>
#include <exception>

#include "common/Ini.h"
#include "common/ProgramFolder.h"

namespace zorv {

namespace {

constexpr const char* kSwitchSection = "Debugger";
constexpr const char* kSwitchKey = "debugger";

} // namespace

bool debugTraceOn()
{
    try {
        // An unreadable file is reported and turns tracing off.
        return Ini(debugIniPath()).readBool(kSwitchSection, kSwitchKey, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot read %s: %s\n", debugIniPath().c_str(), e.what());
        return false;
    }
}

void debugTrace(const std::string& section, const std::string& key, const std::string& value)
{
    DebugTrace::fromIni().write(section, key, value);
}

DebugTrace::DebugTrace(bool on) : DebugTrace(on, debugIniPath()) {}

DebugTrace::DebugTrace(bool on, std::string iniPath) : on_(on), iniPath_(std::move(iniPath)) {}

DebugTrace DebugTrace::fromIni()
{
    return DebugTrace(debugTraceOn());
}

void DebugTrace::write(const std::string& section, const std::string& key,
                       const std::string& value) const
{
    // When off, the file is not opened at all.
    if (!on_)
        return;
    try {
        // Each write opens the INI file again.
        Ini(iniPath_).writeString(section, key, value);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write %s: %s\n", iniPath_.c_str(), e.what());
    }
}

} // namespace zorv
