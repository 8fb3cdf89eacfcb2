#include "timepages/TimeText.h"

#include "common/DateTime.h"
#include "common/Text.h"

namespace zorv::timepages {

namespace {

constexpr long long kLastHour = 23;
constexpr std::size_t kMinuteDigits = 2;
constexpr int kSecondsPerMinute = 60;

/// Step 3: a text without a separator gets one before its last two digits;
/// one or two characters are a whole hour.
std::string withSeparator(const std::string& text)
{
    switch (text.size()) {
    case 1: return text + ":00";
    case 2: {
        const std::optional<long long> hour = parseWholeNumber(text);
        return hour && *hour >= 0 && *hour <= kLastHour ? text + ":00" : std::string();
    }
    default: return text.substr(0, text.size() - kMinuteDigits) + ":" + text.substr(text.size() - kMinuteDigits);
    }
}

/// Only "h:mm" or "hh:mm" (seconds allowed) from 00:00 to 23:59 is a time.
bool isTimeOfDay(std::string_view text) { return parseTimeOfDay(text).has_value(); }

} // namespace

NormalisedTime NormaliseTimeText(std::string_view typed)
{
    std::string text = replaceAll(trim(typed), ".", ":");
    if (text.empty())
        return {};
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        text = withSeparator(text);
    else if (text.size() - colon - 1 == 1)
        text += "0";
    if (text.empty() || !isTimeOfDay(text))
        return {std::string(), false};
    return {text, true};
}

std::optional<int> cellMinutes(std::string_view typed)
{
    const NormalisedTime time = NormaliseTimeText(typed);
    if (time.text.empty())
        return std::nullopt;
    const std::optional<int> seconds = parseTimeOfDay(time.text);
    if (!seconds)
        return std::nullopt;
    return *seconds / kSecondsPerMinute;
}

} // namespace zorv::timepages
