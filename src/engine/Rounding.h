#pragma once

#include "engine/Minutes.h"

#include <string>
#include <string_view>

namespace zorv::engine {

/// The words of the rounding rules as stored in the overtime schemes, in the
/// session's language; English unless a caller passes translations.
struct RoundingWords {
    std::string up = "UP";
    std::string down = "Down";
    std::string upDown = "Up/Down";
};

/// Rounds the minutes past the whole hour of minutes by rule (compared
/// case-insensitively with words): UP to the next multiple of unit, Down to
/// the previous one, Up/Down down while the remainder modulo unit + second is
/// at most unit and up otherwise, any other text to the nearest multiple (a
/// tie goes up). A whole number of hours is returned as it is, fraction
/// included; a changed value is a whole number of minutes and may reach the
/// next hour. A negative value is rounded on its absolute value. A unit of 0
/// or less (no rounding), and unit + second at most 0, return the value
/// unchanged whatever the rule.
Minutes RoundMinutes(int unit, int second, std::string_view rule, Minutes minutes,
                     const RoundingWords& words = {});

/// One rounding setting of an overtime scheme.
struct RoundingRule {
    std::string rule;
    int unit = 0;
    int second = 0;

    Minutes apply(Minutes minutes, const RoundingWords& words) const
    {
        return RoundMinutes(unit, second, rule, minutes, words);
    }
};

} // namespace zorv::engine
