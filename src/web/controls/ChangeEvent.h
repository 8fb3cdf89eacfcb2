#pragma once

#include "web/Control.h"

#include <functional>

namespace zorv::web {

/// The "change" event of an input control: the handler a page sets, run when
/// the browser posts that the value changed. Assigned like a std::function
/// (`combo->onChange = [this] { ... };`); an input control with a handler set
/// posts the page as soon as its value changes.
class ChangeEvent {
public:
    ChangeEvent& operator=(std::function<void()> handler)
    {
        handler_ = std::move(handler);
        return *this;
    }
    /// Whether a handler is set.
    explicit operator bool() const { return static_cast<bool>(handler_); }
    void operator()() const { handler_(); }

    /// Runs the handler for the control-wide "change" event; false for any
    /// other event, an event with a position, or when no handler is set.
    bool dispatch(const Event& e) const;

private:
    std::function<void()> handler_;
};

} // namespace zorv::web
