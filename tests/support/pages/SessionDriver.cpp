/*
 * Sets up a server controller on an installation folder and drives one browser session at a time
 * through a PageDriver. The constructor creates the application data module at once. newSession()
 * replaces the session and its driver, runs the controller's new-session hook with the first
 * request's address and cookies, and GETs the first page. post(), press() and signIn() build on
 * pages(), which starts a session when none exists, and any cookies passed to them count for that
 * one request only.
 */
#include "SessionDriver.h"

#include "data/Tdmdata.h"
#include "signin/TformMain.h"

namespace zorv::test {

namespace {

// Turns the name/value pairs into a request's jar, calling set() once per pair, in order.
web::CookieJar jarOf(const SessionDriver::Cookies& cookies)
{
    web::CookieJar jar;
    for (const auto& [name, value] : cookies)
        jar.set(name, value);
    return jar;
}

} // namespace

SessionDriver::SessionDriver(const std::filesystem::path& home)
{
    server::ControllerOptions options;
    options.home = home;
    options.assetsDir = home;
    // The controller calls this to make the data module. home is captured by value, and the worker
    // count is cast to the size type that Tdmdata::create takes.
    options.createDataModule = [home](int requestWorkers) {
        return data::Tdmdata::create(home, static_cast<std::size_t>(requestWorkers));
    };
    controller_ = std::make_unique<server::TIWServerController>(std::move(options));
    // The data module is created here, before any session needs it.
    controller_->ensureDataModule();
}

SessionDriver::~SessionDriver()
{
    // Teardown runs in dependency order: the page driver holds a reference to the session, and the
    // session was built on the controller.
    pages_.reset();
    session_.reset();
    controller_.reset();
}

web::WebSession& SessionDriver::newSession(const Cookies& cookies)
{
    // The old driver goes before the old session it refers to.
    pages_.reset();
    session_.reset();
    session_ = std::make_unique<web::WebSession>("s", *controller_);
    pages_ = std::make_unique<PageDriver>(*session_);
    web::WebRequest& first = pages_->requestBase();
    first.clientAddress = kClientAddress;
    first.cookies = jarOf(cookies);
    {
        // The controller's new-session hook runs while this scope holds the new session and the
        // first request; the scope ends before the first page is requested.
        web::CurrentSessionScope scope(session_.get(), &first);
        controller_->IWServerControllerBaseNewSession(*session_);
    }
    pages_->get();
    // The given cookies go with the first request and the first GET only, while the client address
    // stays for later requests.
    first.cookies = {};
    return *session_;
}

PageDriver& SessionDriver::pages()
{
    if (!session_)
        newSession();
    return *pages_;
}

web::WebResponse SessionDriver::post(const std::string& event, const Cookies& cookies,
                                     const std::vector<std::pair<std::string, std::string>>& values)
{
    PageDriver& driver = pages();
    // These cookies apply to this one post and are cleared after it.
    driver.requestBase().cookies = jarOf(cookies);
    web::WebResponse response = driver.post(event, values);
    driver.requestBase().cookies = {};
    return response;
}

web::WebResponse SessionDriver::press(const std::string& login, const std::string& staffNo, const std::string& password,
                                      const std::string& button, const Cookies& cookies)
{
    if (!session_)
        newSession();
    std::vector<std::pair<std::string, std::string>> values;
    // The login fields are sent only while the login page is shown; on any other page the button
    // is clicked with no extra values.
    if (pageAs<signin::TformMain>())
        values = {{"edtLogin", login}, {"edtStaffno", staffNo}, {"edtPassword", password}};
    return post(button + ":click", cookies, values);
}

bool SessionDriver::signIn(const std::string& login, const std::string& staffNo, const std::string& password)
{
    newSession();
    press(login, staffNo, password);
    // Signed in means the login page is gone and the user session holds a user name.
    return !pageAs<signin::TformMain>() && !user().UserName.empty();
}

const std::string& SessionDriver::lastBody() const
{
    // The method returns a reference, so an empty string that outlives the call is needed when no
    // session was started.
    static const std::string kNone;
    return pages_ ? pages_->lastBody() : kNone;
}

std::string SessionDriver::cookieSet(const std::string& name) const
{
    if (!pages_)
        return {};
    // Returns the first cookie with that name; after a followed redirect, that is the one the post
    // set.
    for (const auto& cookie : pages_->lastCookies())
        if (cookie.name == name)
            return cookie.value;
    return {};
}

} // namespace zorv::test
