#pragma once

#include <cstdint>
#include <string>

#include "common/DateTime.h"

namespace zorv {

/// How the error log is kept: when the file reaches maxBytes it becomes
/// ZorvError.1.ini (older copies move up to ZorvError.<keep>.ini, the oldest
/// is dropped) and a new file is started. maxBytes 0 never rotates.
struct ErrorLogLimits {
    std::uintmax_t maxBytes = 10u << 20;
    int keep = 5;
};

/// [Log] MaxErrorLogMB (10) and KeepErrorLogs (5) of zorvweb.ini.
ErrorLogLimits errorLogLimits();

/// Records an unexpected error in ZorvError.ini of the program folder:
/// section = the current time "dd/mm/yyyy hh:nn:ss", key = context, value =
/// message on one line. A second error under the same time and context is
/// kept as "context (2)", "context (3)" …. An entry is appended to the file,
/// never written by rewriting it.
///
/// The same context and message again within a minute of the entry written
/// for it is not written but counted; the next one written after that
/// minute (or flushRepeatedErrors) says "… (repeated N times)".
///
/// Returns the section, which users are shown as the reference of the
/// error. Never throws: when the file cannot be written the error goes to
/// standard error instead.
std::string logError(const std::string& context, const std::string& message) noexcept;

/// The same into a given file at a given time (tests, tools).
std::string logError(const std::string& iniPath, const DateTime& at, const std::string& context,
                     const std::string& message, const ErrorLogLimits& limits = {}) noexcept;

/// An error a user is told about: the entry's message ends with
/// "[ref <id>]", and the reference "<section> <id>" names that one entry
/// even among several in one second.
std::string logErrorForUser(const std::string& context, const std::string& message) noexcept;

/// Writes the counts of repeated errors whose minute has passed at `now`
/// (all of them when `all`); run by the server's timer and at its stop.
void flushRepeatedErrors(const DateTime& now, bool all = false) noexcept;

} // namespace zorv
