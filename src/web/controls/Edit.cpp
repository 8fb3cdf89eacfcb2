/*
 * Renders a one-line input, or plain text for a read-only edit that is not a password, and takes
 * its text from a post, cut by postedLine to maxLength_ or, when that is 0, kMaxEditLength.
 */
#include "web/controls/Edit.h"

#include "web/controls/PostedText.h"

namespace zorv::web {

Edit::Edit(std::string id, Kind kind) : Control(std::move(id)), kind_(kind) {}

void Edit::render(HtmlWriter& w) const
{
    const bool password = kind_ == Kind::Password;
    // A read-only password edit still renders as an input with the readonly flag, so its text is
    // never shown as plain text.
    if (readOnly_ && !password)
        return renderReadOnlyText(w, text_);
    w.open("input").attr("type", password ? "password" : "text").attr("name", id());
    writeCommonAttributes(w, "form-control zw-edit");
    // A password's value is never written into the page, so the field renders empty after every
    // post.
    if (!password)
        w.attr("value", text_);
    if (maxLength_ > 0)
        w.attr("maxlength", maxLength_);
    if (!placeholder_.empty())
        w.attr("placeholder", placeholder_);
    writeAccessibleName(w, labelledBy_, accessibleName_);
    w.flag("readonly", readOnly_).flag("disabled", !enabled()).end();
}

void Edit::applyPosted(const PostedForm& form)
{
    auto value = form.get(id());
    if (!value)
        return;
    size_t limit = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : kMaxEditLength;
    text_ = postedLine(*value, limit);
}

} // namespace zorv::web
