/*
 * Tracks live sessions under one mutex. ids_ maps a cookie id to its session, sessions_ maps each
 * session to its filing record, and two ordered sets hold (stamp, session) pairs for anonymous and
 * signed-in sessions, oldest first. A record keeps the kind and stamp from when it was filed, so
 * takeLongestIdle corrects stale records as they reach the front. Closing calls the application
 * and releases pages outside the manager mutex, under each session's own mutex.
 */
#include "web/SessionManager.h"

#include "web/WebApplication.h"

#include <algorithm>
#include <vector>

namespace zorv::web {

namespace {

// The raw tick count of the steady clock; deadlines are converted the same way so they compare
// directly.
std::chrono::steady_clock::rep stampOf(const WebSession& session)
{
    return session.lastAccess().time_since_epoch().count();
}

} // namespace

SessionManager::SessionManager(WebApplication& app, Settings settings) : app_(app), settings_(settings) {}

SessionManager::~SessionManager() { closeAll(); }

std::shared_ptr<WebSession> SessionManager::find(const std::string& id)
{
    std::lock_guard lock(mutex_);
    auto it = ids_.find(id);
    // ids_ and sessions_ hold the same sessions, so at() finds it.
    return it == ids_.end() ? nullptr : sessions_.at(it->second).session;
}

void SessionManager::file(Filed& entry)
{
    // unfile must receive the same kind and stamp to erase the exact pair, so a record is always
    // unfiled before it is filed again.
    entry.anonymous = !entry.session->signedIn();
    entry.stamp = stampOf(*entry.session);
    (entry.anonymous ? anonymous_ : signedIn_).emplace(entry.stamp, entry.session.get());
}

void SessionManager::unfile(const Filed& entry)
{
    (entry.anonymous ? anonymous_ : signedIn_).erase({entry.stamp, entry.session.get()});
}

std::shared_ptr<WebSession> SessionManager::forget(WebSession* raw)
{
    auto it = sessions_.find(raw);
    // Moved out first, so the session outlives its map entry.
    std::shared_ptr<WebSession> session = std::move(it->second.session);
    unfile({session, it->second.anonymous, it->second.stamp});
    ids_.erase(session->id());
    sessions_.erase(it);
    return session;
}

std::shared_ptr<WebSession> SessionManager::takeLongestIdle(bool anonymous, std::optional<Stamp> before)
{
    IdleOrder& order = anonymous ? anonymous_ : signedIn_;
    while (!order.empty()) {
        const auto [stamp, raw] = *order.begin();
        // Stops at the first entry that is not old enough: with before = 1000, stamp 900 is taken
        // and stamp 1000 ends the search.
        if (before && stamp >= *before)
            return nullptr;
        Filed& entry = sessions_.at(raw);
        // Filed under an older access or as the other kind: file it as it is now.
        if (stampOf(*raw) != entry.stamp || raw->signedIn() == entry.anonymous) {
            unfile(entry);
            file(entry);
            continue;
        }
        return forget(raw);
    }
    return nullptr;
}

std::shared_ptr<WebSession> SessionManager::create(const WebRequest* firstRequest)
{
    std::vector<std::shared_ptr<WebSession>> evicted;
    // Built and touched before the lock is taken.
    auto session = std::make_shared<WebSession>(randomToken(), app_);
    session->touch();
    {
        std::lock_guard lock(mutex_);
        // If the anonymous budget is full, the oldest anonymous session is evicted; finding none
        // is not an error here.
        if (settings_.maxAnonymous > 0 && anonymous_.size() >= settings_.maxAnonymous)
            if (auto gone = takeLongestIdle(true))
                evicted.push_back(std::move(gone));
        // A first eviction may already have brought the count under the cap.
        if (settings_.maxSessions > 0 && sessions_.size() >= settings_.maxSessions) {
            auto gone = takeLongestIdle(true);
            if (!gone)
                return nullptr; // every session is signed in: none is closed for a newcomer
            evicted.push_back(std::move(gone));
        }
        Filed& entry = sessions_[session.get()];
        entry.session = session;
        file(entry);
        ids_.emplace(session->id(), session.get());
    }
    // Closed after mutex_ is released, because closeLocked waits for any running request of that
    // session.
    for (auto& gone : evicted)
        closeLocked(gone);
    // The session can already be found by its id, so holding its mutex makes a concurrent request
    // wait until sessionStarted has finished.
    std::lock_guard sessionLock(session->mutex());
    CurrentSessionScope scope(session.get(), firstRequest);
    app_.sessionStarted(*session);
    return session;
}

void SessionManager::refile(const std::shared_ptr<WebSession>& session)
{
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(session.get());
    if (it == sessions_.end())
        return;
    unfile(it->second);
    file(it->second);
}

void SessionManager::renewId(const std::shared_ptr<WebSession>& session)
{
    std::lock_guard lock(mutex_);
    auto it = ids_.find(session->id());
    // Does nothing if the session was closed or its id has already changed.
    if (it == ids_.end() || it->second != session.get())
        return;
    ids_.erase(it);
    session->assignId(randomToken());
    ids_.emplace(session->id(), session.get());
}

void SessionManager::closeLocked(const std::shared_ptr<WebSession>& session)
{
    // Waits for a request of this session that is still running.
    std::lock_guard sessionLock(session->mutex());
    // An exception from sessionClosed is swallowed so the pages are still released and sweep or
    // closeAll carries on.
    try {
        app_.sessionClosed(*session);
    } catch (...) {
    }
    session->releaseAllPages();
}

void SessionManager::close(const std::shared_ptr<WebSession>& session)
{
    {
        std::lock_guard lock(mutex_);
        // An already removed session returns here, so sessionClosed runs only once for it.
        if (!sessions_.contains(session.get()))
            return;
        forget(session.get());
    }
    closeLocked(session);
}

size_t SessionManager::sweep()
{
    const auto now = std::chrono::steady_clock::now();
    // Anonymous sessions use the shorter limit: with timeout 600 s and anonymousTimeout 120 s,
    // they close after 120 s idle and signed-in sessions after 600 s.
    const Stamp anonymousDeadline =
        (now - std::min(settings_.anonymousTimeout, settings_.timeout)).time_since_epoch().count();
    const Stamp deadline = (now - settings_.timeout).time_since_epoch().count();
    std::vector<std::shared_ptr<WebSession>> expired;
    {
        std::lock_guard lock(mutex_);
        while (auto gone = takeLongestIdle(true, anonymousDeadline))
            expired.push_back(std::move(gone));
        while (auto gone = takeLongestIdle(false, deadline))
            expired.push_back(std::move(gone));
    }
    for (auto& s : expired)
        closeLocked(s);
    restIdle((now - settings_.restAfter).time_since_epoch().count());
    return expired.size();
}

void SessionManager::restIdle(Stamp before)
{
    std::vector<std::shared_ptr<WebSession>> idle;
    {
        std::lock_guard lock(mutex_);
        // These stamps may be stale, so lastAccess is checked again under the session's lock.
        for (const auto& [stamp, raw] : signedIn_) {
            if (stamp >= before)
                break;
            idle.push_back(sessions_.at(raw).session);
        }
    }
    for (const auto& session : idle) {
        // A session at work now is not idle; the next sweep looks again.
        std::unique_lock sessionLock(session->mutex(), std::try_to_lock);
        // try_to_lock skips a busy session instead of waiting for it.
        if (sessionLock && session->lastAccess().time_since_epoch().count() < before)
            session->rest();
    }
}

void SessionManager::closeAll()
{
    std::vector<std::shared_ptr<WebSession>> all;
    {
        std::lock_guard lock(mutex_);
        // The maps are emptied under the lock, and each session is closed afterwards outside it.
        for (auto& [raw, entry] : sessions_)
            all.push_back(std::move(entry.session));
        sessions_.clear();
        ids_.clear();
        anonymous_.clear();
        signedIn_.clear();
    }
    for (auto& s : all)
        closeLocked(s);
}

size_t SessionManager::size() const
{
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

size_t SessionManager::anonymousCount() const
{
    std::lock_guard lock(mutex_);
    return anonymous_.size();
}

} // namespace zorv::web
