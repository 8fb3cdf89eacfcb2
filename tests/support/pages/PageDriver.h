#pragma once

#include "web/Page.h"
#include "web/Request.h"
#include "web/WebSession.h"

#include <string>
#include <utility>
#include <vector>

namespace zorv::test {

/// Drives the pages of one web session as a browser does, without HTTP:
/// type(), choose() and tick() keep values for the next post, click() posts
/// them with its event, text() reads what a control shows. Each post carries
/// the render serial and CSRF token of the page shown. Naming a control the
/// page does not have, or one the user could not use (hidden, disabled,
/// read-only), throws std::logic_error: the test is wrong, not the page.
class PageDriver {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    /// The session must outlive the driver.
    explicit PageDriver(web::WebSession& session) : session_(session) {}

    /// The page shown; throws when there is none.
    web::Page& page() const;
    template <class P>
    P* pageAs() const
    {
        return dynamic_cast<P*>(session_.currentPage());
    }

    /// Types into an edit, memo, date picker or spin edit.
    void type(const std::string& id, const std::string& text);
    /// Chooses the item shown as item in a combo box, list box or radio
    /// group; posts at once when the control reacts to a change, as the browser does.
    void choose(const std::string& id, const std::string& item);
    /// Ticks or clears a check box; posts at once when it reacts to a change.
    void tick(const std::string& id, bool on);
    /// Clicks a button (or another clickable control) with the values kept so far.
    web::WebResponse click(const std::string& id);
    /// Requests the page shown again, as a reload does.
    web::WebResponse get();
    /// Posts an event ("grdStaff:cell:2:1", "OutMain:item:0:1") with the
    /// values kept so far and extra form values; usable or not, as a forged post would.
    web::WebResponse post(const std::string& event, const Fields& values = {});

    /// What a control shows: a caption, a text, the chosen item's text, a number.
    std::string text(const std::string& id) const;
    /// The message boxes the last response showed, as plain text.
    std::vector<std::string> messages() const;
    const std::string& lastBody() const { return lastBody_; }
    const std::vector<web::SetCookie>& lastCookies() const { return lastCookies_; }

    /// What every request carries besides the form: cookies, the client address.
    web::WebRequest& requestBase() { return base_; }

private:
    web::Control& usable(const std::string& id) const;
    web::WebResponse remember(web::WebResponse response);

    web::WebSession& session_;
    web::WebRequest base_;
    Fields pending_;
    std::string lastBody_;
    std::vector<web::SetCookie> lastCookies_;
};

} // namespace zorv::test
