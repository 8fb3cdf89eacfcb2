#pragma once

#include "engine/Rounding.h"

#include <string>

namespace zorv::engine {

/// An overtime scheme (a TOVERTME row of the global work database): how paid
/// minutes split into normal time and the bands pre-overtime, OT1, OT2, OT3.
struct OvertimeScheme {
    std::string name;
    bool daily = false;  ///< LDAY: bands per day; false: per week
    bool target = false; ///< LTARGET: overtime is what exceeds the template day
    double band1Hours = 0; ///< BOT1HOURS
    double band2Hours = 0; ///< BOT2HOURS; beyond OT1 + OT2 everything is OT3
    std::string payOt1;
    std::string payOt2;
    std::string payOt3;
    std::string payPre;
    std::string overrideText; ///< LOVERRIDE as stored
    bool roundOt = false;     ///< LROUNDOT
    RoundingRule bandRounding;    ///< AROUNDRULE, IROUNDMINS, IROUNDUPMINS
    RoundingRule normalRounding;  ///< the normal-time rounding of the window rules
    RoundingRule morningRounding; ///< the pre-overtime rounding of the window rules
    bool mustWorkBasicMorning = false;
    bool mustWorkBasicOt = false;
    bool beforeMinimum = false;
    int ot1Min = 0;
    int ot2Min = 0;
    int ot3Min = 0;
    int morningMin = 0;
    bool maxBasicExpected = false;

    /// The text "FALSE" (any case) switches the scheme off; anything else,
    /// empty included, leaves it in force.
    bool switchedOff() const;
    /// Band minutes are counted from the event pay codes only when LOVERRIDE is true.
    bool countsPayCodes() const;
    /// Whether code is one of the four band codes (exact text).
    bool isBandCode(const std::string& code) const;
};

} // namespace zorv::engine
