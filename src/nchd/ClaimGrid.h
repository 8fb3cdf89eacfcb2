#pragma once

#include "nchd/ClaimDay.h"
#include "web/Control.h"

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zorv::nchd {

/// The claim grid: one row per day of the period, one week shown at a time,
/// a code input per hour with the list of codes rendered once for all of
/// them, and the day's totals. Below 768 px each day is a card (CSS only).
///
/// Posting: the hour inputs of the shown week are named
/// "<id>_<row>_<hour>". A posted code is taken when it is offered or is
/// the code the cell held when the month was loaded (a code outside the
/// list stays as it is); anything else keeps the cell's code and marks it.
class ClaimGrid : public web::Control {
public:
    explicit ClaimGrid(std::string id);

    /// Replaces the days (a freshly loaded month); shows week 0.
    void setDays(std::vector<ClaimDay> days);
    const std::vector<ClaimDay>& days() const { return days_; }
    std::vector<ClaimDay>& days() { return days_; }
    /// Recalculates the totals of every day.
    void recalculate();
    const std::vector<DayTotals>& totals() const { return totals_; }

    int weekCount() const { return (static_cast<int>(days_.size()) + kDaysPerWeek - 1) / kDaysPerWeek; }
    int week() const { return week_; }
    void setWeek(int week);

    /// A read-only grid shows codes as text, without inputs or buttons.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }
    /// Cells whose last posted code was refused, as (row, hour).
    const std::set<std::pair<int, int>>& invalidCells() const { return invalid_; }

    /// A row's recalculate button.
    std::function<void(int row)> onRecalc;

    std::string inputName(int row, int hour) const;
    void render(web::HtmlWriter& w) const override;
    bool acceptsInput() const override { return !readOnly_; }
    void applyPosted(const web::PostedForm& form) override;
    bool dispatch(const web::Event& e) override;

private:
    int firstRow() const { return week_ * kDaysPerWeek; }
    int endRow() const;
    std::string listId() const { return id() + "_c"; }
    void renderCodeList(web::HtmlWriter& w) const;
    void renderHead(web::HtmlWriter& w) const;
    void renderRow(web::HtmlWriter& w, int row) const;
    void renderHour(web::HtmlWriter& w, int row, int hour) const;
    void renderTotals(web::HtmlWriter& w, int row) const;
    void renderButton(web::HtmlWriter& w, int row) const;
    bool acceptable(int row, int hour, const std::string& code) const;

    std::vector<ClaimDay> days_;
    std::vector<ClaimDay> loaded_;
    std::vector<DayTotals> totals_;
    std::set<std::pair<int, int>> invalid_;
    int week_ = 0;
    bool readOnly_ = false;
};

} // namespace zorv::nchd
