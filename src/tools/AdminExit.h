#pragma once

namespace zorv::admin {

/// Exit codes of zorvweb-admin.
enum class ExitCode {
    Ok = 0,
    Failed = 1, ///< the command ran and found a fault (a damaged or unreadable file)
    Unfit = 2,  ///< a database needs a change by its administrator before the command can do its work
    Usage = -2, ///< the arguments were wrong; main prints the usage and exits with kUsageExit
};

/// The process exit code of ExitCode::Usage.
inline constexpr int kUsageExit = 2;

} // namespace zorv::admin
