/*
 * Renders a label as a div or an h1–h6 heading, holding either escaped caption text or code-built
 * markup; whichever setter ran last decides which one is shown.
 */
#include "web/controls/Label.h"

namespace zorv::web {

Label::Label(std::string id, std::string caption) : Control(std::move(id)), caption_(std::move(caption)) {}

void Label::setCaption(std::string caption)
{
    caption_ = std::move(caption);
    // Setting a caption turns markup mode off, so the last setter called wins.
    isMarkup_ = false;
}

void Label::setMarkup(Markup markup)
{
    markup_ = std::move(markup);
    isMarkup_ = true;
}

void Label::render(HtmlWriter& w) const
{
    static constexpr const char* kHeadings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    // setHeadingLevel keeps the level within 0 to 6, so level 2 picks kHeadings[1], "h2", and 0
    // gives "div".
    const char* element = headingLevel_ > 0 ? kHeadings[headingLevel_ - 1] : "div";
    w.open(element);
    writeCommonAttributes(w, wordWrap_ ? "zw-label" : "zw-label text-nowrap");
    w.end();
    if (isMarkup_)
        w.markup(markup_);
    else
        w.text(caption_);
    w.close(element);
}

} // namespace zorv::web
