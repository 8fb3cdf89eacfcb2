/*
 * Renders a submit button whose name/value pair carries the encoded click event, and turns a
 * posted click back into a call of onClick.
 */
#include "web/controls/Button.h"

#include "web/controls/Icon.h"

namespace zorv::web {

Button::Button(std::string id, std::string caption) : Control(std::move(id)), caption_(std::move(caption)) {}

void Button::render(HtmlWriter& w) const
{
    w.open("button").attr("type", "submit").attr("name", "__event").attr("value", Event::encode(id(), "click"));
    writeCommonAttributes(w, "btn btn-" + variant_ + " zw-button");
    if (!accessibleName_.empty())
        w.attr("aria-label", accessibleName_);
    if (!confirmation_.empty())
        w.attr("data-zw-confirm", confirmation_);
    w.flag("disabled", !enabled()).end();
    writeIcon(w, icon_);
    w.text(caption_).close("button");
}

bool Button::dispatch(const Event& e)
{
    // Only the control-wide click is handled; an event with a row position (row >= 0), or a button
    // without a handler, returns false so the event is not treated as handled.
    if (e.name != "click" || e.row >= 0 || !onClick)
        return false;
    onClick();
    return true;
}

} // namespace zorv::web
