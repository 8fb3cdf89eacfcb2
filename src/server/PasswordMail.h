#pragma once

namespace zorv::server {

/// Lets self-service login creation mail the new password: installs the
/// sign-in's password mailer, which sends the welcome text (with the
/// password) to the address of the employee's record through the process's
/// mailer, at once or through the outbox. When the process's mailer is in
/// direct mode without a host, no mailer is installed (creation is then
/// refused). Call after configureProcessMailer (server start-up).
void installPasswordMailer();

} // namespace zorv::server
