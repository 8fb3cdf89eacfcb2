/*
 * Answers three questions about an overtime scheme's stored texts: whether LOVERRIDE switches it
 * off, whether it counts pay codes, and which codes are bands.
 */
#include "engine/OvertimeScheme.h"

#include "common/Text.h"
#include "engine/WorkRows.h"

namespace zorv::engine {

bool OvertimeScheme::switchedOff() const { return toUpper(overrideText) == "FALSE"; }

bool OvertimeScheme::countsPayCodes() const { return isTrueText(overrideText); }

bool OvertimeScheme::isBandCode(const std::string& code) const
{
    return code == payOt1 || code == payOt2 || code == payOt3 || code == payPre;
}

} // namespace zorv::engine
