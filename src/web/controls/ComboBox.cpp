/*
 * Keeps a list of text/value items and the index of the chosen one, renders it as a select whose
 * option values are item indexes, and reads the chosen index back from a post. setItemIndex,
 * selectText, clearItems and the "-1" branch of applyPosted each leave itemIndex_ at -1 or an
 * index inside the list; "-1" is the option value for nothing chosen.
 */
#include "web/controls/ComboBox.h"

#include "web/controls/PostedValue.h"

namespace zorv::web {

namespace {
// text() and value() return this by reference when nothing is chosen, so it has to be a static
// object rather than a temporary.
const std::string kEmpty;
constexpr const char* kNoneValue = "-1";
} // namespace

ComboBox::ComboBox(std::string id) : Control(std::move(id)) {}

void ComboBox::addItem(std::string text, std::string value) { items_.push_back({std::move(text), std::move(value)}); }

void ComboBox::setItems(const std::vector<std::string>& texts)
{
    clearItems();
    for (const auto& t : texts)
        addItem(t);
}

void ComboBox::clearItems()
{
    items_.clear();
    itemIndex_ = -1;
}

const std::string& ComboBox::itemValue(int index) const
{
    const Item& item = items_.at(static_cast<size_t>(index));
    // An empty value means none was given: addItem("Red") makes itemValue return "Red".
    return item.value.empty() ? item.text : item.value;
}

int ComboBox::indexOf(std::string_view text) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].text == text)
            return static_cast<int>(i);
    return -1;
}

// An index outside the list, such as 5 in a three-item list or -3, becomes -1 rather than being
// kept.
void ComboBox::setItemIndex(int index) { itemIndex_ = index >= 0 && index < itemCount() ? index : -1; }

const std::string& ComboBox::text() const { return hasSelection() ? itemText(itemIndex_) : kEmpty; }

const std::string& ComboBox::value() const { return hasSelection() ? itemValue(itemIndex_) : kEmpty; }

bool ComboBox::selectText(std::string_view text)
{
    itemIndex_ = indexOf(text);
    return hasSelection();
}

void ComboBox::render(HtmlWriter& w) const
{
    if (readOnly_)
        return renderReadOnlyText(w, text());
    w.open("select").attr("name", id());
    writeCommonAttributes(w, "form-select zw-combo");
    writeAccessibleName(w, labelledBy_, accessibleName_);
    if (onChange)
        w.attr("data-zw-post", Event::encode(id(), "change"));
    w.flag("required", required_).flag("disabled", !enabled()).end();
    // A disabled list can neither change nor be posted: its choice alone is enough.
    const bool choiceOnly = !enabled();
    // The none entry is shown when the list is enabled, or when it is disabled with nothing
    // chosen. A disabled list therefore shows exactly its current choice and nothing else.
    if (offersNone() && (!choiceOnly || itemIndex_ < 0)) {
        w.open("option").attr("value", kNoneValue).flag("selected", itemIndex_ < 0).end();
        // Without the no-selection item the entry is blank; it exists only so an unchosen list
        // shows nothing selected.
        w.text(noSelectionItem_ ? kNoSelectionText : "").close("option");
    }
    for (int i = 0; i < itemCount(); ++i) {
        if (choiceOnly && i != itemIndex_)
            continue;
        w.open("option").attr("value", i).flag("selected", i == itemIndex_).end();
        w.text(itemText(i)).close("option");
    }
    w.close("select");
}

void ComboBox::applyPosted(const PostedForm& form)
{
    auto posted = form.get(id());
    if (!posted)
        return;
    // "-1" counts as none only while the list offers none; otherwise it goes on to postedIndex
    // like any other value.
    if (*posted == kNoneValue && offersNone()) {
        itemIndex_ = -1;
        return;
    }
    // A value that postedIndex rejects leaves the current choice as it was.
    if (auto index = postedIndex(*posted, itemCount()))
        itemIndex_ = *index;
}

bool ComboBox::dispatch(const Event& e) { return onChange.dispatch(e); }

} // namespace zorv::web
