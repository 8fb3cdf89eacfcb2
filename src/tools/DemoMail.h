#pragma once

#include <filesystem>

namespace zorv::admin {

/// The mail side of the demo installation in home (after its INI files were
/// written): the notification templates of the holiday and training request
/// pages and of the record screens (absences, pay, name and address changes)
/// with their placeholders, HR as the fixed recipient of the training and
/// record mails, the notifications switched on, and [smtp] in queue mode with no
/// server and no background sender, so the demo only fills the outbox table
/// and never reaches out to a mail server.
void addDemoMail(const std::filesystem::path& home);

} // namespace zorv::admin
