#pragma once

#include "TestFolder.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zorv::test {

/// A message as the test SMTP server received it.
struct ReceivedMail {
    std::vector<std::string> envelopeTo;
    std::string from;
    std::string to;
    std::string subject;  ///< decoded
    std::string mailer;   ///< X-Mailer
    std::string contentType;
    std::string body;     ///< decoded
};

/// An SMTP server (smtp_server.py on Debian's aiosmtpd) run by the tests on a
/// loopback port, keeping what it receives in a folder of its own.
class SmtpServer {
public:
    struct Login {
        std::string user;
        std::string password;
    };

    /// Starts a server (on port, or a free one); null when aiosmtpd cannot run
    /// here, with the reason in whyNot. With login, AUTH LOGIN is offered.
    static std::unique_ptr<SmtpServer> start(std::string& whyNot, std::optional<Login> login = {}, int port = 0);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    int port() const { return port_; }
    /// Every message received so far, in the order received.
    std::vector<ReceivedMail> received() const;
    /// Waits until at least count messages arrived (or timeout) and returns them.
    std::vector<ReceivedMail> waitFor(std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    SmtpServer(std::optional<Login> login, int port);
    void run();

    TestFolder folder_;
    std::optional<Login> login_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace zorv::test
