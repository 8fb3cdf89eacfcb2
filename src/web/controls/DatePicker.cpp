/*
 * Holds an optional date limited to a year range, renders it as a dd/mm/yyyy text input with a
 * calendar button, and reads posts in either the typed form or yyyy-mm-dd. applyPosted first tries
 * setText; only when that fails does it parse the text again, to choose between the year-range
 * message and the general unreadable-date message. Also provides the strict yyyy-mm-dd formatting
 * and parsing used for machine-readable dates.
 */
#include "web/controls/DatePicker.h"

#include "web/controls/Icon.h"
#include "web/controls/InputMessage.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace zorv::web {

namespace {
/// Length of "yyyy-mm-dd" and of the longest typed date "dd/mm/yyyy".
constexpr size_t kDateTextLength = 10;
constexpr const char* kCalendarButtonName = "Choose a date from the calendar";

// Callers pass only characters already checked by isdigit: "0712" gives ((0*10+7)*10+1)*10+2 =
// 712.
int digitsValue(std::string_view s)
{
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

// A 10-character text with '-' at index 4 is parsed only as ISO; if that fails there is no
// fallback to the typed form.
bool looksIso(std::string_view text) { return text.size() == kDateTextLength && text[4] == '-'; }

std::optional<Date> parsePosted(std::string_view text)
{
    return looksIso(text) ? parseIsoDate(text) : Date::parseTyped(text);
}

std::string yearRangeMessage(int minYear, int maxYear)
{
    return "Please enter a date between " + Date{minYear, 1, 1}.format() + " and " + Date{maxYear, 12, 31}.format() +
           ".";
}
} // namespace

std::string isoDateText(const Date& date)
{
    // Each field is zero-padded: year 7, month 3, day 9 gives "0007-03-09".
    return fmt::format("{:04}-{:02}-{:02}", date.year, date.month, date.day);
}

std::optional<Date> parseIsoDate(std::string_view text)
{
    if (text.size() != kDateTextLength || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // Every position except the two dashes must be a digit, so signs and spaces are refused before
    // digitsValue runs.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    Date d{digitsValue(text.substr(0, 4)), digitsValue(text.substr(5, 2)), digitsValue(text.substr(8, 2))};
    // Well-formed digits still fail here when Date::isValid refuses the resulting date.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

DatePicker::DatePicker(std::string id) : Control(std::move(id)) {}

bool DatePicker::setDate(const Date& date)
{
    if (!date.isValid() || !inYearRange(date))
        return false;
    date_ = date;
    return true;
}

std::string DatePicker::text() const { return date_ ? date_->format() : std::string(); }

bool DatePicker::setText(std::string_view text)
{
    if (text.empty()) {
        clear();
        return true;
    }
    std::optional<Date> parsed = parsePosted(text);
    // A text that parses but lies outside the year range fails in setDate, so it returns false and
    // leaves the date unchanged.
    return parsed && setDate(*parsed);
}

void DatePicker::setYearRange(int minYear, int maxYear)
{
    // Swapped bounds are put in order: (2100, 1900) stores 1900 as the minimum and 2100 as the
    // maximum.
    minYear_ = std::min(minYear, maxYear);
    maxYear_ = std::max(minYear, maxYear);
}

void DatePicker::renderPlain(HtmlWriter& w) const { renderReadOnlyText(w, text(), "zw-readonly zw-date-text"); }

void DatePicker::render(HtmlWriter& w) const
{
    // A disabled box renders as plain text, the same way a read-only one does.
    if (readOnly_ || !enabled())
        return renderPlain(w);
    // The calendar script finds the group, the input (data-input) and the button (data-toggle).
    w.open("div").cls("input-group zw-date-group").attr("data-zw-date", "1");
    // The year range is passed to the calendar script as its first and last day, written by
    // format() in dd/mm/yyyy.
    w.attr("data-min", Date{minYear_, 1, 1}.format()).attr("data-max", Date{maxYear_, 12, 31}.format()).end();
    w.open("input").attr("type", "text").attr("name", id());
    writeCommonAttributes(w, "form-control zw-date");
    w.attr("value", text()).attr("placeholder", "dd/mm/yyyy").attr("inputmode", "numeric");
    // A maxlength of 10 fits both dd/mm/yyyy and yyyy-mm-dd.
    w.attr("autocomplete", "off").attr("maxlength", static_cast<int>(kDateTextLength));
    writeAccessibleName(w, labelledBy_, accessibleName_);
    if (onChange)
        w.attr("data-zw-post", Event::encode(id(), "change"));
    w.flag("data-input").end();
    w.open("button").attr("type", "button").cls("btn btn-outline-secondary zw-date-button");
    w.attr("aria-label", kCalendarButtonName).attr("title", kCalendarButtonName).flag("data-toggle").end();
    writeIcon(w, "calendar3");
    w.close("button").close("div");
}

void DatePicker::applyPosted(const PostedForm& form)
{
    auto posted = form.get(id());
    // A missing field, or a text setText accepts (an empty one included), ends here; only a
    // refused text reaches the messages.
    if (!posted || setText(*posted))
        return;
    // Parsing again tells a readable date outside the range, such as year 1850 with the default
    // range, apart from a text that cannot be read at all.
    std::optional<Date> parsed = parsePosted(*posted);
    if (parsed && !inYearRange(*parsed))
        reportUnreadableInput(*this, yearRangeMessage(minYear_, maxYear_));
    else
        reportUnreadableInput(*this, kUnreadableDateMessage);
}

bool DatePicker::dispatch(const Event& e) { return onChange.dispatch(e); }

} // namespace zorv::web
