#pragma once

#include "web/Page.h"

#include <array>
#include <string>

namespace zorv::web {
class Grid;
class Label;
} // namespace zorv::web

namespace zorv::nchd {

/// Row of a week grid of the print sheet that holds the week's totals.
inline constexpr int kPrintTotalsRow = 7;

/// Adds up rows 0 … 6 of columns first … last of grid (cells that are not
/// numbers skipped) and writes each sum into row 7 as the shortest decimal
/// text. Nothing when last is before first.
void SumWeekColumns(web::Grid& grid, int first, int last);

/// The printable claim sheet: five week grids (date, day, the 24 hours and
/// the day's on-site, off-site and total hours) and the month's totals. Its
/// owner fills and shows it; the back image or the close button returns to
/// the owner, which is shown unchanged. (Cells are not buttons: a sheet of
/// empty hour cells would be a page of unnamed buttons.)
class TfrmPrint : public web::Page {
public:
    explicit TfrmPrint(web::WebSession& session);

    static constexpr int kWeekGrids = 5;
    static constexpr int kFirstTotalCol = 27;
    static constexpr int kLastTotalCol = 29;

    web::Label& employeeLabel() const { return *lblEmployee_; }
    web::Grid& weekGrid(int week) const { return *grdWeek_.at(static_cast<size_t>(week)); }
    web::Grid& totalGrid() const { return *GrdTotal_; }

private:
    void close();

    web::Label* lblEmployee_ = nullptr;
    std::array<web::Grid*, kWeekGrids> grdWeek_{};
    web::Grid* GrdTotal_ = nullptr;
};

} // namespace zorv::nchd
