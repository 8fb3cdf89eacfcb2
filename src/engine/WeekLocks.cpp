/*
 * Serialises week work per employee within the process. WeekLock holds a recursive mutex shared by
 * every holder of the same employee database and staff number, keyed after trimming and
 * upper-casing. The registry keeps only weak pointers, so a mutex lives while some lock uses it.
 * Its entry is erased when the last lock is released.
 */
#include "engine/WeekLocks.h"

#include "common/Text.h"

#include <map>

namespace zorv::engine {

namespace {

struct Registry {
    std::mutex guard;
    std::map<std::string, std::weak_ptr<std::recursive_mutex>> mutexes;
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::shared_ptr<std::recursive_mutex> mutexFor(const std::string& key)
{
    Registry& r = registry();
    std::lock_guard lock(r.guard);
    std::weak_ptr<std::recursive_mutex>& slot = r.mutexes[key];
    std::shared_ptr<std::recursive_mutex> m = slot.lock();
    // An expired slot gets a new mutex, which later callers with the same key share.
    if (!m) {
        m = std::make_shared<std::recursive_mutex>();
        slot = m;
    }
    return m;
}

void forget(const std::string& key)
{
    Registry& r = registry();
    std::lock_guard lock(r.guard);
    auto it = r.mutexes.find(key);
    if (it != r.mutexes.end() && it->second.expired())
        r.mutexes.erase(it);
}

} // namespace

WeekLock::WeekLock(const std::string& employeeDatabase, const std::string& staffNo)
    : key_(toUpper(trim(employeeDatabase)) + '\n' + toUpper(trim(staffNo))), mutex_(mutexFor(key_)), lock_(*mutex_)
{
}

WeekLock::~WeekLock()
{
    // Unlocking and dropping this holder's reference before forget lets its expired check see that
    // this was the last holder.
    lock_.unlock();
    mutex_.reset();
    forget(key_);
}

} // namespace zorv::engine
