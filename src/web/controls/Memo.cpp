/*
 * A multi-line text box. lines and setLines convert between the stored text and its lines. render
 * writes a textarea, or plain text when read-only. applyPosted replaces the text with the posted
 * value, cut to maxLength_ or kMaxMemoLength.
 */
#include "web/controls/Memo.h"

#include "web/controls/PostedText.h"

namespace zorv::web {

Memo::Memo(std::string id) : Control(std::move(id)) {}

std::vector<std::string> Memo::lines() const
{
    std::vector<std::string> result;
    // An empty text gives no lines at all, not one empty line.
    if (text_.empty())
        return result;
    size_t start = 0;
    while (true) {
        // "a\r\nb\n\nc" gives "a", "b", "", "c": after "\r" a directly following "\n" is skipped,
        // so "\r\n" counts as one break. A trailing break yields a final empty line.
        size_t br = text_.find_first_of("\r\n", start);
        result.push_back(text_.substr(start, br == std::string::npos ? std::string::npos : br - start));
        if (br == std::string::npos)
            return result;
        start = br + 1;
        if (text_[br] == '\r' && start < text_.size() && text_[start] == '\n')
            ++start;
    }
}

void Memo::setLines(const std::vector<std::string>& lines)
{
    text_.clear();
    for (size_t i = 0; i < lines.size(); ++i)
        text_ += (i ? "\r\n" : "") + lines[i];
}

void Memo::render(HtmlWriter& w) const
{
    // No textarea is written, so a read-only memo posts nothing.
    if (readOnly_)
        return renderReadOnlyText(w, text_, "zw-readonly zw-memo-text");
    w.open("textarea").attr("name", id());
    writeCommonAttributes(w, "form-control zw-memo");
    w.attr("rows", rows_);
    if (maxLength_ > 0)
        w.attr("maxlength", maxLength_);
    writeAccessibleName(w, labelledBy_, accessibleName_);
    w.flag("readonly", readOnly_).flag("disabled", !enabled()).end();
    // The browser drops one line break right after the start tag: give it one
    // so that a text starting with an empty line keeps it.
    w.markup(Markup::trusted("\n"));
    w.text(text_).close("textarea");
}

void Memo::applyPosted(const PostedForm& form)
{
    auto value = form.get(id());
    // A post without this field leaves the text unchanged.
    if (!value)
        return;
    // A positive maxLength_ is the limit; 0 or below falls back to kMaxMemoLength, 32000.
    size_t limit = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : kMaxMemoLength;
    text_ = postedText(*value, limit);
}

} // namespace zorv::web
