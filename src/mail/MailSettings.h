#pragma once

#include <chrono>
#include <string>

namespace zorv::mail {

/// The [smtp] port when none is configured.
inline constexpr int kDefaultSmtpPort = 25;
/// Attempts of one outbox row before the sender gives up ([smtp] MaxTries).
inline constexpr int kDefaultMaxTries = 10;

/// The mail settings of zorvweb.ini [smtp] read once at server start (or at
/// the start of the outbox sender).
struct SmtpSettings {
    bool use = false;      ///< direct mode: send at once instead of writing the outbox
    std::string host;
    int port = kDefaultSmtpPort;
    std::string username;
    std::string password;
    bool sendQueue = false; ///< the server runs the outbox sender in the background

    static SmtpSettings read(const std::string& zorvwebIni);
};

/// The [smtp] keys read at every send.
struct SendSettings {
    std::string from;
    bool login = false;          ///< authenticate with AUTH LOGIN
    bool queueOnFailure = false; ///< a failed direct send writes the outbox row instead

    static SendSettings read(const std::string& zorvwebIni);
};

/// How the outbox sender retries, read when it starts.
struct OutboxSettings {
    int maxTries = kDefaultMaxTries;
    /// The pause after the first failed attempt of a row; it doubles with
    /// every further failure up to maxRetryDelay.
    std::chrono::seconds retryDelay{60};
    std::chrono::seconds maxRetryDelay{3600};
    /// How long the background sender waits between two rounds.
    std::chrono::seconds pollInterval{30};

    static OutboxSettings read(const std::string& zorvwebIni);
};

/// zorvweb.ini [Email]: how the managers of an employee are found.
struct RecipientSettings {
    std::string managerType = "Manager";
    std::string managerTypeField = "User1";
    bool doNotEmailSelf = false;

    static RecipientSettings read(const std::string& zorvwebIni);
};

} // namespace zorv::mail
