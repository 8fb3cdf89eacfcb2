#pragma once

#include "common/DateTime.h"
#include "engine/EngineSettings.h"
#include "engine/Rounding.h"

#include <memory>
#include <string>

namespace zorv {
class TLogFile;
}
namespace zorv::db {
class Connection;
}

namespace zorv::engine {

namespace detail {
class ConfigurationCache;
}

/// What the database side of the engine works with during one request: the
/// request's connections (owned by the caller), the audit trail the changes
/// are written to, and the day "today" is.
struct EngineContext {
    db::Connection& work;     ///< the global work database: templates, schemes
    db::Connection& employee; ///< the employee database
    db::Connection& global;   ///< the global HR database: unique-key counters, pay codes
    TLogFile& log;            ///< audit trail of every applied change
    std::string user;         ///< written on the audit lines
    /// The employee database's name: week creation and recalculation are
    /// serialised per employee database and staff number.
    std::string employeeDatabase;
    Date today;
    EngineSettings settings;
    /// The rounding-rule words in the user's language (RoundingWordsIn):
    /// the schemes store the rule as the desktop product shows it.
    RoundingWords roundingWords;
    /// Configuration rows read once for this context (made on first use, see
    /// RuleRows.h); a new context reads them again.
    std::shared_ptr<detail::ConfigurationCache> configuration{};
};

} // namespace zorv::engine
