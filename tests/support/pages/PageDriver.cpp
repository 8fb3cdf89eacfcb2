/*
 * Acts as a browser on one web::WebSession. type, choose and tick check that the control exists
 * and can be used, then queue form fields in pending_. post() sends those fields with the render
 * serial, the CSRF token and the event name, follows a 303 redirect with a GET, and stores the
 * body and cookies of the final answer. text() reads controls of the current page directly, while
 * messages() parses message paragraphs out of the last stored body. Queued values stay until the
 * next post of any kind, including the immediate post that a control reacting to a change
 * triggers.
 */
#include "PageDriver.h"

#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Label.h"
#include "web/controls/Link.h"
#include "web/controls/ListBox.h"
#include "web/controls/Memo.h"
#include "web/controls/RadioGroup.h"
#include "web/controls/SpinEdit.h"

#include <stdexcept>
#include <string_view>

namespace zorv::test {

namespace {

// A post answered with this status is followed by a GET, as a browser follows a See Other
// redirect.
constexpr int kSeeOther = 303;

/// The hidden field a check box or list box renders beside itself, so that a
/// post without its value still tells that it was on the form.
std::string markerOf(const std::string& id) { return id + "_shown"; }

/// The value a check box posts when ticked.
constexpr const char* kTicked = "1";

// Returns the position of the first item whose text equals item, or -1 when none does; choose()
// turns -1 into an error.
int radioIndexOf(const web::RadioGroup& group, const std::string& item)
{
    for (int i = 0; i < group.itemCount(); ++i)
        if (group.itemText(i) == item)
            return i;
    return -1;
}

/// Plain text of HTML written by the page writer: entities decoded, line breaks as "\n".
std::string plainText(std::string_view html)
{
    // Entries are tried at each position from left to right, and output is never rescanned, so
    // "&amp;lt;" becomes "&lt;" and not "<"; only the exact tag "<br>" becomes a line break.
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"<br>", "\n"}};
    std::string text;
    for (size_t i = 0; i < html.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (html.substr(i, entity.size()) == entity) {
                text += character;
                i += entity.size();
                replaced = true;
                break;
            }
        }
        // Any character that does not start an entry is copied as it is.
        if (!replaced)
            text += html[i++];
    }
    return text;
}

} // namespace

web::Page& PageDriver::page() const
{
    web::Page* page = session_.currentPage();
    if (!page)
        throw std::logic_error("no page is shown");
    return *page;
}

web::Control& PageDriver::usable(const std::string& id) const
{
    // Both the lookup and the checks use the page shown now, so a control that an earlier post hid
    // or disabled is refused.
    web::Control* control = page().find(id);
    if (!control)
        throw std::logic_error(page().className() + " has no control " + id);
    if (!control->shown() || !control->enabled())
        throw std::logic_error(id + " on " + page().className() + " is hidden or disabled");
    return *control;
}

void PageDriver::type(const std::string& id, const std::string& text)
{
    web::Control& control = usable(id);
    // Only these four kinds take typing, and acceptsInput() must also hold, so a read-only edit is
    // refused just like a label.
    const bool typable = dynamic_cast<web::Edit*>(&control) || dynamic_cast<web::Memo*>(&control) ||
                         dynamic_cast<web::DatePicker*>(&control) || dynamic_cast<web::SpinEdit*>(&control);
    if (!typable || !control.acceptsInput())
        throw std::logic_error(id + " on " + page().className() + " takes no typing");
    // The value is kept until the next post; typing into the same id twice queues both values.
    pending_.emplace_back(id, text);
}

void PageDriver::choose(const std::string& id, const std::string& item)
{
    web::Control& control = usable(id);
    int index = -1;
    bool postsOnChange = false;
    if (auto* combo = dynamic_cast<web::ComboBox*>(&control)) {
        index = combo->indexOf(item);
        postsOnChange = static_cast<bool>(combo->onChange);
    } else if (auto* list = dynamic_cast<web::ListBox*>(&control)) {
        index = list->indexOf(item);
        postsOnChange = static_cast<bool>(list->onChange);
        // A list box also sends its marker field, as a check box does; a combo box or radio group
        // sends only the chosen index.
        pending_.emplace_back(markerOf(id), "");
    } else if (auto* group = dynamic_cast<web::RadioGroup*>(&control)) {
        index = radioIndexOf(*group, item);
        postsOnChange = static_cast<bool>(group->onChange);
    } else {
        throw std::logic_error(id + " on " + page().className() + " offers no items");
    }
    if (index < 0)
        throw std::logic_error(id + " on " + page().className() + " has no item \"" + item + "\"");
    // The index is posted, not the text: choosing the third item sends "2".
    pending_.emplace_back(id, std::to_string(index));
    // The change post also carries every value queued before it, such as text typed earlier, and
    // empties the queue.
    if (postsOnChange)
        post(id + ":change");
}

void PageDriver::tick(const std::string& id, bool on)
{
    auto* box = dynamic_cast<web::CheckBox*>(&usable(id));
    if (!box)
        throw std::logic_error(id + " on " + page().className() + " is no check box");
    // The marker is sent either way. A cleared box sends only the marker, so the server sees that
    // the box was on the form and is now off.
    pending_.emplace_back(markerOf(id), "");
    if (on)
        pending_.emplace_back(id, kTicked);
    if (box->onChange)
        post(id + ":change");
}

web::WebResponse PageDriver::click(const std::string& id)
{
    // Only this call checks usability; post() itself checks nothing.
    usable(id);
    return post(id + ":click");
}

web::WebResponse PageDriver::get()
{
    // A copy, so base_ keeps an empty form and only its cookies and client address carry over.
    web::WebRequest request = base_;
    request.isPost = false;
    return remember(session_.handle(request));
}

web::WebResponse PageDriver::post(const std::string& event, const Fields& values)
{
    // The browser posts the page it was shown: render it as it is now (a
    // session at rest has closed it; the browser holds the last rendering).
    if (session_.currentPage())
        session_.renderDocument();
    web::WebRequest request = base_;
    request.isPost = true;
    // The serial is read after the render above, so it matches the rendering this post claims to
    // come from.
    request.form.add("__serial", std::to_string(session_.renderSerial()));
    request.form.add("__csrf", session_.csrfToken());
    for (const auto& [name, value] : pending_)
        request.form.add(name, value);
    for (const auto& [name, value] : values)
        request.form.add(name, value);
    // The event name goes in last, after the queued values and the extra values.
    request.form.add("__event", event);
    // The queue is emptied before the session handles the request, so each value is sent only
    // once, even when handling throws.
    pending_.clear();
    web::WebResponse answer = session_.handle(request);
    if (answer.status != kSeeOther)
        return remember(answer);
    // The browser follows the redirect that answers the post; the cookies of
    // both answers count.
    web::WebRequest follow = base_;
    follow.isPost = false;
    web::WebResponse page = session_.handle(follow);
    // The cookies of the redirect answer go first. When both answers set the same name,
    // SessionDriver::cookieSet, which returns the first match, sees the post's value.
    page.cookies.insert(page.cookies.begin(), answer.cookies.begin(), answer.cookies.end());
    return remember(page);
}

web::WebResponse PageDriver::remember(web::WebResponse response)
{
    // messages(), lastBody() and lastCookies() read these two copies.
    lastBody_ = response.body;
    lastCookies_ = response.cookies;
    return response;
}

std::string PageDriver::text(const std::string& id) const
{
    // Unlike usable(), this does not check for hidden or disabled controls, so those can be read
    // too.
    const web::Control* control = page().find(id);
    if (!control)
        throw std::logic_error(page().className() + " has no control " + id);
    // The first matching type decides what is returned.
    if (auto* label = dynamic_cast<const web::Label*>(control))
        return label->caption();
    if (auto* edit = dynamic_cast<const web::Edit*>(control))
        return edit->text();
    if (auto* memo = dynamic_cast<const web::Memo*>(control))
        return memo->text();
    if (auto* combo = dynamic_cast<const web::ComboBox*>(control))
        return combo->text();
    if (auto* list = dynamic_cast<const web::ListBox*>(control))
        return list->text();
    if (auto* group = dynamic_cast<const web::RadioGroup*>(control))
        return group->text();
    if (auto* date = dynamic_cast<const web::DatePicker*>(control))
        return date->text();
    // A spin edit's number is returned as decimal text, so 7 gives "7".
    if (auto* spin = dynamic_cast<const web::SpinEdit*>(control))
        return std::to_string(spin->value());
    if (auto* button = dynamic_cast<const web::Button*>(control))
        return button->caption();
    if (auto* box = dynamic_cast<const web::CheckBox*>(control))
        return box->caption();
    if (auto* link = dynamic_cast<const web::Link*>(control))
        return link->caption();
    throw std::logic_error(id + " on " + page().className() + " shows no text");
}

std::vector<std::string> PageDriver::messages() const
{
    static constexpr std::string_view kOpen = "<p class=\"zw-message\">";
    static constexpr std::string_view kClose = "</p>";
    std::vector<std::string> found;
    // Each opening tag found is followed by the text up to the next "</p>", and the search resumes
    // after that close tag; an unclosed paragraph ends the scan. A body with two message
    // paragraphs gives two strings, in page order.
    for (size_t at = lastBody_.find(kOpen); at != std::string::npos; at = lastBody_.find(kOpen, at)) {
        at += kOpen.size();
        const size_t end = lastBody_.find(kClose, at);
        if (end == std::string::npos)
            break;
        found.push_back(plainText(std::string_view(lastBody_).substr(at, end - at)));
        at = end;
    }
    return found;
}

} // namespace zorv::test
