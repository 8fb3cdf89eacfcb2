/*
 * Implements the one-break working hours page on top of HoursPage. Its columns are In, lunch start
 * and end, and Out, with a rest-break minutes column editable instead of lunch times when
 * Breaktime is off. It shows a per-row Week Total and an absence combo that books an ABSENCE row
 * rather than an event. readExtras loads absences for the shown staff and dates, and fillTimes
 * records which absence each row showed so saveAbsence can tell whether the choice changed.
 * afterFill totals hours in runs of up to seven rows per employee. A Flexi header tool opens the
 * flexi page when rights allow.
 */
#include "timepages/TfrmEmpWorkBreak.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/RightTexts.h"
#include "data/Rights.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "log/ErrorLog.h"
#include "pagekit/PageHeader.h"
#include "session/TUserSession.h"
#include "timepages/DayAbsence.h"
#include "web/controls/Grid.h"

#include <fmt/format.h>

namespace zorv::timepages {

namespace {

// With four or more slots, slots 1 and 2 are the lunch start and end; fewer slots leave the lunch
// cells empty.
constexpr std::size_t kLunchStartSlot = 1;
constexpr std::size_t kLunchEndSlot = 2;
constexpr std::size_t kPeriodsWithLunch = 4;
constexpr int kDaysPerRun = 7;
constexpr const char* kFlexiPage = "TfrmFlexiNew";
constexpr const char* kHalfDay = "1/2 day Absence";
constexpr const char* kFullDay = "Full day Absence";

std::string slot(const DayView& view, std::size_t index)
{
    return index < view.slots.size() ? view.slots[index] : std::string();
}

// The whole trimmed text must parse, so "7.50" gives 7.5 while "7h" or an empty cell gives
// nothing.
std::optional<double> hoursIn(const std::string& cell)
{
    const std::string text = trim(cell);
    if (text.empty())
        return std::nullopt;
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        return used == text.size() ? std::optional<double>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// A whole number of break minutes of 1 or more as text; empty otherwise.
std::string restBreakText(double minutes)
{
    // Truncates: 29.9 gives "29", and 0.5 gives an empty cell.
    const auto whole = static_cast<long long>(minutes);
    return whole >= 1 ? std::to_string(whole) : std::string();
}

} // namespace

// Missing hours count as 0. staffNos must be at least as long as hours. Example: nine rows of one
// employee put totals on rows 6 and 8 and leave the others empty. A change of staff number closes
// the run early.
std::vector<std::string> weekTotals(const std::vector<std::optional<double>>& hours,
                                    const std::vector<std::string>& staffNos)
{
    std::vector<std::string> totals(hours.size());
    int count = 0;
    double sum = 0;
    for (std::size_t r = 0; r < hours.size(); ++r) {
        ++count;
        sum += hours[r].value_or(0);
        const bool last = r + 1 == hours.size();
        // Short-circuiting on last keeps staffNos[r + 1] from being read past the end. Staff
        // numbers are compared exactly, with no trimming or case folding.
        const bool closes = count % kDaysPerRun == 0 || last || staffNos[r + 1] != staffNos[r];
        if (!closes)
            continue;
        totals[r] = fmt::format("{:.2f}", sum);
        count = 0;
        sum = 0;
    }
    return totals;
}

TfrmEmpWorkBreak::TfrmEmpWorkBreak(web::WebSession& session) : HoursPage(session, "TfrmEmpWorkBreak", kRowsPerPage)
{
    // The click handler checks the tool's visibility again, so a hidden tool cannot open the page.
    header().onClick(pagekit::HeaderTool::FlexiTime, [this] { imgFlexiClick(); });
}

void TfrmEmpWorkBreak::addTimeColumns(web::Grid& grid)
{
    grid.addColumn("In", web::GridColumnKind::Edit);
    grid.addColumn("Lunch Start", web::GridColumnKind::Edit);
    grid.addColumn("Daily Rest Break");
    grid.addColumn("Lunch End", web::GridColumnKind::Edit);
    grid.addColumn("2nd Break Out");
    grid.addColumn("2nd Break Back");
    grid.addColumn("Out", web::GridColumnKind::Edit);
    grid.addColumn("Location Out");
    grid.addColumn("Breaks?");
    grid.addColumn("Length");
    grid.addColumn("Total Hours");
    grid.addColumn("Week Total");
    grid.addComboColumn("Absence", {"", kHalfDay, kFullDay});
    grid.addColumn("Absence Key");
    grid.column(kAbsenceColumn).sharedItems = true;
    // Hidden at build time. The Absence Key column stays hidden because the shown key lives in
    // shownKeys_.
    for (const int col : std::initializer_list<int>{kGroupColumn, kBreak2OutColumn, kBreak2BackColumn,
                                                    kLocationOutColumn, kLengthColumn, kAbsenceKeyColumn})
        grid.setColumnVisible(col, false);
}

void TfrmEmpWorkBreak::readSettings()
{
    const Ini ini(zorvwebIniPath());
    web::Grid& g = grid();
    // Breakout and BreakOut are one key: it titles both columns.
    g.column(kRestBreakColumn).title = ini.readString("EmpWork", "Breakout", g.column(kRestBreakColumn).title);
    // Breakin titles the Lunch End column.
    g.column(kLunchEndColumn).title = ini.readString("EmpWork", "Breakin", g.column(kLunchEndColumn).title);
    g.column(kLunchStartColumn).title = ini.readString("EmpWork", "BreakOut", g.column(kLunchStartColumn).title);
    // Defaults to true, which makes the lunch times editable and the rest-break cell plain text;
    // false swaps the two.
    lunchTimes_ = ini.readBool("EmpWork", "Breaktime", true);
    const web::GridColumnKind lunch = lunchTimes_ ? web::GridColumnKind::Edit : web::GridColumnKind::Text;
    g.column(kLunchStartColumn).kind = lunch;
    g.column(kLunchEndColumn).kind = lunch;
    g.column(kRestBreakColumn).kind = lunchTimes_ ? web::GridColumnKind::Text : web::GridColumnKind::Edit;

    data::TdmMain& main = *user().dmMain;
    // The configured column is used only when the catalogue shows it in ABSENCE; otherwise
    // ACATEGORY is used.
    const std::string field = trim(Ini(zorvwebIniPath()).readString("Absences", "Field", "ACATEGORY"));
    absenceColumn_ = db::columnExists(main.connection(main.employeeAlias()), "ABSENCE", field) ? field : "ACATEGORY";
    const std::string flexi = data::ScreenRights(main.connection(data::alias::kWeb), user().UserName, "Flexi");
    // Shown only when the user's Flexi right is neither empty nor no-access and the flexi page is
    // available.
    header().setToolVisible(pagekit::HeaderTool::FlexiTime,
                            !flexi.empty() && flexi != data::kNoAccess && hasPage(kFlexiPage));
}

pagekit::DateRange TfrmEmpWorkBreak::openingPeriod(const Date& today)
{
    const session::TUserSession& u = user();
    // A break period in the session is used only when both of its ends are set.
    if (u.BreakFrom.date != kZeroDate && u.BreakTo.date != kZeroDate)
        return {u.BreakFrom.date, u.BreakTo.date};
    return HoursPage::openingPeriod(today);
}

bool TfrmEmpWorkBreak::lists(const HoursEmployee& employee) const
{
    const std::string& only = user().BreakStaffNo;
    // A BreakStaffNo in the session narrows the list to that one employee, compared trimmed and
    // without case.
    return only.empty() || iequals(trim(only), trim(employee.staffNo));
}

void TfrmEmpWorkBreak::readExtras(const std::vector<std::string>& staffNos, const Date& from, const Date& to)
{
    data::TdmMain& main = *user().dmMain;
    // Replaces the absences read before, so absenceOn only sees the staff and dates of the current
    // read.
    absences_ = readAbsences(main.connection(main.employeeAlias()), staffNos, from, to, absenceColumn_);
}

const ShownAbsence* TfrmEmpWorkBreak::absenceOn(const std::string& staffNo, const Date& date) const
{
    // Linear scan: the first absence read that covers the date wins.
    for (const ShownAbsence& a : absences_)
        if (iequals(trim(a.staffNo), trim(staffNo)) && a.start <= date && a.end >= date)
            return &a;
    return nullptr;
}

void TfrmEmpWorkBreak::fillTimes(int r, const DayView& view)
{
    web::Grid& g = grid();
    const std::size_t n = view.slots.size();
    g.setCell(r, kInColumn, slot(view, 0));
    g.setCell(r, kLunchStartColumn, n >= kPeriodsWithLunch ? slot(view, kLunchStartSlot) : "");
    g.setCell(r, kLunchEndColumn, n >= kPeriodsWithLunch ? slot(view, kLunchEndSlot) : "");
    g.setCell(r, kOutColumn, n == 0 ? "" : view.slots.back());
    g.setCell(r, kLocationOutColumn, "");
    const std::string rest = restBreakText(view.breakMinutes);
    g.setCell(r, kRestBreakColumn, rest);
    // "Breaks?" follows the rest-break cell: Yes only when at least one whole minute was shown.
    g.setCell(r, kBreaksColumn, rest.empty() ? "No" : "Yes");
    g.setCell(r, kTotalColumn, hoursText(view.workedMinutes));
    const ShownAbsence* absence = absenceOn(employeeOf(r).staffNo, row(r).date);
    // Resized on every fill to the grid's row count, so each row's index always has a slot.
    shownKeys_.resize(static_cast<std::size_t>(g.rowCount()));
    shownAbsences_.resize(static_cast<std::size_t>(g.rowCount()));
    shownKeys_[static_cast<std::size_t>(r)] = absence ? std::optional<long long>(absence->key) : std::nullopt;
    shownAbsences_[static_cast<std::size_t>(r)] = absence ? absence->text : std::string();
    g.setCell(r, kAbsenceColumn, absence ? absence->text : std::string());
    // The key is kept in shownKeys_ rather than in the cell.
    g.setCell(r, kAbsenceKeyColumn, "");
}

void TfrmEmpWorkBreak::afterFill()
{
    web::Grid& g = grid();
    std::vector<std::optional<double>> hours;
    std::vector<std::string> staffNos;
    for (int r = 0; r < g.rowCount(); ++r) {
        hours.push_back(hoursIn(g.cell(r, kTotalColumn)));
        // Rows are grouped for the week totals by the Pid cell as the grid shows it.
        staffNos.push_back(g.cell(r, kPidColumn));
    }
    const std::vector<std::string> totals = weekTotals(hours, staffNos);
    for (int r = 0; r < g.rowCount(); ++r)
        g.setCell(r, kWeekTotalColumn, totals[static_cast<std::size_t>(r)]);
}

void TfrmEmpWorkBreak::saveRow(int r)
{
    normaliseCells(r, {kInColumn, kLunchStartColumn, kLunchEndColumn, kOutColumn});
    const web::Grid& g = grid();
    const OneBreakPlan plan =
        planOneBreakRow({g.cell(r, kInColumn), g.cell(r, kLunchStartColumn), g.cell(r, kLunchEndColumn),
                         g.cell(r, kOutColumn), g.cell(r, kRestBreakColumn), lunchTimes_});
    // A refused plan still lets the absence be saved unless stopAll is set.
    if (plan.refused())
        session().showMessage(plan.refusal);
    if (plan.stopAll)
        return;
    // Saving the times shows the row again: take the chosen absence first.
    const std::string chosen = g.cell(r, kAbsenceColumn);
    if (!plan.refused())
        saveEvents(r, plan.events);
    saveAbsence(r, chosen);
}

void TfrmEmpWorkBreak::saveAbsence(int r, const std::string& chosen)
{
    const auto index = static_cast<std::size_t>(r);
    // A row beyond the recorded fill counts as showing no absence.
    const std::optional<long long> key = index < shownKeys_.size() ? shownKeys_[index] : std::nullopt;
    const std::string shown = index < shownAbsences_.size() ? shownAbsences_[index] : std::string();
    // An absence left as shown is not touched: a save of the day's times must
    // not shorten a longer absence to this one day.
    if (chosen == shown)
        return;
    const std::string& staffNo = employeeOf(r).staffNo;
    try {
        // Passes the shown absence's key (none when the row showed none) together with the new
        // choice.
        replaceDayAbsence(*user().dmMain, staffNo, row(r).date, key, chosen);
    } catch (const std::exception& e) {
        session().showMessage(std::string("The absence was not saved. (") +
                              logErrorForUser("EmpWorkBreak-Absence", staffNo + ": " + e.what()) + ")");
        return;
    }
    // Redrawn only after a successful save, so the row shows the stored absence and a new shown
    // state.
    refillRow(r);
}

void TfrmEmpWorkBreak::imgFlexiClick()
{
    // Visibility was settled in readSettings from rights and pages; a click while the tool is
    // hidden is refused.
    if (!header().toolVisible(pagekit::HeaderTool::FlexiTime)) {
        refuse("Employee Working Hours: refused flexi");
        return;
    }
    openPage(kFlexiPage);
}

} // namespace zorv::timepages
