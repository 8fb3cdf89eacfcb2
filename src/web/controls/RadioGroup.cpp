/*
 * Renders radio buttons inside a fieldset. Each input's value is its index, and its id is
 * "<id>_i<index>" so its label can point at it. applyPosted keeps the posted index only when it is
 * inside the group. dispatch passes change events on to onChange.
 */
#include "web/controls/RadioGroup.h"

#include "web/controls/PostedValue.h"

namespace zorv::web {

namespace {
const std::string kEmpty;
} // namespace

RadioGroup::RadioGroup(std::string id) : Control(std::move(id)) {}

void RadioGroup::setItems(std::vector<std::string> texts)
{
    items_ = std::move(texts);
    // The old index may not fit the new items, so the choice is reset to none.
    itemIndex_ = -1;
}

// A static empty string is returned when nothing is chosen, since the result is a reference.
const std::string& RadioGroup::text() const { return itemIndex_ < 0 ? kEmpty : itemText(itemIndex_); }

void RadioGroup::render(HtmlWriter& w) const
{
    w.open("fieldset");
    writeCommonAttributes(w, "zw-radio-group");
    // Disabling the fieldset disables every button in it.
    w.flag("disabled", !enabled()).end();
    if (!caption_.empty())
        w.element("legend", "form-label fs-6", caption_);
    // Encoded once for all buttons; it stays empty when onChange is unset, and then no button gets
    // data-zw-post.
    const std::string postEvent = onChange ? Event::encode(id(), "change") : std::string();
    for (int i = 0; i < itemCount(); ++i) {
        // For a group "rgKind", item 2 gets the id "rgKind_i2".
        const std::string itemId = id() + "_i" + std::to_string(i);
        w.open("div").cls(horizontal_ ? "form-check form-check-inline" : "form-check").end();
        w.open("input").attr("type", "radio").attr("name", id()).attr("id", itemId).attr("value", i);
        w.cls("form-check-input");
        if (!postEvent.empty())
            w.attr("data-zw-post", postEvent);
        w.flag("checked", i == itemIndex_).end();
        w.open("label").cls("form-check-label").attr("for", itemId).end().text(itemText(i)).close("label");
        w.close("div");
    }
    w.close("fieldset");
}

void RadioGroup::applyPosted(const PostedForm& form)
{
    auto posted = form.get(id());
    // No marker field exists here, so a post with no button checked leaves itemIndex_ as it was.
    if (!posted)
        return;
    // An index that postedIndex does not accept is ignored and the previous choice stays.
    if (auto index = postedIndex(*posted, itemCount()))
        itemIndex_ = *index;
}

bool RadioGroup::dispatch(const Event& e) { return onChange.dispatch(e); }

} // namespace zorv::web
