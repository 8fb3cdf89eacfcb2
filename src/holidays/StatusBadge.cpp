/*
 * Maps a request status to badge colours by a trimmed, case-insensitive match against the five
 * stored statuses, and turns stored text into display text by dropping every carriage return.
 */
#include "holidays/StatusBadge.h"

#include "common/Text.h"
#include "holidays/RequestRules.h"

#include <array>

namespace zorv::holidays {

namespace {

struct Badge {
    const char* status;
    const char* background;
    const char* color;
};

constexpr std::array kBadges = {
    Badge{kNewRequest, "#0b5ed7", "#ffffff"}, Badge{kUnderReview, "#ffc107", "#000000"},
    Badge{kDenied, "#b02a37", "#ffffff"},     Badge{kApproved, "#146c43", "#ffffff"},
    Badge{kCancelled, "#565e64", "#ffffff"},
};

} // namespace

web::CellStyle statusStyle(std::string_view status)
{
    for (const Badge& b : kBadges)
        if (iequals(trimView(status), b.status))
            return {b.background, b.color, true};
    // Any other text, blank included, gets the default style and no badge.
    return {};
}

std::string shownText(std::string_view stored)
{
    std::string text;
    text.reserve(stored.size());
    for (char c : stored)
        if (c != '\r')
            text += c;
    return text;
}

} // namespace zorv::holidays
