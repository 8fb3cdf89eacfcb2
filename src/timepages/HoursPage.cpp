/*
 * Shared base of the hours pages: a settings region with a period bar and a grid of group ticks,
 * and a grid of one row per listed employee and date that derived pages extend with time columns.
 * The constructor builds the controls; create checks the rights, lets the page read its settings,
 * fills the groups and runs a first refresh. A refresh rebuilds rows_ and grdTime in step, so grid
 * row r is always rows_[r], and leaves the times empty; beforeRender fills only the unfilled rows
 * of the page shown. A save post re-reads the rights, then the derived saveRow calls into
 * saveEvents to write and refill the row.
 */
#include "timepages/HoursPage.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/TdmMain.h"
#include "engine/DayRecalculation.h"
#include "engine/TemplateWeek.h"
#include "log/ErrorLog.h"
#include "pagekit/DateRangeBar.h"
#include "pagekit/GridDownload.h"
#include "session/TUserSession.h"
#include "timepages/HoursStore.h"
#include "timepages/RequestEngineContext.h"
#include "timepages/TimeText.h"
#include "web/controls/Button.h"
#include "web/controls/Grid.h"
#include "web/controls/Region.h"

#include <algorithm>
#include <set>

namespace zorv::timepages {

namespace {

constexpr int kFirstYear = 1900;
constexpr int kGroupNameColumn = 0;
constexpr int kGroupShownColumn = 1;
constexpr int kDaysBeforeToday = 7;
constexpr const char* kAuditContext = "Employee Working Hours: ";

/// "Monday" … "Sunday" of date, in English whatever the locale.
std::string weekdayText(const Date& date)
{
    const std::string upper(engine::dayNameOf(date));
    // Keeps the first letter and lowers the rest, so "MONDAY" becomes "Monday".
    return upper.substr(0, 1) + toLower(upper.substr(1));
}

// Identifies a row in logged errors by its staff number and formatted date.
std::string rowName(const std::string& staffNo, const Date& date) { return staffNo + " " + date.format(); }

} // namespace

HoursPage::HoursPage(web::WebSession& session, std::string className, int maxRowsPerPage)
    : AppPage(session, std::move(className)), maxRowsPerPage_(maxRowsPerPage)
{
    setTitle(kHoursCaption);
    // FlexiTime is requested here but hidden below; only Details and Browse get handlers.
    header_ = &addHeader({pagekit::HeaderTool::Details, pagekit::HeaderTool::Browse, pagekit::HeaderTool::FlexiTime});
    header_->setCaption(kHoursCaption);
    header_->onClick(pagekit::HeaderTool::Details, [this] { imgEditClick(); });
    header_->onClick(pagekit::HeaderTool::Browse, [this] { imgBrowseClick(); });
    header_->setToolVisible(pagekit::HeaderTool::FlexiTime, false);
    auto* body = add<web::Region>("regBody");
    body->setCssClass("zw-work zw-hours");
    buildSettings(*body);
    buildGrid(*body);
}

void HoursPage::buildSettings(web::Region& parent)
{
    regSet_ = parent.add<web::Region>("RegSet");
    regSet_->setHeading("Period and groups");
    period_ = regSet_->add<pagekit::DateRangeBar>("barPeriod");
    grdGroups_ = regSet_->add<web::Grid>("grdGroups");
    grdGroups_->addColumn("Group");
    grdGroups_->addColumn("Show", web::GridColumnKind::CheckBox);
    auto* refresh = regSet_->add<web::Button>("imgRefresh", "Refresh");
    refresh->setIcon("arrow-clockwise");
    refresh->onClick = [this] { imgRefreshClick(); };
}

void HoursPage::buildGrid(web::Region& parent)
{
    regCurrent_ = parent.add<web::Region>("regCurrent");
    grdTime_ = regCurrent_->add<web::Grid>("grdTime");
    // On a phone each row is a card, its cells labelled with the column titles.
    grdTime_->setCardsOnNarrow(true);
    grdTime_->addButtonColumn("", "Save");
    grdTime_->addColumn("Year");
    // The Year column stays hidden and is blanked for each row in fillEmployeeCells.
    grdTime_->setColumnVisible(kYearColumn, false);
    for (const char* title : {"Group", "PID", "Surname", "Forename", "Day", "Date"})
        grdTime_->addColumn(title);
    grdTime_->onButtonClick = [this](int row, int col) { grdTimeButtonClick(row, col); };
    auto* csv = regCurrent_->add<web::Button>("cmdCsv", "Download CSV");
    csv->setIcon("download");
    csv->setVariant("outline-secondary");
    csv->onClick = [this] { cmdCsvClick(); };
}

void HoursPage::create()
{
    // Time columns are added before the rights check, so the grid gets its columns even when
    // opening is refused.
    addTimeColumns(*grdTime_);
    rights_ = hoursRights(user());
    if (!rights_.mayOpen) {
        regSet_->setVisible(false);
        regCurrent_->setVisible(false);
        refuse(std::string(kAuditContext) + "refused opening");
        return;
    }
    readSettings();
    if (!rights_.maySave)
        grid().setColumnVisible(kSaveColumn, false);
    period_->setYearRange(kFirstYear, today().year);
    period_->setRange(openingPeriod(today()));
    // Read before fillGroups and the first refresh, both of which use groupColumn_.
    groupColumn_ = groupColumn(*user().dmMain);
    fillGroups();
    imgRefreshClick();
}

pagekit::DateRange HoursPage::openingPeriod(const Date& today)
{
    // The seven days ending yesterday: with today the 10th, this is the 3rd to the 9th.
    return {today.addDays(-kDaysBeforeToday), today.addDays(-1)};
}

bool HoursPage::lists(const HoursEmployee& /*employee*/) const { return true; }

void HoursPage::readExtras(const std::vector<std::string>& /*staffNos*/, const Date& /*from*/, const Date& /*to*/) {}

Date HoursPage::today() { return DateTime::now().date; }

void HoursPage::fillGroups()
{
    grdGroups_->clear();
    // Every group starts ticked, so a fresh page shows all groups.
    for (const std::string& value : groupValues(*user().dmMain, groupColumn_)) {
        const int r = grdGroups_->addRow();
        grdGroups_->setCell(r, kGroupNameColumn, value);
        grdGroups_->setCellChecked(r, kGroupShownColumn, true);
    }
}

bool HoursPage::groupShown(const HoursEmployee& employee) const
{
    // The comparison ignores case, and an employee is hidden only by an unticked row of its own
    // group, so a group value missing from the grid stays shown.
    const std::string group = toUpper(employee.group);
    for (int r = 0; r < grdGroups_->rowCount(); ++r)
        if (!grdGroups_->cellChecked(r, kGroupShownColumn) && toUpper(grdGroups_->cell(r, kGroupNameColumn)) == group)
            return false;
    return true;
}

bool HoursPage::mayStillOpen(const char* action)
{
    rights_ = hoursRights(user());
    if (rights_.mayOpen)
        return true;
    refuse(std::string(kAuditContext) + "refused " + action);
    return false;
}

void HoursPage::imgRefreshClick()
{
    if (!mayStillOpen("refresh"))
        return;
    // rows_ and the grid are cleared together to keep their row indices aligned.
    rows_.clear();
    grdTime_->clear();
    grdTime_->setPageIndex(0);
    regCurrent_->setVisible(true);
    regSet_->setVisible(false);
    const std::optional<pagekit::DateRange> period = period_->range();
    // A missing or reversed period leaves the list empty with no message.
    if (!period || period->end < period->start)
        return;
    // The test is end minus start, so 92 days counted inclusively pass (difference 91) and 93 are
    // refused.
    if (period->end.dayNumber() - period->start.dayNumber() >= kMaxPeriodDays) {
        regSet_->setVisible(true);
        session().showMessage(kPeriodTooLong);
        return;
    }
    // Employees are read again on each refresh; Row.employee indexes this vector.
    employees_ = hoursEmployees(*user().dmMain, groupColumn_);
    for (std::size_t e = 0; e < employees_.size(); ++e)
        if (lists(employees_[e]) && groupShown(employees_[e]))
            addRowsOf(e, *period);
    // Rows per page never exceeds the row count, so an empty list sets zero.
    grdTime_->setRowsPerPage(std::min(maxRowsPerPage_, grdTime_->rowCount()));
}

void HoursPage::addRowsOf(std::size_t employee, const pagekit::DateRange& period)
{
    for (Date d = period.start; d <= period.end; d = d.addDays(1)) {
        // Each push_back pairs with one addRow, keeping the rows_ index equal to the grid row
        // index.
        rows_.push_back({employee, d, false});
        fillEmployeeCells(grdTime_->addRow());
    }
}

void HoursPage::fillEmployeeCells(int r)
{
    const HoursEmployee& e = employeeOf(r);
    const Date& date = row(r).date;
    grdTime_->setCell(r, kYearColumn, "");
    grdTime_->setCell(r, kGroupColumn, e.group);
    grdTime_->setCell(r, kPidColumn, e.staffNo);
    grdTime_->setCell(r, kSurnameColumn, e.surname);
    grdTime_->setCell(r, kForenameColumn, e.forenames);
    grdTime_->setCell(r, kDayColumn, weekdayText(date));
    grdTime_->setCell(r, kDateColumn, date.format());
}

// Times are read lazily: only for rows of the grid page about to render that are not yet filled.
void HoursPage::beforeRender() { fillRows(unfilledRowsOnPage()); }

std::vector<int> HoursPage::unfilledRowsOnPage() const
{
    std::vector<int> list;
    for (int r = grdTime_->firstRowOnPage(); r < grdTime_->endRowOnPage(); ++r)
        if (!row(r).filled)
            list.push_back(r);
    return list;
}

void HoursPage::fillRows(const std::vector<int>& list)
{
    if (list.empty())
        return;
    std::set<std::string> distinct;
    // One query covers every listed staff number from the earliest to the latest listed date;
    // events of days outside the list may be read, but only listed rows are filled.
    Date from = row(list.front()).date;
    Date to = from;
    for (int r : list) {
        distinct.insert(employeeOf(r).staffNo);
        from = std::min(from, row(r).date);
        to = std::max(to, row(r).date);
    }
    const std::vector<std::string> staffNos(distinct.begin(), distinct.end());
    data::TdmMain& main = *user().dmMain;
    const DayEvents events = readDayEvents(main.connection(main.employeeAlias()), staffNos, from, to);
    // readExtras gets the same staff numbers and span, so derived pages can read their own data
    // for the same rows.
    readExtras(staffNos, from, to);
    for (int r : list) {
        fillTimes(r, viewOfDay(events.of(employeeOf(r).staffNo, row(r).date)));
        rows_[static_cast<std::size_t>(r)].filled = true;
    }
    // afterFill runs once per batch, after every listed row is filled.
    afterFill();
}

// Re-reads one row even when it is already filled, as after a save.
void HoursPage::refillRow(int r) { fillRows({r}); }

void HoursPage::normaliseCells(int r, std::initializer_list<int> columns)
{
    for (int col : columns)
        grdTime_->setCell(r, col, NormaliseTimeText(grdTime_->cell(r, col)).text);
}

void HoursPage::grdTimeButtonClick(int r, int col)
{
    // Only the Save column acts; other button columns are ignored.
    if (col != kSaveColumn)
        return;
    rights_ = hoursRights(user());
    // The row index comes from the post, so it is checked against rows_, and the save right is
    // read again, before saveRow.
    if (r < 0 || r >= static_cast<int>(rows_.size()) || !rights_.maySave) {
        refuse(std::string(kAuditContext) + "refused row save");
        return;
    }
    saveRow(r);
}

bool HoursPage::saveEvents(int r, const std::vector<EnteredEvent>& events)
{
    const std::string& staffNo = employeeOf(r).staffNo;
    const Date date = row(r).date;
    try {
        // A fresh engine context for each save, dated today.
        engine::EngineContext context = requestEngineContext(user(), today());
        const DaySave saved = saveDayEvents(context, staffNo, date, events);
        // A non-empty warning means the events were written but a later step (the audit or the
        // sync mark) failed; the row still counts as saved.
        if (!saved.warning.empty())
            session().showMessage("The row was saved, but not every record of it was written (" +
                                  logErrorForUser("EmpWork-Save", saved.warning) + ").");
    } catch (const std::exception& e) {
        // Any other failure is logged and shown with the text logErrorForUser returns; no
        // recalculation or refill follows.
        session().showMessage(std::string(kRowNotSaved) + " (" +
                              logErrorForUser("EmpWork-Save", rowName(staffNo, date) + ": " + e.what()) + ")");
        return false;
    }
    // Recalculation stays off unless [EmpWork] Recalculate is set, and it runs only after a
    // successful save.
    if (Ini(zorvwebIniPath()).readBool("EmpWork", "Recalculate", false))
        recalculateSavedDay(staffNo, date);
    // The row is read back so the grid shows what was stored.
    refillRow(r);
    return true;
}

void HoursPage::recalculateSavedDay(const std::string& staffNo, const Date& date)
{
    // The row is saved whatever happens here: a failure is a warning, never "not saved".
    std::string problem;
    try {
        engine::EngineContext context = requestEngineContext(user(), today());
        // A reported errorText and a thrown exception both end as the same warning.
        problem = engine::RecalculateDay(context, staffNo, date).errorText;
    } catch (const std::exception& e) {
        problem = logErrorForUser("EmpWork-Recalculate", rowName(staffNo, date) + ": " + e.what());
    }
    if (!problem.empty())
        session().showMessage(std::string(kRowSavedRecalculationError) + ": " + problem);
}

void HoursPage::imgEditClick()
{
    // Details shows the grid and hides the settings; Browse does the reverse.
    regSet_->setVisible(false);
    regCurrent_->setVisible(true);
}

void HoursPage::imgBrowseClick()
{
    regSet_->setVisible(true);
    regCurrent_->setVisible(false);
}

void HoursPage::cmdCsvClick()
{
    // The rights are re-read before the download, as for the other posts.
    if (!mayStillOpen("CSV download"))
        return;
    std::vector<int> unfilled;
    for (int r = 0; r < grdTime_->rowCount(); ++r)
        if (!row(r).filled)
            unfilled.push_back(r);
    // Rows on pages never shown are filled first, so the CSV holds times for every row, not only
    // for the pages visited.
    fillRows(unfilled);
    pagekit::downloadGridCsv(session(), *grdTime_, "Employee Working Hours CSV", "hours.csv");
}

} // namespace zorv::timepages
