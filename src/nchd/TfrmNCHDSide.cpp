/*
 * Handles the claim page's side panels: the bulk change of hour codes over a range of days, the
 * claim's list of rotas, and the printable sheet. Rota names are trimmed and checked for length in
 * characters before being added to the claim or to the shared lookup list. The claim's rotas live
 * in claim_.side.rotas; refreshRotaGrid rebuilds the rota grid and the remove list from it after
 * each change. Printing fills a TfrmPrint child page week by week from the grid's days and totals.
 */
#include "nchd/TfrmNCHD.h"

#include "common/Text.h"
#include "data/TdmMain.h"
#include "nchd/ClaimGrid.h"
#include "nchd/TfrmPrint.h"
#include "session/TUserSession.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Edit.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"

#include <fmt/format.h>

namespace zorv::nchd {

namespace {

constexpr const char* kOtherPrefix = "Other:";
// These column numbers match the week grids of TfrmPrint: hours start at 3 and the three totals at
// kFirstTotalCol, 27.
constexpr int kFirstHourCol = 3;
constexpr int kOnSiteCol = 27;

// Counts characters, not bytes, so a two-byte letter counts once toward the rota name limit.
size_t utf8Length(std::string_view text)
{
    // Every byte but the continuation bytes (10xxxxxx) starts a character.
    constexpr unsigned kTopBits = 0xC0;
    constexpr unsigned kContinuation = 0x80;
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & kTopBits) != kContinuation; }));
}

// Returns the message to show, or nothing when the name is acceptable.
std::optional<std::string> rotaProblem(const std::string& name)
{
    if (name.empty())
        return "Please enter a rota name.";
    if (utf8Length(name) > static_cast<size_t>(TfrmNCHD::kRotaNameMaxChars))
        return fmt::format("A rota name may have at most {} characters.", TfrmNCHD::kRotaNameMaxChars);
    return std::nullopt;
}

// Writes up to seven days starting at days[first]. It stops early at the end of the claim, so a
// short last week leaves its lower rows empty. totals must run parallel to days.
void fillWeekGrid(web::Grid& grid, const std::vector<ClaimDay>& days, const std::vector<DayTotals>& totals,
                  size_t first)
{
    constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Eight rows: seven days plus the totals row that SumWeekColumns fills.
    grid.setRowCount(kPrintTotalsRow + 1);
    grid.clearCells();
    for (size_t i = 0; i < static_cast<size_t>(kDaysPerWeek) && first + i < days.size(); ++i) {
        const ClaimDay& day = days[first + i];
        const int row = static_cast<int>(i);
        grid.setCell(row, 1, day.date ? day.date->format() : "");
        // weekday() indexes kDayNames, which puts Monday at 0.
        grid.setCell(row, 2, day.date ? kDayNames[day.date->weekday()] : "");
        for (int h = 0; h < kHoursPerDay; ++h)
            grid.setCell(row, kFirstHourCol + h, day.codes[static_cast<size_t>(h)]);
        const DayTotals& t = totals[first + i];
        grid.setCell(row, kOnSiteCol, formatHours(t.onSite));
        grid.setCell(row, kOnSiteCol + 1, formatHours(t.offSite));
        grid.setCell(row, kOnSiteCol + 2, formatHours(t.total));
    }
}

} // namespace

// Resets the bulk-change inputs, with times of 09:00 to 17:00.
void TfrmNCHD::fillPeriodDates()
{
    // From and To are days of the period; the change checks them.
    cboFrom_->clear();
    cboTo_->clear();
    CboNewType_->setItemIndex(-1);
    cboFromtime_->selectText("09:00");
    cboTotime_->selectText("17:00");
}

void TfrmNCHD::cmdChangeClick()
{
    audit("cmdChange");
    if (busy_ || !mayRun(maySave(), "change"))
        return;
    const auto from = cboFrom_->date();
    const auto to = cboTo_->date();
    // Both dates must lie in the claim period and every selection must be made; otherwise nothing
    // changes.
    if (!from || !to || !claim_.period.contains(*from) || !claim_.period.contains(*to) ||
        !CboNewType_->hasSelection() || !cboFromtime_->hasSelection() || !cboTotime_->hasSelection())
        return;
    BulkChange change{.from = *from,
                      .to = *to,
                      .fromHour = cboFromtime_->itemIndex(),
                      .toHour = cboTotime_->itemIndex() + 1,
                      .code = CboNewType_->value(),
                      .standardWeekOnly = chkStandard_->checked()};
    applyBulkChange(grdMain_->days(), change);
    // Recalculating before refreshTotals keeps the shown totals in step with the changed codes.
    grdMain_->recalculate();
    refreshTotals();
}

void TfrmNCHD::fillRotaLists()
{
    cboRota_->clearItems();
    // The type is compared in upper case, so entries stored as NHCDRota by cmdAddListClick are
    // found.
    auto rows = user()
                    .dmMain->connection(claimGlobalAlias())
                    .query("select AENTRY from lookup where upper(atype) = 'NHCDROTA' order by AENTRY");
    for (const auto& row : rows)
        cboRota_->addItem(row[0].asString());
}

void TfrmNCHD::refreshRotaGrid()
{
    const auto& rotas = claim_.side.rotas;
    grdRota_->setRowCount(static_cast<int>(rotas.size()));
    cboRotaRemove_->clearItems();
    // The grid shows every entry, duplicates included. The remove list holds each name once.
    for (size_t i = 0; i < rotas.size(); ++i) {
        grdRota_->setCell(static_cast<int>(i), 0, rotas[i]);
        if (cboRotaRemove_->indexOf(rotas[i]) < 0)
            cboRotaRemove_->addItem(rotas[i]);
    }
    // Without rotas, the grid and the removal controls are hidden.
    const bool any = !rotas.empty();
    grdRota_->setVisible(any);
    cboRotaRemove_->setVisible(any);
    lblRotaRemove_->setVisible(any);
    cmdRemove_->setVisible(any);
}

std::optional<std::string> TfrmNCHD::checkedRotaName(const std::string& text)
{
    // The name is trimmed before the checks, and the trimmed name is what is returned.
    const std::string name = trim(text);
    if (auto problem = rotaProblem(name)) {
        session().showMessage(*problem);
        return std::nullopt;
    }
    return name;
}

void TfrmNCHD::cmdAddRotaClick()
{
    audit("cmdAddRota");
    if (busy_ || !mayRun(maySave(), "add rota") || !cboRota_->hasSelection())
        return;
    // The same rota can be added more than once.
    claim_.side.rotas.push_back(cboRota_->text());
    refreshRotaGrid();
}

void TfrmNCHD::cmdAddOtherClick()
{
    audit("cmdAddOther");
    if (busy_ || !mayRun(maySave(), "add rota"))
        return;
    // The prefix makes the checked name non-empty, so a blank entry is caught by the second test
    // with its own message. The prefix also counts toward the length limit.
    const auto name = checkedRotaName(kOtherPrefix + trim(edtAdd_->text()));
    if (!name || trim(edtAdd_->text()).empty()) {
        if (name)
            session().showMessage("Please enter a rota name.");
        return;
    }
    claim_.side.rotas.push_back(*name);
    edtAdd_->setText("");
    refreshRotaGrid();
}

void TfrmNCHD::cmdAddListClick()
{
    audit("cmdAddList");
    if (busy_ || !mayRun(maySave(), "add rota to list"))
        return;
    const auto name = checkedRotaName(edtAdd_->text());
    if (!name)
        return;
    // Inserts into the shared lookup list only names the combo does not already hold; the claim's
    // own rotas are left unchanged.
    if (cboRota_->indexOf(*name) < 0) {
        user()
            .dmMain->connection(claimGlobalAlias())
            .execute("insert into LOOKUP (ATYPE, AENTRY) values ('NHCDRota', ?)", {*name});
        cboRota_->addItem(*name);
    }
    edtAdd_->setText("");
}

void TfrmNCHD::cmdRemoveRotaClick()
{
    audit("cmdRemove");
    if (busy_ || !mayRun(maySave(), "remove rota") || !cboRotaRemove_->hasSelection())
        return;
    const std::string name = cboRotaRemove_->text();
    auto& rotas = claim_.side.rotas;
    // Removes every occurrence of the name, not just one.
    rotas.erase(std::remove(rotas.begin(), rotas.end(), name), rotas.end());
    refreshRotaGrid();
}

void TfrmNCHD::cmdPrintClick()
{
    audit("cmdPrint");
    if (busy_ || !mayRun(mayOpen(), "print"))
        return;
    // Recalculation first, so the sheet uses current totals.
    grdMain_->recalculate();
    auto& print = session().openChild<TfrmPrint>();
    const auto& days = grdMain_->days();
    const auto& totals = grdMain_->totals();
    for (int w = 0; w < TfrmPrint::kWeekGrids; ++w) {
        web::Grid& grid = print.weekGrid(w);
        // Only the period's weeks are shown. Week w starts at day w × 7, so the second grid (w =
        // 1) starts at day 7.
        const bool shown = w < claim_.period.weeks;
        grid.setVisible(shown);
        if (!shown)
            continue;
        fillWeekGrid(grid, days, totals, static_cast<size_t>(w) * kDaysPerWeek);
        SumWeekColumns(grid, TfrmPrint::kFirstTotalCol, TfrmPrint::kLastTotalCol);
    }
    const SiteSums month = sumTotals(totals, 0, totals.size());
    web::Grid& total = print.totalGrid();
    // The month is zero-padded, so month 3 gives 03.
    total.column(0).title = fmt::format("{:02}/{}", month_, year_);
    total.setCell(0, 0, "Month Total");
    total.setCell(0, 1, formatHours(month.onSite));
    total.setCell(0, 2, formatHours(month.offSite));
    total.setCell(0, 3, formatHours(month.total));
    print.employeeLabel().setCaption(lblEmployee_->caption());
}

} // namespace zorv::nchd
