/*
 * Handles the claim page's month selection, save, submit, approve, cancel and staff-stepping
 * buttons, and the save path behind them. Each handler writes an audit line first, then checks
 * busy_ and mayRun. The handlers that store a claim call saveClaimNow. It copies claim_ and fills
 * the copy from the side controls and the recalculated grid days, then calls saveClaim. After a
 * successful save, afterCommit writes the extra log lines, books any leave days and records the
 * last run, and the month is reloaded. busy_ is set only while saveClaim runs, so a second click
 * during a save is refused.
 */
#include "nchd/TfrmNCHD.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/TdmMain.h"
#include "leave/BookLeaveAbsence.h"
#include "log/ErrorLog.h"
#include "nchd/ClaimGrid.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Label.h"
#include "web/controls/Memo.h"
#include "web/controls/Region.h"

#include <fmt/format.h>

namespace zorv::nchd {

namespace {

// leavePage returns a time keeper to this page and every other mode to the approval page.
constexpr const char* kTimeKeeperPage = "TfrmMastTime";
constexpr const char* kApprovalPage = "TfrmNCHDAppr";
// These are asked in this order when submitting with three questions; questionStage_ indexes this
// array.
constexpr const char* kQuestions[] = {"Have you fully completed this time sheet?",
                                      "Have you provided an explanation for unapproved Hours?",
                                      "Are you sure you wish to continue?"};
// Must equal the number of entries in kQuestions: cmdYesClick submits once the stage reaches it.
constexpr int kQuestionCount = 3;
// Each pair is written to the log file as control and subject, five lines for every dated day of a
// saved claim when the extra log is on.
constexpr const char* kSaveSteps[][2] = {{"PreSave", "NCHD PreSave"},
                                         {"Post", "NCHD Post"},
                                         {"Apply", "NCHD Apply"},
                                         {"Commit", "NCHD Commit"},
                                         {"Log", "NCHD Log"}};

} // namespace

// Month and year are taken only from the combo selections; a missing selection leaves the shown
// month as it is.
void TfrmNCHD::cmdSelectClick()
{
    audit("cmdSelect");
    if (busy_ || !mayRun(mode_ == ClaimMode::Own && mayOpen(), "select month"))
        return;
    if (cboMonth_->itemIndex() < 0 || cboYear_->itemIndex() < 0)
        return;
    // Item indexes start at 0, so the first item (index 0) is month 1.
    month_ = cboMonth_->itemIndex() + 1;
    year_ = std::stoi(cboYear_->text());
    loadMonth();
}

// A plain save: submit and approve are both false, and the approver's own mode is excluded.
void TfrmNCHD::cmdSaveClick()
{
    audit("cmdSave");
    if (busy_ || !mayRun(maySave() && mode_ != ClaimMode::Approve, "save"))
        return;
    if (saveClaimNow(false, false))
        session().showMessage("The claim has been saved.");
}

void TfrmNCHD::cmdSubmitClick()
{
    audit("cmdSubmit");
    if (busy_ || !mayRun(mode_ == ClaimMode::Own && maySave(), "submit"))
        return;
    // Three-question mode is off unless the ini turns it on; then the claim is submitted at once.
    if (!Ini(zorvwebIniPath()).readBool("Program", "3Quest", false)) {
        if (saveClaimNow(true, false))
            session().showMessage("The claim has been submitted.");
        return;
    }
    // Starts the question sequence; the late label shows only when today is past the period's
    // deadline.
    questionStage_ = 0;
    lblQuestion_->setCaption(kQuestions[0]);
    lblLate_->setVisible(DateTime::now().date > claim_.period.deadline());
    memApprove_->setVisible(mode_ == ClaimMode::Approve);
    regQuestion_->showExclusive();
}

void TfrmNCHD::cmdYesClick()
{
    audit("cmdYes");
    if (busy_ || !mayRun(mode_ == ClaimMode::Own && maySave(), "submit"))
        return;
    // Each Yes moves to the next question. Starting from stage 0, the first two clicks show
    // questions 1 and 2; the third reaches 3 and submits.
    if (++questionStage_ < kQuestionCount) {
        lblQuestion_->setCaption(kQuestions[questionStage_]);
        return;
    }
    regMain_->showExclusive();
    if (saveClaimNow(true, false))
        session().showMessage("The claim has been submitted.");
}

// Drops the questions without saving; a later submit starts again at stage 0.
void TfrmNCHD::cmdNoClick()
{
    audit("cmdNo");
    regMain_->showExclusive();
}

void TfrmNCHD::cmdApproveClick()
{
    // A click during a save is logged as aborted instead of the usual audit line.
    if (busy_) {
        writeAudit("cmdApprove", "Aborted");
        return;
    }
    audit("cmdApprove");
    if (!mayRun(mayApprove(), "approve"))
        return;
    // Approval saves with both submit and approve set, so the claim is submitted and approved in
    // one call.
    if (!saveClaimNow(true, true))
        return;
    // A time keeper stays on the page with the grid locked and only Cancel left; other approvers
    // leave at once.
    if (mode_ == ClaimMode::TimeKeeper) {
        grdMain_->setReadOnly(true);
        cmdApprove_->setVisible(false);
        cmdSave_->setVisible(false);
        cmdCancel_->setVisible(true);
        return;
    }
    leavePage();
}

void TfrmNCHD::cmdCancelClick()
{
    audit("cmdCancel");
    // The click is audited even when busy, but the page is left only when no save is running.
    if (!busy_)
        leavePage();
}

void TfrmNCHD::leavePage()
{
    const char* target = mode_ == ClaimMode::TimeKeeper ? kTimeKeeperPage : kApprovalPage;
    // Falls back to the home page when the session cannot open the target page.
    if (hasPage(target))
        openPage(target);
    else
        goHome();
}

// step is -1 for previous and +1 for next. A move outside the list does nothing: with three staff
// and index 2, +1 gives 3, which is past the last index, 2.
void TfrmNCHD::cmdStepClick(int step)
{
    audit(step < 0 ? "cmdPrev" : "cmdNext");
    auto& u = user();
    if (busy_ || !mayRun(mode_ == ClaimMode::TimeKeeper && mayOpen(), "step"))
        return;
    const int last = static_cast<int>(u.NchdStaffList.size()) - 1;
    const int index = u.NchdStaffIndex + step;
    if (index < 0 || index > last)
        return;
    // Both the session's index and staff number move, so other pages see the same doctor.
    u.NchdStaffIndex = index;
    u.NchdStaffNo = u.NchdStaffList[static_cast<size_t>(index)];
    staffNo_ = u.NchdStaffNo;
    loadMonth();
    cmdPrev_->setEnabled(index > 0);
    cmdNext_->setEnabled(index < last);
    // A second audit line records the completed move after the month is loaded.
    audit(step < 0 ? "cmdPrev" : "cmdNext");
}

// Copies the week memos, approval reason, confirmation ticks and the four sickness dates into
// side. The date pickers run uncertified from and to, then certified from and to.
bool TfrmNCHD::readSideInput(ClaimSide& side)
{
    for (size_t w = 0; w < memWeek_.size(); ++w)
        side.weekMemos[w] = memWeek_[w]->text();
    side.approveReason = memApprove_->text();
    for (size_t i = 0; i < chkQues_.size(); ++i)
        side.confirmations[i] = chkQues_[i]->checked();
    side.uncertifiedFrom = dtpSick_[0]->date();
    side.uncertifiedTo = dtpSick_[1]->date();
    side.certifiedFrom = dtpSick_[2]->date();
    side.certifiedTo = dtpSick_[3]->date();
    return true;
}

bool TfrmNCHD::saveClaimNow(bool submit, bool approve)
{
    // Any hour code outside the list blocks the whole save before anything is changed.
    if (!grdMain_->invalidCells().empty()) {
        session().showMessage("Some hour codes are not in the list; they are marked. Nothing was saved.");
        return false;
    }
    // The save works on a copy, so claim_ keeps its loaded state if the save throws or is refused.
    ClaimMonth toSave = claim_;
    readSideInput(toSave.side);
    // The conversion and recalculation act on the grid's own days before they are copied into the
    // claim to save.
    if (chkConvert_->checked())
        for (ClaimDay& day : grdMain_->days())
            convertToUnrostered(day);
    grdMain_->recalculate();
    toSave.days = grdMain_->days();
    const Ini ini(zorvwebIniPath());
    SaveOptions options{.submit = submit,
                        .approve = approve,
                        .changeSubmitted = mode_ == ClaimMode::Approve,
                        .workServ = ini.readBool("WorkServ", "Enabled", false),
                        .user = user().UserName,
                        .now = DateTime::now()};
    SaveOutcome outcome;
    // busy_ is cleared on the exception path and after the call, so no return leaves the page
    // locked.
    busy_ = true;
    try {
        auto dbs = databases();
        outcome = saveClaim(dbs, toSave, grdMain_->totals(), options);
    } catch (const std::exception& e) {
        busy_ = false;
        // The user sees only a reference to the logged error, not the exception text.
        const std::string ref = logErrorForUser("NCHD SaveClaim", e.what());
        session().showMessage("The claim was not saved (reference " + ref + ").");
        return false;
    }
    busy_ = false;
    if (!outcome.saved) {
        refuse("NCHD: save refused for " + staffNo_ + ": " + outcome.refusal);
        return false;
    }
    // Only a stored claim reaches here; loadMonth then reloads it from the database.
    afterCommit(outcome, approve);
    loadMonth();
    return true;
}

void TfrmNCHD::afterCommit(const SaveOutcome& outcome, bool approve)
{
    auto& u = user();
    auto& log = u.dmMain->wcLogFile;
    // The extra log defaults to on. Thirty dated days give 150 lines, five per day.
    if (Ini(zorvwebIniPath()).readBool("Log", "ExtraNCHDlOG", true))
        for (const ClaimDay& day : grdMain_->days()) {
            if (!day.date)
                continue;
            for (const auto& step : kSaveSteps)
                log.LogText(u.UserName, step[0], step[1], staffNo_);
        }
    if (outcome.reApproval)
        log.LogText(u.UserName, "cmdApprove", "re-approval " + claim_.monthYear(), staffNo_);
    try {
        // A failed flush is only logged, so the saved claim still counts as saved.
        log.Flush();
    } catch (const std::exception& e) {
        logError("NCHD audit", e.what());
    }
    // Leave booking and the last-run stamp happen only on a first approval, never on a save,
    // submit or re-approval.
    if (!approve || outcome.reApproval)
        return;
    bookLeave(outcome);
    // When no work row was written and WorkServ is off, the time is stamped with zero-padded hour
    // and minute, e.g. 9:05 as 09:05.
    if (!outcome.workRowWritten && !Ini(zorvwebIniPath()).readBool("WorkServ", "Enabled", false)) {
        const DateTime now = DateTime::now();
        Ini(zorvwebIniPath())
            .writeString("lastrun", "wbs", fmt::format("{} {:02}:{:02}", now.date.format(), now.hour, now.minute));
    }
}

void TfrmNCHD::bookLeave(const SaveOutcome& outcome)
{
    auto& u = user();
    // Each leave day is booked on its own as a one-day booking, with annual leave as Holiday and
    // anything else as Absence.
    for (const LeaveDay& day : outcome.leave) {
        leave::LeaveBooking booking{.staffNo = staffNo_,
                                    .category = day.category,
                                    .reason = "Automatic Entry",
                                    .leaveType = day.annual ? "Holiday" : "Absence",
                                    .notes = "",
                                    .isAnnualLeave = day.annual,
                                    .start = DateTime{day.date},
                                    .end = DateTime{day.date},
                                    .days = day.days,
                                    .absHours = day.hours,
                                    .toTimeSystem = false};
        const leave::BookingResult result = leave::BookLeaveAbsence(*u.dmMain, booking);
        // A failed booking is logged and shown, and the remaining days are still booked.
        if (result.booked)
            continue;
        const std::string text = "Leave not booked for " + day.date.format() + ": " + result.failure;
        logError("NCHD BookLeaveAbsence", text);
        session().showMessage(text);
    }
}

} // namespace zorv::nchd
