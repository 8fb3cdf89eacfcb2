#pragma once

#include "common/DateTime.h"
#include "pagekit/AppPage.h"

namespace zorv::web {
class Button;
class Grid;
class MonthPlanner;
class Region;
} // namespace zorv::web

namespace zorv::holidays {

/// The leave calendar: the absences of everyone the user may see on a month
/// calendar coloured by category, with a legend; or, unless the user may see
/// only the own record, their leave allowances (also as a CSV download).
class TfrmPrintHol : public pagekit::AppPage {
public:
    explicit TfrmPrintHol(web::WebSession& session);

    void create() override;

    /// Shows the month of firstDay (or the one [year] allows).
    void ShowMonth(const Date& firstDay);

private:
    void fillLegend();
    void cmdAllowancesClick();
    void fillAllowances();
    void cmdCsvClick();
    void cmdExitClick();
    bool allowancesOffered() const;

    web::MonthPlanner* mp1_ = nullptr;
    web::Grid* grdColour_ = nullptr;
    web::Grid* grdHol_ = nullptr;
    web::Region* regCalendar_ = nullptr;
    web::Region* regAllowances_ = nullptr;
    web::Button* cmdAllowances_ = nullptr;
};

} // namespace zorv::holidays
