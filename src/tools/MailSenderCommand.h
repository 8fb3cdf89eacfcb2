#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/AdminExit.h"

namespace zorv::admin {

/// "mail-sender --home DIR [--once]": delivers the unsent rows of the
/// installation's outbox table EmailDetails over the [smtp] server of its
/// zorvweb.ini (see mail::OutboxSender). With --once one round is run and
/// the command fails when a mail could not be sent; otherwise a round runs
/// every [smtp] PollSeconds until SIGINT or SIGTERM. Each round that did
/// something prints one line of counts.
ExitCode runMailSender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace zorv::admin
