#pragma once

#include "timepages/HoursPage.h"
#include "timepages/HoursStore.h"

#include <optional>

namespace zorv::timepages {

/// "Employee Working Hours" with one break a day (lunch start and end times,
/// or a daily rest break in minutes with [EmpWork] Breaktime off), a week
/// total and an absence column that writes the absence table: up to 280 rows
/// a grid page. The flexi page may hand it one employee and a period
/// (BreakStaffNo, BreakFrom, BreakTo).
class TfrmEmpWorkBreak : public HoursPage {
public:
    explicit TfrmEmpWorkBreak(web::WebSession& session);

    enum Column : int {
        kLunchStartColumn = 9,
        kRestBreakColumn = 10,
        kLunchEndColumn = 11,
        kBreak2OutColumn = 12,
        kBreak2BackColumn = 13,
        kLocationOutColumn = 15,
        kBreaksColumn = 16,
        kLengthColumn = 17,
        kTotalColumn = 18,
        kWeekTotalColumn = 19,
        kAbsenceColumn = 20,
        kAbsenceKeyColumn = 21,
    };
    static constexpr int kRowsPerPage = 280;

protected:
    void addTimeColumns(web::Grid& grid) override;
    void readSettings() override;
    pagekit::DateRange openingPeriod(const Date& today) override;
    bool lists(const HoursEmployee& employee) const override;
    void readExtras(const std::vector<std::string>& staffNos, const Date& from, const Date& to) override;
    void fillTimes(int row, const DayView& view) override;
    void afterFill() override;
    void saveRow(int row) override;

private:
    /// The absence the row shows, read with the row.
    const ShownAbsence* absenceOn(const std::string& staffNo, const Date& date) const;
    void saveAbsence(int row, const std::string& chosen);
    void imgFlexiClick();

    bool lunchTimes_ = true;
    std::string absenceColumn_;
    std::vector<ShownAbsence> absences_;
    /// The absence key each filled row showed, by row.
    std::vector<std::optional<long long>> shownKeys_;
    std::vector<std::string> shownAbsences_;
};

/// The week totals of the one-break page: for each row its total hours
/// (nothing for an empty cell) and its staff number; the result holds, for
/// the row closing each run (seven rows, the last row, or the last of an
/// employee), the sum of the run as "0.00", and empty text elsewhere.
std::vector<std::string> weekTotals(const std::vector<std::optional<double>>& hours,
                                    const std::vector<std::string>& staffNos);

} // namespace zorv::timepages
