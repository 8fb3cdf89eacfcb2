/*
 * Rounds the part of a minute count that lies past the whole hour by a scheme's rule.
 * roundedMinutes deals with the sign, the settings that mean no rounding, and the split into hours
 * and remainder. roundedPastHour rounds only the remainder, so the hour part changes only when
 * rounding carries into the next hour.
 */
#include "engine/Rounding.h"

#include "common/Text.h"

#include <cmath>

namespace zorv::engine {

namespace {

constexpr long long kWholeMinutesPerHour = 60;

long long roundedPastHour(int unit, int second, std::string_view rule, long long m, const RoundingWords& words)
{
    if (iequals(rule, words.upDown)) {
        const long long cycle = static_cast<long long>(unit) + second; // checked positive by the caller
        const long long r = m % cycle;
        // For example, unit 15 and second 5 give cycle 20. For m 37, r is 17, above 15, so the
        // result is 37-17+20 = 40; for m 34, r is 14, so the result is 20.
        return r <= unit ? m - r : m - r + cycle;
    }
    const long long step = unit;
    const long long below = m - m % step;
    if (iequals(rule, words.up))
        return below == m ? m : below + step;
    if (iequals(rule, words.down))
        return below;
    const long long above = below + step;
    // A tie goes up: with unit 10, m 25 is 5 from both 20 and 30, so the result is 30.
    return (m - below) < (above - m) ? below : above;
}

double roundedMinutes(int unit, int second, std::string_view rule, double minutes, const RoundingWords& words)
{
    // Unit 0 means "no rounding" under every rule; Up/Down also divides by
    // unit + second, which a negative second value can bring to 0.
    if (unit <= 0 || static_cast<long long>(unit) + second <= 0)
        return minutes;
    if (minutes < 0)
        return -roundedMinutes(unit, second, rule, -minutes, words);
    const long long whole = static_cast<long long>(std::trunc(minutes));
    const long long hours = whole / kWholeMinutesPerHour;
    const long long m = whole % kWholeMinutesPerHour;
    if (m == 0)
        return minutes;
    return static_cast<double>(hours * kWholeMinutesPerHour + roundedPastHour(unit, second, rule, m, words));
}

} // namespace

Minutes RoundMinutes(int unit, int second, std::string_view rule, Minutes minutes, const RoundingWords& words)
{
    return Minutes(roundedMinutes(unit, second, rule, minutes.count(), words));
}

} // namespace zorv::engine
