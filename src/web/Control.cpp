/*
 * Validates control ids, parses and encodes the event strings that a post carries, and implements
 * the control tree. Each Control knows its parent and its page, and a Container owns its children:
 * it registers them with the page when adopting them and makes the page forget them when removing
 * them. Rendering runs top-down through render and renderChildren, and writeCommonAttributes adds
 * the id, classes, title and inline style from the optional Look. Attaching to a page happens in a
 * fixed order: parent_ is set and the id registered before attached() runs, and a nested Container
 * passes the page down to its whole subtree.
 */
#include "web/Control.h"

#include "web/Page.h"

#include <charconv>
#include <stdexcept>

namespace zorv::web {

namespace {
bool parseIndex(std::string_view text, int& out)
{
    // Nine digits keep any accepted text below the range of int, so from_chars cannot overflow
    // here; an empty position, as in "a:b:", fails at once.
    if (text.empty() || text.size() > 9)
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be digits: "12x" stops at 'x' and fails, and a leading '-' gives a
    // negative number that the last test turns away.
    return ec == std::errc() && ptr == text.data() + text.size() && out >= 0;
}

constexpr std::size_t kMaxIdLength = 64;

bool isIdCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

bool isControlId(std::string_view text)
{
    if (text.empty() || text.size() > kMaxIdLength)
        return false;
    for (char c : text)
        if (!isIdCharacter(c))
            return false;
    return true;
}

std::optional<Event> Event::parse(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Collects at most five pieces, so a long text is never split further; five pieces mean too
    // many parts, and the check below refuses them. Example: "grid:click:3:4" gives four pieces,
    // while "a:b:1:2:3" gives five and is refused.
    while (parts.size() < 5) {
        size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    // The control and the name must both be ids, so neither may be empty: "grid:" fails on its
    // empty name.
    if (parts.size() < 2 || parts.size() > 4 || !isControlId(parts[0]) || !isControlId(parts[1]))
        return std::nullopt;
    Event e{std::string(parts[0]), std::string(parts[1])};
    // Without a position, row and col stay at -1, the same value that encode treats as absent.
    if (parts.size() > 2 && !parseIndex(parts[2], e.row))
        return std::nullopt;
    if (parts.size() > 3 && !parseIndex(parts[3], e.col))
        return std::nullopt;
    return e;
}

std::string Event::encode(std::string_view control, std::string_view name, int row, int col)
{
    std::string s(control);
    s += ':';
    s += name;
    // A column is written only after a row, so encode("g", "c", -1, 2) gives "g:c", and parse
    // never meets a column without a row.
    if (row >= 0) {
        s += ':' + std::to_string(row);
        if (col >= 0)
            s += ':' + std::to_string(col);
    }
    return s;
}

Control::Control(std::string id) : id_(std::move(id))
{
    // An id that fails the check ends construction, so every Control object holds an id that
    // isControlId accepts.
    if (!isControlId(id_))
        throw std::logic_error("invalid control id: " + id_);
}

bool Control::shown() const
{
    // Walks up through parent_ to the root; a hidden ancestor hides the control even when its own
    // visible_ is true.
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return true;
}

void Control::writeCommonAttributes(HtmlWriter& w, std::string_view classes) const
{
    w.attr("id", id_);
    // When only one of the two class lists is set, cls writes that one (and nothing when both are
    // empty); when both are set, they are joined with a blank, the caller's list first.
    if (cssClass_.empty() || classes.empty())
        w.cls(cssClass_.empty() ? classes : std::string_view(cssClass_));
    else
        w.beginAttr("class").attrText(classes).attrText(" ").attrText(cssClass_).endAttr();
    if (!hint_.empty())
        w.attr("title", hint_);
    if (!look_)
        return;
    const Look& look = *look_;
    // The style attribute is skipped when none of the hints it would hold is set; left, top and
    // height never reach the output.
    if (look.fontStyle.empty() && look.geometry.width <= 0 && look.fontColor.empty() && look.backgroundColor.empty())
        return;
    // fontStyle goes first and is only escaped; the colours arrive here already filtered by
    // safeCssValue in their setters.
    w.beginAttr("style").attrText(look.fontStyle);
    if (look.geometry.width > 0)
        w.attrText("max-width:").attrNumber(look.geometry.width).attrText("px;");
    if (!look.fontColor.empty())
        w.attrText("color:").attrText(look.fontColor).attrText(";");
    if (!look.backgroundColor.empty())
        w.attrText("background-color:").attrText(look.backgroundColor).attrText(";");
    w.endAttr();
}

Control::Look& Control::look()
{
    // The Look is created on the first write, so a control without hints carries only a null
    // pointer.
    if (!look_)
        look_ = std::make_unique<Look>();
    return *look_;
}

const Control::Look& Control::lookOrDefault() const
{
    // Readers get one shared, empty, const Look instead of creating their own, so reading a hint
    // never allocates.
    static const Look none;
    return look_ ? *look_ : none;
}

void Container::render(HtmlWriter& w) const
{
    w.open("div");
    writeCommonAttributes(w, "zw-container");
    w.end();
    renderChildren(w);
    w.close("div");
}

void Container::renderChildren(HtmlWriter& w) const
{
    // A hidden child is skipped together with everything it contains; the container's own
    // visibility is checked by whoever renders it.
    for (const auto& child : children_)
        if (child->visible())
            child->render(w);
}

void Container::adopt(std::unique_ptr<Control> child)
{
    // Order matters: parent_ is set and the id registered before attached() runs, so attached()
    // sees both; a Container child passes page_ to its whole subtree through attachTo, and
    // ownership moves into children_ last.
    child->parent_ = this;
    if (page_)
        page_->registerControl(*child);
    if (auto* box = dynamic_cast<Container*>(child.get()))
        box->attachTo(page_);
    else
        child->page_ = page_;
    if (page_)
        child->attached();
    children_.push_back(std::move(child));
}

void Container::removeChildren(const std::function<bool(const Control&)>& remove)
{
    // A recursive lambda, passed itself as self, walks the removed subtree so that the page
    // forgets every id inside it, not only the child's; erasing the unique_ptr then destroys the
    // subtree.
    auto forgetTree = [this](const Control& gone, auto& self) -> void {
        if (page_)
            page_->forget(gone);
        if (auto* box = dynamic_cast<const Container*>(&gone))
            for (const auto& child : box->children_)
                self(*child, self);
    };
    std::erase_if(children_, [&](const std::unique_ptr<Control>& child) {
        if (!remove(*child))
            return false;
        forgetTree(*child, forgetTree);
        return true;
    });
}

void Container::attachTo(Page* page)
{
    // Goes depth first and registers and attaches each descendant only when page is not null; a
    // null page clears the pointers without calling attached().
    page_ = page;
    for (auto& child : children_) {
        if (page)
            page->registerControl(*child);
        if (auto* box = dynamic_cast<Container*>(child.get()))
            box->attachTo(page);
        else
            child->page_ = page;
        if (page)
            child->attached();
    }
}

void Control::writeAccessibleName(HtmlWriter& w, const std::string& labelledBy, const std::string& name)
{
    // A label element takes precedence over a plain name, and only one of the two attributes is
    // ever written.
    if (!labelledBy.empty())
        w.attr("aria-labelledby", labelledBy);
    else if (!name.empty())
        w.attr("aria-label", name);
}

void Control::renderReadOnlyText(HtmlWriter& w, std::string_view text, std::string_view classes) const
{
    w.open("span");
    // Plain text is named by the label beside it: a name on a bare span is not allowed.
    writeCommonAttributes(w, classes.empty() ? std::string_view("zw-readonly") : classes);
    w.end().text(text).close("span");
}

} // namespace zorv::web
