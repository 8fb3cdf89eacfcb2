#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::nchd {

/// Hours of a claim day, one code each.
inline constexpr int kHoursPerDay = 24;
using DayCodes = std::array<std::string, kHoursPerDay>;

/// How a code treats the called-in chain of its day.
enum class ChainEffect {
    Ends,           ///< the chain ends here
    Counts,         ///< its called-in amount may count and continue the chain
    CountsThenEnds, ///< its amount may count, then the chain ends (unrostered hours)
};

/// One hour code: what it adds to its day's counters (hours), its legend
/// text and the absence category an approved day of it books. Codes are
/// UTF-8 here; the fractions are the single characters ¼, ½ and ¾, stored as
/// one byte each in the database's single-byte character set.
struct HourCode {
    std::string_view code;
    std::string_view legend;
    double onSite = 0;
    double offSite = 0;
    double unrostered = 0;
    double leave = 0;
    double study = 0;
    double annual = 0;
    ChainEffect chain = ChainEffect::Ends;
    double calledIn = 0;
    std::string_view leaveCategory = {}; ///< empty: books no absence
};

/// The row of code, compared exactly (code points, case kept); nothing for
/// the empty code and for any text the table does not know (it then counts
/// nothing).
const HourCode* findHourCode(std::string_view code);
/// The codes offered in every hour cell, in order, the empty code first.
const std::vector<std::string>& offeredCodes();
bool isOfferedCode(std::string_view code);
/// The codes of the legend, in its order.
const std::vector<std::string_view>& legendCodes();

/// The unrostered code of an on-site code ("X" → "UR", "½" → "½UR"); other
/// codes are returned unchanged.
std::string unrosteredCode(std::string_view code);

/// The absence category an approved day books: that of the last code of the
/// day that has one ("UL" and "CL" also in other case); empty when none has.
std::string_view leaveCategoryOfDay(const DayCodes& codes);

} // namespace zorv::nchd
