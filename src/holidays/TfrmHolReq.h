/*
 * Declares the holiday request page, which serves both an employee's own requests and a
 * supervisor's decisions over the staff they can see. The build methods create the controls once,
 * and the pointer members reach them afterwards. create() picks the opening region, and ShowRegion
 * switches between the six regions. The rows each list showed are kept on the server in ownRows_
 * and listRows_, and button clicks are resolved against them by row key rather than by what the
 * page sends.
 */
#pragma once

#include "holidays/DecisionList.h"
#include "holidays/HolidayDecision.h"
#include "holidays/HolidaySettings.h"
#include "holidays/HolidayStore.h"
#include "pagekit/AppPage.h"

#include <optional>
#include <string>
#include <vector>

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

namespace zorv::holidays {

struct ApprovalLookups;
struct ApprovalProposal;

/// The holiday request page: an employee's new requests, own list, comments
/// and cancellations; a supervisor's decision lists and decision panel.
/// Every handler re-checks on the server what showed its control, and takes
/// keys and staff numbers from the rows the server listed.
class TfrmHolReq : public pagekit::AppPage {
public:
    explicit TfrmHolReq(web::WebSession& session);
    ~TfrmHolReq() override;

    void create() override;

    /// Shows exactly the region named name (regAdd, regApprove, regCurrent,
    /// regDeny or regComment, case ignored).
    void ShowRegion(const std::string& name);
    /// Fills and shows the user's own requests.
    void ShowOwnRequests();
    /// Fills and shows a decision view.
    void ShowDecisionView(DecisionView view);

    // Own-list columns.
    static constexpr int kOwnCancel = 0;
    static constexpr int kOwnComment = 1;
    static constexpr int kOwnDuration = 5; ///< hidden in simple mode
    static constexpr int kOwnStatus = 7;
    // Decision-list columns.
    static constexpr int kColApprove = 0;
    // Button columns 0 to 3 of the decision grid, in the order buildDecisionGrid adds them;
    // mayDecide accepts a click only on one of these that the listed view shows.
    static constexpr int kColDeny = 1;
    static constexpr int kColReview = 2;
    static constexpr int kColCancel = 3;
    // Equals the Status position in the decision columns (4 plus 6), which the grid's cell style
    // uses to pick the status badge.
    static constexpr int kColStatus = 10;
    /// The most rows one Approve All approves.
    static constexpr int kApproveAllRows = 9;

private:
    // Construction.
    void buildAdd(web::Region& parent);
    void buildHalfDay(web::Region& parent);
    void buildBalance(web::Region& parent);
    void buildCurrent(web::Region& parent);
    void buildOwnGrid(web::Region& parent);
    void buildComment(web::Region& parent);
    void buildApprove(web::Region& parent);
    void buildDecisionGrid(web::Region& parent);
    void buildDeny(web::Region& parent);
    void buildHolInfo(web::Region& parent);
    // Called from create() right after the settings are read.
    void applySettings();

    // Creation.
    void showBalance();
    bool hasOwnRecord();
    // Called again by each decision handler, so a right lost after the page opened stops the next
    // click.
    bool decisionsOffered();

    // The request side.
    void imgEditClick();
    void cboLTChange();
    void cmdSubmitClick();
    bool submitRefused();
    std::optional<RequestRow> typedRequest();
    void warnOverAllowance(const NewRequest& request);
    std::vector<ExistingRequest> ownExisting();
    void cmdHolidayrepClick();

    // The own list.
    void imgBrowseClick();
    bool passesOwnFilter(const HolidayRequest& r) const;
    void addOwnRow(const HolidayRequest& r);
    void grdApproveButtonClick(int row, int col);
    const HolidayRequest* ownRow(int row) const;
    void cmdSaveClick();
    void openOwnCancel(const HolidayRequest& r);

    // The decision side.
    void imgMaintClick();
    void cmdViewClick();
    void fillRequestRows();
    void fillHolidayRows();
    void showViewColumns(DecisionView view);
    void grdNewButtonClick(int row, int col);
    // Null in the Holidays view, outside the grid, or for a key no longer in listRows_.
    const ListedRequest* listedRow(int row) const;
    // Refuses the attempt itself, so callers just return on false.
    bool mayDecide(const ListedRequest& row, int col);
    void openPanel(DecisionKind kind, const ListedRequest& row);
    void openApprovalPanel(const ListedRequest& row);
    void fillApprovalPanel(const ApprovalProposal& p);
    void cboHolCatChange();
    void cboTypeChange();
    void cmdReqSubmitClick();
    std::optional<leave::LeaveBooking> panelBooking();
    void finishDecision(const DecisionResult& result);
    void cmdReqCancelClick();
    void cmdApproveAllClick();
    bool approveAutomatically(const ListedRequest& row, const ApprovalLookups& lookups);
    // Falls back to the New view when the combo text names no view.
    void showChosenView();

    leave::BookingServices bookingServices();
    Decision decisionOf(DecisionKind kind, const HolidayRequest& r, const std::string& comment) const;

    // Read from the ini file on each create().
    HolidaySettings settings_;
    // These control pointers are set by the constructor and build methods from the controls they
    // add, and stay null until then.
    pagekit::PageHeader* header_ = nullptr;
    web::Region* regMessage_ = nullptr;
    web::Region* regAdd_ = nullptr;
    web::Region* regCurrent_ = nullptr;
    web::Region* regComment_ = nullptr;
    web::Region* regApprove_ = nullptr;
    web::Region* regDeny_ = nullptr;

    // regAdd
    web::DatePicker* dtpStart_ = nullptr;
    web::DatePicker* dtpEnd_ = nullptr;
    web::DatePicker* dtpApp_ = nullptr;
    web::Label* lblApp_ = nullptr;
    web::Memo* memReason_ = nullptr;
    web::Label* lblrea_ = nullptr;
    web::Label* lblDuration_ = nullptr;
    web::CheckBox* cbxAnnual_ = nullptr;
    web::ComboBox* cboLT_ = nullptr;
    web::CheckBox* cbxHalf_ = nullptr;
    web::Region* regHalf_ = nullptr;
    web::ComboBox* cboHourStart_ = nullptr;
    web::ComboBox* cbominStart_ = nullptr;
    web::ComboBox* cboHourEnd_ = nullptr;
    web::ComboBox* cboMinEnd_ = nullptr;
    web::Region* regAbs_ = nullptr;
    web::Edit* edtCF_ = nullptr;
    web::Edit* edtAllowance_ = nullptr;
    web::Edit* edtRemain_ = nullptr;
    web::Label* lblError_ = nullptr;
    web::Label* lblNote_ = nullptr;
    web::Label* lblWarn_ = nullptr;
    web::Label* lblNot_ = nullptr;
    web::Button* cmdSubmit_ = nullptr;

    // regCurrent
    web::DatePicker* dtpSubmitted_ = nullptr;
    web::CheckBox* cbxRequest_ = nullptr;
    web::ComboBox* cboCurrentReq_ = nullptr;
    web::Grid* grdApprove_ = nullptr;

    // regComment
    web::Memo* memComment_ = nullptr;

    // regApprove
    web::ComboBox* cboRequests_ = nullptr;
    web::DatePicker* dtpReview_ = nullptr;
    web::Button* cmdApproveAll_ = nullptr;
    web::Label* lblType_ = nullptr;
    web::Region* regNew_ = nullptr;
    web::Grid* grdNew_ = nullptr;
    web::Label* lblEmpty_ = nullptr;

    // regDeny
    web::Label* lblApprove_ = nullptr;
    web::Label* lblDeny_ = nullptr;
    web::Label* lblReview_ = nullptr;
    web::Label* lblHolCancel_ = nullptr;
    web::Label* lblEmpNo_ = nullptr;
    web::Label* lblReqName_ = nullptr;
    web::Label* lblReqStart_ = nullptr;
    web::Label* lblReqEnd_ = nullptr;
    web::Label* lblAppStart_ = nullptr;
    web::Label* lblAppEnd_ = nullptr;
    web::Memo* memComments_ = nullptr;
    web::Button* cmdReqSubmit_ = nullptr;
    web::Region* regHolInfo_ = nullptr;
    web::ComboBox* cboHolCat_ = nullptr;
    web::Label* lblCategory_ = nullptr;
    web::ComboBox* cboHolReason_ = nullptr;
    web::ComboBox* cboType_ = nullptr;
    web::Label* lblAbsType_ = nullptr;
    web::CheckBox* cbxHolAnnual_ = nullptr;
    web::Edit* edtDaysLost_ = nullptr;
    web::Label* lblDType_ = nullptr;
    web::Label* lblWTE_ = nullptr;

    // What the server showed.
    std::vector<HolidayRequest> ownRows_;
    // The requests the decision grid last listed, replaced on each fill; listedRow finds a clicked
    // row here by its key, and it stays empty in the Holidays view.
    std::vector<ListedRequest> listRows_;
    // The view last filled, which listedRow and mayDecide use instead of the combo's current text,
    // so changing the combo without pressing View does not change what a click may do.
    DecisionView listedView_ = DecisionView::New;
    // Whether the decision tab was offered when the page was created; the handlers re-check rather
    // than trust it.
    bool decisionTab_ = false;
    // The decision panel.
    std::optional<DecisionKind> pending_;
    std::optional<HolidayRequest> panelRequest_;
    bool panelFromOwn_ = false;
    bool panelTimes_ = false;
};

} // namespace zorv::holidays
