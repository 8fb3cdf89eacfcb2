/*
 * The supervisor board: a grid listing employees who have a TEMPIN row, each with their current
 * location and time, plus per-row buttons and a combo for a new location. The constructor builds
 * the header, the grid columns in the order of the Column enum and the Move button. create() and
 * every handler first call boardAllowed, which accepts a kiosk setup or a user holding the needed
 * rights and otherwise returns to the login page. Each row is keyed by its staff number. Row
 * buttons and the Move button change presence through changePresence with the Board action, then
 * rebuild the grid from the database.
 */
#include "clock/TfrmMoveLoc.h"

#include "clock/ClockDatabase.h"
#include "clock/ClockSetup.h"
#include "clock/Presence.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Rights.h"
#include "data/TdmMain.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Grid.h"

#include <algorithm>
#include <set>

namespace zorv::clock {

namespace {
// The columns of grdMove.
enum Column { kStaffNo, kForenames, kSurname, kLocation, kTime, kNewLocation, kSelect, kClockIn, kClockOut };
// The combo's choices, and the only values cmdMoveClick will apply.
const std::vector<std::string> kBoardLocations = {"Front Door", "HR Dept", "Main Office", "Planning"};
// The location that the Clock Out column writes.
constexpr const char* kBoardOut = "OUT";
// Named on the audit lines when the board is used as a kiosk by a user without a user name.
constexpr const char* kKioskUser = "Supervisor board";

// Read from zorvweb.ini on each call (default false), so a changed setting applies at the next
// check.
bool kiosk() { return Ini(zorvwebIniPath()).readBool("Program", "MoveLocNoLogin", false); }

/// The staff numbers (upper-cased) of the employees the user may see.
std::set<std::string> visibleStaff(session::TUserSession& u)
{
    // An empty restriction yields an empty set, which leaves the grid empty outside kiosk mode.
    const data::BoundSql list = u.dmMain->RestrictEmployeeSql("select staffno from master", false);
    std::set<std::string> staff;
    if (list.empty())
        return staff;
    for (const auto& row : u.dmMain->connection(u.dmMain->employeeAlias()).query(list.sql, list.params))
        staff.insert(toUpper(trim(row[0].asString())));
    return staff;
}
} // namespace

TfrmMoveLoc::TfrmMoveLoc(web::WebSession& session) : AppPage(session, "TfrmMoveLoc")
{
    header_ = &addHeader({});
    header_->setCaption("Supervisor Clocking");
    header_->onHome = [this] { backToLogin(); };
    header_->onLogout = [this] { backToLogin(); };
    grdMove_ = add<web::Grid>("grdMove");
    for (const char* title : {"Emp. Num", "Forenames", "Surnames", "Location", "Time"})
        grdMove_->addColumn(title);
    // The combo column follows the five text columns and is followed by the three button columns,
    // matching kNewLocation, kSelect, kClockIn and kClockOut of the Column enum.
    grdMove_->addComboColumn("New Location", kBoardLocations);
    grdMove_->setCardsOnNarrow(true);
    grdMove_->addButtonColumn("Select", "Select");
    grdMove_->addButtonColumn("Clock In", "Clock In");
    grdMove_->addButtonColumn("Clock Out", "Clock Out");
    grdMove_->onButtonClick = [this](int row, int col) { grdMoveButtonClick(row, col); };
    cmdMove_ = add<web::Button>("cmdMove", "Move Location");
    cmdMove_->setIcon("geo-alt");
    cmdMove_->onClick = [this] { cmdMoveClick(); };
}

void TfrmMoveLoc::create()
{
    header_->applySiteLook();
    if (!boardAllowed())
        return;
    useClockDatabase(user(), "settings");
    fillGrid();
}

bool TfrmMoveLoc::boardAllowed()
{
    auto* u = findUser();
    // In kiosk mode any session user is enough, even one without a user name.
    if (u && kiosk())
        return true;
    if (u && !u->UserName.empty()) {
        auto& web = u->dmMain->connection(data::alias::kWeb);
        const std::string status = data::ScreenRights(web, u->UserName, "Status");
        const std::string keeper = data::ScreenRights(web, u->UserName, "Time Keeper");
        // Accepted when the Status right is non-empty and not kNoAccess, or when Time Keeper is
        // "TRUE" in any case after trimming.
        if ((!status.empty() && status != data::kNoAccess) || iequals(trim(keeper), "TRUE"))
            return true;
        refuse("Supervisor board: no Status or Time Keeper right");
    } else {
        session().showMessage(session::kNoRightsMessage);
    }
    backToLogin();
    return false;
}

void TfrmMoveLoc::fillGrid()
{
    auto& u = user();
    const bool everyone = kiosk();
    // The kiosk lists everybody, so it skips the restriction query.
    const std::set<std::string> visible = everyone ? std::set<std::string>() : visibleStaff(u);
    grdMove_->clear();
    auto rows = u.dmMain->connection(u.dmMain->employeeAlias())
                    .query("select m.STAFFNO, m.FORENAMES, m.SURNAME, t.ALOCATION, t.AIN from MASTER m join TEMPIN t "
                           "on t.STAFFNO = m.STAFFNO order by m.SURNAME, m.FORENAMES, m.STAFFNO");
    for (const auto& row : rows) {
        const std::string staffNo = row[0].asString();
        // Matched on the trimmed, upper-cased form, while the row key keeps the staff number
        // exactly as read.
        if (!everyone && !visible.contains(toUpper(trim(staffNo))))
            continue;
        // At most kMaxRows (21) rows; employees later in surname order are left out.
        if (grdMove_->rowCount() == kMaxRows)
            break;
        const int r = grdMove_->addRow();
        grdMove_->setRowKey(r, staffNo);
        // The first five Column values, 0 to 4, are also the positions of the query's columns.
        for (int col : {kStaffNo, kForenames, kSurname, kLocation, kTime})
            grdMove_->setCell(r, col, row[static_cast<size_t>(col)].asString());
        // The combo starts at the current location, so Move applies only the rows the supervisor
        // changed.
        grdMove_->setCell(r, kNewLocation, row[kLocation].asString());
    }
}

bool TfrmMoveLoc::setLocation(int row, const std::string& location)
{
    auto& u = user();
    PresenceStores stores{*u.dmMain, u.UserName.empty() ? kKioskUser : u.UserName, u.DatabaseName};
    return changePresence(stores, grdMove_->rowKey(row), {PresenceAction::Board, location, u.Profile, DateTime::now()})
        .has_value();
}

void TfrmMoveLoc::grdMoveButtonClick(int row, int col)
{
    if (!boardAllowed())
        return;
    grdMove_->setActiveRow(row);
    if (col == kSelect)
        return;
    // The Clock In column writes kManualEntry and the Clock Out column writes kBoardOut.
    setLocation(row, col == kClockIn ? kManualEntry : kBoardOut);
    fillGrid();
    // fillGrid clears the grid, so the active row is set again after the refill.
    grdMove_->setActiveRow(row);
}

void TfrmMoveLoc::cmdMoveClick()
{
    if (!boardAllowed())
        return;
    for (int r = 0; r < grdMove_->rowCount(); ++r) {
        const std::string& wanted = grdMove_->cell(r, kNewLocation);
        // A row changes only when its combo holds an offered location that differs from the
        // current one. A current "OUT" left unchanged in the combo is not offered, so it is
        // skipped.
        const bool offered = std::find(kBoardLocations.begin(), kBoardLocations.end(), wanted) != kBoardLocations.end();
        if (offered && wanted != grdMove_->cell(r, kLocation))
            setLocation(r, wanted);
    }
    // One refill after all rows are applied, so every row's cells are read before the grid is
    // rebuilt.
    fillGrid();
}

void TfrmMoveLoc::backToLogin() { returnToLogin(*this); }

} // namespace zorv::clock
