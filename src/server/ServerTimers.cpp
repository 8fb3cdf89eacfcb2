#include "server/ServerTimers.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Tdmdata.h"
#include "log/ErrorLog.h"
#include "server/KeepAliveProbe.h"
#include "server/ReconnectSchedule.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <malloc.h>

namespace zorv::server {

namespace {

constexpr const char* kErrorKey = "Error";
/// How often memory a burst left behind is given back, and how long a pooled
/// database connection may stay unused before it is closed.
constexpr std::chrono::seconds kMemoryInterval{15};
constexpr std::chrono::seconds kIdleConnectionLife{20};

/// Runs one step of a tick; whatever it throws goes to the error log.
template <class Step>
void runLogged(Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        logError(kErrorKey, e.what());
    } catch (...) {
        logError(kErrorKey, "unknown exception in a server timer");
    }
}

} // namespace

ServerTimers::ServerTimers(ServerTimersOptions options) : options_(std::move(options)) {
    if (!options_.clock)
        options_.clock = [] { return DateTime::now(); };
    thread_ = std::thread([this] { run(); });
}

ServerTimers::~ServerTimers() { stop(); }

void ServerTimers::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
        flushRepeatedErrors(options_.clock(), true);
    }
}

void ServerTimers::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    const auto wait = std::min<Clock::duration>(options_.interval, kMemoryInterval);
    auto nextTick = Clock::now() + options_.interval;
    while (!wake_.wait_for(lock, wait, [this] { return stopping_; })) {
        lock.unlock();
        if (Clock::now() >= nextTick) {
            tick();
            nextTick = Clock::now() + options_.interval;
        }
        giveMemoryBack();
        lock.lock();
    }
}

data::Tdmdata* ServerTimers::currentDataModule() {
    return options_.dataModule ? options_.dataModule() : nullptr;
}

void ServerTimers::ensureDataModuleThrottled() {
    if (!options_.ensureDataModule || currentDataModule())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (lastEnsure_ && now - *lastEnsure_ < options_.ensureInterval)
        return;
    lastEnsure_ = now;
    options_.ensureDataModule();
}

void ServerTimers::tick() {
    const DateTime now = options_.clock();
    runLogged([&] { ensureDataModuleThrottled(); });

    if (options_.keepAliveOn) {
        runLogged([&] {
            if (data::Tdmdata* db = currentDataModule()) {
                Ini zorvtest(keepAliveIniPath());
                keepAliveTick(*db, zorvtest, options_.keepAliveLog, now);
            }
        });
    }

    runLogged([&] {
        Ini zorvweb(zorvwebIniPath());
        dailyReconnectTick(zorvweb, currentDataModule(), now,
                           [&] { ensureDataModuleThrottled(); });
    });
    flushRepeatedErrors(now);
}

void ServerTimers::giveMemoryBack()
{
    // Attachments made for a burst of requests hold the database engine's
    // memory while they stay in the pools: those no longer used go.
    if (data::Tdmdata* db = currentDataModule())
        runLogged([&] { db->pools().retireIdle(kIdleConnectionLife); });
    // Give the memory freed since (a burst of sign-ins, expired sessions)
    // back to the system: the allocator keeps it in its arenas otherwise.
    ::malloc_trim(0);
}

} // namespace zorv::server
