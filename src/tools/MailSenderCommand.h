#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/AdminExit.h"

namespace zorv::admin {

/// "mail-sender --home DIR [--once]": delivers the unsent rows of the
/// installation's outbox table EmailDetails over the [smtp] server of its
/// zorvweb.ini (see mail::OutboxSender). With --once one round is run and
/// the command fails when a mail could not be sent, the mail server could
/// not be reached or the round failed; otherwise a round runs every [smtp]
/// PollSeconds until SIGINT or SIGTERM (or stopMailSender). A round that
/// fails (the database went away, say) is written to ZorvError.ini and
/// standard error, and the next round opens the central database again.
/// Each round that did something prints one line of counts.
ExitCode runMailSender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Ends a running mail-sender loop after its current round, as SIGINT and
/// SIGTERM do.
void stopMailSender();

} // namespace zorv::admin
