/*
 * Maps aliases, upper-cased for lookup, to entries holding the registered spelling and a shared
 * ConnectionPool, all under one mutex. add reuses the pool of any existing entry whose target is
 * equal, so aliases for the same target share one pool. borrow, recycleAll and retireIdle take the
 * pool pointers under the lock and act on the pools after releasing it.
 */
#include "data/db/Pools.h"

#include "common/Text.h"
#include "data/db/DatabaseError.h"

namespace zorv::db {

Pools::Pools(PoolOptions options) : options_(options) {}

// Called from add with the mutex held; a linear scan over the entries, creating a new pool when no
// target matches.
std::shared_ptr<ConnectionPool> Pools::poolFor(const ConnectionTarget& target) const
{
    for (const auto& [key, entry] : byUpperAlias_) {
        if (entry.pool->target() == target)
            return entry.pool;
    }
    return std::make_shared<ConnectionPool>(target, options_);
}

void Pools::add(std::string_view alias, const ConnectionTarget& target)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Adding an alias again replaces its entry: add("a", T1) then add("A", T2) leaves key "A" on
    // T2's pool with spelling "A"; the old pool lives on while anything else holds it.
    byUpperAlias_[toUpper(alias)] = Entry{std::string(alias), poolFor(target)};
}

bool Pools::contains(std::string_view alias) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return byUpperAlias_.contains(toUpper(alias));
}

std::vector<std::string> Pools::aliases() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::string> names;
    // The map is ordered by upper-cased key, but the names returned keep the registered spelling.
    for (const auto& [key, entry] : byUpperAlias_)
        names.push_back(entry.alias);
    return names;
}

PooledConnection Pools::borrow(std::string_view alias)
{
    // pool() releases the mutex before borrowing, so attaching to a database does not hold up
    // other lookups.
    return pool(alias)->borrow();
}

std::shared_ptr<ConnectionPool> Pools::pool(std::string_view alias) const
{
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = byUpperAlias_.find(toUpper(alias));
    if (found == byUpperAlias_.end())
        throw DatabaseError("no database is known by the alias " + std::string(alias));
    return found->second.pool;
}

std::vector<std::shared_ptr<ConnectionPool>> Pools::allPools() const
{
    std::vector<std::shared_ptr<ConnectionPool>> pools;
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& [key, entry] : byUpperAlias_)
        pools.push_back(entry.pool);
    return pools;
}

void Pools::recycleAll()
{
    // The pools are copied out first, so recycling runs without the mutex held.
    for (const std::shared_ptr<ConnectionPool>& pool : allPools())
        pool->recycle();
}

void Pools::retireIdle(std::chrono::steady_clock::duration idleFor)
{
    for (const std::shared_ptr<ConnectionPool>& pool : allPools())
        pool->retireIdle(idleFor);
}

} // namespace zorv::db
