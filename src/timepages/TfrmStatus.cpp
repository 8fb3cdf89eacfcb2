/*
 * Status board page: the constructor builds a board region with a filtered grid of today's rows, a
 * late-entry region and an absence region, and showExclusive shows one of them at a time. create
 * checks the screen right, reads the lateness threshold and refreshes. Each refresh rereads the
 * rights and the board, refills the grid and the counts, and selects the first row. Grid rows map
 * back to board_ through shown_, so every action reads the server's copy of a row. A late entry is
 * saved under a week lock after a fresh check that none exists, and a successful save or a cancel
 * ends in cancelClick, which clears the open employee and refreshes.
 */
#include "timepages/TfrmStatus.h"

#include "common/Ini.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ApplyWithAudit.h"
#include "data/RightTexts.h"
#include "data/Rights.h"
#include "data/SessionAudit.h"
#include "data/TdmMain.h"
#include "data/UniqueKeys.h"
#include "engine/EngineContext.h"
#include "engine/WeekLocks.h"
#include "log/ErrorLog.h"
#include "pagekit/PageHeader.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "timepages/RequestEngineContext.h"
#include "web/controls/Button.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"
#include "web/controls/Memo.h"
#include "web/controls/Region.h"

#include <filesystem>
#include <fmt/format.h>

namespace zorv::timepages {

namespace {

// Screen name passed to ScreenRights when the user's right is read.
constexpr const char* kScreen = "Status";
constexpr const char* kCaption = "Status";
// Prefix of every refusal text and of the audit description of a saved late entry.
constexpr const char* kAuditContext = "Status: ";
// Threshold in minutes used when global.ini has no StatusLateLength or cannot be read.
constexpr int kDefaultLateLength = 30;
constexpr const char* kNotExpected = "This Employee is either not in yet or not expected in.";
constexpr const char* kLateAlreadyRecorded = "A late entry is already recorded for this employee today.";
// fillGrid casts the chosen item index straight to BoardFilter, so this order must match that
// enum's values.
constexpr const char* kFilters[] = {"All Employees", "In Employees", "Out Employees", "Late Employees"};
// Cell colours of the board (the Out colour darkened so white text reads).
constexpr const char* kInColour = "#00ff00";
constexpr const char* kOutColour = "#5a5aa0";
constexpr const char* kLateColour = "#ffb164";

// Reads [ZorvTime] StatusLateLength from global.ini in the work global folder; any exception is
// logged and the default is returned, so a missing or broken file never stops the page.
int readLateLength()
{
    try {
        const Ini global((std::filesystem::path(data::workGlobalFolder()) / "global.ini").string());
        return global.readInteger("ZorvTime", "StatusLateLength", kDefaultLateLength);
    } catch (const std::exception& e) {
        logError("Status-Settings", e.what());
        return kDefaultLateLength;
    }
}

} // namespace

// All three regions are built here and the late and absence regions start hidden; no data is read
// until create.
TfrmStatus::TfrmStatus(web::WebSession& session) : AppPage(session, "TfrmStatus")
{
    setTitle(kCaption);
    header_ = &addHeader({});
    header_->setCaption(kCaption);
    auto* body = add<web::Region>("regBody");
    body->setCssClass("zw-work zw-status");
    buildBoard(*body);
    buildLate(*body);
    buildAbsence(*body);
}

// An empty right or no access gives neither flag, read-only allows opening but not acting, and any
// other right gives both.
TfrmStatus::Rights TfrmStatus::readRights()
{
    const std::string right =
        data::ScreenRights(user().dmMain->connection(data::alias::kWeb), user().UserName, kScreen);
    Rights rights;
    rights.mayOpen = !right.empty() && right != data::kNoAccess;
    rights.mayAct = rights.mayOpen && right != data::kReadOnly;
    return rights;
}

// The enum column positions follow the order of addition here: the Select button is 0, the hidden
// indicator is 1, and the ten titled columns are 2 to 11, so adding or moving a column means
// changing the enum too.
void TfrmStatus::buildBoard(web::Region& parent)
{
    regStatus_ = parent.add<web::Region>("regStatus");
    regStatus_->setGroup("status");
    lblCounts_ = regStatus_->add<web::Label>("lblCounts");
    cboFilter_ = regStatus_->add<web::ComboBox>("cboFilter");
    cboFilter_->setAccessibleName("Show");
    for (const char* filter : kFilters)
        cboFilter_->addItem(filter);
    auto* apply = regStatus_->add<web::Button>("cmdApplyFilter", "Apply Filter");
    apply->onClick = [this] { cmdApplyFilterClick(); };
    grdStatus_ = regStatus_->add<web::Grid>("GrdStatus");
    grdStatus_->setCardsOnNarrow(true);
    grdStatus_->addButtonColumn("", "Select");
    grdStatus_->addColumn("");
    grdStatus_->setColumnVisible(kIndicatorColumn, false);
    for (const char* title :
         {"Emp. No.", "Forenames", "Surname", "Date", "In", "Out", "Location", "Late", "E. Start", "Record"})
        grdStatus_->addColumn(title);
    // The grid is never edited in place; every action goes through the Select button and the
    // action buttons below it.
    grdStatus_->setReadOnly(true);
    grdStatus_->onButtonClick = [this](int row, int col) { grdStatusButtonClick(row, col); };
    grdStatus_->cellStyle = [this](int row, int col) { return cellStyleOf(row, col); };
    cmdLate_ = regStatus_->add<web::Button>("cmdLate", "Late entry");
    cmdLate_->onClick = [this] { cmdLateClick(); };
    cmdHoliday_ = regStatus_->add<web::Button>("cmdHoliday", "Holiday");
    cmdHoliday_->onClick = [this] { cmdAbsClick(Kind::Holiday); };
    cmdAbs_ = regStatus_->add<web::Button>("cmdAbs", "Absence");
    cmdAbs_->onClick = [this] { cmdAbsClick(Kind::Absence); };
    cmdOffSite_ = regStatus_->add<web::Button>("cmdOffSite", "Off-site work");
    cmdOffSite_->onClick = [this] { cmdAbsClick(Kind::OffSite); };
    lblExceptions_ = regStatus_->add<web::Label>("lblExceptions");
    lblExceptions_->setWordWrap(true);
}

void TfrmStatus::buildLate(web::Region& parent)
{
    regLate_ = parent.add<web::Region>("regLate");
    regLate_->setGroup("status");
    regLate_->setHeading("Late entry");
    regLate_->add<web::Label>("lblEmployeeCaption", "Employee:");
    lblStaffno_ = regLate_->add<web::Label>("lblStaffno");
    regLate_->add<web::Label>("lblDateCaption", "Date:");
    lblLatDate_ = regLate_->add<web::Label>("lblLatDate");
    regLate_->add<web::Label>("lblLateCaption", "Late By:");
    lblLateMin_ = regLate_->add<web::Label>("lblLateMin");
    regLate_->add<web::Label>("lblCommentCaption", "Comment");
    memLateCom_ = regLate_->add<web::Memo>("memLateCom");
    memLateCom_->setLabelledBy("lblCommentCaption");
    auto* save = regLate_->add<web::Button>("cmdSavelate", "Save");
    save->onClick = [this] { cmdSavelateClick(); };
    auto* cancel = regLate_->add<web::Button>("cmdCancelLate", "Cancel");
    cancel->setVariant("outline-secondary");
    cancel->onClick = [this] { cancelClick(); };
    regLate_->setVisible(false);
}

// On refusal the board is hidden and refuse records the attempt, so nothing is read for a user
// without the right.
void TfrmStatus::create()
{
    rights_ = readRights();
    if (!rights_.mayOpen) {
        regStatus_->setVisible(false);
        refuse(std::string(kAuditContext) + "refused opening");
        return;
    }
    lateLength_ = readLateLength();
    // Setting "All Employees" before the first refresh makes fillGrid start unfiltered.
    cboFilter_->setItemIndex(0);
    cmdApplyFilterClick();
    regStatus_->showExclusive();
}

// Rights are reread on every refresh, so a right withdrawn during the session takes effect at the
// next post. today_ is also taken afresh from todayOf_, which is where setToday takes effect.
void TfrmStatus::cmdApplyFilterClick()
{
    rights_ = readRights();
    if (!rights_.mayOpen)
        return;
    today_ = todayOf_();
    try {
        engine::EngineContext context = requestEngineContext(user(), today_);
        board_ = readStatusBoard(*user().dmMain, context, today_);
    } catch (const std::exception& e) {
        // A failed read empties the board, and the grid is still refilled below so no rows from an
        // earlier read stay shown.
        board_.clear();
        session().showMessage("The board could not be read (" + logErrorForUser("Status-Read", e.what()) + ").");
    }
    fillGrid();
    showCounts();
    // Row -1 on an empty grid hides every action button and clears the exceptions text.
    selectRow(grdStatus_->rowCount() > 0 ? 0 : -1);
}

void TfrmStatus::fillGrid()
{
    // A negative index (no selection) is clamped to 0, the unfiltered view.
    const auto filter = static_cast<BoardFilter>(std::max(0, cboFilter_->itemIndex()));
    grdStatus_->clear();
    shown_.clear();
    for (std::size_t i = 0; i < board_.size(); ++i) {
        const BoardRow& b = board_[i];
        // Rows with a blank staff number never reach the grid; the filter judges the clock and
        // lateness against lateLength_.
        if (trim(b.staffNo).empty() || !keptBy(filter, b.clock, b.lateness, lateLength_))
            continue;
        // shown_[r] is the board_ index of grid row r, which is what activeRow relies on.
        shown_.push_back(i);
        const int r = grdStatus_->addRow();
        // The array index equals the column number; the first two cells stay empty for the button
        // and the indicator.
        const std::string cells[] = {"",
                                     "",
                                     b.staffNo,
                                     b.forenames,
                                     b.surname,
                                     b.clock.date,
                                     b.clock.in,
                                     b.clock.out,
                                     b.clock.location,
                                     b.lateness.late,
                                     b.lateness.expectedStart,
                                     b.record};
        for (int col = kIndicatorColumn; col <= kRecordColumn; ++col)
            grdStatus_->setCell(r, col, cells[col]);
    }
}

// Counts run over the whole board, not only the rows the filter shows. A row counts as late only
// when its late text parses as a whole number.
void TfrmStatus::showCounts()
{
    int in = 0, out = 0, late = 0, absent = 0;
    for (const BoardRow& b : board_) {
        in += b.clock.in.empty() ? 0 : 1;
        out += b.clock.out.empty() ? 0 : 1;
        late += wholeNumber(b.lateness.late) ? 1 : 0;
        absent += b.absence.empty() ? 0 : 1;
    }
    const DateTime now = DateTime::now();
    lblCounts_->setCaption(fmt::format("In {} · Out {} · Late {} · Absent {} — Refreshed {:02}:{:02}", in, out, late,
                                       absent, now.hour, now.minute));
}

// Null when no row is active or the active row lies beyond shown_, for example after the grid was
// refilled with fewer rows.
const BoardRow* TfrmStatus::activeRow() const
{
    const int r = grdStatus_->activeRow();
    if (r < 0 || r >= static_cast<int>(shown_.size()))
        return nullptr;
    return &board_.at(shown_[static_cast<std::size_t>(r)]);
}

void TfrmStatus::grdStatusButtonClick(int r, int col)
{
    if (col == kSelectColumn)
        selectRow(r);
}

void TfrmStatus::selectRow(int r)
{
    grdStatus_->setActiveRow(r);
    showActionImages();
    showExceptions();
}

void TfrmStatus::showActionImages()
{
    const BoardRow* row = activeRow();
    // With act false the short-circuits below never dereference a null row.
    const bool act = rights_.mayAct && row != nullptr;
    cmdLate_->setVisible(act && mayRecordLate(row->record, row->lateness.late));
    // The holiday, absence and off-site buttons are always shown or hidden together.
    const bool absence = act && mayBookAbsence(row->record);
    cmdAbs_->setVisible(absence);
    cmdHoliday_->setVisible(absence);
    cmdOffSite_->setVisible(absence);
}

// Lists today's engine exceptions for the selected employee, one per line; a failure is logged and
// its user text shown instead, and an empty list reads " none".
void TfrmStatus::showExceptions()
{
    const BoardRow* row = activeRow();
    lblExceptions_->setCaption({});
    if (row == nullptr)
        return;
    std::string text;
    try {
        engine::EngineContext context = requestEngineContext(user(), today_);
        for (const DayException& e : dayExceptions(context, row->staffNo, today_))
            text += fmt::format("\n{} {}–{}: {}", e.type, e.start, e.end, e.description);
    } catch (const std::exception& e) {
        text = "\n" + logErrorForUser("Status-Exceptions", e.what());
    }
    lblExceptions_->setCaption("Exceptions today for " + row->forenames + " " + row->surname + ":" +
                               (text.empty() ? std::string(" none") : text));
}

web::CellStyle TfrmStatus::cellStyleOf(int r, int col) const
{
    // The active row gets no colour so the selection highlight stays visible.
    if (r == grdStatus_->activeRow())
        return {};
    const std::string& text = grdStatus_->cell(r, col);
    if (col == kInColumn && !text.empty())
        return {kInColour, "#000000", false};
    if (col == kOutColumn && !text.empty())
        return {kOutColour, "#ffffff", false};
    // Late is coloured only for real lateness text: not empty, not kNotLate (any case) and not
    // kNoValue.
    if (col == kLateColumn && !text.empty() && !iequals(text, kNotLate) && text != kNoValue)
        return {kLateColour, "#000000", false};
    return {};
}

// Rereads the rights and requires the staff number to be on the current board, so a post naming
// any other employee is refused and recorded. Only then is the per-employee action right checked.
bool TfrmStatus::mayActFor(const std::string& staffNo, const char* action)
{
    rights_ = readRights();
    bool onBoard = false;
    for (const BoardRow& b : board_)
        onBoard = onBoard || b.staffNo == staffNo;
    if (!rights_.mayAct || !onBoard) {
        refuse(std::string(kAuditContext) + "refused " + action + " for " + staffNo);
        return false;
    }
    return allowed(session::ActionRight::employee(staffNo));
}

void TfrmStatus::cmdLateClick()
{
    const BoardRow* row = activeRow();
    // Late is recorded only when the late text parses as a whole number of minutes.
    if (row == nullptr || !wholeNumber(row->lateness.late)) {
        session().showMessage(kNotExpected);
        return;
    }
    if (!mayActFor(row->staffNo, "late entry"))
        return;
    // The row is copied into late_, so the save uses this employee even if the board is refreshed
    // before it.
    late_ = *row;
    lblStaffno_->setCaption(row->staffNo + " - " + row->forenames + " " + row->surname);
    lblLatDate_->setCaption(today_.format());
    lblLateMin_->setCaption(row->lateness.late);
    memLateCom_->setText({});
    regLate_->showExclusive();
}

void TfrmStatus::cmdSavelateClick()
{
    if (!late_ || !regLate_->visible())
        return; // a stale or repeated post
    // Copied because cancelClick resets late_ before this function ends.
    const BoardRow row = *late_;
    if (!mayActFor(row.staffNo, "late entry save"))
        return;
    data::TdmMain& main = *user().dmMain;
    try {
        // The board may be older than another session's entry for the same lateness.
        const engine::WeekLock lock(user().DatabaseName, row.staffNo);
        // Checked again inside the lock, so two sessions cannot both insert a late entry for the
        // same employee and day.
        if (lateEntryRecorded(main.connection(main.employeeAlias()), row.staffNo, today_)) {
            session().showMessage(kLateAlreadyRecorded);
            cancelClick();
            return;
        }
        saveLate(main, row);
    } catch (const data::AuditNotWritten& e) {
        logError("Status-Audit", e.what());
    } catch (const std::exception& e) {
        session().showMessage("The late entry was not saved (" + logErrorForUser("Status-Late", e.what()) + ").");
        // Other failures keep the late region open with the typed comment, so the user can try
        // again.
        return;
    }
    cancelClick();
}

// The key comes from the unique counter before the plan runs. NMINUTES is null if the late text
// does not parse, and the audit text reads, for example, "Status: late entry of 12 minutes on "
// and today's date.
void TfrmStatus::saveLate(data::TdmMain& main, const BoardRow& row)
{
    const int key = main.NextUnique(data::kUniqueCounter);
    data::SavePlan plan;
    plan.user = user().UserName;
    const std::optional<int> minutes = wholeNumber(row.lateness.late);
    plan.steps.push_back(
        {"insert into TEMPLAT (STAFFNO, IKEY, DDATE, NMINUTES, MCOMMENTS) values (?, ?, ?, ?, ?)",
         {row.staffNo, key, db::Value(today_), minutes ? db::Value(*minutes) : db::Value(), memLateCom_->text()},
         std::string(kAuditContext) + "late entry of " + std::to_string(minutes.value_or(0)) + " minutes on " +
             today_.format(),
         row.staffNo});
    data::runSave(main.connection(main.employeeAlias()), plan, main.wcLogFile);
}

// Clears both open employees, so a repeated save or submit post is ignored, then shows the board
// again and refreshes it.
void TfrmStatus::cancelClick()
{
    late_.reset();
    absent_.reset();
    regStatus_->showExclusive();
    header_->setCaption(kCaption);
    cmdApplyFilterClick();
}

} // namespace zorv::timepages
