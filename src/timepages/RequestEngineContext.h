#pragma once

#include "common/DateTime.h"
#include "engine/EngineContext.h"

namespace zorv::session {
class TUserSession;
}

namespace zorv::timepages {

/// The engine context of the current request of a signed-in session: the
/// request's connections to the global work, employee and global HR
/// databases, the session's audit trail, the user, the employee database's
/// name (the key of the week locks), today, the engine settings as the INI
/// files give them now, and the rounding words of the user's language. The
/// connections belong to the request: use the context within it. Throws
/// when no employee database is connected or a database cannot be reached.
engine::EngineContext requestEngineContext(session::TUserSession& user, const Date& today);

} // namespace zorv::timepages
