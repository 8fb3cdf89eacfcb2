#pragma once

// A browser session driven in-process for the kit's tests: no HTTP, no
// database; the session carries a user session whose data modules are never
// connected. Pages are opened by class name through the process's registry,
// which each test fills with stand-in pages and empties again.

#include "session/TUserSession.h"
#include "web/PageRegistry.h"
#include "web/WebApplication.h"
#include "web/WebSession.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv::pagekit::testing {

/// A page that is only its class name.
class StandInPage : public web::Page {
public:
    StandInPage(web::WebSession& session, std::string className) : Page(session, std::move(className)) {}
};

struct KitApp : web::WebApplication {
    void sessionStarted(web::WebSession& s) override { openStartPage(s); }
    void sessionClosed(web::WebSession&) override {}
    void sessionException(web::WebSession&, const std::exception&) override {}
    void openStartPage(web::WebSession& s) override { s.open<StandInPage>("StartPage"); }
};

class KitSession {
public:
    KitSession() : session_("kit", app_) { session_.setData(std::make_unique<session::TUserSession>()); }
    ~KitSession()
    {
        for (const std::string& name : registered_)
            web::pageRegistry().remove(name);
    }

    web::WebSession& web() { return session_; }
    session::TUserSession& user() { return dynamic_cast<session::TUserSession&>(*session_.data()); }
    /// Registers a stand-in page under className for the length of the test.
    void registerStandIn(const std::string& className)
    {
        web::pageRegistry().add(className, [className](web::WebSession& s) { s.open<StandInPage>(className); });
        registered_.push_back(className);
    }
    std::string currentPage() const { return session_.currentPage() ? session_.currentPage()->className() : ""; }

private:
    KitApp app_;
    web::WebSession session_;
    std::vector<std::string> registered_;
};

} // namespace zorv::pagekit::testing
