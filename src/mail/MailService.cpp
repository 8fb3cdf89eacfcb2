/*
 * Starts and stops the server's background outbox sender. start reads [smtp], configures the
 * process mailer and, only when SendQueue is on, reads the outbox settings and starts a thread
 * that runs run. run alternates runRound with a wait of pollInterval_ that stop cuts short by
 * setting stopping_ under mutex_ and notifying wake_. Each round borrows a central-database
 * connection from the data module's pools for the sender.
 */
#include "mail/MailService.h"

#include "data/Aliases.h"
#include "data/Tdmdata.h"
#include "data/db/PooledConnection.h"
#include "mail/Mailer.h"
#include "mail/OutboxSender.h"
#include "log/ErrorLog.h"

namespace zorv::mail {

std::unique_ptr<MailService> MailService::start(const std::filesystem::path& home,
                                                std::function<data::Tdmdata*()> dataModule)
{
    const std::string ini = (home / "zorvweb.ini").string();
    const SmtpSettings smtp = SmtpSettings::read(ini);
    // The mailer is configured even without the queue, so direct sending works with no thread.
    configureProcessMailer(smtp);
    std::unique_ptr<MailService> service(new MailService);
    // Without SendQueue no thread starts, so stop only sets the flag and skips the join.
    if (!smtp.sendQueue)
        return service;
    const OutboxSettings outbox = OutboxSettings::read(ini);
    service->dataModule_ = std::move(dataModule);
    service->pollInterval_ = outbox.pollInterval;
    service->sender_ = std::make_unique<OutboxSender>(smtp, outbox);
    // The raw pointer stays valid because stop, also called by the destructor, joins the thread
    // before the object goes.
    service->thread_ = std::thread([raw = service.get()] { raw->run(); });
    return service;
}

MailService::~MailService() { stop(); }

void MailService::stop()
{
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the mutex so that run cannot check it and then start waiting after
        // the notify.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void MailService::runRound()
{
    try {
        if (data::Tdmdata* app = dataModule_()) {
            db::PooledConnection central = app->pools().borrow(data::alias::kCentral);
            sender_->runRound(*central);
        }
    } catch (const std::exception& e) {
        // A broken connection is not lent again; the next round borrows another.
        logError("Error", std::string("Outbox sender: ") + e.what());
    }
}

void MailService::run()
{
    // The first round runs at once: mail queued while the server was stopped
    // goes out without waiting a poll interval.
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The lock is released for the round so that stop can set the flag without waiting; it
        // still waits in join.
        lock.unlock();
        runRound();
        lock.lock();
        // The predicate makes a spurious wake-up wait again and makes a stop end the wait at once.
        wake_.wait_for(lock, pollInterval_, [this] { return stopping_; });
    }
}

} // namespace zorv::mail
