#pragma once

#include "web/WebSession.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace zorv::web {

class WebApplication;

/// The live sessions of the server, keyed by their random id.
///
/// A session is anonymous until it signs in (WebSession::setSignedIn).
/// Anonymous sessions have a budget of their own (maxAnonymous) and a short
/// idle limit; a new session beyond that budget closes the longest-idle
/// anonymous one. The number of all live sessions is capped too: a new
/// session beyond the cap closes the longest-idle anonymous session, never a
/// signed-in one; when every session is signed in, create() gives nothing.
/// So a flood of cookie-less requests can neither exhaust memory nor log
/// anybody out. Sessions idle longer than their limit are closed by sweep().
/// Finding the longest-idle session costs O(log n): each kind is kept in
/// order of idleness, filed again after each request (refile) and, should
/// it have been touched since, when it comes up.
class SessionManager {
public:
    struct Settings {
        std::chrono::seconds timeout{600};
        size_t maxSessions = 20000;
        std::chrono::seconds anonymousTimeout{120};
        size_t maxAnonymous = 5000;
        /// A signed-in session idle this long lets its page drop what it can
        /// build again (WebSession::rest), until its next request.
        std::chrono::seconds restAfter{60};
    };

    SessionManager(WebApplication& app, Settings settings);
    ~SessionManager();

    /// The live session with this id, or nothing.
    std::shared_ptr<WebSession> find(const std::string& id);
    /// Creates a session and lets the application start it (first page);
    /// nothing when the cap is reached and every live session is signed in.
    std::shared_ptr<WebSession> create(const WebRequest* firstRequest = nullptr);
    /// Files the session again after a request of it: its last access, and
    /// whether it is signed in now.
    void refile(const std::shared_ptr<WebSession>& session);
    /// Gives the session a fresh id; the old id stops working.
    void renewId(const std::shared_ptr<WebSession>& session);
    /// Closes one session (logout of the whole session, eviction).
    void close(const std::shared_ptr<WebSession>& session);
    /// Closes every session idle for longer than its limit, and lets those
    /// signed in and idle for longer than restAfter rest; returns how many
    /// were closed.
    size_t sweep();
    /// Closes every session (server stop).
    void closeAll();
    size_t size() const;
    /// The live sessions not signed in (as last filed).
    size_t anonymousCount() const;
    const Settings& settings() const { return settings_; }

private:
    using Stamp = std::chrono::steady_clock::rep;
    /// Sessions of one kind in order of their last access as filed.
    using IdleOrder = std::set<std::pair<Stamp, WebSession*>>;
    struct Filed {
        std::shared_ptr<WebSession> session;
        bool anonymous;
        Stamp stamp;
    };

    void closeLocked(const std::shared_ptr<WebSession>& session);
    void restIdle(Stamp before);
    void file(Filed& entry);
    void unfile(const Filed& entry);
    /// Takes a live session out of the manager (the lock held).
    std::shared_ptr<WebSession> forget(WebSession* raw);
    /// Takes the longest-idle session of a kind idle since before `before`
    /// (any, when nothing is given) out of the manager; nothing if none.
    std::shared_ptr<WebSession> takeLongestIdle(bool anonymous, std::optional<Stamp> before = std::nullopt);

    WebApplication& app_;
    Settings settings_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, WebSession*> ids_;
    std::unordered_map<WebSession*, Filed> sessions_;
    IdleOrder anonymous_;
    IdleOrder signedIn_;
};

} // namespace zorv::web
