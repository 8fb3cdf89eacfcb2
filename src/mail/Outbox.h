#pragma once

#include <string>

namespace zorv::db {
class Connection;
}
namespace zorv::data {
class TdmMain;
}

namespace zorv::mail {

/// Creates the outbox table EmailDetails on the central database when the
/// catalogue has no table of that name; a failing create is ignored (another
/// process may have created it meanwhile).
void EnsureEmailTable(db::Connection& central);

/// Writes one outbox row through the session's outbox dataset QryEmail:
/// AEMAIL = to, ASUBJECT = subject (CR, LF and NUL removed, cut to 100
/// characters), ABODY = body, DCREATED = now, ASENT = "False", ITRIES = 0 and
/// a new IKEY; applied, committed and audited in one step. An address that
/// fails the syntax check is logged and not queued (returns false). Database
/// errors propagate to the caller.
bool QueueMail(data::TdmMain& dmMain, const std::string& to, const std::string& subject, const std::string& body);

/// The same row written without an audit line, for a body that must not be
/// copied into the audit trail (a new password).
bool QueueUnauditedMail(data::TdmMain& dmMain, const std::string& to, const std::string& subject,
                        const std::string& body);

} // namespace zorv::mail
