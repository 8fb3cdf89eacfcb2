/*
 * Counts failed logons in three in-memory tables and turns the counts into waits or locks. The
 * tables are keyed by login and address together, by login alone, and by address alone. check()
 * only reads the tables. failed() updates all three at once, and succeeded() clears the two login
 * tables. One mutex guards every table, so a check and a count never see half of each other's
 * work. Each table holds at most maxEntries_ keys; a new key first makes room through makeRoom().
 */
#include "signin/LogonThrottle.h"

#include "common/Text.h"

#include <algorithm>

namespace zorv::signin {
namespace {

using TimePoint = LogonThrottle::Clock::time_point;

bool isWindowOver(TimePoint firstFailure, TimePoint now)
{
    return now - firstFailure >= LogonThrottle::kFailureWindow;
}

// A name holding a control character has no normalised form, so it is counted under the text as
// typed rather than dropped.
std::string loginKey(std::string_view login) { return normalisedLogin(login).value_or(std::string(login)); }

std::string pairKey(std::string_view login, std::string_view address)
{
    // The newline joins the two parts so that login and address cannot run together into another
    // pair's key.
    return loginKey(login) + '\n' + std::string(address);
}

/// The wait after the n-th failure of a login: 1 s after the limit, doubling.
std::chrono::seconds loginDelay(int failures)
{
    // Worked numbers: a count of 5 gives 0 doublings and a 1 s wait, and a count of 7 gives 4 s. A
    // count of 11 or more gives the 60 s cap without computing a shift that could overflow.
    const int doublings = failures - LogonThrottle::kMaxFailuresPerLogin;
    if (doublings < 0)
        return std::chrono::seconds(0);
    constexpr int kDoublingsToTheMost = 6; // 2^6 s is past the longest wait
    if (doublings >= kDoublingsToTheMost)
        return LogonThrottle::kMaxLoginDelay;
    return std::min(std::chrono::seconds(1 << doublings), LogonThrottle::kMaxLoginDelay);
}

} // namespace

std::optional<std::string> normalisedLogin(std::string_view typed)
{
    const std::string_view trimmed = trimView(typed);
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr char kDelete = 0x7F;
    for (char c : trimmed)
        if (static_cast<unsigned char>(c) < kFirstPrintable || c == kDelete)
            return std::nullopt;
    return toUpperCp1252(trimmed);
}

LogonThrottle::LogonThrottle(std::size_t maxEntries) : maxEntries_(std::max<std::size_t>(maxEntries, 1)) {}

LogonThrottle::Decision LogonThrottle::check(std::string_view login, std::string_view address,
                                             Clock::time_point now) const
{
    const std::lock_guard lock(mutex_);
    // A lock on the pair or on the address refuses the attempt before any delay is looked at.
    if (isLocked(pairs_, pairKey(login, address), now) || isLocked(addresses_, std::string(address), now))
        return {Verdict::Locked, std::chrono::duration_cast<std::chrono::seconds>(kLockDuration)};
    const auto found = logins_.find(loginKey(login));
    // A login that never failed, or whose window ended, is not slowed.
    if (found == logins_.end() || isWindowOver(found->second.firstFailure, now))
        return {};
    const Clock::time_point next = found->second.lastFailure + loginDelay(found->second.count);
    if (now >= next)
        return {};
    // Rounded up so the wait shown is never short. Worked numbers: a count of 6 with the last
    // failure 1.2 s ago leaves 0.8 s, which reports as 1 s.
    return {Verdict::Slowed, std::chrono::ceil<std::chrono::seconds>(next - now)};
}

void LogonThrottle::failed(std::string_view login, std::string_view address, Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    countFailure(pairs_, pairKey(login, address), kMaxFailuresPerLogin, now);
    // A limit of 0 never locks, so the login-only table can only slow attempts.
    countFailure(logins_, loginKey(login), 0, now);
    countFailure(addresses_, std::string(address), kMaxFailuresPerAddress, now);
}

void LogonThrottle::succeeded(std::string_view login, std::string_view address)
{
    const std::lock_guard lock(mutex_);
    pairs_.erase(pairKey(login, address));
    logins_.erase(loginKey(login));
}

std::size_t LogonThrottle::loginEntries() const
{
    const std::lock_guard lock(mutex_);
    return logins_.size();
}

std::size_t LogonThrottle::addressEntries() const
{
    const std::lock_guard lock(mutex_);
    return addresses_.size();
}

bool LogonThrottle::isLocked(const Table& table, const std::string& key, Clock::time_point now)
{
    const auto found = table.find(key);
    return found != table.end() && now < found->second.lockedUntil;
}

void LogonThrottle::countFailure(Table& table, const std::string& key, int limit, Clock::time_point now)
{
    // Failures during a lock are not counted, so they cannot stretch the lock or pile up a count
    // for after it.
    if (isLocked(table, key, now))
        return;
    if (!table.contains(key))
        makeRoom(table, now);
    Failures& entry = table[key];
    // A fresh entry, or one whose window has ended, restarts at count 0 with the window opening
    // now and no lock.
    if (entry.count == 0 || isWindowOver(entry.firstFailure, now))
        entry = Failures{0, now, now, {}};
    ++entry.count;
    entry.lastFailure = now;
    // The lock starts at the limit-th failure of the window; the 5th failure of a pair locks it
    // until now + 15 minutes.
    if (limit > 0 && entry.count >= limit)
        entry.lockedUntil = now + kLockDuration;
}

// Called only before a new key is inserted. The constructor keeps maxEntries_ at 1 or more, so the
// table is not empty when it is full.
void LogonThrottle::makeRoom(Table& table, Clock::time_point now) const
{
    if (table.size() < maxEntries_)
        return;
    // Only entries whose window has ended and that are not locked go in this first pass.
    std::erase_if(table, [now](const auto& item) {
        const Failures& f = item.second;
        return isWindowOver(f.firstFailure, now) && now >= f.lockedUntil;
    });
    if (table.size() < maxEntries_)
        return;
    // If every entry is still live, the least recently failed one is dropped, even if it is
    // locked.
    const auto oldest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
        return a.second.lastFailure < b.second.lastFailure;
    });
    table.erase(oldest);
}

} // namespace zorv::signin
