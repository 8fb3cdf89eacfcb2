/*
 * Computes, reads and writes the tab order of a record screen's data controls. columnTabOrder
 * ranks the controls from their design positions, column by column. overriddenTabOrder returns a
 * hand-kept order from the ini instead, when the "override" section switches it on for the
 * screen's tag. writeTabOrder stores a computed order under the tag's section, keyed by position.
 */
#include "records/TabOrder.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"

#include <map>

namespace zorv::records {

namespace {
constexpr const char* kOverrideSection = "override";
}

std::string tabOrderIniPath() { return (programFolder() / "wTabOrder.ini").string(); }

// A stop's position is the count of stops left of it, plus those in the same column above it. For
// example, A (left 10, top 50), B (10, 20) and C (30, 0) give A 1, B 0 and C 2. Two stops at the
// same left and top get the same position.
std::vector<int> columnTabOrder(const std::vector<TabStop>& stops)
{
    std::vector<int> positions;
    for (const TabStop& stop : stops) {
        int before = 0;
        for (const TabStop& other : stops) {
            const bool leftOf = other.left < stop.left;
            const bool above = other.left == stop.left && other.top < stop.top;
            before += leftOf || above ? 1 : 0;
        }
        positions.push_back(before);
    }
    return positions;
}

std::optional<std::vector<std::string>> overriddenTabOrder(const Ini& ini, int tag)
{
    const std::string section = std::to_string(tag);
    if (!ini.readBool(kOverrideSection, section, false))
        return std::nullopt;
    std::vector<std::string> names;
    // Keys are read as 0, 1, 2 and so on, and reading stops at the first missing key: an order
    // with a gap ends there.
    for (int position = 0; ini.valueExists(section, std::to_string(position)); ++position)
        names.push_back(ini.readString(section, std::to_string(position)));
    return names;
}

int writeTabOrder(Ini& ini, int tag, const std::vector<TabStop>& stops, const std::vector<int>& positions)
{
    // Keyed by position, so the names are written in position order. Stops sharing a position keep
    // only the later stop's name. A positions list shorter than stops leaves the extra stops out.
    std::map<int, std::string> names;
    for (size_t i = 0; i < stops.size() && i < positions.size(); ++i)
        names[positions[i]] = stops[i].name;
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [position, name] : names)
        values.emplace_back(std::to_string(position), name);
    return ini.writeChanged(std::to_string(tag), values);
}

} // namespace zorv::records
