#include "web/controls/InputMessage.h"

#include "web/WebSession.h"

#include <algorithm>

namespace zorv::web {

void reportUnreadableInput(const Control& control, const std::string& message)
{
    if (!control.page())
        return;
    WebSession& session = control.page()->session();
    const auto& pending = session.pendingMessages();
    if (std::find(pending.begin(), pending.end(), message) == pending.end())
        session.showMessage(message);
}

} // namespace zorv::web
