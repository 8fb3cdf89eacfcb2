#pragma once

#include "common/DateTime.h"
#include "pagekit/AppPage.h"
#include "timepages/StatusBoardStore.h"
#include "web/controls/GridColumn.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv::data {
class TdmMain;
}
namespace zorv::pagekit {
class PageHeader;
}
namespace zorv::web {
class Button;
class CheckBox;
class ComboBox;
class DatePicker;
class Edit;
class Grid;
class Label;
class Memo;
class Region;
} // namespace zorv::web

namespace zorv::timepages {

/// The status board: today's attendance of the clocking employees of the
/// user's list, with the late entry and the booking of a holiday, an
/// absence or off-site work for the selected employee. The rows, the
/// selected row and the employee of an open region are the server's copy;
/// a post gives only the typed values.
class TfrmStatus : public pagekit::AppPage {
public:
    explicit TfrmStatus(web::WebSession& session);
    void create() override;
    /// Replaces the server's date as the board's today (from the next refresh).
    void setToday(std::function<Date()> today) { todayOf_ = std::move(today); }

    /// Grid columns by position.
    enum Column : int {
        kSelectColumn = 0,
        kIndicatorColumn = 1,
        kStaffColumn = 2,
        kForenamesColumn = 3,
        kSurnameColumn = 4,
        kDateColumn = 5,
        kInColumn = 6,
        kOutColumn = 7,
        kLocationColumn = 8,
        kLateColumn = 9,
        kStartColumn = 10,
        kRecordColumn = 11,
    };

    /// The absence kinds, as the image that opened the region sets them.
    enum class Kind : int { Holiday = 1, Absence = 2, OffSite = 3 };

private:
    struct Rights {
        bool mayOpen = false;
        bool mayAct = false;
    };

    void buildBoard(web::Region& parent);
    void buildLate(web::Region& parent);
    void buildAbsence(web::Region& parent);
    void addTimeBoxes(web::Region& parent, const char* caption, web::DatePicker*& date, web::Edit*& hour,
                      web::Edit*& minute, const char* hourId, const char* minuteId);
    Rights readRights();
    void cmdApplyFilterClick();
    void fillGrid();
    void showCounts();
    void grdStatusButtonClick(int row, int col);
    void selectRow(int row);
    void showExceptions();
    void showActionImages();
    web::CellStyle cellStyleOf(int row, int col) const;
    const BoardRow* activeRow() const;
    bool mayActFor(const std::string& staffNo, const char* action);
    void cmdLateClick();
    void cmdSavelateClick();
    void saveLate(data::TdmMain& main, const BoardRow& row);
    void cancelClick();
    void cmdAbsClick(Kind kind);
    void fillAbsenceTimes(const BoardRow& row);
    void cmdDaysLostClick();
    void cmdReqSubmitClick();
    std::optional<DateTime> typedMoment(web::DatePicker& date, web::Edit& hour, web::Edit& minute);
    /// The typed start and end of the absence.
    using Period = std::pair<DateTime, DateTime>;
    /// The typed period; nothing, and the message shown, when a time does not parse.
    std::optional<Period> typedPeriod();
    bool bookAbsence(const BoardRow& row, const DateTime& start, const DateTime& end, double days);
    std::vector<std::string> lookupEntries(const std::string& listName);

    pagekit::PageHeader* header_ = nullptr;
    Rights rights_;
    std::function<Date()> todayOf_ = [] { return DateTime::now().date; };
    Date today_;
    int lateLength_ = 30;
    std::vector<BoardRow> board_;
    std::vector<std::size_t> shown_; ///< board_ index of each grid row
    std::optional<BoardRow> late_;   ///< the employee of the open late entry
    std::optional<BoardRow> absent_; ///< the employee of the open absence region
    Kind kind_ = Kind::Holiday;

    web::Region* regStatus_ = nullptr;
    web::Label* lblCounts_ = nullptr;
    web::ComboBox* cboFilter_ = nullptr;
    web::Grid* grdStatus_ = nullptr;
    web::Button* cmdLate_ = nullptr;
    web::Button* cmdAbs_ = nullptr;
    web::Button* cmdHoliday_ = nullptr;
    web::Button* cmdOffSite_ = nullptr;
    web::Label* lblExceptions_ = nullptr;
    web::Region* regLate_ = nullptr;
    web::Label* lblStaffno_ = nullptr;
    web::Label* lblLatDate_ = nullptr;
    web::Label* lblLateMin_ = nullptr;
    web::Memo* memLateCom_ = nullptr;
    web::Region* regAbs_ = nullptr;
    web::Label* lblReqName_ = nullptr;
    web::Label* lblEmpNo_ = nullptr;
    web::DatePicker* edtStart_ = nullptr;
    web::Edit* edtSH_ = nullptr;
    web::Edit* edtSM_ = nullptr;
    web::DatePicker* edtEnd_ = nullptr;
    web::Edit* edtEH_ = nullptr;
    web::Edit* edtEM_ = nullptr;
    web::ComboBox* cboHolCat_ = nullptr;
    web::ComboBox* cboType_ = nullptr;
    web::ComboBox* cboHolReason_ = nullptr;
    web::CheckBox* cbxHolAnn_ = nullptr;
    web::Edit* edtDaysLost_ = nullptr;
    web::Label* lblDType_ = nullptr;
    web::Memo* memComments_ = nullptr;
};

/// The categories of an absence kind.
std::vector<std::string> statusCategories(TfrmStatus::Kind kind);

} // namespace zorv::timepages
