/*
 * Implements the page as the root of its own control tree. Controls register in index_, a vector
 * kept sorted by id, so that find and registerControl use binary search. A post first flows down
 * the tree through applyPosted, and then dispatch sends the single event to the control it names.
 * Rendering wraps the page's children in a div that carries the page id and the zw-page class.
 */
#include "web/Page.h"

#include "web/WebSession.h"

#include <algorithm>
#include <stdexcept>

namespace zorv::web {

Page::Page(WebSession& session, std::string className) : Container(std::move(className)), session_(session)
{
    // Runs in the base part of construction, before a derived page's constructor adds any
    // controls.
    setPage(this);
}

Page::~Page() = default;

bool isPageAddress(std::string_view path)
{
    // Apart from "/", the path must be the prefix followed by a valid control id; "/p/TfrmMain"
    // checks "TfrmMain".
    if (path == "/")
        return true;
    if (path.substr(0, kPageAddressPrefix.size()) != kPageAddressPrefix)
        return false;
    return isControlId(path.substr(kPageAddressPrefix.size()));
}

std::string Page::address() const { return std::string(kPageAddressPrefix) + className(); }

void Page::show() { session_.setCurrentPage(*this); }

namespace {
/// The first control of index whose id is not below id.
auto lowerBound(const std::vector<Control*>& index, std::string_view id)
{
    // Correct only while index_ stays sorted by id, as registerControl keeps it.
    return std::lower_bound(index.begin(), index.end(), id,
                            [](const Control* c, std::string_view wanted) { return c->id() < wanted; });
}
} // namespace

Control* Page::find(const std::string& id) const
{
    auto it = lowerBound(index_, id);
    return it != index_.end() && (*it)->id() == id ? *it : nullptr;
}

void Page::registerControl(Control& c)
{
    auto it = lowerBound(index_, c.id());
    // Registering the same control again does nothing, while a different control with a taken id
    // throws; this keeps ids unique per page.
    if (it != index_.end() && (*it)->id() == c.id()) {
        if (*it != &c)
            throw std::logic_error("duplicate control id on page " + id() + ": " + c.id());
        return;
    }
    // Inserting at the lower bound keeps the order.
    index_.insert(it, &c);
}

void Page::forget(const Control& c)
{
    // Erases only when that slot holds this very control, so another control with the same id is
    // left in place.
    if (auto it = lowerBound(index_, c.id()); it != index_.end() && *it == &c)
        index_.erase(it);
}

void Page::render(HtmlWriter& w) const
{
    w.open("div").attr("id", id());
    if (cssClass().empty())
        w.cls("zw-page");
    else
        w.beginAttr("class").attrText("zw-page ").attrText(cssClass()).endAttr();
    w.end();
    renderChildren(w);
    w.close("div");
}

namespace {
void applyTo(const Container& box, const PostedForm& form)
{
    for (const auto& child : box.children()) {
        // A hidden control is skipped together with its whole subtree, but a disabled container
        // still passes the form to its children.
        if (!child->visible())
            continue;
        if (child->enabled() && child->acceptsInput())
            child->applyPosted(form);
        if (auto* inner = dynamic_cast<const Container*>(child.get()))
            applyTo(*inner, form);
    }
}
} // namespace

void Page::applyPosted(const PostedForm& form) { applyTo(*this, form); }

bool Page::dispatch(const Event& e)
{
    Control* target = find(e.control);
    // Refuses unknown ids, the page itself, and controls that are not shown or are disabled.
    if (!target || target == this || !target->shown() || !target->enabled())
        return false;
    return target->dispatch(e);
}

} // namespace zorv::web
