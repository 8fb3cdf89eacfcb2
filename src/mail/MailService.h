#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zorv::data {
class Tdmdata;
}

namespace zorv::mail {

class OutboxSender;

/// The mail side of the running server: reads [smtp] at start-up, makes the
/// process's mailer (direct or queue mode) and, when [smtp] SendQueue is on,
/// runs the outbox sender on a background thread, at once and then every
/// [smtp] PollSeconds, with a central-database connection borrowed for each
/// round. A round's errors are logged and the thread carries on.
class MailService {
public:
    /// dataModule gives the shared data module, or nothing while the
    /// databases are down (the round is then skipped). It must stay valid
    /// until stop() returned.
    static std::unique_ptr<MailService> start(const std::filesystem::path& home,
                                              std::function<data::Tdmdata*()> dataModule);
    ~MailService();
    MailService(const MailService&) = delete;
    MailService& operator=(const MailService&) = delete;

    /// Ends the background sender (a round in progress finishes first). Safe
    /// to call more than once.
    void stop();

private:
    MailService() = default;
    void run();
    void runRound();

    std::function<data::Tdmdata*()> dataModule_;
    std::unique_ptr<OutboxSender> sender_;
    std::chrono::seconds pollInterval_{30};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zorv::mail
