#pragma once

#include "tools/AdminExit.h"

#include <ostream>
#include <string>
#include <vector>

namespace zorv::admin {

/// "locks --home DIR [--release USER]": prints the record locks (TLock) of
/// every employee database of DBLIST, one line each: database, lock ID,
/// record and user. With --release, first deletes the locks of that user (as
/// the server matches it: its first 20 characters, exactly) in every
/// employee database and says how many went. A lock is never released by
/// age: a server that was stopped leaves its locks until they are released
/// here, and the desktop programs share the table.
ExitCode runLocks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace zorv::admin
