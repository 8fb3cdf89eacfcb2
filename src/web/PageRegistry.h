#pragma once

#include "web/WebSession.h"

#include <functional>
#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace zorv::web {

/// The pages a server has, by class name ("TfrmHolReq"), each with the
/// factory that opens it in a session. Pages reach each other only through
/// it, so no page needs another page's header. Names are compared without
/// regard to case. Filled once by the composition root before sessions
/// start; thread-safe.
class PageRegistry {
public:
    /// Opens the page in a session (creates it, runs its creation step and
    /// makes it the page shown).
    using Factory = std::function<void(WebSession&)>;

    /// Registers factory under className; a second registration of the same
    /// name replaces the first. An empty factory removes the name.
    void add(const std::string& className, Factory factory);
    /// Registers page class P under className.
    template <class P>
    void add(const std::string& className)
    {
        add(className, [](WebSession& session) { session.open<P>(); });
    }
    void remove(const std::string& className);

    bool has(std::string_view className) const;
    /// Opens the page className in session; false (nothing opened) when the
    /// name is unknown. The factory runs without the registry's lock held.
    bool open(WebSession& session, std::string_view className) const;

private:
    mutable std::shared_mutex mutex_;
    std::map<std::string, Factory, std::less<>> factories_; // by upper-case class name
};

/// The registry of this process, which the server fills at start.
PageRegistry& pageRegistry();

} // namespace zorv::web
