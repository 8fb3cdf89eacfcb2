#pragma once

#include "common/DateTime.h"
#include "pagekit/AppPage.h"
#include "pagekit/DateRange.h"
#include "timepages/DayView.h"
#include "timepages/EnteredEvents.h"
#include "timepages/HoursEmployees.h"
#include "timepages/HoursRights.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::engine {
struct EngineContext;
}
namespace zorv::pagekit {
class DateRangeBar;
class PageHeader;
} // namespace zorv::pagekit
namespace zorv::web {
class Grid;
class Region;
} // namespace zorv::web

namespace zorv::timepages {

/// The columns both hours pages share, by position in grdTime.
enum HoursColumn : int {
    kSaveColumn = 0,
    kYearColumn = 1,
    kGroupColumn = 2,
    kPidColumn = 3,
    kSurnameColumn = 4,
    kForenameColumn = 5,
    kDayColumn = 6,
    kDateColumn = 7,
    kInColumn = 8,
    kOutColumn = 14,
};

/// The caption of both pages.
inline constexpr const char* kHoursCaption = "Employee Working Hours";
/// The longest period the pages list.
inline constexpr int kMaxPeriodDays = 92;
inline constexpr const char* kPeriodTooLong = "Please choose a period of at most 92 days.";
inline constexpr const char* kRowNotSaved = "The row was not saved.";
/// The start of the warning when the saved day's recalculation reports an error.
inline constexpr const char* kRowSavedRecalculationError = "The row was saved, but recalculating the day reported";

/// What the two hours pages share: the settings (period and group ticks),
/// the grid of one row per employee and date with its paging, the rights,
/// and the save of a row's events. A row's employee and date are kept on the
/// server as the page built them; the post gives only the typed cells.
///
/// Only the rows of the grid page shown carry times: a page's rows are read
/// (one query for all their events) before it is first rendered.
class HoursPage : public pagekit::AppPage {
public:
    void create() override;
    void beforeRender() override;

protected:
    HoursPage(web::WebSession& session, std::string className, int maxRowsPerPage);

    /// A grid row: the employee (index into employees()) and the date.
    struct Row {
        std::size_t employee = 0;
        Date date;
        bool filled = false; ///< its times are shown
    };

    // --- what each page adds ---------------------------------------------------
    /// Adds the columns from kInColumn on to the grid (the first eight exist);
    /// runs first thing in create().
    virtual void addTimeColumns(web::Grid& grid) = 0;
    /// Reads the page's configuration keys and sets up its columns (opening step 1).
    virtual void readSettings() = 0;
    /// The period shown first.
    virtual pagekit::DateRange openingPeriod(const Date& today);
    /// Whether the page lists this employee (besides the group ticks).
    virtual bool lists(const HoursEmployee& employee) const;
    /// Reads what the page shows besides events for the rows about to be filled.
    virtual void readExtras(const std::vector<std::string>& staffNos, const Date& from, const Date& to);
    /// Fills a row's cells from its day's events (and what readExtras read).
    virtual void fillTimes(int row, const DayView& view) = 0;
    /// Runs after rows were filled (week totals).
    virtual void afterFill() {}
    /// Saves a row (its save button was pressed and the right re-checked).
    virtual void saveRow(int row) = 0;

    // --- for the pages -----------------------------------------------------------
    web::Grid& grid() const { return *grdTime_; }
    pagekit::PageHeader& header() const { return *header_; }
    const Row& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const HoursEmployee& employeeOf(int index) const { return employees_.at(row(index).employee); }
    const std::vector<Row>& rows() const { return rows_; }
    static Date today();
    /// Normalises the time cells of a row in place: a cell that gives no
    /// time is emptied.
    void normaliseCells(int row, std::initializer_list<int> columns);
    /// Writes events as the row's day (see saveDayEvents), recalculates the
    /// day when [EmpWork] Recalculate is on, and shows the row again; false,
    /// with the failure shown and nothing written, when the save failed.
    bool saveEvents(int row, const std::vector<EnteredEvent>& events);
    /// Reads and shows the times of one row again.
    void refillRow(int row);
    /// Recalculates a saved day; what went wrong is shown as a warning.
    void recalculateSavedDay(const std::string& staffNo, const Date& date);

private:
    void buildSettings(web::Region& parent);
    void buildGrid(web::Region& parent);
    void fillGroups();
    /// Re-reads the rights; false, with the post refused, when the page may no longer be open.
    bool mayStillOpen(const char* action);
    void imgRefreshClick();
    void imgEditClick();
    void imgBrowseClick();
    void cmdCsvClick();
    void grdTimeButtonClick(int row, int col);
    bool groupShown(const HoursEmployee& employee) const;
    void addRowsOf(std::size_t employee, const pagekit::DateRange& period);
    void fillEmployeeCells(int row);
    void fillRows(const std::vector<int>& rows);
    std::vector<int> unfilledRowsOnPage() const;

    int maxRowsPerPage_;
    pagekit::PageHeader* header_ = nullptr;
    web::Region* regSet_ = nullptr;
    web::Region* regCurrent_ = nullptr;
    pagekit::DateRangeBar* period_ = nullptr;
    web::Grid* grdGroups_ = nullptr;
    web::Grid* grdTime_ = nullptr;
    std::string groupColumn_;
    std::vector<HoursEmployee> employees_;
    std::vector<Row> rows_;
    HoursRights rights_;
};

} // namespace zorv::timepages
