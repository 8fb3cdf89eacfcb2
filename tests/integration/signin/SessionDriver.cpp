/*
 * Drives a sign-in integration test by owning a server controller and a single web session, and
 * feeding them synthetic requests the way a browser would. The constructor wires the controller to
 * a data module rooted at the test home directory. newSession opens a fresh session, and post and
 * press submit form events and then follow the redirect; signIn combines them. Each returned
 * page's body and cookies are remembered, so checks such as cookieSet read the most recent page.
 */
#include "SessionDriver.h"

#include "data/Tdmdata.h"
#include "signin/TformMain.h"

namespace zorv::test {

SessionDriver::SessionDriver(const std::filesystem::path& home)
{
    server::ControllerOptions options;
    options.home = home;
    options.assetsDir = home;
    // The factory gets the worker count as an int, and the data module takes it as size_t.
    options.createDataModule = [home](int requestWorkers) {
        return data::Tdmdata::create(home, static_cast<std::size_t>(requestWorkers));
    };
    controller_ = std::make_unique<server::TIWServerController>(std::move(options));
    controller_->ensureDataModule();
}

SessionDriver::~SessionDriver()
{
    // The session is released before the controller because it was constructed holding a reference
    // to the controller.
    session_.reset();
    controller_.reset();
}

web::WebResponse SessionDriver::remember(web::WebResponse response)
{
    lastBody_ = response.body;
    lastCookies_ = response.cookies;
    return response;
}

web::WebSession& SessionDriver::newSession(const Cookies& cookies)
{
    // Only one session exists at a time, so any earlier one is dropped first.
    session_.reset();
    session_ = std::make_unique<web::WebSession>("s", *controller_);
    web::WebRequest first;
    for (const auto& [name, value] : cookies)
        first.cookies.set(name, value);
    first.clientAddress = kClientAddress;
    {
        // The scope makes this session and request current only while the controller's new-session
        // hook runs; it closes before the request is handled.
        web::CurrentSessionScope scope(session_.get(), &first);
        controller_->IWServerControllerBaseNewSession(*session_);
    }
    remember(session_->handle(first));
    return *session_;
}

web::WebResponse SessionDriver::post(const std::string& event, const Cookies& cookies,
                                     const std::vector<std::pair<std::string, std::string>>& values)
{
    if (!session_)
        newSession();
    // Rendering first yields the serial and CSRF token that the post must echo back.
    session_->renderDocument();
    web::WebRequest r;
    r.isPost = true;
    r.clientAddress = kClientAddress;
    for (const auto& [name, value] : cookies)
        r.cookies.set(name, value);
    r.form.add("__serial", std::to_string(session_->renderSerial()));
    r.form.add("__csrf", session_->csrfToken());
    for (const auto& [name, value] : values)
        r.form.add(name, value);
    r.form.add("__event", event);
    // The browser follows the redirect that answers the post; the cookies of both answers count.
    web::WebResponse answer = session_->handle(r);
    web::WebRequest get;
    get.clientAddress = kClientAddress;
    get.cookies = r.cookies;
    web::WebResponse page = session_->handle(get);
    // The post answer's cookies go before the page's own, so a name set by both appears twice and
    // cookieSet returns the earlier one.
    page.cookies.insert(page.cookies.begin(), answer.cookies.begin(), answer.cookies.end());
    return remember(page);
}

web::WebResponse SessionDriver::press(const std::string& login, const std::string& staffNo,
                                      const std::string& password, const std::string& button, const Cookies& cookies)
{
    if (!session_)
        newSession();
    std::vector<std::pair<std::string, std::string>> values;
    // Credential fields are sent only while the main sign-in form is showing; other pages get just
    // the click event.
    if (pageAs<signin::TformMain>())
        values = {{"edtLogin", login}, {"edtStaffno", staffNo}, {"edtPassword", password}};
    return post(button + ":click", cookies, values);
}

bool SessionDriver::signIn(const std::string& login, const std::string& staffNo, const std::string& password)
{
    newSession();
    press(login, staffNo, password);
    // Success needs both that the page left the sign-in form and that a user name is set.
    return !pageAs<signin::TformMain>() && !user().UserName.empty();
}

std::string SessionDriver::cookieSet(const std::string& name) const
{
    // Returns the first matching cookie from the last remembered response, or an empty string if
    // there is none.
    for (const auto& cookie : lastCookies_)
        if (cookie.name == name)
            return cookie.value;
    return {};
}

} // namespace zorv::test
