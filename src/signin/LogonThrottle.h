#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorv::signin {

/// The form of a typed login name that logons are counted, looked up and
/// audited under: without outer blanks, every Windows-1252 letter upper-cased
/// as the database compares names. Nothing when the name holds a control
/// character (after trimming).
std::optional<std::string> normalisedLogin(std::string_view typed);

/// Holds back logon attempts after too many failures. In memory, shared by
/// all sessions and safe to call from any thread. Time is passed in by the
/// caller; logins are compared in their normalisedLogin() form.
///
/// - A login from one address: five failures lock that pair for fifteen
///   minutes.
/// - An address: twenty failures (any logins) lock it for fifteen minutes.
/// - A login from anywhere: after five failures each further attempt must
///   wait 1, 2, 4 … seconds (at most a minute) after the last failure. The
///   login is slowed down, never locked, so failures elsewhere (behind a
///   shared proxy, by someone else) cannot lock its owner out.
class LogonThrottle {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMaxFailuresPerLogin = 5;
    static constexpr int kMaxFailuresPerAddress = 20;
    /// Failures older than this are forgotten.
    static constexpr std::chrono::minutes kFailureWindow{15};
    /// How long attempts stay refused once a limit is reached.
    static constexpr std::chrono::minutes kLockDuration{15};
    static constexpr std::chrono::seconds kMaxLoginDelay{60};
    /// Most entries remembered at once per kind; when full, expired entries
    /// go first, then the least recently failed one.
    static constexpr std::size_t kDefaultMaxEntries = 10000;

    enum class Verdict {
        Allowed,
        Locked, ///< the pair or the address: kLockDuration
        Slowed, ///< the login: wait() more
    };
    struct Decision {
        Verdict verdict = Verdict::Allowed;
        std::chrono::seconds wait{0};
    };

    explicit LogonThrottle(std::size_t maxEntries = kDefaultMaxEntries);

    /// Whether an attempt may check its password now; a refused attempt
    /// is not counted.
    Decision check(std::string_view login, std::string_view address, Clock::time_point now) const;
    bool allowed(std::string_view login, std::string_view address, Clock::time_point now) const
    {
        return check(login, address, now).verdict == Verdict::Allowed;
    }
    /// Counts a failed attempt that check() let through.
    void failed(std::string_view login, std::string_view address, Clock::time_point now);
    /// Forgets the login's failures, from that address and from anywhere.
    /// The address keeps its count, so one known password cannot reset the
    /// count of guesses at other names.
    void succeeded(std::string_view login, std::string_view address);

    /// Entries held (for tests of the bound).
    std::size_t loginEntries() const;
    std::size_t addressEntries() const;

private:
    struct Failures {
        int count = 0;
        Clock::time_point firstFailure;
        Clock::time_point lastFailure;
        Clock::time_point lockedUntil;
    };
    using Table = std::unordered_map<std::string, Failures>;

    static bool isLocked(const Table& table, const std::string& key, Clock::time_point now);
    void countFailure(Table& table, const std::string& key, int limit, Clock::time_point now);
    void makeRoom(Table& table, Clock::time_point now) const;

    const std::size_t maxEntries_;
    mutable std::mutex mutex_;
    Table pairs_;
    Table logins_;
    Table addresses_;
};

} // namespace zorv::signin
