/*
 * Forwards an unreadable-input message to the session of the control's page, and does nothing for
 * a control with no page.
 */
#include "web/controls/InputMessage.h"

#include "web/WebSession.h"

namespace zorv::web {

void reportUnreadableInput(const Control& control, const std::string& message)
{
    if (!control.page())
        return;
    control.page()->session().reportUnreadableInput(message);
}

} // namespace zorv::web
