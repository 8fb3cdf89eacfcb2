// The own requests of the holiday request page: the list, comments and the
// requester's own cancellation.

#include "holidays/TfrmHolReq.h"

#include "common/Text.h"
#include "data/TdmMain.h"
#include "holidays/DecisionList.h"
#include "holidays/FieldRow.h"
#include "holidays/HolidayMail.h"
#include "holidays/ListDurations.h"
#include "holidays/StatusBadge.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Grid.h"
#include "web/controls/Memo.h"

#include <algorithm>
#include <fmt/format.h>

namespace zorv::holidays {

namespace {

// Lists the signed-in employee's own holiday requests in a grid and handles the grid's two row
// buttons. buildCurrent lays out the filter bar and buildOwnGrid builds the grid. View Requests
// runs ShowOwnRequests, which reads the requests, keeps those that pass passesOwnFilter in
// ownRows_, and adds one grid row for each, keyed by request key. A row button is resolved back to
// its ownRows_ entry through ownRow. It then opens either the comment region, which cmdSaveClick
// saves, or the own-cancel panel. The button and save handlers check again that the right region
// is showing and that the request's staff number matches the user's before they act.
constexpr const char* kCommentContext = "HolReq-Comment";
// Grid column of the hidden request key: columns 0 and 1 are the Cancel and Comment buttons that
// buildOwnGrid adds first.
constexpr int kOwnKey = 2;
// Counting the two buttons and ikey, columns 9, 10 and 11 are History, Supervisors Comment and
// Employees Comment, the columns made multiline.
constexpr int kOwnHistory = 9;
constexpr int kOwnRowsPerPage = 50;

// Each index matches the same index in kOwnStatuses, where entries 0 and 6 carry no status.
const std::vector<std::string> kOwnChoices = {"All Requests",    "New Requests",      "Under Review Requests",
                                              "Denied Requests", "Approved Requests", "Cancelled Requests",
                                              "Holidays"};
const std::vector<std::string> kOwnStatuses = {"", kNewRequest, kUnderReview, kDenied, kApproved, kCancelled, ""};
// Index of "Holidays" in kOwnChoices. passesOwnFilter tests it before the status lookup, because
// kOwnStatuses holds an empty string at this index.
constexpr int kOwnHolidays = 6;

} // namespace

void TfrmHolReq::buildCurrent(web::Region& parent)
{
    using namespace web;
    parent.setCssClass("zw-hol-panel");
    auto* bar = parent.add<Region>("regCurrentBar");
    bar->setCssClass("zw-hol-bar");
    dtpSubmitted_ = addField<DatePicker>(*bar, "lblSubmitted", "Requests since", "dtpSubmitted");
    cbxRequest_ = bar->add<CheckBox>("cbxRequest", "Included cancelled requests");
    cbxRequest_->setChecked(true);
    cboCurrentReq_ = addField<ComboBox>(*bar, "lblCurrentReq", "Show", "cboCurrentReq");
    cboCurrentReq_->setItems(kOwnChoices);
    cboCurrentReq_->setItemIndex(0);
    bar->add<Button>("lblSubmit", "View Requests")->onClick = [this] { imgBrowseClick(); };
    bar->add<Button>("IWButton1", "Holiday Report")->onClick = [this] { cmdHolidayrepClick(); };
    buildOwnGrid(parent);
}

void TfrmHolReq::buildOwnGrid(web::Region& parent)
{
    using namespace web;
    grdApprove_ = parent.add<Grid>("grdApprove");
    grdApprove_->addButtonColumn("Cancel", "Cancel");
    grdApprove_->addButtonColumn("Comment", "Comment");
    grdApprove_->addColumn("ikey");
    grdApprove_->setColumnVisible(kOwnKey, false);
    for (const char* title : {"Start Date", "End Date", "Duration", "Type", "Status", "Changed", "History",
                              "Supervisors Comment", "Employees Comment"})
        grdApprove_->addColumn(title);
    // Stored line breaks show as breaks; on a phone each request is a card.
    for (int col = kOwnHistory; col < grdApprove_->columnCount(); ++col)
        grdApprove_->column(col).multiline = true;
    grdApprove_->setCardsOnNarrow(true);
    grdApprove_->setRowsPerPage(kOwnRowsPerPage);
    grdApprove_->cellStyle = [this](int row, int col) {
        // Only the status column gets a style, chosen from the text in its cell.
        return col == kOwnStatus ? statusStyle(grdApprove_->cell(row, col)) : CellStyle{};
    };
    grdApprove_->onButtonClick = [this](int row, int col) { grdApproveButtonClick(row, col); };
}

void TfrmHolReq::imgBrowseClick()
{
    if (!hasOwnRecord()) {
        refuse("Holiday Requests: own list without an own record");
        return;
    }
    ShowOwnRequests();
}

bool TfrmHolReq::passesOwnFilter(const HolidayRequest& r) const
{
    // A start date keeps only requests submitted on or after it. A request with no submitted date
    // always passes this test.
    if (dtpSubmitted_->date() && r.submitted && r.submitted->date < *dtpSubmitted_->date())
        return false;
    // Cancelled requests drop out only when the box, which starts checked, is cleared.
    if (r.isCancelled() && !cbxRequest_->checked())
        return false;
    const int choice = cboCurrentReq_->itemIndex();
    if (choice == kOwnHolidays)
        return iequals(trim(r.leaveType), "Holidays");
    // Index 0 (All Requests), no selection (-1) and any index past the table list every status.
    // Otherwise, for example, index 3 keeps requests whose trimmed status equals kDenied, ignoring
    // case.
    if (choice <= 0 || choice >= static_cast<int>(kOwnStatuses.size()))
        return true;
    return iequals(trim(r.status), kOwnStatuses[static_cast<size_t>(choice)]);
}

void TfrmHolReq::ShowOwnRequests()
{
    session::TUserSession& u = user();
    ShowRegion("regCurrent");
    grdApprove_->clear();
    // ownRows_ is rebuilt from scratch, so pointers that ownRow returned earlier stop being valid
    // here.
    ownRows_.clear();
    for (HolidayRequest& r : readOwnRequests(leave::employeeConnection(*u.dmMain), u.StaffNo))
        if (passesOwnFilter(r))
            ownRows_.push_back(std::move(r));
    // With nothing listed, the cleared grid stays empty and no durations are read.
    if (ownRows_.empty())
        return;
    // The earliest start and latest end across all listed rows bound a single ListDurations read
    // that serves every row.
    Date first = ownRows_.front().start.date;
    Date last = ownRows_.front().end.date;
    for (const HolidayRequest& r : ownRows_) {
        first = std::min(first, r.start.date);
        last = std::max(last, r.end.date);
    }
    const ListDurations durations = ListDurations::read(*u.dmMain, ownStaff(u.StaffNo), first, last);
    for (const HolidayRequest& r : ownRows_) {
        addOwnRow(r);
        const double length = durations.duration(r.staffNo, durations.unitOf(r.staffNo), r.start.date, r.end.date);
        // A half-day request counts half when half days are set, so a length of 1 shows as 0.5.
        // The value goes into the row addOwnRow has just appended.
        const double shown = r.isHalfDay() && settings_.halfDays ? length / 2 : length;
        grdApprove_->setCell(grdApprove_->rowCount() - 1, kOwnDuration, fmt::format("{}", shown));
    }
}

void TfrmHolReq::addOwnRow(const HolidayRequest& r)
{
    const int row = grdApprove_->addRow();
    // The row key is the request key as text; ownRow matches on it later.
    grdApprove_->setRowKey(row, std::to_string(r.key));
    // Entry i is written to column kOwnKey + i. The empty fourth entry therefore lands in the
    // Duration column, which ShowOwnRequests fills after the row is added.
    const std::vector<std::string> cells = {std::to_string(r.key),
                                            r.start.date.format(),
                                            r.end.date.format(),
                                            {},
                                            r.leaveType,
                                            r.status,
                                            r.statusDate ? r.statusDate->date.format() : std::string(),
                                            shownText(r.texts.history),
                                            shownText(r.texts.statusReason),
                                            shownText(r.texts.newReason)};
    for (size_t i = 0; i < cells.size(); ++i)
        grdApprove_->setCell(row, kOwnKey + static_cast<int>(i), cells[i]);
}

// Maps a grid row back to its request in ownRows_ through the row key, by linear search. It
// returns null for an out-of-range row or for a key not in ownRows_. The pointer lives only until
// ShowOwnRequests next clears ownRows_.
const HolidayRequest* TfrmHolReq::ownRow(int row) const
{
    if (row < 0 || row >= grdApprove_->rowCount())
        return nullptr;
    const std::string& key = grdApprove_->rowKey(row);
    for (const HolidayRequest& r : ownRows_)
        if (std::to_string(r.key) == key)
            return &r;
    return nullptr;
}

void TfrmHolReq::grdApproveButtonClick(int row, int col)
{
    const HolidayRequest* r = ownRow(row);
    // The row must be listed, the own list must be showing, and the request's staff number must
    // equal the user's after trimming, ignoring case.
    if (!r || !regCurrent_->visible() || !iequals(trim(r->staffNo), trim(user().StaffNo))) {
        refuse("Holiday Requests: own-list button on a row not listed");
        return;
    }
    if (col == kOwnComment) {
        // The request is copied, so the comment panel keeps it even when ownRows_ is rebuilt.
        panelRequest_ = *r;
        memComment_->setText({});
        ShowRegion("regComment");
        return;
    }
    // Any column other than Comment and Cancel is refused, and so is Cancel while the setting
    // hides it.
    if (col != kOwnCancel || !settings_.showCancel) {
        refuse("Holiday Requests: own Cancel not offered for request " + std::to_string(r->key));
        return;
    }
    if (r->isCancelled()) {
        session().showMessage("This request has already been cancelled.");
        return;
    }
    openOwnCancel(*r);
}

void TfrmHolReq::cmdSaveClick()
{
    session::TUserSession& u = user();
    // Saving needs the comment region open on a request with the user's own staff number.
    if (!regComment_->visible() || !panelRequest_ || !iequals(trim(panelRequest_->staffNo), trim(u.StaffNo))) {
        refuse("Holiday Requests: comment on a request not chosen");
        return;
    }
    const HolidayRequest r = *panelRequest_;
    // The row is captured as it stood before the comment, then passed to the mail step as its
    // before-state.
    const mail::RowSnapshot before = requestSnapshot(leave::employeeConnection(*u.dmMain), r.key);
    try {
        // Bound to the user's own staff number: another's request is not found.
        if (!addOwnComment(*u.dmMain, u.StaffNo, r.key, u.UserName, memComment_->text(), DateTime::now())) {
            refuse("Holiday Requests: comment on request " + std::to_string(r.key) + " of another employee");
            return;
        }
    } catch (const std::exception& e) {
        // A failed write is logged. The user sees only the reference that logErrorForUser returns,
        // and the region stays open with its text.
        session().showMessage("The comment was not saved (error " + logErrorForUser(kCommentContext, e.what()) + ").");
        return;
    }
    std::vector<std::string> warnings;
    mailRequest(*u.dmMain, {"EmployeeComment", r.key, r.staffNo, u.StaffNo, "Employee comment", &before}, warnings);
    for (const std::string& w : warnings)
        session().showMessage(w);
    // The chosen request is dropped, then the list is read again.
    panelRequest_.reset();
    ShowOwnRequests();
}

} // namespace zorv::holidays
