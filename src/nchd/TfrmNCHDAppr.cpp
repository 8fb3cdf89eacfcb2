/*
 * Runs the NCHD approval page. It shows two paged lists: claims awaiting the signed-in
 * supervisor's approval, and claims approved in the last 90 days. BuildApprovalLists builds both
 * once into awaiting_ and recent_, and each vector's index matches its grid row. An Open button
 * writes the claim's period, staff number and mode into the user session and opens the claim page,
 * which reads them from there. Quick Approve counts the ticked rows and asks for confirmation. It
 * then re-checks rights per row, approves the claims in one call, drops the approved rows from
 * both grid and vector, and reports everything else in one message.
 */
#include "nchd/TfrmNCHDAppr.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ClaimRights.h"
#include "data/TdmMain.h"
#include "data/UniqueKeys.h"
#include "log/ErrorLog.h"
#include "nchd/ClaimStore.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"
#include "web/controls/Region.h"

#include <fmt/format.h>

#include <set>

namespace zorv::nchd {

namespace {

constexpr const char* kClaimPage = "TfrmNCHD";
constexpr const char* kAuditPrefix = "Nchd Approval: ";
// A consultant may supervise hundreds of doctors: the lists show this many
// claims a page, and ticks on other pages keep their state.
constexpr int kRowsPerPage = 50;
// Both title lists are in the order bandValues returns and have eight entries. Each title pairs
// with one value, and the last is the weighted total.
constexpr const char* kBandTitles[] = {"Half", "Normal", "1.25", "1.5", "2", "O 1.5", "O .5", "Total"};
constexpr const char* kRecentBandTitles[] = {"Half", "Basic", "1.25", "1.5", "2", "0 1.5", "0 .5", "Total"};
// The recent grid has five text columns (index 0 to 4) and the Open button at 5, so its bands
// start at 6.
constexpr int kRecentFirstBandCol = 6;
constexpr int kRecentOpenCol = 5;
// The columns after the first band column: the weighted total, the rate, the cost.
constexpr int kWeightedOffset = 7;
// With the recent grid's first band at 6, the rate lands in column 14 and the cost in 15, the last
// two columns buildRecent adds.
constexpr int kRateOffset = 8;
constexpr int kCostOffset = 9;

// Gives the seven band hours followed by their weighted total. cmdCostClick writes value b into
// column firstBand + b.
std::vector<double> bandValues(const PayBandHours& b)
{
    return {b.half, b.normal, b.r125, b.r15, b.doubled, b.o15, b.o05, b.weighted()};
}

// Two decimals and a euro sign, e.g. 12.5 gives "€12.50".
std::string euro(double value) { return fmt::format("€{:.2f}", value); }

// A claim with no limit for that kind of hours shows "0" rather than an empty cell.
std::string limitText(const std::optional<double>& minutes) { return minutes ? formatHours(*minutes) : "0"; }

} // namespace

TfrmNCHDAppr::TfrmNCHDAppr(web::WebSession& session) : AppPage(session, "TfrmNCHDAppr")
{
    addHeader({}).setCaption("NCHD Approval");
    auto* views = add<web::Region>("regViews");
    views->setCssClass("zw-appr-views");
    auto* awaiting = views->add<web::Button>("imgAwaiting", "Awaiting approval");
    // The view buttons audit and switch views without a rights check. The lists they show are only
    // filled once create has passed mayUse.
    awaiting->onClick = [this] {
        audit("imgAwaiting");
        showView(false);
    };
    auto* recent = views->add<web::Button>("imgRecent", "Approved (last 90 days)");
    recent->setVariant("outline-primary");
    recent->onClick = [this] {
        audit("imgRecent");
        showView(true);
    };
    views->add<web::Button>("cmdForm", "Consultant Approval Form")->onClick = [this] { cmdFormClick(); };
    buildAwaiting();
    buildConfirm();
    buildRecent();
}

void TfrmNCHDAppr::buildAwaiting()
{
    // Both list regions join the group "view", which showView uses to show one of them at a time.
    regAwaiting_ = add<web::Region>("regAwaiting");
    regAwaiting_->setGroup("view");
    auto* tools = regAwaiting_->add<web::Region>("regApprTools");
    tools->setCssClass("zw-appr-tools");
    tools->add<web::Button>("cmdExpected", "Show Expected")->onClick = [this] { cmdExpectedClick(); };
    tools->add<web::Button>("cmdCost", "Show Estimated cost")->onClick = [this] { cmdCostClick(); };
    auto* quick = tools->add<web::Button>("cmdQuick", "Quick Approve");
    quick->setVariant("success");
    quick->onClick = [this] { cmdQuickClick(); };
    lblEmpty_ = regAwaiting_->add<web::Label>("lblEmpty", "No claims are awaiting approval.");
    // A wide list scrolls inside its frame, the page keeps the window's width.
    auto* frame = regAwaiting_->add<web::Region>("regApproveGrid");
    frame->setCssClass("zw-claim-wrap");
    // Row i of this grid always shows awaiting_[i]. fillAwaiting sets them up together and
    // quickApprove removes rows from both at once, so the indexes stay in step.
    grdApprove_ = frame->add<web::Grid>("grdApprove");
    auto& g = *grdApprove_;
    for (const char* title : {"Emp. No.", "Name", "", "Date"})
        g.addColumn(title);
    g.addButtonColumn("", "Open");
    g.addColumn("Approve", web::GridColumnKind::CheckBox);
    for (const char* title : {"Post No.", "Total", "Basic", "OT", "Off Site"})
        g.addColumn(title);
    for (const char* title : kBandTitles)
        g.addColumn(title);
    for (const char* title : {"Rate", "Est. Cost", "Max OT", "Max On Call", "Max Basic", "", "", "", "", "", ""})
        g.addColumn(title);
    g.setColumnVisible(kMonthYearCol, false);
    // Every column from the first band column to the last starts hidden. cmdCostClick and
    // cmdExpectedClick reveal parts of them on demand.
    for (int c = kFirstBandCol; c < g.columnCount(); ++c)
        g.setColumnVisible(c, false);
    g.setRowsPerPage(kRowsPerPage);
    g.onButtonClick = [this](int row, int col) { grdApproveButtonClick(row, col); };
    // Called per cell when the grid draws. The row is checked against awaiting_ there, since it
    // may be asked about rows that no longer exist.
    g.cellStyle = [this](int row, int col) { return awaitingStyle(row, col); };
}

void TfrmNCHDAppr::buildRecent()
{
    regRecent_ = add<web::Region>("regRecent");
    regRecent_->setGroup("view");
    regRecent_->setVisible(false);
    regRecent_->add<web::Button>("cmdRecentCost", "Show Estimated cost")->onClick = [this] { cmdCostClick(); };
    auto* frame = regRecent_->add<web::Region>("regRecentGrid");
    frame->setCssClass("zw-claim-wrap");
    GrdRecent_ = frame->add<web::Grid>("GrdRecent");
    auto& g = *GrdRecent_;
    for (const char* title : {"Emp. No.", "Name", "", "Date", " Approved by"})
        g.addColumn(title);
    g.addButtonColumn("", "Open");
    for (const char* title : kRecentBandTitles)
        g.addColumn(title);
    g.addColumn("Rate");
    g.addColumn("Est. Cost");
    g.setColumnVisible(kMonthYearCol, false);
    // The recent grid's bands, rate and cost stay hidden until cmdCostClick has filled them.
    for (int c = kRecentFirstBandCol; c < g.columnCount(); ++c)
        g.setColumnVisible(c, false);
    g.setRowsPerPage(kRowsPerPage);
    g.onButtonClick = [this](int row, int col) { GrdRecentButtonClick(row, col); };
}

void TfrmNCHDAppr::buildConfirm()
{
    regConfirm_ = add<web::Region>("regConfirm");
    regConfirm_->setCssClass("alert alert-warning");
    // The confirmation box stays hidden until cmdQuickClick has counted at least one ticked claim.
    regConfirm_->setVisible(false);
    lblConfirm_ = regConfirm_->add<web::Label>("lblConfirm");
    regConfirm_->add<web::Button>("cmdQuickYes", "Yes")->onClick = [this] { cmdQuickYesClick(); };
    auto* no = regConfirm_->add<web::Button>("cmdQuickNo", "No");
    no->setVariant("secondary");
    no->onClick = [this] {
        audit("cmdQuickNo");
        regConfirm_->setVisible(false);
    };
}

void TfrmNCHDAppr::create()
{
    // Without the right, nothing is loaded and the awaiting list is hidden, so the grids stay
    // empty.
    if (!mayUse()) {
        refuse("Nchd Approval: open");
        regAwaiting_->setVisible(false);
        return;
    }
    buildLists();
    // Session mode 2 is ClaimMode::Review, so a user coming back from a read-only claim lands on
    // the approved list. Every other mode shows the awaiting list.
    showView(user().NchdMode == 2);
}

bool TfrmNCHDAppr::mayUse()
{
    auto& u = user();
    // Administrators pass without a lookup; anyone else needs a supervisor right stored in the web
    // database.
    return u.IsAdministrator || data::hasSupervisorRight(u.dmMain->connection(data::alias::kWeb), u.UserName);
}

void TfrmNCHDAppr::audit(const std::string& control, const std::string& subject)
{
    writeAudit(std::string(kAuditPrefix) + control, subject);
}

void TfrmNCHDAppr::logAudit(const std::string& control, const std::string& subject)
{
    auto& u = user();
    // Unlike audit, this line also carries the user's staff number, and it stays in the log file's
    // buffer until flushAudit runs.
    u.dmMain->wcLogFile.LogText(u.UserName, std::string(kAuditPrefix) + control, subject, u.StaffNo);
}

void TfrmNCHDAppr::flushAudit()
{
    try {
        user().dmMain->wcLogFile.Flush();
    } catch (const std::exception&) {
        // Retried with the next flush.
    }
}

void TfrmNCHDAppr::buildLists()
{
    auto& u = user();
    // Each setting falls back to the default given here when it is missing from the ini file.
    const Ini ini(zorvwebIniPath());
    ApprovalViewer viewer{.user = u.UserName,
                          .administrator = u.IsAdministrator,
                          .postField = ini.readString("NCHD", "MasterField", "userno2"),
                          .costField = ini.readString("NCHD", "CostField", "Department"),
                          .jobField = ini.readString("settings", "Masterfield", "jobtitle"),
                          .jobFromPost = ini.readBool("settings", "useNCHDJob", false),
                          .today = DateTime::now().date};
    auto& main = *u.dmMain;
    // The lists read claims from the web database and names, posts and jobs from the employee
    // database. Which fields they use follows the viewer's ini settings.
    ApprovalLists lists =
        BuildApprovalLists(main.connection(data::alias::kWeb), main.connection(main.employeeAlias()), viewer);
    awaiting_ = std::move(lists.awaiting);
    recent_ = std::move(lists.recent);
    fillAwaiting();
    fillRecent();
}

void TfrmNCHDAppr::fillAwaiting()
{
    auto& g = *grdApprove_;
    g.setRowCount(static_cast<int>(awaiting_.size()));
    for (size_t i = 0; i < awaiting_.size(); ++i) {
        const ApprovalRow& r = awaiting_[i];
        const ClaimCheck& c = r.check;
        const int row = static_cast<int>(i);
        // Columns not named here, such as the bands, rate and cost, stay empty until cmdCostClick
        // fills them.
        const std::pair<int, std::string> cells[] = {{kStaffCol, r.staffNo},
                                                     {kNameCol, r.name},
                                                     {kMonthYearCol, r.monthYear},
                                                     {kDateCol, r.shownMonth()},
                                                     {kPostCol, r.postNo},
                                                     {kTotalCol, formatWholeMinutes(c.totalHours)},
                                                     {kBasicCol, formatWholeMinutes(c.basicHours)},
                                                     {kOtCol, formatWholeMinutes(c.overtimeHours)},
                                                     {kOffSiteCol, formatWholeMinutes(c.offSiteHours)},
                                                     {kMaxOtCol, limitText(c.maxOvertime)},
                                                     {kMaxOnCallCol, limitText(c.maxOnCall)},
                                                     {kMaxBasicCol, limitText(c.maxBasic)},
                                                     {kOtHoursCol, formatHours(c.overtimeHours)},
                                                     {kOffSiteHoursCol, formatHours(c.offSiteHours)},
                                                     {kConsultantCol, r.consultant},
                                                     {kCostFieldCol, r.cost},
                                                     {kJobCol, r.job},
                                                     {kGroupCol, r.group}};
        for (const auto& [col, text] : cells)
            g.setCell(row, col, text);
        // A claim is pre-ticked for Quick Approve only when it passes its checks. The user can
        // still tick or untick it by hand.
        g.setCellChecked(row, kApproveCol, c.passes());
        // The key joins staff number and period, e.g. "1234|<period>", which tells claims of one
        // doctor in different months apart.
        g.setRowKey(row, r.staffNo + "|" + r.monthYear);
    }
    lblEmpty_->setVisible(awaiting_.empty());
}

void TfrmNCHDAppr::fillRecent()
{
    auto& g = *GrdRecent_;
    g.setRowCount(static_cast<int>(recent_.size()));
    for (size_t i = 0; i < recent_.size(); ++i) {
        const ApprovalRow& r = recent_[i];
        const int row = static_cast<int>(i);
        g.setCell(row, kStaffCol, r.staffNo);
        g.setCell(row, kNameCol, r.name);
        g.setCell(row, kMonthYearCol, r.monthYear);
        g.setCell(row, kDateCol, r.shownMonth());
        g.setCell(row, 4, r.approvedBy);
    }
}

web::CellStyle TfrmNCHDAppr::awaitingStyle(int row, int col) const
{
    const auto r = static_cast<size_t>(row);
    if (r >= awaiting_.size())
        return {};
    const ClaimCheck& c = awaiting_[r].check;
    // Only the OT and Off Site cells are marked, in bold dark red, when that kind of hours fails
    // its check. All other cells keep the default style.
    const bool over = (col == kOtCol && c.overtimeFails) || (col == kOffSiteCol && c.offSiteFails);
    return over ? web::CellStyle{.background = "", .color = "#B00000", .bold = true} : web::CellStyle{};
}

void TfrmNCHDAppr::showView(bool recent)
{
    (recent ? regRecent_ : regAwaiting_)->showExclusive();
    // Hiding the confirmation means a pending quick-approve question never survives a change of
    // list.
    regConfirm_->setVisible(false);
}

void TfrmNCHDAppr::grdApproveButtonClick(int row, int col)
{
    // Clicks are ignored while a quick approve is running, on columns other than Open, and for
    // rows outside the list.
    if (busy_ || col != kOpenCol || row < 0 || row >= static_cast<int>(awaiting_.size()))
        return;
    // The audit line comes before the rights check so that refused attempts are logged too.
    audit("grdApprove", awaiting_[static_cast<size_t>(row)].staffNo);
    if (!mayUse()) {
        refuse("Nchd Approval: open claim");
        return;
    }
    // Mode 1 is ClaimMode::Approve: the claim opens for correction and approval.
    openClaim(awaiting_[static_cast<size_t>(row)], 1);
}

void TfrmNCHDAppr::GrdRecentButtonClick(int row, int col)
{
    if (busy_ || col != kRecentOpenCol || row < 0 || row >= static_cast<int>(recent_.size()))
        return;
    audit("GrdRecent", recent_[static_cast<size_t>(row)].staffNo);
    if (!mayUse()) {
        refuse("Nchd Approval: open claim");
        return;
    }
    // Mode 2 is ClaimMode::Review: the claim opens read-only.
    openClaim(recent_[static_cast<size_t>(row)], 2);
}

void TfrmNCHDAppr::openClaim(const ApprovalRow& row, int mode)
{
    auto& u = user();
    // The claim page reads these three session values, so they must be set before openPage.
    u.NchdPeriod = row.monthYear;
    u.NchdStaffNo = row.staffNo;
    u.NchdMode = mode;
    if (!openPage(kClaimPage))
        session().showMessage("This page is not available yet.");
}

void TfrmNCHDAppr::cmdExpectedClick()
{
    audit("cmdExpected");
    if (!mayUse()) {
        refuse("Nchd Approval: show expected");
        return;
    }
    // Only the three limit columns are revealed. The untitled trailing columns stay hidden.
    for (int c : {kMaxOtCol, kMaxOnCallCol, kMaxBasicCol})
        grdApprove_->setColumnVisible(c, true);
}

void TfrmNCHDAppr::cmdCostClick()
{
    audit("cmdCost");
    if (busy_)
        return;
    if (!mayUse()) {
        refuse("Nchd Approval: estimated cost");
        return;
    }
    auto& main = *user().dmMain;
    auto& web = main.connection(data::alias::kWeb);
    auto& employees = main.connection(main.employeeAlias());
    // Fills the band hours and rate of each row where they can be found. Rows left without bands
    // keep empty cells.
    addEstimatedCost(web, employees, awaiting_);
    addEstimatedCost(web, employees, recent_);
    const auto fill = [](web::Grid& g, const std::vector<ApprovalRow>& rows, int firstBand) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const ApprovalRow& r = rows[i];
            if (!r.bands)
                continue;
            const std::vector<double> values = bandValues(*r.bands);
            for (size_t b = 0; b < values.size(); ++b)
                g.setCell(static_cast<int>(i), firstBand + static_cast<int>(b), formatHours(values[b]));
            g.setCell(static_cast<int>(i), firstBand + kRateOffset, r.rate ? euro(*r.rate) : "");
            // Cost is weighted hours times rate, e.g. 10.5 hours at 40.00 gives "€420.00". A row
            // without a rate gets empty rate and cost cells.
            g.setCell(static_cast<int>(i), firstBand + kCostOffset, r.rate ? euro(r.bands->weighted() * *r.rate) : "");
        }
        // Reveals the bands, the rate and the cost, from the first band column to firstBand +
        // kCostOffset.
        for (int c = firstBand; c <= firstBand + kCostOffset; ++c)
            g.setColumnVisible(c, true);
    };
    fill(*grdApprove_, awaiting_, kFirstBandCol);
    // In the awaiting grid the weighted-total band column is hidden again after the fill revealed
    // it.
    grdApprove_->setColumnVisible(kFirstBandCol + kWeightedOffset, false);
    fill(*GrdRecent_, recent_, kRecentFirstBandCol);
}

void TfrmNCHDAppr::cmdQuickClick()
{
    audit("cmdQuick");
    if (busy_)
        return;
    if (!mayUse()) {
        refuse("Nchd Approval: quick approve");
        return;
    }
    int ticked = 0;
    // Counts ticks on every page of the grid, not just the one shown.
    for (int row = 0; row < grdApprove_->rowCount(); ++row)
        ticked += grdApprove_->cellChecked(row, kApproveCol) ? 1 : 0;
    if (ticked == 0) {
        session().showMessage("Please tick the claims to approve.");
        return;
    }
    lblConfirm_->setCaption(fmt::format("Approve the {} ticked claims?", ticked));
    regConfirm_->setVisible(true);
}

void TfrmNCHDAppr::cmdQuickYesClick()
{
    audit("cmdQuickYes");
    regConfirm_->setVisible(false);
    // A click while busy is dropped silently. Only a missing right is reported as a refusal.
    if (busy_ || !mayUse()) {
        if (!busy_)
            refuse("Nchd Approval: quick approve");
        return;
    }
    // busy_ makes the grid and cost handlers ignore clicks until the approval run ends, whether it
    // ends normally or by an exception.
    busy_ = true;
    try {
        quickApprove();
    } catch (const std::exception& e) {
        // The user gets the log reference rather than the error text.
        const std::string ref = logErrorForUser("Nchd Approval: Quick Approve", e.what());
        session().showMessage("Quick Approve stopped (reference " + ref +
                              "); open the page again to see which claims were approved.");
    }
    busy_ = false;
    // Approved rows have been removed, so the empty-list label may need to show now.
    lblEmpty_->setVisible(awaiting_.empty());
}

void TfrmNCHDAppr::quickApprove()
{
    auto& u = user();
    auto& main = *u.dmMain;
    // Claims are read and written in the web and global databases. New keys come one at a time
    // from the counter, or as a block of count keys from the unique-key database.
    ClaimDatabases dbs{main.connection(data::alias::kWeb), main.connection(claimGlobalAlias()),
                       [&main] { return main.NextUnique(data::kUniqueCounter); },
                       [&main](int count) {
                           return data::nextUniqueBlock(main.connection(data::kUniqueKeyDatabase), data::kUniqueCounter,
                                                        count);
                       }};
    const SaveOptions options{.workServ = Ini(zorvwebIniPath()).readBool("WorkServ", "Enabled", false),
                              .user = u.UserName,
                              .now = DateTime::now()};
    QuickReport report;
    // rows[i] is the grid row of claims[i], and results[i] is read as the outcome of claims[i].
    const auto [rows, claims] = tickedClaims(dbs.web, report);
    const std::vector<QuickResult> results = quickApproveClaims(dbs, claims, options);
    for (size_t i = 0; i < results.size(); ++i) {
        const ApprovalRow& r = awaiting_[static_cast<size_t>(rows[i])];
        if (results[i].outcome == QuickResult::Outcome::Approved) {
            logAudit("cmdQuickYes", r.staffNo + " " + r.monthYear + " approved");
        } else if (results[i].outcome == QuickResult::Outcome::Failed) {
            report.failed.push_back(r.staffNo + " " + r.shownMonth());
            // Only the first error goes to the log. The others are listed by staff number and
            // month only.
            if (report.firstError.empty())
                report.firstError = r.staffNo + " " + r.monthYear + ": " + results[i].error;
        } else {
            report.skipped.push_back(r.staffNo + " " + r.shownMonth());
        }
    }
    // From the last row up, so that the indexes of the rows still to remove hold.
    for (size_t i = results.size(); i-- > 0;) {
        if (results[i].outcome != QuickResult::Outcome::Approved)
            continue;
        grdApprove_->removeRow(rows[i]);
        awaiting_.erase(awaiting_.begin() + rows[i]);
    }
    // Writes the buffered approve and refuse lines before the report is shown.
    flushAudit();
    reportQuickApprove(report);
}

std::pair<std::vector<int>, std::vector<QuickClaim>> TfrmNCHDAppr::tickedClaims(db::Connection& web,
                                                                                QuickReport& report)
{
    auto& u = user();
    // The ticked rows the user may approve, re-checked here; the others are refused.
    std::vector<int> rows;
    std::vector<QuickClaim> claims;
    // Administrators get an empty set, which is never consulted because the administrator test
    // comes first.
    const std::set<std::string> supervised =
        u.IsAdministrator ? std::set<std::string>{} : data::doctorsSupervisedBy(web, u.UserName);
    for (int row = 0; row < grdApprove_->rowCount(); ++row) {
        if (!grdApprove_->cellChecked(row, kApproveCol))
            continue;
        const ApprovalRow& r = awaiting_[static_cast<size_t>(row)];
        const auto first = data::parseMonthYearKey(r.monthYear);
        const bool ownClaim = iequals(trim(r.staffNo), trim(u.StaffNo));
        // A user may never approve their own claim, not even as an administrator. Staff numbers
        // are trimmed and compared without case, and the supervised set is looked up in upper
        // case.
        const bool mayApprove = !ownClaim && (u.IsAdministrator || supervised.contains(toUpper(trim(r.staffNo))));
        // Rights are checked before the period is parsed, so a refused row is reported as refused
        // even if its period key is unreadable.
        if (!mayApprove) {
            logAudit("cmdQuickYes", r.staffNo + " " + r.monthYear + " refused");
            report.refused.push_back(r.staffNo + " " + r.shownMonth());
            continue;
        }
        if (!first) {
            report.skipped.push_back(r.staffNo + " " + r.shownMonth());
            continue;
        }
        // The session is pointed at the first accepted claim, in approve mode, the same values
        // openClaim would set for it.
        if (claims.empty()) {
            u.NchdPeriod = r.monthYear;
            u.NchdStaffNo = r.staffNo;
            u.NchdMode = 1;
        }
        // Rows are taken in ascending order, which the backwards removal in quickApprove depends
        // on.
        rows.push_back(row);
        claims.push_back(QuickClaim{r.staffNo, first->month, first->year});
    }
    return {rows, claims};
}

void TfrmNCHDAppr::reportQuickApprove(const QuickReport& report)
{
    std::vector<std::string> parts;
    if (!report.refused.empty())
        parts.push_back(std::string(session::kNoRightsMessage) + " Not approved: " + join(report.refused, ", ") + ".");
    if (!report.failed.empty()) {
        // All failures share one log entry and reference, built from the first error.
        const std::string ref = logErrorForUser("Nchd Approval: Quick Approve", report.firstError);
        parts.push_back(
            fmt::format("Not approved because of an error (reference {}): {}.", ref, join(report.failed, ", ")));
    }
    if (!report.skipped.empty())
        parts.push_back("Not approved (approved or changed meanwhile): " + join(report.skipped, ", "));
    const std::string message = join(parts, " ");
    // When every ticked claim was approved, no message appears.
    if (!message.empty())
        session().showMessage(message);
}

void TfrmNCHDAppr::cmdFormClick()
{
    audit("cmdForm");
    // The form button only writes its audit line and shows this notice.
    session().showMessage("This page is not available yet.");
}

} // namespace zorv::nchd
