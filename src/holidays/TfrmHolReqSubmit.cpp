// The request side of the holiday request page: the new-request form and
// its Submit.

#include "holidays/TfrmHolReq.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/StaffMatch.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "holidays/ApprovalProposal.h"
#include "holidays/FieldRow.h"
#include "holidays/HolidayMail.h"
#include "holidays/ListDurations.h"
#include "leave/LeaveLookups.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"
#include "mail/Recipients.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Grid.h"
#include "web/controls/Memo.h"

namespace zorv::holidays {

namespace {

// Builds and drives the form where an employee files a new holiday request. buildAdd and its
// helpers lay out the dates, the leave type or annual box, the half-day times, the reason and the
// balance. applySettings then shows or hides these from settings_. imgEditClick opens the form
// with a fresh balance and hides Submit when submitRefused holds. cmdSubmitClick repeats the
// guards and turns the form into a RequestRow through typedRequest, which runs the request checks
// and the allowance warning. It then inserts the row, mails the request and shows the own list.
constexpr const char* kSubmitQuestion = "Are you sure you wish to submit this request?";
constexpr const char* kSubmitContext = "HolReq-Submit";
// Item indexes into hourEntries and minuteEntries for the default half-day times, not clock
// values.
constexpr int kHalfStartHour = 14;
constexpr int kHalfEndHour = 17;
constexpr int kHalfEndMinuteEntry = 6; ///< "30"

// A null column shows as an empty field.
std::string numberText(const db::Value& v) { return v.isNull() ? std::string() : v.asString(); }

} // namespace

void TfrmHolReq::buildAdd(web::Region& parent)
{
    using namespace web;
    parent.setCssClass("zw-hol-panel card card-body");
    dtpStart_ = addField<DatePicker>(parent, "lblStart", "Start Date", "dtpStart");
    dtpEnd_ = addField<DatePicker>(parent, "lblEnd", "End Date", "dtpEnd");
    dtpApp_ = addField<DatePicker>(parent, "lblApp", "Approval Require by", "dtpApp");
    lblApp_ = findAs<Label>("lblApp");
    cbxAnnual_ = addField<CheckBox>(parent, "lblDuration", "Annual Leave", "cbxAnnual");
    // Annual leave starts ticked. While the leave type list is shown, typedRequest sets the box
    // from the chosen type.
    cbxAnnual_->setChecked(true);
    lblDuration_ = findAs<Label>("lblDuration");
    cboLT_ = parent.add<ComboBox>("cboLT");
    // The combo shares lblDuration with the annual box; applySettings recaptions it Leave Type
    // when the combo is in use.
    cboLT_->setLabelledBy("lblDuration");
    cboLT_->onChange = [this] { cboLTChange(); };
    cbxHalf_ = parent.add<CheckBox>("cbxHalf", "Half Day");
    buildHalfDay(parent);
    memReason_ = addField<Memo>(parent, "lblrea", "Reason", "memReason");
    lblrea_ = findAs<Label>("lblrea");
    buildBalance(parent);
    lblError_ = parent.add<Label>("lblError");
    lblError_->setCssClass("zw-error");
    lblNote_ = parent.add<Label>("lblNote");
    lblWarn_ = parent.add<Label>("lblWarn");
    lblNot_ =
        parent.add<Label>("lblNot", "Not Available Yet. You will be notified when you will access to this screen");
    cmdSubmit_ = parent.add<Button>("cmdSubmit", "Submit");
    // This is the default question; cboLTChange replaces it with a per-type one when the ini file
    // has one.
    cmdSubmit_->setConfirmation(kSubmitQuestion);
    cmdSubmit_->onClick = [this] { cmdSubmitClick(); };
}

void TfrmHolReq::buildHalfDay(web::Region& parent)
{
    using namespace web;
    regHalf_ = parent.add<Region>("regHalf");
    regHalf_->setCssClass("zw-hol-times");
    auto addList = [&](const char* id, const char* name, const std::vector<std::string>& items, int chosen) {
        auto* combo = regHalf_->add<ComboBox>(id);
        combo->setItems(items);
        combo->setItemIndex(chosen);
        combo->setAccessibleName(name);
        return combo;
    };
    cboHourStart_ = addList("cboHourStart", "Half day start hour", hourEntries(), kHalfStartHour);
    cbominStart_ = addList("cbominStart", "Half day start minute", minuteEntries(), 0);
    cboHourEnd_ = addList("cboHourEnd", "Half day end hour", hourEntries(), kHalfEndHour);
    cboMinEnd_ = addList("cboMinEnd", "Half day end minute", minuteEntries(), kHalfEndMinuteEntry);
}

void TfrmHolReq::buildBalance(web::Region& parent)
{
    using namespace web;
    regAbs_ = parent.add<Region>("regAbs");
    regAbs_->setCssClass("zw-hol-balance");
    edtCF_ = addField<Edit>(*regAbs_, "lblCF", "Carried Forward", "edtCF");
    edtAllowance_ = addField<Edit>(*regAbs_, "lblAllowance", "Allowance", "edtAllowance");
    edtRemain_ = addField<Edit>(*regAbs_, "lblRemain", "Remaining", "edtRemain");
    for (Edit* edit : {edtCF_, edtAllowance_, edtRemain_})
        edit->setReadOnly(true);
}

void TfrmHolReq::applySettings()
{
    const HolidaySettings& s = settings_;
    cboRequests_->setItems(viewChoices(s.noHoliday));
    cboRequests_->setItemIndex(0);
    // The half-day times show only when half hours are set; typedRequest ignores them while they
    // are hidden.
    regHalf_->setVisible(s.halfHours);
    grdApprove_->setColumnVisible(kOwnDuration, !s.simple);
    grdApprove_->setColumnVisible(kOwnCancel, s.showCancel);
    // Simple mode shows the annual box, and otherwise the leave type list; only one of the two is
    // visible.
    cboLT_->setVisible(!s.simple);
    cbxAnnual_->setVisible(s.simple);
    // The category list is captioned with [Holiday] fIELD1 and the type
    // list with Field2, so each caption names the list beside it.
    lblCategory_->setCaption(s.categoryCaption);
    lblAbsType_->setCaption(s.typeCaption);
    lblWarn_->setCaption(s.warning);
    lblNote_->setCaption(s.note);
    // The approval date, the reason and their captions are shown or hidden together.
    for (web::Control* c : {static_cast<web::Control*>(lblApp_), static_cast<web::Control*>(dtpApp_),
                            static_cast<web::Control*>(lblrea_), static_cast<web::Control*>(memReason_)})
        c->setVisible(s.showApprovalDate);
    // The leave type list is filled only outside simple mode.
    if (s.simple)
        return;
    lblDuration_->setCaption("Leave Type");
    for (const NumberedEntry& type : s.leaveTypes)
        cboLT_->addItem(type.text);
}

void TfrmHolReq::showBalance()
{
    session::TUserSession& u = user();
    // Reads the user's MASTER row through the staff-number match.
    const db::ResultSet rows = leave::employeeConnection(*u.dmMain).query(
        data::withStaffMatch("select * from MASTER where {staff}"), {u.StaffNo});
    struct Figure {
        web::Edit* edit;
        const char* column;
    };
    bool anyShown = false;
    for (const Figure& f :
         {Figure{edtCF_, "LEAVECF"}, Figure{edtAllowance_, "LEAVEALLOWANCE"}, Figure{edtRemain_, "LEAVEREMAINING"}}) {
        // Each figure is shown only when MASTER has its column; the edit's parent is the control
        // that gets shown or hidden.
        const bool has = rows.columns().find(f.column).has_value();
        f.edit->parent()->setVisible(has);
        // With no MASTER row, a field whose column exists stays visible and keeps its previous
        // text.
        if (has && !rows.empty())
            f.edit->setText(numberText(rows[0][f.column]));
        anyShown = anyShown || has;
    }
    // The balance block is hidden when none of the three columns exists.
    regAbs_->setVisible(anyShown);
}

void TfrmHolReq::imgEditClick()
{
    if (!hasOwnRecord()) {
        refuse("Holiday Requests: new request without an own record");
        return;
    }
    lblError_->setVisible(false);
    showBalance();
    ShowRegion("regAdd");
    // Each opening clears the half-day box and shows Submit, unless submitRefused holds, in which
    // case Submit is swapped for the notice.
    cbxHalf_->setChecked(false);
    cmdSubmit_->setVisible(true);
    lblNot_->setVisible(false);
    if (submitRefused()) {
        cmdSubmit_->setVisible(false);
        lblNot_->setCaption(settings_.emailSecNotice);
        lblNot_->setVisible(true);
    }
}

bool TfrmHolReq::submitRefused()
{
    // Refusal is possible only with emailSec set. Then a user with no notify recipients for their
    // own staff number cannot submit.
    if (!settings_.emailSec)
        return false;
    session::TUserSession& u = user();
    std::vector<std::string> recipients;
    mail::FindNotifyRecipients(leave::employeeConnection(*u.dmMain), u.StaffNo, u.StaffNo, recipients);
    return recipients.empty();
}

void TfrmHolReq::cboLTChange()
{
    const std::string question = confirmationOf(Ini(zorvwebIniPath()), cboLT_->text(), "Submit");
    // An empty ini question falls back to the default, so Submit always asks for confirmation.
    cmdSubmit_->setConfirmation(question.empty() ? kSubmitQuestion : question);
}

std::vector<ExistingRequest> TfrmHolReq::ownExisting()
{
    session::TUserSession& u = user();
    std::vector<ExistingRequest> existing;
    // Every own request is passed with its status, whatever that status is; checkNewRequest
    // decides which ones count.
    for (const HolidayRequest& r : readOwnRequests(leave::employeeConnection(*u.dmMain), u.StaffNo))
        existing.push_back({r.start, r.end, r.status});
    return existing;
}

std::optional<RequestRow> TfrmHolReq::typedRequest()
{
    // Both dates are needed, and so is the approval date while it is shown.
    if (!dtpStart_->date() || !dtpEnd_->date() || (dtpApp_->visible() && !dtpApp_->date())) {
        session().showMessage("Please enter the dates of the request.");
        return std::nullopt;
    }
    session::TUserSession& u = user();
    NewRequest request{*dtpStart_->date(), *dtpEnd_->date(),  std::nullopt,
                       lblApp_->caption(), cboLT_->visible(), cboLT_->text()};
    if (dtpApp_->visible())
        request.approvalBy = dtpApp_->date();
    const RequestCheckSettings checks{settings_.checkWeekend, settings_.checkDuplicates, settings_.pastRequests};
    // Own requests are read only when duplicate checking is on.
    const std::optional<Refusal> refusal =
        checkNewRequest(request, settings_.checkDuplicates ? ownExisting() : std::vector<ExistingRequest>{}, checks,
                        DateTime::now(), u.dmMain->LeaveYearEnd());
    // The duplicate label is hidden first and shown again only for a duplicate refusal.
    lblError_->setVisible(false);
    if (refusal) {
        if (refusal->duplicate) {
            lblError_->setCaption(kDuplicateLabel);
            lblError_->setVisible(true);
        }
        session().showMessage(refusal->message);
        return std::nullopt;
    }
    if (cboLT_->visible())
        cbxAnnual_->setChecked(iequals(settings_.annualOfLeaveType(cboLT_->text()), "TRUE"));
    // Runs before the reason is read, so any comment it appends ends up in row.reason.
    warnOverAllowance(request);
    RequestRow row;
    row.staffNo = u.StaffNo;
    row.start = DateTime{request.start};
    row.end = DateTime{request.end};
    row.decisionBy = request.approvalBy;
    row.reason = memReason_->text();
    row.leaveType = cboLT_->visible() ? cboLT_->text() : std::string();
    // With the type list, annual is the type's setting text as stored; with the box, it is True or
    // False.
    row.annual =
        cboLT_->visible() ? settings_.annualOfLeaveType(cboLT_->text()) : (cbxAnnual_->checked() ? "True" : "False");
    row.halfDay = cbxHalf_->checked();
    // Times apply only when the half-day box is ticked, the times are shown and both times are
    // read; otherwise the bare dates are kept. For example, a from of 870 minutes gives 14:30 on
    // the start date.
    if (row.halfDay && regHalf_->visible()) {
        const std::optional<int> from = halfDayTime(cboHourStart_->itemIndex(), cbominStart_->itemIndex());
        const std::optional<int> to = halfDayTime(cboHourEnd_->itemIndex(), cboMinEnd_->itemIndex());
        if (from && to) {
            row.start = DateTime{request.start, *from / 60, *from % 60};
            row.end = DateTime{request.end, *to / 60, *to % 60};
            row.halfDayLine = halfDayLine(*from, *to);
        }
    }
    return row;
}

void TfrmHolReq::warnOverAllowance(const NewRequest& request)
{
    // Only annual leave, with the duration check on, is weighed against the allowance.
    if (!settings_.checkDuration || !cbxAnnual_->checked())
        return;
    session::TUserSession& u = user();
    // The remaining leave is counted in the unit of the employee's scheme.
    const ListDurations durations = ListDurations::read(*u.dmMain, ownStaff(u.StaffNo), request.start, request.end);
    double days = durations.duration(u.StaffNo, durations.unitOf(u.StaffNo), request.start, request.end);
    // Halved for a half day when half days count, as in the own list.
    if (settings_.halfDays && cbxHalf_->checked())
        days /= 2;
    // An empty or unreadable Remaining field counts as 0.
    const double remaining = parseDays(edtRemain_->text()).value_or(0);
    if (!exceedsRemaining(remaining, days, request.end, u.dmMain->LeaveYearEnd()))
        return;
    session().showMessage(settings_.employeeWarning);
    const std::string reason = memReason_->text();
    // The configured comment is appended on a new line, or becomes the whole reason when none was
    // typed.
    memReason_->setText(reason.empty() ? settings_.employeeComment : reason + "\n" + settings_.employeeComment);
}

void TfrmHolReq::cmdSubmitClick()
{
    // The checks from imgEditClick are repeated at submit time, together with a check that the
    // form is showing.
    if (!regAdd_->visible() || !hasOwnRecord() || submitRefused()) {
        refuse("Holiday Requests: Submit refused");
        return;
    }
    // typedRequest has already shown its message when it returns nothing.
    const std::optional<RequestRow> row = typedRequest();
    if (!row)
        return;
    session::TUserSession& u = user();
    int key = 0;
    try {
        key = insertRequest(*u.dmMain, *row, u.UserName, DateTime::now());
    } catch (const std::exception& e) {
        // The failure is logged, and the user sees only its reference; the typed form stays as it
        // was.
        const std::string reference = logErrorForUser(kSubmitContext, e.what());
        session().showMessage("The request was not saved (error " + reference + ").");
        return;
    }
    // The reason is cleared only after a successful insert.
    memReason_->setText({});
    std::vector<std::string> warnings;
    // A new request is mailed under the new key with no before-state, unlike a comment.
    mailRequest(*u.dmMain, {"HOLIDAYREQUEST", key, u.StaffNo, u.StaffNo, std::nullopt, nullptr}, warnings);
    for (const std::string& w : warnings)
        session().showMessage(w);
    ShowOwnRequests();
}

} // namespace zorv::holidays
