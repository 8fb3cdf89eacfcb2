/*
 * Renders a check box next to a hidden marker field and reads its state back from a post. An
 * unticked box posts nothing, so the marker tells a post that showed the box apart from one that
 * did not.
 */
#include "web/controls/CheckBox.h"

namespace zorv::web {

namespace {
constexpr const char* kTickedValue = "1";
} // namespace

CheckBox::CheckBox(std::string id, std::string caption) : Control(std::move(id)), caption_(std::move(caption)) {}

void CheckBox::render(HtmlWriter& w) const
{
    // A read-only box renders only its state text and no marker, so applyPosted leaves checked_
    // untouched on the next post.
    if (readOnly_)
        return renderReadOnlyText(w, checked_ ? readOnlyTexts_.first : readOnlyTexts_.second);
    w.open("div").cls("form-check zw-check").end();
    w.open("input").attr("type", "hidden").attr("name", markerName()).attr("value", "1").end();
    w.open("input").attr("type", "checkbox").attr("name", id()).attr("value", kTickedValue);
    writeCommonAttributes(w, "form-check-input");
    // Without a caption there is no label element, so the box takes its accessible name from
    // labelledBy_ or accessibleName_.
    if (caption_.empty())
        writeAccessibleName(w, labelledBy_, accessibleName_);
    if (onChange)
        w.attr("data-zw-post", Event::encode(id(), "change"));
    w.flag("checked", checked_).flag("disabled", !enabled()).end();
    if (!caption_.empty())
        w.open("label").cls("form-check-label").attr("for", id()).end().text(caption_).close("label");
    w.close("div");
}

void CheckBox::applyPosted(const PostedForm& form)
{
    if (!form.has(markerName()))
        return;
    auto value = form.get(id());
    if (!value) {
        checked_ = false;
        return;
    }
    // A posted value other than kTickedValue leaves checked_ as it was rather than clearing it.
    if (*value == kTickedValue)
        checked_ = true;
}

bool CheckBox::dispatch(const Event& e) { return onChange.dispatch(e); }

} // namespace zorv::web
