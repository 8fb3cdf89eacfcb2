#pragma once

#include "clock/Presence.h"
#include "pagekit/AppPage.h"

#include <string>

namespace zorv::web {
class Button;
class ComboBox;
class Label;
class LiveClock;
class Region;
} // namespace zorv::web

namespace zorv::clock {

/// The web clock: an employee, signed in through the login page's Clock
/// button, clocks in, moves location or clocks out, and is taken back to the
/// login page signed out. Made for a phone first: one column, a large
/// ticking time, full-width buttons.
class TfrmClock : public pagekit::AppPage {
public:
    explicit TfrmClock(web::WebSession& session);

    /// Switches to the clock's database, shows the employee's presence and
    /// the buttons that fit it, and logs the opening as a controller
    /// transaction.
    void create() override;

    /// The status line: "In — Office since 08:01", "Out since 17:02
    /// yesterday", "Not clocked in yet".
    static std::string statusText(const Presence& presence, const Date& today);

private:
    void cmdClockClick();
    void cmdMoveClick();
    void cmdOutClick();
    void cmdCancelClick();

    /// Applies a change for the signed-in employee: back to the login page
    /// with notice when done, or the current state and a message when the
    /// button no longer fits it.
    void act(PresenceAction action, const std::string& location, const DateTime& when, const std::string& notice);
    /// The location chosen, or empty (and the message shown) when none is.
    std::string chosenLocation();
    void showPresence(const Presence& presence);
    /// The employee of this page, or empty when the session's identity is
    /// gone (the page has then returned to the login page).
    std::string employee();
    void backToLogin(const std::string& notice);
    void logOpening(const std::string& staffNo);

    std::string staffNo_;
    web::Region* regClock_;
    web::Label* lblTime_;
    web::LiveClock* Clockin_;
    web::Label* lblStatus_;
    web::Label* lblLocation_;
    web::ComboBox* cboLocation_;
    web::Button* cmdClock_;
    web::Button* cmdMove_;
    web::Button* cmdOut_;
    web::Button* cmdCancel_;
    web::Label* lblClock_;
};

} // namespace zorv::clock
