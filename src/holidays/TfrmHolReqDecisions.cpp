// The decision lists of the holiday request page.

#include "holidays/TfrmHolReq.h"

#include "common/Text.h"
#include "data/TdmMain.h"
#include "holidays/FieldRow.h"
#include "holidays/StatusBadge.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"

#include <fmt/format.h>

namespace zorv::holidays {

namespace {

// Decision-list columns after the four buttons.
enum Col {
    // Positions follow the four button columns 0 to 3, so kKey is 4 and kColumnCount is 22; the
    // order must match both the titles in buildDecisionGrid and the cells requestCells returns,
    // since cells are written from kKey in sequence.
    kKey = 4,
    kEmpNo,
    kName,
    kStart,
    kEnd,
    kDuration,
    kStatus,
    kHalfDay,
    kType,
    kReviewBy,
    kEmployeeComment,
    kSupervisorComment,
    kHistory,
    kSubmitted,
    kAnnual,
    kStartTime,
    kEndTime,
    kHalfLength,
    kColumnCount
};

constexpr const char* kYes = "Yes";
/// Rows of a list page: a year of a large ward's requests stays quick to show.
constexpr int kRowsPerPage = 25;
constexpr const char* kNo = "No";

// Blank when the date is absent.
std::string dateOf(const std::optional<DateTime>& t) { return t ? t->date.format() : std::string(); }

std::vector<std::string> requestCells(const ListedRequest& listed)
{
    const HolidayRequest& r = listed.request;
    // HalfLength is the serial difference divided by 3600, shown with two decimals: a difference
    // of 16200 shows as 4.50.
    const double hours = static_cast<double>(r.end.serial() - r.start.serial()) / 3600.0;
    // One cell per column from kKey to kHalfLength, in enum order; the texts pass through
    // shownText so their stored breaks display as line breaks.
    return {std::to_string(r.key),
            r.staffNo,
            listed.name,
            r.start.date.format(),
            r.end.date.format(),
            listed.duration,
            r.status,
            r.isHalfDay() ? kYes : kNo,
            r.leaveType,
            dateOf(r.decisionBy),
            shownText(r.texts.newReason),
            shownText(r.texts.statusReason),
            shownText(r.texts.history),
            dateOf(r.submitted),
            r.isAnnual() ? kYes : kNo,
            hourMinute(r.start),
            hourMinute(r.end),
            fmt::format("{:.2f}", hours)};
}

} // namespace

void TfrmHolReq::buildApprove(web::Region& parent)
{
    using namespace web;
    parent.setCssClass("zw-hol-panel");
    auto* bar = parent.add<Region>("regApproveBar");
    bar->setCssClass("zw-hol-bar");
    cboRequests_ = addField<ComboBox>(*bar, "lblRequests", "Requests", "cboRequests");
    dtpReview_ = addField<DatePicker>(*bar, "lblReviewFrom", "Review From", "dtpReview");
    bar->add<Button>("cmdView", "View")->onClick = [this] { cmdViewClick(); };
    cmdApproveAll_ = bar->add<Button>("cmdApproveAll", "Approve All");
    cmdApproveAll_->setConfirmation("Approve up to nine of the listed requests, from the last one upwards?");
    cmdApproveAll_->onClick = [this] { cmdApproveAllClick(); };
    bar->add<Button>("cmdHolidayrep", "Holiday Report")->onClick = [this] { cmdHolidayrepClick(); };
    lblType_ = parent.add<Label>("lblType");
    lblType_->setHeadingLevel(2);
    regNew_ = parent.add<Region>("regNew");
    buildDecisionGrid(*regNew_);
    // Shown instead of the grid region when a view lists no rows.
    lblEmpty_ = parent.add<Label>("lblEmpty", "There are no requests to show.");
}

void TfrmHolReq::buildDecisionGrid(web::Region& parent)
{
    using namespace web;
    grdNew_ = parent.add<Grid>("grdNew");
    grdNew_->addButtonColumn("Approve", "Approve");
    grdNew_->addButtonColumn("Deny", "Deny");
    grdNew_->addButtonColumn("Review", "Review");
    grdNew_->addButtonColumn("Cancel", "Cancel");
    // Titles follow the Col enum; two are titled Start, the start date and the start time.
    for (const char* title :
         {"ikey", "Emp No.", "Name", "Start", "End Date", "Duration", "Status", "Half Day", "Type", "Review By",
          "Employee Comment", "Supervisor comment", "History", "Submitted", "A. L.", "Start", "End", "HalfLength"})
        grdNew_->addColumn(title);
    // Stored line breaks show as breaks; on a phone each request is a card.
    for (int col : {kEmployeeComment, kSupervisorComment, kHistory})
        grdNew_->column(col).multiline = true;
    grdNew_->setCardsOnNarrow(true);
    grdNew_->setRowsPerPage(kRowsPerPage);
    // Only the Status column gets a badge, chosen from the cell's shown text.
    grdNew_->cellStyle = [this](int row, int col) {
        return col == kColStatus ? statusStyle(grdNew_->cell(row, col)) : CellStyle{};
    };
    grdNew_->onButtonClick = [this](int row, int col) { grdNewButtonClick(row, col); };
}

void TfrmHolReq::imgMaintClick()
{
    // Re-checks the right at click time rather than trusting that the tool was shown.
    if (!decisionsOffered()) {
        refuse("Holiday Requests: decisions tab not offered");
        return;
    }
    ShowRegion("regApprove");
    // Each visit resets the choice to the first entry and lists new requests.
    cboRequests_->setItemIndex(0);
    ShowDecisionView(DecisionView::New);
}

void TfrmHolReq::cmdViewClick()
{
    // View counts only while the decision region is showing and the right still holds.
    if (!regApprove_->visible() || !decisionsOffered()) {
        refuse("Holiday Requests: view without the decisions tab");
        return;
    }
    showChosenView();
}

void TfrmHolReq::showChosenView() { ShowDecisionView(viewOfChoice(cboRequests_->text()).value_or(DecisionView::New)); }

void TfrmHolReq::ShowDecisionView(DecisionView view)
{
    listedView_ = view;
    lblType_->setCaption(viewInfo(view).caption);
    // Approve All appears only for new requests and only when the settings allow it.
    cmdApproveAll_->setVisible(view == DecisionView::New && settings_.allowApproveAll);
    showViewColumns(view);
    // Grid and listRows_ are cleared together, so no key from an earlier view can match a later
    // click.
    grdNew_->clear();
    listRows_.clear();
    if (view == DecisionView::Holidays)
        fillHolidayRows();
    else
        fillRequestRows();
    // Exactly one of the grid region and the empty label shows.
    regNew_->setVisible(grdNew_->rowCount() > 0);
    lblEmpty_->setVisible(grdNew_->rowCount() == 0);
}

void TfrmHolReq::showViewColumns(DecisionView view)
{
    const ViewInfo& info = viewInfo(view);
    // Every column below the start time shows except the key, and the start, end and half-length
    // columns are hidden; the button columns set here are then overridden from the view's info.
    for (int col = 0; col < kColumnCount; ++col)
        grdNew_->setColumnVisible(col, col != kKey && col < kStartTime);
    grdNew_->setColumnVisible(kColApprove, info.approve);
    grdNew_->setColumnVisible(kColDeny, info.deny);
    grdNew_->setColumnVisible(kColReview, info.review);
    grdNew_->setColumnVisible(kColCancel, info.cancel);
    // The Holidays view then keeps only Emp No., Name, Start, End Date and A. L. besides its
    // buttons.
    if (view != DecisionView::Holidays)
        return;
    for (int col = kReviewBy; col <= kSubmitted; ++col)
        grdNew_->setColumnVisible(col, false);
    for (int col : {kDuration, kStatus, kHalfDay, kType})
        grdNew_->setColumnVisible(col, false);
}

void TfrmHolReq::fillRequestRows()
{
    session::TUserSession& u = user();
    // Without a date in the picker, today is used as the review date.
    const Date review = dtpReview_->date().value_or(DateTime::now().date);
    listRows_ = readDecisionList(*u.dmMain, settings_, listedView_, review, u.StaffNo);
    for (const ListedRequest& listed : listRows_) {
        const int row = grdNew_->addRow();
        // The row key carries the request key, which listedRow uses to find the row again.
        grdNew_->setRowKey(row, std::to_string(listed.request.key));
        const std::vector<std::string> cells = requestCells(listed);
        for (size_t i = 0; i < cells.size(); ++i)
            grdNew_->setCell(row, kKey + static_cast<int>(i), cells[i]);
    }
}

void TfrmHolReq::fillHolidayRows()
{
    const Date review = dtpReview_->date().value_or(DateTime::now().date);
    // Absences get no row key and listRows_ stays empty, so listedRow refuses any button click in
    // this view.
    for (const ListedAbsence& a : readHolidayList(*user().dmMain, review)) {
        const int row = grdNew_->addRow();
        grdNew_->setCell(row, kKey, std::to_string(a.key));
        grdNew_->setCell(row, kEmpNo, a.staffNo);
        grdNew_->setCell(row, kName, a.name);
        grdNew_->setCell(row, kStart, a.start.date.format());
        grdNew_->setCell(row, kEnd, a.end.date.format());
        grdNew_->setCell(row, kAnnual, a.annual ? kYes : kNo);
    }
}

const ListedRequest* TfrmHolReq::listedRow(int row) const
{
    if (listedView_ == DecisionView::Holidays || row < 0 || row >= grdNew_->rowCount())
        return nullptr;
    // Matching by key rather than by index means a row the server did not list yields null.
    const std::string& key = grdNew_->rowKey(row);
    for (const ListedRequest& listed : listRows_)
        if (std::to_string(listed.request.key) == key)
            return &listed;
    return nullptr;
}

bool TfrmHolReq::mayDecide(const ListedRequest& row, int col)
{
    session::TUserSession& u = user();
    const ViewInfo& info = viewInfo(listedView_);
    // The column must be one the listed view shows, so a click on a hidden button fails.
    const bool shown = (col == kColApprove && info.approve) || (col == kColDeny && info.deny) ||
                       (col == kColReview && info.review) || (col == kColCancel && info.cancel);
    const std::string& staffNo = row.request.staffNo;
    // Also refused: a user deciding on their own request (staff numbers trimmed, case ignored),
    // one who no longer has the decisions tab, or one without the action right for that employee;
    // each goes through refuse with the request key in its text.
    if (!shown || !decisionsOffered() || iequals(trim(staffNo), trim(u.StaffNo)) ||
        !session::holds(u, session::ActionRight::employee(staffNo))) {
        refuse("Holiday Requests: decision refused on request " + std::to_string(row.request.key));
        return false;
    }
    return true;
}

void TfrmHolReq::grdNewButtonClick(int row, int col)
{
    const ListedRequest* listed = listedRow(row);
    if (!listed) {
        refuse("Holiday Requests: decision on a row not listed");
        return;
    }
    if (!mayDecide(*listed, col))
        return;
    switch (col) {
    // Approval opens its own panel; the other three share openPanel with their decision kind.
    case kColApprove: openApprovalPanel(*listed); return;
    case kColDeny: openPanel(DecisionKind::Denied, *listed); return;
    case kColReview: openPanel(DecisionKind::UnderReview, *listed); return;
    // Only the Cancel column reaches this, since mayDecide accepts just the four button columns.
    default: openPanel(DecisionKind::Cancelled, *listed); return;
    }
}

} // namespace zorv::holidays
