/*
 * Lends Connections from a PoolState shared with each PooledConnection, so the state outlives the
 * pool while connections are still out; the destructor only shuts that state down.
 */
#include "data/db/ConnectionPool.h"

#include "data/db/PoolState.h"

namespace zorv::db {

ConnectionPool::ConnectionPool(ConnectionTarget target, PoolOptions options)
    : state_(std::make_shared<detail::PoolState>(std::move(target), options.maxIdle))
{
}

ConnectionPool::~ConnectionPool()
{
    state_->shutDown();
}

const ConnectionTarget& ConnectionPool::target() const
{
    return state_->target();
}

PooledConnection ConnectionPool::borrow()
{
    // Starts at 0 and is passed by reference to takeIdle; a fresh attachment is lent with whatever
    // value it holds afterwards.
    std::uint64_t generation = 0;
    if (std::optional<Connection> idle = state_->takeIdle(generation))
        return PooledConnection(state_, std::move(*idle), generation);
    return PooledConnection(state_, Connection::attach(state_->target()), generation);
}

void ConnectionPool::recycle()
{
    state_->recycle();
}

void ConnectionPool::dropIdle() { state_->dropIdle(); }

void ConnectionPool::retireIdle(std::chrono::steady_clock::duration idleFor)
{
    state_->retireIdle(std::chrono::steady_clock::now() - idleFor);
}

std::size_t ConnectionPool::idleCount() const
{
    return state_->idleCount();
}

} // namespace zorv::db
