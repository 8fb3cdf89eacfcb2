/*
 * Holds page factories in a map keyed by the upper-cased class name, guarded by a shared mutex.
 * add and remove take the mutex exclusively, while has and open share it.
 */
#include "web/PageRegistry.h"

#include "common/Text.h"

#include <mutex>

namespace zorv::web {

void PageRegistry::add(const std::string& className, Factory factory)
{
    // An empty factory is never stored.
    if (!factory) {
        remove(className);
        return;
    }
    std::unique_lock lock(mutex_);
    factories_[toUpper(className)] = std::move(factory);
}

void PageRegistry::remove(const std::string& className)
{
    std::unique_lock lock(mutex_);
    factories_.erase(toUpper(className));
}

bool PageRegistry::has(std::string_view className) const
{
    std::shared_lock lock(mutex_);
    return factories_.contains(toUpper(className));
}

bool PageRegistry::open(WebSession& session, std::string_view className) const
{
    Factory factory;
    {
        std::shared_lock lock(mutex_);
        auto it = factories_.find(toUpper(className));
        if (it == factories_.end())
            return false;
        // The factory is copied out so it runs unlocked; a factory that registered pages under the
        // held shared lock would block.
        factory = it->second;
    }
    factory(session);
    return true;
}

PageRegistry& pageRegistry()
{
    // A function-local static, initialized once even when several threads make the first call.
    static PageRegistry registry;
    return registry;
}

} // namespace zorv::web
