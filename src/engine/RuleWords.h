#pragma once

#include "engine/Rounding.h"

#include <string>

namespace zorv::data {
class TdmMain;
}

namespace zorv::engine {

/// The rounding-rule words of the overtime schemes as the user's language
/// shows them (Translate through dmMain's messages), for EngineContext:
/// the English words as they are for English (or no language), without a
/// look-up.
RoundingWords RoundingWordsIn(data::TdmMain& dmMain, const std::string& language);

} // namespace zorv::engine
