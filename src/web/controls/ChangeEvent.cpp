/*
 * Runs a page's change handler when the posted event is the control-wide change event, and reports
 * whether it ran.
 */
#include "web/controls/ChangeEvent.h"

namespace zorv::web {

namespace {
constexpr std::string_view kChange = "change";
}

bool ChangeEvent::dispatch(const Event& e) const
{
    const bool isChange = e.name == kChange && e.row < 0;
    if (!isChange || !handler_)
        return false;
    handler_();
    return true;
}

} // namespace zorv::web
