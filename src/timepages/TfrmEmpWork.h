#pragma once

#include "timepages/HoursPage.h"

namespace zorv::timepages {

/// "Employee Working Hours" with up to two breaks a day and an absence
/// column that books an absence event: one row per employee of the user's
/// list and date, 28 rows a grid page.
class TfrmEmpWork : public HoursPage {
public:
    explicit TfrmEmpWork(web::WebSession& session);

    /// Columns of this page beyond the shared ones.
    enum Column : int {
        kLocationColumn = 9,
        kBreak1OutColumn = 10,
        kBreak1BackColumn = 11,
        kBreak2OutColumn = 12,
        kBreak2BackColumn = 13,
        kLocationOutColumn = 15,
        kAbsenceColumn = 16,
        kLengthColumn = 17,
        kPayrollColumn = 18,
    };
    static constexpr int kRowsPerPage = 28;

protected:
    void addTimeColumns(web::Grid& grid) override;
    void readSettings() override;
    void fillTimes(int row, const DayView& view) override;
    void saveRow(int row) override;

private:
    std::vector<std::string> absenceChoices();
};

} // namespace zorv::timepages
