#pragma once

#include <filesystem>

namespace zorv::admin {

/// The mail side of the demo installation in home (after its INI files were
/// written): the notification templates of the holiday and training request
/// pages with their placeholders, HR as the fixed recipient of the training
/// mails, the notifications switched on, and [smtp] in queue mode with no
/// server and no background sender, so the demo only fills the outbox table
/// and never reaches out to a mail server.
void addDemoMail(const std::filesystem::path& home);

} // namespace zorv::admin
