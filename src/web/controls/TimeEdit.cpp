/*
 * A time-of-day box that stores minutes after midnight, or nothing. setText parses typed text
 * through parseTypedTime and checks the range through setMinutes. render shows a text input, or
 * plain text when read-only or disabled. applyPosted reports text that cannot be read and keeps
 * the old value.
 */
#include "web/controls/TimeEdit.h"

#include "common/DateTime.h"
#include "web/controls/InputMessage.h"

namespace zorv::web {

namespace {
// 1440 minutes, so the valid values run from 0 to 1439.
constexpr int kMinutesPerDay = 24 * 60;
/// Length of "hh:mm".
constexpr int kTimeTextLength = 5;
} // namespace

TimeEdit::TimeEdit(std::string id) : Control(std::move(id)) {}

bool TimeEdit::setMinutes(int minutes)
{
    // A value such as 1440 or -1 is refused and the stored value stays.
    if (minutes < 0 || minutes >= kMinutesPerDay)
        return false;
    minutes_ = minutes;
    return true;
}

std::string TimeEdit::text() const { return minutes_ ? formatTypedTime(*minutes_) : std::string(); }

bool TimeEdit::setText(std::string_view text)
{
    // Empty text counts as a success and clears the box.
    if (text.empty()) {
        clear();
        return true;
    }
    std::optional<int> parsed = parseTypedTime(text);
    // Returns false, with the value unchanged, when the text does not parse or the parsed minutes
    // fall outside the day.
    return parsed && setMinutes(*parsed);
}

void TimeEdit::render(HtmlWriter& w) const
{
    // When read-only or disabled, no input is written, so nothing is posted for this box.
    if (readOnly_ || !enabled()) {
        w.open("span");
        writeCommonAttributes(w, "zw-readonly zw-time-text");
        w.end().text(text()).close("span");
        return;
    }
    w.open("input").attr("type", "text").attr("name", id());
    writeCommonAttributes(w, "form-control zw-time");
    w.attr("value", text()).attr("placeholder", "hh:mm").attr("inputmode", "numeric");
    w.attr("autocomplete", "off").attr("maxlength", kTimeTextLength);
    writeAccessibleName(w, labelledBy_, accessibleName_);
    if (onChange)
        w.attr("data-zw-post", Event::encode(id(), "change"));
    w.end();
}

void TimeEdit::applyPosted(const PostedForm& form)
{
    auto posted = form.get(id());
    // A missing field changes nothing. Text that cannot be read keeps the old value and queues the
    // message.
    if (posted && !setText(*posted))
        reportUnreadableInput(*this, kUnreadableTimeMessage);
}

bool TimeEdit::dispatch(const Event& e) { return onChange.dispatch(e); }

} // namespace zorv::web
