/*
 * The clock page where a signed-in employee clocks in, moves location or clocks out. The
 * constructor builds the controls and wires each button to its handler. create() checks the
 * session's user, records its staff number in staffNo_, shows the current presence and logs the
 * page opening. Each button handler goes through act(), which first checks through employee() that
 * the session still belongs to that staff number, then applies the change with changePresence. A
 * change that applies sends the user back to the login page with a notice; one that no longer fits
 * redraws the current state and shows a message.
 */
#include "clock/TfrmClock.h"

#include "clock/ClockDatabase.h"
#include "clock/ClockSetup.h"
#include "clock/WriteControllerTransaction.h"
#include "log/ErrorLog.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Label.h"
#include "web/controls/LiveClock.h"
#include "web/controls/Region.h"

#include <fmt/format.h>

namespace zorv::clock {

namespace {
// The location choices, in the order the combo lists them; only a picked item gives chosenLocation
// a value.
constexpr const char* kLocations[] = {"Office", "Home", "Customer Site"};
// Stored as the location when clocking out, since no location is chosen then.
constexpr const char* kOut = "Out";
constexpr const char* kNoLocation = "Please select a location.";
constexpr const char* kStatusChanged = "Your clocking status has changed. Please try again.";

// Hours and minutes, zero-padded: 8:01 gives "08:01".
std::string hhnn(const DateTime& t) { return fmt::format("{:02}:{:02}", t.hour, t.minute); }

/// When a presence began, said from today: "08:01", "17:02 yesterday",
/// "17:02 on 10/12/2026"; the stored text itself when it is no time.
std::string sinceText(const std::string& stored, const Date& today)
{
    // Text that does not parse as a date-time is shown exactly as stored, so an odd value still
    // reaches the user.
    const auto since = DateTime::parse(stored);
    if (!since)
        return stored;
    if (since->date == today)
        return hhnn(*since);
    // With today 11/12/2026, a stored 10/12/2026 17:02 gives "17:02 yesterday" and 09/12/2026
    // 17:02 gives "17:02 on 09/12/2026".
    if (since->date == today.addDays(-1))
        return hhnn(*since) + " yesterday";
    return hhnn(*since) + " on " + since->date.format();
}
} // namespace

TfrmClock::TfrmClock(web::WebSession& session) : AppPage(session, "TfrmClock")
{
    using namespace web;
    setTitle("Clock");
    regClock_ = add<Region>("regClock");
    regClock_->setCssClass("zw-clockpage card shadow-sm");
    auto* heading = regClock_->add<Label>("lblForm", "Clock");
    heading->setHeadingLevel(1);
    heading->setCssClass("zw-clock-heading h4");
    lblTime_ = regClock_->add<Label>("lblTime", "Current Time is");
    lblTime_->setCssClass("zw-field-label");
    Clockin_ = regClock_->add<LiveClock>("Clockin");
    Clockin_->setCssClass("zw-clock-big");
    lblStatus_ = regClock_->add<Label>("lblStatus", "Status");
    lblStatus_->setCssClass("zw-presence");
    lblLocation_ = regClock_->add<Label>("lblLocation", "Location");
    lblLocation_->setCssClass("zw-field-label");
    cboLocation_ = regClock_->add<ComboBox>("cboLocation");
    // A no-selection item together with the required flag leaves the combo unchosen until the user
    // picks a location, which chosenLocation then tests.
    cboLocation_->setNoSelectionItem(true);
    cboLocation_->setRequired(true);
    cboLocation_->setLabelledBy("lblLocation");
    for (const char* location : kLocations)
        cboLocation_->addItem(location);
    cmdClock_ = regClock_->add<Button>("cmdClock", "Clock in");
    cmdClock_->setIcon("box-arrow-in-right");
    cmdMove_ = regClock_->add<Button>("cmdMove", "Move Location");
    cmdMove_->setIcon("geo-alt");
    cmdMove_->setVariant("outline-primary");
    cmdOut_ = regClock_->add<Button>("cmdOut", "Clock Out");
    cmdOut_->setIcon("box-arrow-right");
    cmdCancel_ = regClock_->add<Button>("cmdCancel", "OK");
    cmdCancel_->setVariant("outline-secondary");
    lblClock_ = regClock_->add<Label>("lblClock");
    lblClock_->setCssClass("zw-clock-opened small");
    for (Button* b : {cmdClock_, cmdMove_, cmdOut_, cmdCancel_})
        b->setCssClass("zw-clock-button");
    // The handlers capture this, so each click runs against this page's own controls and staffNo_.
    cmdClock_->onClick = [this] { cmdClockClick(); };
    cmdMove_->onClick = [this] { cmdMoveClick(); };
    cmdOut_->onClick = [this] { cmdOutClick(); };
    cmdCancel_->onClick = [this] { cmdCancelClick(); };
}

void TfrmClock::create()
{
    auto* u = findUser();
    // Without a user or a staff number the page leaves at once. staffNo_ then stays empty, and
    // employee() can never match it because it also requires a non-empty staff number.
    if (!u || u->StaffNo.empty()) {
        backToLogin({});
        return;
    }
    // Captured once here; every later action compares the session's staff number against it, so a
    // session whose identity changed is sent to the login page instead of clocking someone else.
    staffNo_ = u->StaffNo;
    // The switch comes before the presence read and the opening log, both of which go through
    // u->dmMain.
    useClockDatabase(*u, "clock");
    const DateTime now = DateTime::now();
    showPresence(readPresence(*u->dmMain, staffNo_));
    // The moment the page opened; the live clock above it keeps ticking.
    lblClock_->setCaption("Time Recorded at " + hhnn(now) + " " + now.date.format());
    logOpening(staffNo_);
}

std::string TfrmClock::statusText(const Presence& presence, const Date& today)
{
    if (!presence.hasRow)
        return "Not clocked in yet";
    if (!presence.in())
        return "Out since " + sinceText(presence.since, today);
    return "In \u2014 " + presence.location + " since " + sinceText(presence.since, today);
}

void TfrmClock::showPresence(const Presence& presence)
{
    lblStatus_->setCaption(statusText(presence, DateTime::now().date));
    lblStatus_->setCssClass(presence.in() ? "zw-presence zw-presence-in" : "zw-presence zw-presence-out");
    // Clock in shows only when the employee is out; Move and Clock Out show only when in; OK is
    // always shown.
    cmdClock_->setVisible(!presence.in());
    cmdMove_->setVisible(presence.in());
    cmdOut_->setVisible(presence.in());
}

void TfrmClock::logOpening(const std::string& staffNo)
{
    // The opening is logged for the terminal products; the clock works without it.
    try {
        // Fields in order: staff number, controller kWebClockController, timeUser 1, accessGranted
        // 0, now, and no reader side, supervisor or area.
        WriteControllerTransaction(*user().dmMain, {staffNo, kWebClockController, 1, 0, DateTime::now(), {}, {}, {}});
    } catch (const std::exception& e) {
        // A failed write is only logged, so the page still opens and clocking still works.
        logError("Error-ControllerTransaction", e.what());
    }
}

std::string TfrmClock::employee()
{
    auto* u = findUser();
    if (u && !u->StaffNo.empty() && u->StaffNo == staffNo_)
        return staffNo_;
    backToLogin({});
    return {};
}

std::string TfrmClock::chosenLocation()
{
    if (cboLocation_->hasSelection())
        return cboLocation_->text();
    // The message goes to the user here, and the empty result tells the button handler to store
    // nothing.
    session().showMessage(kNoLocation);
    return {};
}

void TfrmClock::act(PresenceAction action, const std::string& location, const DateTime& when, const std::string& notice)
{
    const std::string staffNo = employee();
    if (staffNo.empty())
        return;
    auto& u = user();
    PresenceStores stores{*u.dmMain, u.UserName, u.DatabaseName};
    // An empty result means the change did not apply because the employee's state no longer fits
    // the button. The page re-reads and redraws rather than leaving buttons that no longer fit.
    const auto after = changePresence(stores, staffNo, {action, location, u.Profile, when});
    if (!after) {
        showPresence(readPresence(*u.dmMain, staffNo));
        session().showMessage(kStatusChanged);
        return;
    }
    backToLogin(notice);
}

void TfrmClock::cmdClockClick()
{
    const std::string location = chosenLocation();
    // Taken once so the stored time and the notice show the same minute.
    const DateTime now = DateTime::now();
    if (!location.empty())
        act(PresenceAction::ClockIn, location, now, "Clocked in at " + hhnn(now) + " (" + location + ")");
}

void TfrmClock::cmdMoveClick()
{
    const std::string location = chosenLocation();
    const DateTime now = DateTime::now();
    if (!location.empty())
        act(PresenceAction::Move, location, now, "Moved to " + location + " at " + hhnn(now));
}

void TfrmClock::cmdOutClick()
{
    const DateTime now = DateTime::now();
    // Clocking out needs no combo choice, so it skips chosenLocation.
    act(PresenceAction::ClockOut, kOut, now, "Clocked out at " + hhnn(now));
}

void TfrmClock::cmdCancelClick() { backToLogin({}); }

void TfrmClock::backToLogin(const std::string& notice)
{
    // Any notice is shown after the return; an empty notice shows nothing.
    returnToLogin(*this);
    if (!notice.empty())
        session().showMessage(notice);
}

} // namespace zorv::clock
