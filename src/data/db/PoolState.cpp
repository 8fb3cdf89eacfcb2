/*
 * Holds a pool's idle connections behind one mutex, with a generation counter that outdates
 * connections lent before a recycle. takeIdle hands out the most recently returned connection
 * together with the current generation, and giveBack keeps a returned connection only when that
 * generation still matches, the pool is not shut down, the connection is open and fewer than
 * maxIdle connections are idle. recycle, dropIdle, retireIdle and shutDown move connections out
 * while holding the lock and destroy them once it is released.
 */
#include "data/db/PoolState.h"

#include <algorithm>
#include <iterator>

namespace zorv::db::detail {

PoolState::PoolState(ConnectionTarget target, std::size_t maxIdle) : target_(std::move(target)), maxIdle_(maxIdle) {}

std::optional<Connection> PoolState::takeIdle(std::uint64_t& generation)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // The generation is reported even when nothing is idle, so a connection the caller opens
    // itself comes back under the current generation.
    generation = generation_;
    if (idle_.empty())
        return std::nullopt;
    // The back holds the connection returned last.
    Connection connection = std::move(idle_.back().connection);
    idle_.pop_back();
    return connection;
}

void PoolState::giveBack(Connection connection, std::uint64_t generation)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Example: a connection borrowed at generation 3 and returned after a recycle moved the
        // pool to 4 is closed, not kept.
        const bool keep = !shutDown_ && generation == generation_ && connection.isOpen() && idle_.size() < maxIdle_;
        if (keep) {
            idle_.push_back({std::move(connection), std::chrono::steady_clock::now()});
            return;
        }
    }
    connection.close(); // outside the lock: detaching may wait for the server
}

void PoolState::recycle()
{
    std::vector<Idle> stale;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Every connection currently borrowed now carries an old generation and is closed when it
        // comes back.
        ++generation_;
        stale.swap(idle_);
    }
    stale.clear();
}

void PoolState::dropIdle()
{
    std::vector<Idle> lost;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        lost.swap(idle_);
    }
    lost.clear(); // outside the lock: detaching may wait for the server
}

void PoolState::retireIdle(std::chrono::steady_clock::time_point since)
{
    std::vector<Idle> retired;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // idle_ is ordered by since, because entries are appended with the current steady time and
        // removed only from the back or front, so the first entry not older than since splits
        // retired from kept.
        const auto kept = std::find_if(idle_.begin(), idle_.end(), [&](const Idle& i) { return i.since >= since; });
        retired.assign(std::make_move_iterator(idle_.begin()), std::make_move_iterator(kept));
        idle_.erase(idle_.begin(), kept);
    }
    retired.clear(); // outside the lock: detaching may wait for the server
}

void PoolState::shutDown()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Set before recycle, so a giveBack that runs between the two is already refused.
        shutDown_ = true;
    }
    recycle();
}

std::size_t PoolState::idleCount() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return idle_.size();
}

} // namespace zorv::db::detail
