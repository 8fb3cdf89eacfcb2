/*
 * Builds the printable claim sheet page and the column sums used on its week grids. Each week grid
 * gets 31 columns, titled by weekColumnTitle, with the first and last columns hidden.
 * SumWeekColumns parses cells with decimalOf, counts unreadable ones as zero and writes the sums
 * into the totals row. PrintButton renders a plain browser button marked for printing. Both the
 * back image and Close call close, which hands control back to the owning page.
 */
#include "nchd/TfrmPrint.h"

#include "nchd/HourCodes.h"

#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Grid.h"
#include "web/controls/Image.h"
#include "web/controls/Label.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace zorv::nchd {

namespace {

constexpr int kWeekColumns = 31;
constexpr int kDays = 7;

// The whole text must be a number: 7.5 gives 7.5, while 7.5h or an empty cell give nothing.
std::optional<double> decimalOf(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

constexpr int kDateCol = 1;
constexpr int kDayCol = 2;
constexpr int kFirstHourCol = 3;

// Columns 3 to 26 are hours titled 00 to 23: column 10 gives 07. Columns 27 to 29 are On, Off and
// T., and columns 0 and 30 have no title.
std::string weekColumnTitle(int col)
{
    if (col == kDateCol)
        return "Date";
    if (col == kDayCol)
        return "Day";
    if (col >= kFirstHourCol && col < kFirstHourCol + kHoursPerDay)
        return fmt::format("{:02}", col - kFirstHourCol);
    constexpr const char* kTotals[] = {"On", "Off", "T."};
    const bool total = col >= TfrmPrint::kFirstTotalCol && col <= TfrmPrint::kLastTotalCol;
    return total ? kTotals[col - TfrmPrint::kFirstTotalCol] : "";
}

/// A button that prints the page in the browser.
class PrintButton : public web::Control {
public:
    using Control::Control;
    void render(web::HtmlWriter& w) const override
    {
        // type button keeps the click from submitting a form; the data-zw-print attribute marks it
        // as the print button.
        w.open("button").attr("type", "button");
        writeCommonAttributes(w, "btn btn-primary zw-button");
        w.attr("data-zw-print", "1").end().text("Print").close("button");
    }
};

} // namespace

void SumWeekColumns(web::Grid& grid, int first, int last)
{
    if (last < first)
        return;
    // Grows a short grid so the totals row exists before it is written.
    if (grid.rowCount() <= kPrintTotalsRow)
        grid.setRowCount(kPrintTotalsRow + 1);
    for (int col = first; col <= last; ++col) {
        double sum = 0;
        for (int row = 0; row < kDays; ++row)
            sum += decimalOf(grid.cell(row, col)).value_or(0);
        // {} writes the shortest form: 7.5 stays 7.5, and 8.0 is written as 8.
        grid.setCell(kPrintTotalsRow, col, fmt::format("{}", sum));
    }
}

TfrmPrint::TfrmPrint(web::WebSession& session) : Page(session, "TfrmPrint")
{
    setTitle("NCHD claim sheet");
    auto* back = add<web::Image>("imgback");
    back->setIcon("arrow-left");
    back->setAltText("Back to the claim");
    back->onClick = [this] { close(); };
    add<PrintButton>("cmdPrintSheet");
    auto* closeButton = add<web::Button>("cmdClose", "Close Window");
    closeButton->setVariant("outline-secondary");
    closeButton->onClick = [this] { close(); };
    add<web::Label>("IWLabel1", "For best result Print in Landscape.")->setCssClass("zw-print-hint");
    lblEmployee_ = add<web::Label>("lblEmployee", "Employee:");
    for (int w = 0; w < kWeekGrids; ++w) {
        auto* grid = add<web::Grid>(fmt::format("grdWeek{}", w + 1));
        grid->setCssClass("zw-print-week");
        for (int col = 0; col < kWeekColumns; ++col)
            grid->addColumn(weekColumnTitle(col));
        // The first and last columns are hidden on every week grid.
        grid->setColumnVisible(0, false);
        grid->setColumnVisible(kWeekColumns - 1, false);
        // Week grids start hidden; cmdPrintClick shows one for each week of the period.
        grid->setVisible(false);
        grdWeek_[static_cast<size_t>(w)] = grid;
    }
    GrdTotal_ = add<web::Grid>("GrdTotal");
    for (const char* title : {"", "Hours", "On Call", "Total"})
        GrdTotal_->addColumn(title);
    GrdTotal_->setRowCount(1);
}

void TfrmPrint::close()
{
    // Does nothing when the page has no owner to return to.
    if (owner())
        session().returnToOwner(*this);
}

} // namespace zorv::nchd
