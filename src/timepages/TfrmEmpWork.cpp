/*
 * Implements the two-break working hours page on top of HoursPage. It adds its own columns and
 * applies INI-driven column visibility and absence choices. It spreads a day's event slots over
 * In, two break pairs and Out, and turns an edited row into events through planTwoBreakRow before
 * HoursPage's saveEvents writes them. HoursPage calls these overrides, and the indexes in the
 * Column enum follow the order in which addTimeColumns adds the columns.
 */
#include "timepages/TfrmEmpWork.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ReferenceCache.h"
#include "data/TdmMain.h"
#include "session/TUserSession.h"
#include "web/controls/Grid.h"

namespace zorv::timepages {

namespace {

// Slots alternate in and out. Example: four slots 08:00, 12:00, 12:30 and 17:00 show In 08:00, 1st
// break 12:00/12:30 and Out 17:00. The second break shows only from six slots up.
constexpr std::size_t kFirstBreakSlot = 1;
constexpr std::size_t kSecondBreakSlot = 3;
constexpr std::size_t kPeriodsForFirstBreak = 4;
constexpr std::size_t kPeriodsForSecondBreak = 6;

// An index past the end gives an empty cell rather than throwing.
std::string slot(const DayView& view, std::size_t index)
{
    return index < view.slots.size() ? view.slots[index] : std::string();
}

/// Whether the design shows a column: the location columns and Year are hidden.
bool shownByDesign(int col)
{
    // Every column except the location columns and Year defaults to shown.
    return col != kYearColumn && col != TfrmEmpWork::kLocationColumn && col != TfrmEmpWork::kLocationOutColumn;
}

} // namespace

TfrmEmpWork::TfrmEmpWork(web::WebSession& session) : HoursPage(session, "TfrmEmpWork", kRowsPerPage) {}

void TfrmEmpWork::addTimeColumns(web::Grid& grid)
{
    grid.addColumn("In", web::GridColumnKind::Edit);
    grid.addColumn("Location");
    for (const char* title : {"1st Break Out", "1st Break Back", "2nd Break Out", "2nd Break Back", "Out"})
        grid.addColumn(title, web::GridColumnKind::Edit);
    grid.addColumn("Location Out");
    grid.addComboColumn("Absence", {""});
    grid.addColumn("Length", web::GridColumnKind::Decimal);
    grid.addColumn("Payroll Hours");
    // Hidden here, but readSettings may show them again when their INI key asks for it.
    for (const int col : std::initializer_list<int>{kLocationColumn, kLocationOutColumn})
        grid.setColumnVisible(col, false);
    // All rows share one list of combo items, which readSettings replaces.
    grid.column(kAbsenceColumn).sharedItems = true;
}

void TfrmEmpWork::readSettings()
{
    const Ini ini(zorvwebIniPath());
    // A column hidden by design shows only when its key asks for it.
    for (int col = 0; col < grid().columnCount(); ++col) {
        const std::string key = "columns" + std::to_string(col);
        // The key is "columns" plus the column index, for example columns9 for Location, and it
        // defaults to the design's visibility.
        grid().setColumnVisible(col, ini.readBool("EmpWork", key, shownByDesign(col)));
    }
    std::vector<std::string> choices = absenceChoices();
    // With no lookup entries, the combo keeps the single blank item addTimeColumns gave it.
    // Otherwise a blank goes first so that "no absence" can still be chosen.
    if (!choices.empty()) {
        choices.insert(choices.begin(), "");
        grid().column(kAbsenceColumn).items = std::move(choices);
    }
}

std::vector<std::string> TfrmEmpWork::absenceChoices()
{
    // AbsCombo names the LOOKUP type whose entries fill the combo; it is matched without case
    // against upper(ATYPE).
    const std::string source = Ini(zorvwebIniPath()).readString("EmpWork", "AbsCombo", "Absence Category");
    data::TdmMain& main = *user().dmMain;
    const auto rows = data::ReferenceCache::instance().rows(
        main.connection(data::alias::kGlobal), "select AENTRY from LOOKUP where upper(ATYPE) = ? order by AENTRY",
        {toUpper(source)}, {"LOOKUP"});
    std::vector<std::string> choices;
    for (const db::Row& row : *rows)
        if (!trim(row[0].asString()).empty())
            choices.push_back(row[0].asString());
    return choices;
}

void TfrmEmpWork::fillTimes(int r, const DayView& view)
{
    web::Grid& g = grid();
    const std::size_t n = view.slots.size();
    g.setCell(r, kInColumn, slot(view, 0));
    g.setCell(r, kBreak1OutColumn, n >= kPeriodsForFirstBreak ? slot(view, kFirstBreakSlot) : "");
    g.setCell(r, kBreak1BackColumn, n >= kPeriodsForFirstBreak ? slot(view, kFirstBreakSlot + 1) : "");
    g.setCell(r, kBreak2OutColumn, n >= kPeriodsForSecondBreak ? slot(view, kSecondBreakSlot) : "");
    g.setCell(r, kBreak2BackColumn, n >= kPeriodsForSecondBreak ? slot(view, kSecondBreakSlot + 1) : "");
    // Out is always the last slot. With one slot, In and Out both show it; with two slots, Out
    // shows the second.
    g.setCell(r, kOutColumn, n == 0 ? "" : view.slots.back());
    g.setCell(r, kLocationColumn, "");
    g.setCell(r, kLocationOutColumn, "");
    g.setCell(r, kAbsenceColumn, view.absenceName);
    g.setCell(r, kLengthColumn, hoursText(view.absenceMinutes));
    g.setCell(r, kPayrollColumn, hoursText(view.payrollMinutes()));
}

void TfrmEmpWork::saveRow(int r)
{
    normaliseCells(r,
                   {kInColumn, kBreak1OutColumn, kBreak1BackColumn, kBreak2OutColumn, kBreak2BackColumn, kOutColumn});
    const web::Grid& g = grid();
    const RowPlan plan = planTwoBreakRow(
        {g.cell(r, kInColumn), g.cell(r, kBreak1OutColumn), g.cell(r, kBreak1BackColumn), g.cell(r, kBreak2OutColumn),
         g.cell(r, kBreak2BackColumn), g.cell(r, kOutColumn), g.cell(r, kAbsenceColumn), g.cell(r, kLengthColumn)});
    // A Length the grid refused keeps its old text: the row is not saved with it.
    const bool lengthRefused = !trim(g.cell(r, kAbsenceColumn)).empty() && g.cellInvalid(r, kLengthColumn);
    // A plan refusal takes precedence over the refused-Length message.
    if (plan.refused() || lengthRefused) {
        session().showMessage(plan.refused() ? plan.refusal : kInvalidLength);
        return;
    }
    saveEvents(r, plan.events);
}

} // namespace zorv::timepages
