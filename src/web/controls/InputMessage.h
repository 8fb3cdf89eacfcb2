#pragma once

#include <string>

namespace zorv::web {

class Control;

/// Queues message on the session of the control's page, unless the same
/// message already waits to be shown (several boxes with unreadable input in
/// one post give one message), and keeps the post from running its handler.
/// Does nothing for a control not on a page.
void reportUnreadableInput(const Control& control, const std::string& message);

} // namespace zorv::web
