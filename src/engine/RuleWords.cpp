/*
 * Returns the English rounding words unchanged for an empty or EN language; for any other
 * language, each word is translated through dmMain.
 */
#include "engine/RuleWords.h"

#include "common/Text.h"
#include "data/CommonHelpers.h"

namespace zorv::engine {

RoundingWords RoundingWordsIn(data::TdmMain& dmMain, const std::string& language)
{
    RoundingWords words;
    if (language.empty() || iequals(language, "EN"))
        return words;
    words.up = data::Translate(dmMain, language, words.up);
    words.down = data::Translate(dmMain, language, words.down);
    words.upDown = data::Translate(dmMain, language, words.upDown);
    return words;
}

} // namespace zorv::engine
