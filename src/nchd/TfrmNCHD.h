#pragma once

#include "nchd/ClaimStore.h"
#include "pagekit/AppPage.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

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

namespace zorv::nchd {

class ClaimGrid;

/// How the claim page was opened (the session's NchdMode).
enum class ClaimMode : int {
    Own = 0,        ///< the doctor's own claim, any month
    Approve = 1,    ///< from the approvals list: correct and approve
    Review = 2,     ///< from the recent approvals: read-only
    TimeKeeper = 3, ///< from the time keeper list, stepping through its staff
};

/// The doctors' hours claim page: a month of hour codes per day with their
/// totals, the week explanations, rotas and confirmations; saving,
/// submitting, approving and printing.
class TfrmNCHD : public pagekit::AppPage {
public:
    explicit TfrmNCHD(web::WebSession& session);
    ~TfrmNCHD() override;

    void create() override;

    ClaimGrid& grid() const { return *grdMain_; }

    /// The most characters of a rota name (the width of its stored column).
    static constexpr int kRotaNameMaxChars = 100;

private:
    // Building (TfrmNCHD.cpp).
    void buildTop();
    void buildWeekBar();
    void buildBulkChange();
    void buildSide();
    void buildRotas();
    void buildButtons();
    void buildQuestions();

    // Loading and showing.
    void setupOnce();
    void loadMonth();
    void showSide();
    void applyMode();
    void showWeek(int week);
    void refreshTotals();
    void refreshLabels();
    void refreshStatus();
    bool readOnlyClaim() const;
    ClaimMode mode() const { return mode_; }

    // Rights, checked in every handler.
    bool mayOpen();
    bool maySave();
    bool mayApprove();
    bool mayRun(bool allowedHere, const std::string& action);
    /// The audit line of a control of this claim, naming the doctor.
    void audit(const std::string& control);

    // Handlers (TfrmNCHDSave.cpp).
    void cmdSelectClick();
    void cmdSaveClick();
    void cmdSubmitClick();
    void cmdApproveClick();
    void cmdCancelClick();
    void cmdStepClick(int step);
    void cmdYesClick();
    void cmdNoClick();
    bool saveClaimNow(bool submit, bool approve);
    bool readSideInput(ClaimSide& side);
    void afterCommit(const SaveOutcome& outcome, bool approve);
    void bookLeave(const SaveOutcome& outcome);
    void leavePage();

    // Bulk change, rotas, print (TfrmNCHDSide.cpp).
    void cmdChangeClick();
    void cmdAddRotaClick();
    void cmdAddOtherClick();
    void cmdAddListClick();
    void cmdRemoveRotaClick();
    void cmdPrintClick();
    void fillRotaLists();
    void fillPeriodDates();
    void refreshRotaGrid();
    std::optional<std::string> checkedRotaName(const std::string& text);

    ClaimDatabases databases();

    ClaimMode mode_ = ClaimMode::Own;
    std::string staffNo_;
    int month_ = 1;
    int year_ = 1970;
    ClaimMonth claim_;
    bool busy_ = false;
    int questionStage_ = 0;

    ClaimGrid* grdMain_ = nullptr;
    web::Grid* grdTotal_ = nullptr;
    web::Grid* grdRota_ = nullptr;
    web::Label* lblEmployee_ = nullptr;
    web::Label* lblConsultant_ = nullptr;
    web::Label* lblDatabase_ = nullptr;
    web::Label* lblStatus_ = nullptr;
    web::Label* lblDate_ = nullptr;
    web::Label* lblWeek_ = nullptr;
    web::ComboBox* cboMonth_ = nullptr;
    web::ComboBox* cboYear_ = nullptr;
    web::Button* cmdSelect_ = nullptr;
    std::array<web::Button*, 5> cmdWeek_{};
    std::array<web::Memo*, 5> memWeek_{};
    std::array<web::Label*, 5> lblMemWeek_{};
    web::Memo* memApprove_ = nullptr;
    std::array<web::CheckBox*, 6> chkQues_{};
    std::array<web::DatePicker*, 4> dtpSick_{};
    web::DatePicker* cboFrom_ = nullptr;
    web::DatePicker* cboTo_ = nullptr;
    web::ComboBox* CboNewType_ = nullptr;
    web::ComboBox* cboFromtime_ = nullptr;
    web::ComboBox* cboTotime_ = nullptr;
    web::CheckBox* chkStandard_ = nullptr;
    web::CheckBox* chkConvert_ = nullptr;
    web::Button* cmdChange_ = nullptr;
    web::ComboBox* cboRota_ = nullptr;
    web::ComboBox* cboRotaRemove_ = nullptr;
    web::Label* lblRotaRemove_ = nullptr;
    web::Edit* edtAdd_ = nullptr;
    web::Button* cmdAddRota_ = nullptr;
    web::Button* cmdAddOther_ = nullptr;
    web::Button* cmdAddList_ = nullptr;
    web::Button* cmdRemove_ = nullptr;
    web::Button* cmdSave_ = nullptr;
    web::Button* cmdSubmit_ = nullptr;
    web::Button* cmdApprove_ = nullptr;
    web::Button* cmdCancel_ = nullptr;
    web::Button* cmdPrev_ = nullptr;
    web::Button* cmdNext_ = nullptr;
    web::Button* cmdPrint_ = nullptr;
    web::Region* regMain_ = nullptr;
    web::Region* regQuestion_ = nullptr;
    web::Label* lblQuestion_ = nullptr;
    web::Label* lblLate_ = nullptr;
    web::Region* regSide_ = nullptr;
};

} // namespace zorv::nchd
