/*
 * Builds the month planner's events and colours for absences. Each absence becomes one event,
 * captioned from its staff number and cleaned names and coloured by a lookup the caller supplies
 * (categoryColour reads [AbsenceStatus]). The text colour, black or white, is chosen by luminance.
 * Colours are normalised to upper-case "#RRGGBB" or fall back to the default. shownMonth and
 * YearLimit keep the calendar from opening on a month before the configured current date.
 */
#include "holidays/LeaveCalendar.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "web/Colour.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace zorv::holidays {

namespace {

constexpr int kYearDays = 365;
constexpr int kMonths = 12;
constexpr size_t kHexLength = 7; ///< "#rrggbb"

// Only the seven-character form passes; "#fff" or a colour name fails.
bool isHexColour(std::string_view c)
{
    if (c.size() != kHexLength || c[0] != '#')
        return false;
    for (char ch : c.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    return true;
}

// Parses the two hex digits starting at at. Callers pass only strings isHexColour accepted, e.g.
// "#80FF00" at 1 gives 128.
int channel(std::string_view hex, size_t at)
{
    int value = 0;
    std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16);
    return value;
}

} // namespace

std::string lettersAndDigits(std::string_view text)
{
    std::string kept;
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            kept += c;
    return kept;
}

std::string calendarColour(std::string_view configured)
{
    const std::string css = web::colourToCss(configured);
    // Upper-cased so a colour has one spelling, e.g. #ff8800 becomes #FF8800.
    return isHexColour(css) ? toUpper(css) : kDefaultCategoryColour;
}

std::string categoryColour(const Ini& zorvweb, const std::string& category)
{
    const std::string key = trim(category).empty() ? "BLANK" : category;
    // A missing key yields the default colour, which calendarColour passes through unchanged.
    return calendarColour(zorvweb.readString("AbsenceStatus", key, kDefaultCategoryColour));
}

std::string textColourOn(std::string_view background)
{
    if (!isHexColour(background))
        return "#000000";
    // Whichever of black and white contrasts more with the background, by
    // the relative luminance the contrast ratio of the web guidelines uses.
    auto linear = [&](size_t at) {
        const double c = channel(background, at) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(1) + 0.7152 * linear(3) + 0.0722 * linear(5);
    // Contrast of the background against black (luminance 0) and white (luminance 1); ties go to
    // black. For example, #00FF00 has luminance 0.7152, which gives 15.3 on black against 1.37 on
    // white, so the text is black.
    const double onBlack = (luminance + 0.05) / 0.05;
    const double onWhite = 1.05 / (luminance + 0.05);
    return onBlack >= onWhite ? "#000000" : "#FFFFFF";
}

Date nextMonth(const Date& day)
{
    return day.month == kMonths ? Date{day.year + 1, 1, 1} : Date{day.year, day.month + 1, 1};
}

std::vector<web::PlannerEvent> monthEvents(const std::vector<CalendarAbsence>& absences, const Date& firstDay,
                                           const std::function<std::string(const std::string&)>& colourOf)
{
    // The day before the first of the next month, so month lengths and leap years come from Date.
    const Date lastDay = nextMonth(firstDay).addDays(-1);
    std::vector<web::PlannerEvent> events;
    for (const CalendarAbsence& a : absences) {
        const std::string colour = colourOf(a.category);
        const std::string caption =
            a.staffNo + " - " + lettersAndDigits(a.forenames) + " " + lettersAndDigits(a.surname);
        // Only the end is cut; a start before the month is kept. Absences are not filtered here,
        // so the caller supplies those of the month.
        events.push_back({a.start, std::min(a.end, lastDay), caption, colour, textColourOn(colour)});
    }
    return events;
}

Date shownMonth(const Date& firstDay, bool current, const Date& currentDate)
{
    if (current && firstDay < currentDate)
        return Date{currentDate.year, currentDate.month, 1};
    return firstDay;
}

YearLimit YearLimit::read(const Ini& zorvweb, const Date& today)
{
    YearLimit limit;
    limit.current = zorvweb.readBool("year", "current", true);
    const std::optional<Date> configured = Date::parse(trim(zorvweb.readString("year", "currentdate", "")));
    // Without a parsable currentdate, the limit is 365 days before today, with no allowance for
    // leap years.
    limit.currentDate = configured ? *configured : today.addDays(-kYearDays);
    return limit;
}

} // namespace zorv::holidays
