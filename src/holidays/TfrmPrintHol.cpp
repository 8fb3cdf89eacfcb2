/*
 * A web page that shows the absences of the staff this user may see on a month planner, coloured
 * by category, with a legend grid beside it. It can instead show a grid of leave allowances that
 * can be downloaded as CSV. The constructor builds the controls and wires their handlers, and
 * create() must then run to set up the allowance button, fill the legend and show the current
 * month. ShowMonth runs again each time the planner changes month. Both views put the SQL and
 * params from visibleStaff into an `in (...)` clause. The visibility of regAllowances_ is the only
 * record of which view is showing.
 */
#include "holidays/TfrmPrintHol.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/RightTexts.h"
#include "data/TdmMain.h"
#include "data/db/Connection.h"
#include "holidays/DecisionList.h"
#include "holidays/LeaveCalendar.h"
#include "leave/LeaveSettings.h"
#include "pagekit/GridDownload.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"
#include "web/controls/MonthPlanner.h"

namespace zorv::holidays {

namespace {

constexpr const char* kPageTitle = "Employee Leave Report";
// Index of the single "Legend" column that the constructor adds to grdColour_.
constexpr int kLegendColumn = 0;

struct AllowanceColumn {
    const char* title;
    const char* column;
};
// The order here sets both the header order in the constructor and the cell index c in
// fillAllowances, so the two stay in step when entries are added or reordered.
constexpr AllowanceColumn kAllowanceColumns[] = {
    {"Emp No", "STAFFNO"},           {"Forenames", "FORENAMES"},      {"Surname", "SURNAME"},
    {"Carry Forward", "LEAVECF"},    {"Allowance", "LEAVEALLOWANCE"}, {"Taken", "LEAVETAKEN"},
    {"Remaining", "LEAVEREMAINING"},
};

// Reads row[column] only when the result set has that column, so a MASTER table without one of the
// allowance columns leaves that cell blank.
std::string text(const db::ResultSet& rows, const db::Row& row, const char* column)
{
    return rows.columns().find(column) ? row[column].asString() : std::string();
}

} // namespace

TfrmPrintHol::TfrmPrintHol(web::WebSession& session) : AppPage(session, "TfrmPrintHol")
{
    using namespace web;
    setTitle(kPageTitle);
    addHeader({}).setCaption(kPageTitle);
    auto* body = add<Region>("regBody");
    body->setCssClass("zw-work zw-hol");
    auto* bar = body->add<Region>("regPrintBar");
    bar->setCssClass("zw-hol-bar");
    cmdAllowances_ = bar->add<Button>("cmdAllowances", "Allowances");
    cmdAllowances_->onClick = [this] { cmdAllowancesClick(); };
    bar->add<Button>("cmdExit", "Exit")->onClick = [this] { cmdExitClick(); };

    regCalendar_ = body->add<Region>("regCalendar");
    regCalendar_->setCssClass("zw-hol-calendar");
    mp1_ = regCalendar_->add<MonthPlanner>("mp1");
    // Each month change queries again from the planner's first shown day.
    mp1_->onMonthChange = [this] { ShowMonth(mp1_->firstDay()); };
    grdColour_ = regCalendar_->add<Grid>("grdColour");
    grdColour_->addColumn("Legend");
    grdColour_->setReadOnly(true);
    // The background is the colour stored as the row's key, and textColourOn derives the text
    // colour from it.
    grdColour_->cellStyle = [this](int row, int) {
        const std::string& colour = grdColour_->rowKey(row);
        return CellStyle{colour, textColourOn(colour), false};
    };

    regAllowances_ = body->add<Region>("regAllowances");
    grdHol_ = regAllowances_->add<Grid>("grdHol");
    for (const AllowanceColumn& c : kAllowanceColumns)
        grdHol_->addColumn(c.title);
    grdHol_->setReadOnly(true);
    grdHol_->setCardsOnNarrow(true);
    regAllowances_->add<Button>("cmdCsv", "Download CSV")->onClick = [this] { cmdCsvClick(); };
    // The calendar is the view shown first; cmdAllowancesClick reads this visibility as its toggle
    // state.
    regAllowances_->setVisible(false);
}

void TfrmPrintHol::create()
{
    // Hiding the button is not the only guard: cmdAllowancesClick and cmdCsvClick check
    // allowancesOffered again before doing anything.
    cmdAllowances_->setVisible(allowancesOffered());
    fillLegend();
    const Date today = DateTime::now().date;
    // The day is forced to 1 so that ShowMonth is given the first day of the month.
    ShowMonth(Date{today.year, today.month, 1});
}

bool TfrmPrintHol::allowancesOffered() const { return !data::isViewSelfOnlyGroup(user().Group); }

void TfrmPrintHol::fillLegend()
{
    const Ini ini(zorvwebIniPath());
    grdColour_->clear();
    // Lists every distinct category in ABSENCE, not only those of visible staff. Each category
    // gets its colour from the ini, and an empty category shows as "(none)" but is still looked up
    // unchanged.
    for (const db::Row& row :
         leave::employeeConnection(*user().dmMain).query("select distinct ACATEGORY from ABSENCE")) {
        const std::string category = row[0].asString();
        const int r = grdColour_->addRow();
        grdColour_->setCell(r, kLegendColumn, category.empty() ? "(none)" : category);
        // The colour rides on the row key: kept on the server, never rendered as text.
        grdColour_->setRowKey(r, categoryColour(ini, category));
    }
}

void TfrmPrintHol::ShowMonth(const Date& firstDay)
{
    const YearLimit limit = YearLimit::read(Ini(zorvwebIniPath()), DateTime::now().date);
    // shownMonth picks the month from the request and the year limit, so the planner can end up on
    // a month other than the one asked for.
    const Date first = shownMonth(firstDay, limit.current, limit.currentDate);
    mp1_->setMonth(first.year, first.month);
    // The old events are cleared before the staff check, so an empty visible set shows an empty
    // month rather than the previous month's events.
    mp1_->clearEvents();
    session::TUserSession& u = user();
    const data::BoundSql visible = visibleStaff(*u.dmMain);
    if (visible.empty())
        return;
    db::Params params = visible.params;
    // The params must follow the placeholders in order: the visible-staff params, then the month
    // after this one, then this month's first day. The query keeps any absence that starts before
    // next month and ends on or after this month's first day, so leave running from the previous
    // month into this one is shown.
    params.emplace_back(nextMonth(first));
    params.emplace_back(first);
    const db::ResultSet rows = leave::employeeConnection(*u.dmMain).query(
        "select m.STAFFNO, m.FORENAMES, m.SURNAME, a.ACATEGORY, a.STARTDATE, a.ENDDATE from ABSENCE a join MASTER m "
        "on m.STAFFNO = a.STAFFNO where a.STAFFNO in (" +
            visible.sql + ") and a.STARTDATE < ? and a.ENDDATE >= ? order by m.SURNAME, m.FORENAMES, a.STARTDATE",
        params);
    std::vector<CalendarAbsence> absences;
    for (const db::Row& row : rows)
        absences.push_back({row["STAFFNO"].asString(), row["FORENAMES"].asString(), row["SURNAME"].asString(),
                            row["ACATEGORY"].asString(), row["STARTDATE"].asDate(), row["ENDDATE"].asDate()});
    const Ini ini(zorvwebIniPath());
    // The colour callback holds ini by reference; ini lives until the loop ends.
    for (web::PlannerEvent& e :
         monthEvents(absences, first, [&](const std::string& category) { return categoryColour(ini, category); }))
        mp1_->addEvent(std::move(e));
}

void TfrmPrintHol::cmdAllowancesClick()
{
    if (!allowancesOffered()) {
        refuse("Employee Leave Report: allowances for a view-self-only user");
        return;
    }
    // The allowances are read again each time they are shown, so they match the database at the
    // moment of the click.
    const bool showAllowances = !regAllowances_->visible();
    if (showAllowances)
        fillAllowances();
    regAllowances_->setVisible(showAllowances);
    regCalendar_->setVisible(!showAllowances);
    cmdAllowances_->setCaption(showAllowances ? "Calendar" : "Allowances");
}

void TfrmPrintHol::fillAllowances()
{
    session::TUserSession& u = user();
    // Cleared before the staff check, so an empty visible set leaves the grid empty.
    grdHol_->clear();
    const data::BoundSql visible = visibleStaff(*u.dmMain);
    if (visible.empty())
        return;
    // Uses select * so that text() can skip any allowance column the table lacks.
    const db::ResultSet rows = leave::employeeConnection(*u.dmMain).query(
        "select * from MASTER where STAFFNO in (" + visible.sql + ") order by SURNAME, FORENAMES, STAFFNO",
        visible.params);
    for (const db::Row& row : rows) {
        const int r = grdHol_->addRow();
        for (size_t c = 0; c < std::size(kAllowanceColumns); ++c)
            grdHol_->setCell(r, static_cast<int>(c), text(rows, row, kAllowanceColumns[c].column));
    }
}

void TfrmPrintHol::cmdCsvClick()
{
    // Refuses unless the allowances view is showing, so the CSV only ever comes from a grid filled
    // by fillAllowances.
    if (!allowancesOffered() || !regAllowances_->visible()) {
        refuse("Employee Leave Report: allowance download refused");
        return;
    }
    pagekit::downloadGridCsv(session(), *grdHol_, "Employee Leave Report CSV", "allowances.csv");
}

void TfrmPrintHol::cmdExitClick()
{
    session::TUserSession& u = user();
    // The main page clears the mark when it shows the absence screen again.
    if (u.HolidayPrintFromMain) {
        goHome();
        return;
    }
    openPage("TfrmHolReq");
}

} // namespace zorv::holidays
