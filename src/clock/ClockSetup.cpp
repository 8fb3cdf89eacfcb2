/*
 * Glue for the clock pages: it registers both pages under their class names and records a
 * login-page clocking. It does that by bundling the session's data module, user and database into
 * ClockingStores at the current time. It also sends a page back to login.
 */
#include "clock/ClockSetup.h"

#include "clock/RecordTimesheetClocking.h"
#include "clock/TfrmClock.h"
#include "clock/TfrmMoveLoc.h"
#include "pagekit/AppPage.h"
#include "session/TUserSession.h"
#include "web/PageRegistry.h"

namespace zorv::clock {

void registerClockPages(web::PageRegistry& pages)
{
    pages.add<TfrmClock>("TfrmClock");
    pages.add<TfrmMoveLoc>("TfrmMoveLoc");
}

std::string clockTimesheet(session::TUserSession& user, const std::string& staffNo)
{
    ClockingStores stores{*user.dmMain, user.UserName, user.DatabaseName};
    return RecordTimesheetClocking(stores, staffNo, DateTime::now()).message;
}

void returnToLogin(pagekit::AppPage& page)
{
    // A page with no session user skips the identity clear and is still released and redirected.
    if (auto* u = page.findUser())
        u->ClearIdentity();
    page.release();
    page.openPage(pagekit::kLoginPage, false);
}

} // namespace zorv::clock
