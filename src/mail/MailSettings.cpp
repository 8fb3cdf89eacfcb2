/*
 * Reads the mail sections of zorvweb.ini into the settings structs. Each read opens the file anew
 * and clamps values that are out of range, so a bad entry falls back to a default or to a bound
 * rather than failing.
 */
#include "mail/MailSettings.h"

#include "common/Ini.h"
#include "common/Text.h"

#include <algorithm>

namespace zorv::mail {

namespace {

constexpr int kHighestPort = 65535;
constexpr int kDefaultRetrySeconds = 60;
constexpr int kDefaultMaxRetrySeconds = 3600;
constexpr int kDefaultPollSeconds = 30;

std::chrono::seconds secondsAtLeast(const Ini& ini, const char* key, int def, int least)
{
    // The value is raised to least: PollSeconds=0 with least 1 gives 1 second, and a negative
    // RetrySeconds gives 0.
    return std::chrono::seconds(std::max(least, ini.readInteger("smtp", key, def)));
}

} // namespace

SmtpSettings SmtpSettings::read(const std::string& zorvwebIni)
{
    const Ini ini(zorvwebIni);
    SmtpSettings s;
    s.use = ini.readBool("smtp", "use", false);
    // Host and sender address are trimmed; user name and password are not, so blanks in them
    // count.
    s.host = trim(ini.readString("smtp", "host", ""));
    s.port = ini.readInteger("smtp", "port", kDefaultSmtpPort);
    // A port outside 1..65535, such as 0 or 70000, falls back to 25.
    if (s.port < 1 || s.port > kHighestPort)
        s.port = kDefaultSmtpPort;
    s.username = ini.readString("smtp", "username", "");
    s.password = ini.readString("smtp", "password", "");
    s.sendQueue = ini.readBool("smtp", "SendQueue", false);
    return s;
}

SendSettings SendSettings::read(const std::string& zorvwebIni)
{
    const Ini ini(zorvwebIni);
    SendSettings s;
    s.from = trim(ini.readString("smtp", "from", ""));
    s.login = ini.readBool("smtp", "login", false);
    s.queueOnFailure = ini.readBool("smtp", "QueueOnFailure", false);
    return s;
}

OutboxSettings OutboxSettings::read(const std::string& zorvwebIni)
{
    const Ini ini(zorvwebIni);
    OutboxSettings s;
    // Zero or a negative MaxTries becomes 1, so every row gets at least one attempt.
    s.maxTries = std::max(1, ini.readInteger("smtp", "MaxTries", kDefaultMaxTries));
    s.retryDelay = secondsAtLeast(ini, "RetrySeconds", kDefaultRetrySeconds, 0);
    // The ceiling is never below the first delay: RetrySeconds=600 with MaxRetrySeconds=300 gives
    // 600 for both.
    s.maxRetryDelay = std::max(s.retryDelay, secondsAtLeast(ini, "MaxRetrySeconds", kDefaultMaxRetrySeconds, 0));
    s.pollInterval = secondsAtLeast(ini, "PollSeconds", kDefaultPollSeconds, 1);
    return s;
}

RecipientSettings RecipientSettings::read(const std::string& zorvwebIni)
{
    const Ini ini(zorvwebIni);
    RecipientSettings s;
    // The defaults are the struct's initializers; ManagerType is read untrimmed, while
    // ManagerTypeField is trimmed.
    s.managerType = ini.readString("Email", "ManagerType", s.managerType);
    s.managerTypeField = trim(ini.readString("Email", "ManagerTypeField", s.managerTypeField));
    s.doNotEmailSelf = ini.readBool("Email", "DoNotEmailSelf", false);
    return s;
}

} // namespace zorv::mail
