// The decision panel of the holiday request page: Approve with its absence
// details, Deny, Review and Cancel, and Approve All.

#include "holidays/TfrmHolReq.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/TdmGlobal.h"
#include "data/TdmMain.h"
#include "holidays/ApprovalProposal.h"
#include "holidays/FieldRow.h"
#include "log/ErrorLog.h"
#include "pagekit/BookingHooks.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Edit.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"
#include "web/controls/Memo.h"

namespace zorv::holidays {

namespace {

// Runs the panel used to approve, deny, review or cancel a single holiday request, and also bulk
// approval of listed new requests. openPanel sets the shared panel state (pending_, panelRequest_,
// panelFromOwn_, panelTimes_) and the captions. openApprovalPanel also fills the absence details
// from a proposal, and openOwnCancel marks the panel as opened from the own list.
// cmdReqSubmitClick checks that state again, builds a Decision with a LeaveBooking taken from the
// panel for approvals, and hands it to ApplyHolidayDecision. finishDecision or cmdReqCancelClick
// then clears the state and returns to the list the panel came from. cmdApproveAllClick books
// proposals without the panel, through approveAutomatically.
constexpr const char* kDecisionContext = "HolReq-Decision";
constexpr const char* kApproveAllContext = "HolReq-ApproveAll";
constexpr const char* kOwnCancelQuestion = "Are you sure you wish to cancel this request?";
// Largest duration panelBooking accepts: 366 passes and 366.5 is refused.
constexpr double kMostDaysLost = 366;

/// The list button that offers kind.
int columnOf(DecisionKind kind)
{
    // Cancelled, and any value outside the four cases, falls through to the Cancel column, so
    // mayDecide is always given a button column.
    switch (kind) {
    case DecisionKind::Approved: return TfrmHolReq::kColApprove;
    case DecisionKind::Denied: return TfrmHolReq::kColDeny;
    case DecisionKind::UnderReview: return TfrmHolReq::kColReview;
    case DecisionKind::Cancelled: break;
    }
    return TfrmHolReq::kColCancel;
}

/// The date of a shown dd/mm/yyyy text at the shown hh:nn time (midnight without one).
DateTime atShownTime(const DateTime& day, const std::optional<std::string>& time)
{
    // Starts at midnight of the day, as the doc comment says. A time parsed to 810 minutes becomes
    // hour 13, minute 30. No time, or one parseTypedTime gives no value for, leaves midnight.
    DateTime t{day.date};
    if (const std::optional<int> minutes = time ? parseTypedTime(*time) : std::nullopt) {
        t.hour = *minutes / 60;
        t.minute = *minutes % 60;
    }
    return t;
}

} // namespace

void TfrmHolReq::buildDeny(web::Region& parent)
{
    using namespace web;
    parent.setCssClass("zw-hol-panel card card-body");
    lblApprove_ = parent.add<Label>("lblApprove", "Approve Holiday Request");
    lblDeny_ = parent.add<Label>("lblDeny", "Deny Holiday Request");
    lblReview_ = parent.add<Label>("lblReview", "Review Holiday Request");
    lblHolCancel_ = parent.add<Label>("lblHolCancel", "Cancel Holiday Request");
    // Four captions share the panel; openPanel shows only the one for the pending kind.
    for (Label* caption : {lblApprove_, lblDeny_, lblReview_, lblHolCancel_})
        caption->setHeadingLevel(2);
    auto* who = parent.add<Region>("regRequest");
    who->setCssClass("zw-hol-request");
    lblEmpNo_ = who->add<Label>("lblEmpNo");
    lblReqName_ = who->add<Label>("lblReqName");
    lblReqStart_ = who->add<Label>("lblReqStart");
    lblAppStart_ = who->add<Label>("lblAppStart");
    lblReqEnd_ = who->add<Label>("lblReqEnd");
    lblAppEnd_ = who->add<Label>("lblAppEnd");
    // The absence details are shown only for approval: openPanel hides them and openApprovalPanel
    // shows them again.
    regHolInfo_ = parent.add<Region>("regHolInfo");
    buildHolInfo(*regHolInfo_);
    memComments_ = addField<Memo>(parent, "lblComments", "Comments", "memComments");
    auto* buttons = parent.add<Region>("regDenyButtons");
    buttons->setCssClass("zw-hol-buttons");
    cmdReqSubmit_ = buttons->add<Button>("cmdReqSubmit", "Submit");
    cmdReqSubmit_->onClick = [this] { cmdReqSubmitClick(); };
    buttons->add<Button>("cmdReqCancel", "Cancel")->onClick = [this] { cmdReqCancelClick(); };
}

void TfrmHolReq::buildHolInfo(web::Region& parent)
{
    using namespace web;
    cboType_ = addField<ComboBox>(parent, "lblAbsType", "Type", "cboType");
    cboType_->onChange = [this] { cboTypeChange(); };
    // addField created this caption label. It is looked up here so that applySettings can
    // recaption it from settings.
    lblAbsType_ = findAs<Label>("lblAbsType");
    cboHolCat_ = addField<ComboBox>(parent, "lblCategory", "Category", "cboHolCat");
    cboHolCat_->onChange = [this] { cboHolCatChange(); };
    // Looked up for the same reason; panelBooking also quotes this caption in its message.
    lblCategory_ = findAs<Label>("lblCategory");
    cboHolReason_ = addField<ComboBox>(parent, "lblHolReason", "Reason", "cboHolReason");
    cbxHolAnnual_ = parent.add<CheckBox>("cbxHolAnnual", "Deduct from Annual Leave");
    edtDaysLost_ = addField<Edit>(parent, "lblDaysLost", "Duration", "edtDaysLost");
    lblDType_ = parent.add<Label>("lblDType");
    lblWTE_ = parent.add<Label>("lblWTE");
    lblWTE_->setCssClass("zw-error");
}

void TfrmHolReq::openPanel(DecisionKind kind, const ListedRequest& row)
{
    // Every opening resets the panel state: not from the own list, no shown times, no
    // confirmation. Callers set what they need afterwards.
    pending_ = kind;
    panelRequest_ = row.request;
    panelFromOwn_ = false;
    panelTimes_ = false;
    cmdReqSubmit_->setConfirmation({});
    lblApprove_->setVisible(kind == DecisionKind::Approved);
    lblDeny_->setVisible(kind == DecisionKind::Denied);
    lblReview_->setVisible(kind == DecisionKind::UnderReview);
    lblHolCancel_->setVisible(kind == DecisionKind::Cancelled);
    lblEmpNo_->setCaption(row.request.staffNo);
    lblReqName_->setCaption(row.name);
    lblReqStart_->setCaption(row.request.start.date.format());
    lblReqEnd_->setCaption(row.request.end.date.format());
    // The approved times stay hidden unless fillApprovalPanel shows them.
    lblAppStart_->setVisible(false);
    lblAppEnd_->setVisible(false);
    ShowRegion("regDeny");
    regHolInfo_->setVisible(false);
}

void TfrmHolReq::openOwnCancel(const HolidayRequest& r)
{
    openPanel(DecisionKind::Cancelled, {r, employeeName(*user().dmMain, r.staffNo), {}});
    // Set after openPanel, because openPanel clears both the own flag and the confirmation.
    panelFromOwn_ = true;
    // The requester confirms before the request is withdrawn.
    cmdReqSubmit_->setConfirmation(kOwnCancelQuestion);
}

void TfrmHolReq::openApprovalPanel(const ListedRequest& row)
{
    openPanel(DecisionKind::Approved, row);
    const ApprovalProposal p = proposeApproval(*user().dmMain, settings_, row.request);
    fillApprovalPanel(p);
    regHolInfo_->setVisible(true);
    if (!p.warning.empty())
        session().showMessage(p.warning);
}

void TfrmHolReq::fillApprovalPanel(const ApprovalProposal& p)
{
    cboType_->setItems(p.types);
    cboType_->setItemIndex(p.category.typeIndex);
    cboHolCat_->setItems(p.category.categories);
    cboHolCat_->setItemIndex(p.category.categoryIndex);
    cboHolReason_->setItems(p.reasons);
    // No reason is preselected; panelBooking sends an empty reason when none is chosen.
    cboHolReason_->setItemIndex(-1);
    lblDType_->setCaption(p.unit);
    edtDaysLost_->setText(p.duration.days);
    // panelTimes_ also decides whether panelBooking books at the shown start and end times or at
    // midnight.
    panelTimes_ = p.duration.showTimes;
    lblAppStart_->setCaption(p.duration.startTime);
    lblAppEnd_->setCaption(p.duration.endTime);
    lblAppStart_->setVisible(panelTimes_);
    lblAppEnd_->setVisible(panelTimes_);
    lblWTE_->setCaption(p.duration.wteNote);
    lblWTE_->setVisible(!p.duration.wteNote.empty());
    cbxHolAnnual_->setChecked(p.annual);
    // Called last so that the Submit confirmation matches the proposed category, replacing the
    // empty one openPanel set.
    cboHolCatChange();
}

void TfrmHolReq::cboHolCatChange()
{
    // The question is read from the program's ini file, keyed by the chosen category and
    // SubmitSuper. With no category chosen, it is empty.
    const std::string question =
        cboHolCat_->hasSelection() ? confirmationOf(Ini(zorvwebIniPath()), cboHolCat_->text(), "SubmitSuper") : "";
    cmdReqSubmit_->setConfirmation(question);
}

void TfrmHolReq::cboTypeChange()
{
    // In simple mode, or with no type chosen, the category list stays as it is.
    if (settings_.simple || !cboType_->hasSelection())
        return;
    cboHolCat_->setItems(settings_.categoriesOfType(cboType_->text()));
    // The new list starts with nothing selected, so the user must choose a category again before
    // panelBooking accepts the panel.
    cboHolCat_->setItemIndex(-1);
    cboHolCatChange();
}

std::optional<leave::LeaveBooking> TfrmHolReq::panelBooking()
{
    // The checks run in order, and the first failure shows its message and returns nothing, which
    // leaves the panel open. The order is: an unreadable duration, then a duration outside (0,
    // 366], then no category.
    const std::optional<double> days = parseDays(edtDaysLost_->text());
    if (!days) {
        session().showMessage("Please enter days lost");
        return std::nullopt;
    }
    if (*days <= 0 || *days > kMostDaysLost) {
        session().showMessage("Please enter duration lost.");
        return std::nullopt;
    }
    if (!cboHolCat_->hasSelection()) {
        session().showMessage("Please select a " + lblCategory_->caption() + ".");
        return std::nullopt;
    }
    // panelRequest_ is set here because cmdReqSubmitClick checked it before calling.
    const HolidayRequest& r = *panelRequest_;
    leave::LeaveBooking b;
    b.staffNo = r.staffNo;
    b.category = cboHolCat_->text();
    b.reason = cboHolReason_->hasSelection() ? cboHolReason_->text() : std::string();
    b.toTimeSystem = settings_.writeToTimeSystem;
    b.leaveType = cboType_->hasSelection() ? cboType_->text() : std::string();
    b.notes = memComments_->text();
    b.isAnnualLeave = cbxHolAnnual_->checked();
    // Without shown times, both ends are booked at midnight of the request days.
    b.start = atShownTime(r.start, panelTimes_ ? std::optional(lblAppStart_->caption()) : std::nullopt);
    b.end = atShownTime(r.end, panelTimes_ ? std::optional(lblAppEnd_->caption()) : std::nullopt);
    b.days = *days;
    return b;
}

leave::BookingServices TfrmHolReq::bookingServices()
{
    session::TUserSession& u = user();
    leave::BookingServices services = pagekit::absenceBookingServices(*u.dmMain, u.Language);
    // Approved leave goes on to the time-and-attendance side through the global module ([Holqeq] writetoDC).
    services.dmGlobal = u.dmGlobal.get();
    return services;
}

Decision TfrmHolReq::decisionOf(DecisionKind kind, const HolidayRequest& r, const std::string& comment) const
{
    const session::TUserSession& u = user();
    // Carries the request's status as listed together with the decision. The booking is left empty
    // for cmdReqSubmitClick or approveAutomatically to fill.
    return {r.key, r.status, kind, comment, std::nullopt, u.UserName, u.StaffNo, DateTime::now()};
}

void TfrmHolReq::cmdReqSubmitClick()
{
    session::TUserSession& u = user();
    // Submit needs the panel showing, with both a pending kind and a request.
    if (!regDeny_->visible() || !pending_ || !panelRequest_) {
        refuse("Holiday Requests: decision Submit without a panel");
        return;
    }
    const HolidayRequest& r = *panelRequest_;
    const bool own = iequals(trim(r.staffNo), trim(u.StaffNo));
    // From the own list, the only decision that goes through is a cancellation of the user's own
    // request while cancelling is enabled.
    if (panelFromOwn_ && !(own && *pending_ == DecisionKind::Cancelled && settings_.showCancel)) {
        refuse("Holiday Requests: own cancel refused on request " + std::to_string(r.key));
        return;
    }
    // mayDecide refuses (and says so) what the list did not offer.
    if (!panelFromOwn_ && !mayDecide({r, {}, {}}, columnOf(*pending_)))
        return;
    Decision decision = decisionOf(*pending_, r, memComments_->text());
    if (*pending_ == DecisionKind::Approved) {
        // A missing booking means panelBooking has already told the user why, and the panel stays
        // open for a correction.
        decision.booking = panelBooking();
        if (!decision.booking)
            return;
    }
    try {
        finishDecision(ApplyHolidayDecision(*u.dmMain, decision, bookingServices()));
    } catch (const std::exception& e) {
        session().showMessage("The decision was not saved (error " + logErrorForUser(kDecisionContext, e.what()) +
                              ").");
    }
}

void TfrmHolReq::finishDecision(const DecisionResult& result)
{
    switch (result.outcome) {
    case DecisionOutcome::NotBooked:
        // The panel stays open; the check that refused has said why.
        if (!result.failure.empty())
            session().showMessage("The absence was not booked: " + result.failure);
        return;
    case DecisionOutcome::AlreadyApproved: session().showMessage(kAlreadyApproved); break;
    case DecisionOutcome::ChangedByAnotherUser: session().showMessage(kChangedByAnotherUser); break;
    case DecisionOutcome::NotFound: session().showMessage("This request no longer exists."); break;
    case DecisionOutcome::Done:
        for (const std::string& warning : result.warnings)
            session().showMessage(warning);
        break;
    }
    // Every outcome other than NotBooked, including the refusal messages, closes the panel and
    // clears its state.
    regHolInfo_->setVisible(false);
    memComments_->setText({});
    pending_.reset();
    panelRequest_.reset();
    // std::exchange reads and clears the own flag in one step. A panel opened from the own list
    // returns to a freshly read own list; any other panel returns to the decisions tab.
    if (std::exchange(panelFromOwn_, false)) {
        ShowOwnRequests();
        return;
    }
    ShowRegion("regApprove");
    showChosenView();
}

void TfrmHolReq::cmdReqCancelClick()
{
    // The state is cleared before the check below, so even a refused close leaves no pending
    // decision.
    regHolInfo_->setVisible(false);
    pending_.reset();
    panelRequest_.reset();
    if (std::exchange(panelFromOwn_, false)) {
        ShowOwnRequests();
        return;
    }
    if (!decisionsOffered()) {
        refuse("Holiday Requests: decision panel without the decisions tab");
        return;
    }
    ShowRegion("regApprove");
    showChosenView();
}

bool TfrmHolReq::approveAutomatically(const ListedRequest& row, const ApprovalLookups& lookups)
{
    session::TUserSession& u = user();
    const ApprovalProposal p = proposeApproval(*u.dmMain, settings_, row.request, lookups);
    // A request with no category to book is logged and not approved.
    if (p.category.categoryIndex < 0) {
        logError(kApproveAllContext, "request " + std::to_string(row.request.key) + ": no category to book");
        return false;
    }
    // Decisions made here carry no comment and no reason.
    Decision decision = decisionOf(DecisionKind::Approved, row.request, {});
    leave::LeaveBooking b;
    b.staffNo = row.request.staffNo;
    b.category = p.category.categories[static_cast<size_t>(p.category.categoryIndex)];
    b.toTimeSystem = settings_.writeToTimeSystem;
    // A type index below zero books no leave type, and an unreadable proposed duration books 0
    // days.
    b.leaveType = p.category.typeIndex >= 0 ? p.types[static_cast<size_t>(p.category.typeIndex)] : std::string();
    b.isAnnualLeave = p.annual;
    b.start = atShownTime(row.request.start, p.duration.showTimes ? std::optional(p.duration.startTime) : std::nullopt);
    b.end = atShownTime(row.request.end, p.duration.showTimes ? std::optional(p.duration.endTime) : std::nullopt);
    b.days = parseDays(p.duration.days).value_or(0);
    decision.booking = b;
    const DecisionResult result = ApplyHolidayDecision(*u.dmMain, decision, bookingServices());
    // A result that is not done is logged with its failure and reported as false.
    if (!result.done())
        logError(kApproveAllContext, "request " + std::to_string(row.request.key) + " not approved: " + result.failure);
    return result.done();
}

void TfrmHolReq::cmdApproveAllClick()
{
    // Approve All runs only on the New view, with the setting on and the decisions tab both
    // showing and offered.
    if (listedView_ != DecisionView::New || !settings_.allowApproveAll || !regApprove_->visible() ||
        !decisionsOffered()) {
        refuse("Holiday Requests: Approve All not offered");
        return;
    }
    session::TUserSession& u = user();
    // The lookups are read once and shared by every proposal in the loop.
    const ApprovalLookups lookups = ApprovalLookups::read(*u.dmMain);
    int tried = 0;
    // Rows are taken from the bottom up, and the count includes skipped rows, so at most
    // kApproveAllRows rows are examined, whether approved or not.
    for (int row = grdNew_->rowCount() - 1; row >= 0 && tried < kApproveAllRows; --row, ++tried) {
        const ListedRequest* listed = listedRow(row);
        // The user's own requests, and those of staff the user holds no employee right for, are
        // left alone.
        if (!listed || iequals(trim(listed->request.staffNo), trim(u.StaffNo)) ||
            !session::holds(u, session::ActionRight::employee(listed->request.staffNo)))
            continue;
        try {
            approveAutomatically(*listed, lookups);
        } catch (const std::exception& e) {
            // An error on one request is logged and the loop moves on to the next.
            logError(kApproveAllContext, "request " + std::to_string(listed->request.key) + ": " + e.what());
        }
    }
    // The chosen view is built again after the loop.
    showChosenView();
}

} // namespace zorv::holidays
