/*
 * Renders an image control in one of two shapes. When onClick is set, it is a submit button whose
 * value carries an encoded click event. Otherwise it is a plain span. Either shape holds a local
 * picture or an icon, and optionally a caption. dispatch runs onClick only for a whole-control
 * click event.
 */
#include "web/controls/Image.h"

#include "web/controls/Icon.h"

namespace zorv::web {

namespace {
bool isLocalUrl(const std::string& url) { return url.rfind("/", 0) == 0 && url.rfind("//", 0) != 0; }
} // namespace

Image::Image(std::string id) : Control(std::move(id)) {}

void Image::render(HtmlWriter& w) const
{
    const bool clickable = static_cast<bool>(onClick);
    if (clickable) {
        w.open("button").attr("type", "submit").attr("name", "__event").attr("value", Event::encode(id(), "click"));
        writeCommonAttributes(w, "btn btn-link zw-image-button");
        // The button takes its name from the alt text, which is why the img inside gets an empty
        // alt: the name is not read twice.
        w.attr("aria-label", alt_).flag("disabled", !enabled()).end();
    } else {
        w.open("span");
        writeCommonAttributes(w, "zw-image");
        w.end();
    }
    // An empty or non-local source falls back to the icon.
    if (!source_.empty() && isLocalUrl(source_))
        w.open("img").attr("src", source_).attr("alt", clickable ? "" : alt_).cls("img-fluid").end();
    else
        writeIcon(w, icon_);
    if (!caption_.empty())
        w.element("span", "zw-image-caption", caption_);
    w.close(clickable ? "button" : "span");
}

bool Image::dispatch(const Event& e)
{
    // A row of 0 or more marks an event aimed at a row, so it is refused; an unset onClick is
    // refused too.
    if (e.name != "click" || e.row >= 0 || !onClick)
        return false;
    onClick();
    return true;
}

} // namespace zorv::web
