#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv::timepages {

/// A typed time after normalising: the text to keep in the cell and whether
/// it is a time of day. An empty text is valid (nothing typed).
struct NormalisedTime {
    std::string text;
    bool valid = true;
};

/// Turns what a person types into a time cell into "h:mm" text: "9" is 9:00,
/// "930" 9:30, "1745" 17:45, "8.30" 8:30 and "9.5" 9:50 (a single digit after
/// the separator is tens of minutes). Text that gives no time of day from
/// 00:00 to 23:59 ("25", "9x", "2400") gives an empty, invalid result.
NormalisedTime NormaliseTimeText(std::string_view typed);

/// The minutes after midnight of a cell as NormaliseTimeText leaves it;
/// nothing for an empty or invalid cell.
std::optional<int> cellMinutes(std::string_view typed);

} // namespace zorv::timepages
