/*
 * Builds the holiday request page and decides what it opens on. The constructor wires the header
 * tools and lays out six regions, each filled by its own build method. create() then reads the
 * settings, sets the date pickers and ensures the request table. It shows, in this order of
 * preference, the own list, the decision tab or the wrong-database message. decisionsOffered() is
 * both the creation test and the check the decision handlers repeat at each click, and
 * ShowRegion() is the single switch between regions.
 */
#include "holidays/TfrmHolReq.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/RightTexts.h"
#include "data/StaffMatch.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "holidays/FieldRow.h"
#include "leave/LeaveSettings.h"
#include "session/TUserSession.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Grid.h"
#include "web/controls/Memo.h"

namespace zorv::holidays {

namespace {

using pagekit::HeaderTool;

constexpr const char* kPageTitle = "Holiday Requests";
constexpr int kReviewLookBackDays = 40;
constexpr int kYearsAhead = 4;
constexpr int kFirstPickerYear = 2000;

// Shown when the user has neither a staff record nor anyone to decide for; each line becomes its
// own label, lblMessage0 to lblMessage6.
const std::vector<std::string> kMessageLines = {"You are in the incorrect Database for adding requests",
                                                "Please Click Home",
                                                "Select Maintenance",
                                                "Select the correct Database",
                                                "Click Change Database",
                                                "Click Home",
                                                "Click Holiday requests"};

/// 1 January of this year, or in January of the year 40 days ago.
Date reviewStart(const Date& today)
{
    // Every January date reaches back into December, since 40 exceeds January's 31 days: on 31
    // January the year is that of 22 December, so the view starts a year earlier. From February
    // on, it starts on 1 January of the current year.
    const int year = today.month == 1 ? today.addDays(-kReviewLookBackDays).year : today.year;
    return Date{year, 1, 1};
}

} // namespace

TfrmHolReq::TfrmHolReq(web::WebSession& session) : AppPage(session, "TfrmHolReq")
{
    using namespace web;
    setTitle(kPageTitle);
    header_ = &addHeader({HeaderTool::Details, HeaderTool::Browse, HeaderTool::Maintenance});
    header_->setCaption(kPageTitle);
    header_->onClick(HeaderTool::Details, [this] { imgEditClick(); });
    header_->onClick(HeaderTool::Browse, [this] { imgBrowseClick(); });
    header_->onClick(HeaderTool::Maintenance, [this] { imgMaintClick(); });

    auto* body = add<Region>("regBody");
    body->setCssClass("zw-work zw-hol");
    regMessage_ = body->add<Region>("regMessage");
    for (size_t i = 0; i < kMessageLines.size(); ++i)
        regMessage_->add<Label>("lblMessage" + std::to_string(i), kMessageLines[i]);
    regAdd_ = body->add<Region>("regAdd");
    buildAdd(*regAdd_);
    regCurrent_ = body->add<Region>("regCurrent");
    buildCurrent(*regCurrent_);
    regComment_ = body->add<Region>("regComment");
    buildComment(*regComment_);
    regApprove_ = body->add<Region>("regApprove");
    buildApprove(*regApprove_);
    regDeny_ = body->add<Region>("regDeny");
    buildDeny(*regDeny_);
}

TfrmHolReq::~TfrmHolReq() = default;

void TfrmHolReq::buildComment(web::Region& parent)
{
    using namespace web;
    parent.setCssClass("zw-hol-panel card card-body");
    memComment_ = addField<Memo>(parent, "lblComment", "Comment", "memComment");
    auto* buttons = parent.add<Region>("regCommentButtons");
    buttons->setCssClass("zw-hol-buttons");
    buttons->add<Button>("cmdSave", "Save")->onClick = [this] { cmdSaveClick(); };
    // Cancel goes back to the own list without saving the comment.
    buttons->add<Button>("cmdCancelComment", "Cancel")->onClick = [this] { ShowRegion("regCurrent"); };
}

void TfrmHolReq::create()
{
    session::TUserSession& u = user();
    settings_ = HolidaySettings::read(Ini(zorvwebIniPath()));
    applySettings();
    const Date today = DateTime::now().date;
    const Date tomorrow = today.addDays(1);
    dtpReview_->setYearRange(kFirstPickerYear, today.year + kYearsAhead);
    // This picker's upper year counts from yesterday, so on 1 January it ends a year earlier than
    // the review picker's.
    dtpSubmitted_->setYearRange(kFirstPickerYear, today.addDays(-1).year + kYearsAhead);
    dtpReview_->setDate(reviewStart(today));
    dtpSubmitted_->setDate(reviewStart(today));
    for (web::DatePicker* picker : {dtpStart_, dtpEnd_, dtpApp_}) {
        picker->setYearRange(today.year - 1, today.year + kYearsAhead);
        picker->setDate(tomorrow);
    }
    // The request table is ensured before any own or decision list reads it.
    ensureRequestTable(leave::employeeConnection(*u.dmMain));
    const bool ownRecord = hasOwnRecord();
    header_->setToolVisible(HeaderTool::Details, ownRecord);
    header_->setToolVisible(HeaderTool::Browse, ownRecord);
    // Kept for the page; the decision handlers still call decisionsOffered again at click time.
    decisionTab_ = decisionsOffered();
    header_->setToolVisible(HeaderTool::Maintenance, decisionTab_);
    showBalance();
    // Own requests win when both apply; a supervisor without a staff record opens straight on the
    // decision tab.
    if (ownRecord)
        ShowOwnRequests();
    else if (decisionTab_)
        imgMaintClick();
    else
        ShowRegion("regMessage");
}

bool TfrmHolReq::hasOwnRecord()
{
    session::TUserSession& u = user();
    const db::ResultSet rows = leave::employeeConnection(*u.dmMain).query(
        data::withStaffMatch("select STAFFNO from MASTER where {staff}"), {u.StaffNo});
    return !rows.empty();
}

bool TfrmHolReq::decisionsOffered()
{
    session::TUserSession& u = user();
    // Groups limited to their own record never decide, whatever staff they could otherwise see.
    if (data::isViewSelfOnlyGroup(u.Group))
        return false;
    const data::BoundSql visible = visibleStaff(*u.dmMain);
    if (visible.empty())
        return false;
    db::Params params = visible.params;
    params.emplace_back(u.StaffNo);
    const db::ResultSet others = leave::employeeConnection(*u.dmMain).query(
        "select first 1 STAFFNO from MASTER where STAFFNO in (" + visible.sql + ") and upper(STAFFNO) <> upper(?)",
        params);
    return !others.empty();
}

void TfrmHolReq::ShowRegion(const std::string& name)
{
    // Names are matched case-insensitively, regMessage included; a name that matches none hides
    // every region.
    for (web::Region* region : {regAdd_, regApprove_, regCurrent_, regDeny_, regComment_, regMessage_})
        region->setVisible(iequals(region->id(), name));
    // Each time the add region opens, its dates reset to tomorrow and the reason is cleared, so an
    // earlier draft does not carry over.
    if (regAdd_->visible()) {
        const Date tomorrow = DateTime::now().date.addDays(1);
        for (web::DatePicker* picker : {dtpStart_, dtpEnd_, dtpApp_})
            picker->setDate(tomorrow);
        memReason_->setText({});
    }
}

void TfrmHolReq::cmdHolidayrepClick()
{
    // The session flag is cleared before the print page opens, so it reads false for a visit
    // started from this page.
    user().HolidayPrintFromMain = false;
    openPage("TfrmPrintHol");
}

} // namespace zorv::holidays
