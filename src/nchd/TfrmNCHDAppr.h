#pragma once

#include "nchd/ApprovalLists.h"
#include "nchd/ClaimStore.h"
#include "pagekit/AppPage.h"
#include "web/controls/GridColumn.h"

#include <string>
#include <utility>
#include <vector>

namespace zorv::web {
class Button;
class Grid;
class Label;
class Region;
} // namespace zorv::web

namespace zorv::nchd {

/// The NCHD approvals page: the submitted claims awaiting approval of the
/// doctors the user supervises, held against the limits of their posts,
/// with their estimated cost; opening a claim, and approving many at once.
/// A second view lists the claims approved in the last 90 days.
class TfrmNCHDAppr : public pagekit::AppPage {
public:
    explicit TfrmNCHDAppr(web::WebSession& session);

    void create() override;

    // Columns of grdApprove.
    static constexpr int kStaffCol = 0;
    static constexpr int kNameCol = 1;
    static constexpr int kMonthYearCol = 2;
    static constexpr int kDateCol = 3;
    static constexpr int kOpenCol = 4;
    static constexpr int kApproveCol = 5;
    static constexpr int kPostCol = 6;
    static constexpr int kTotalCol = 7;
    static constexpr int kBasicCol = 8;
    static constexpr int kOtCol = 9;
    static constexpr int kOffSiteCol = 10;
    static constexpr int kFirstBandCol = 11;
    static constexpr int kRateCol = 19;
    static constexpr int kCostCol = 20;
    static constexpr int kMaxOtCol = 21;
    static constexpr int kMaxOnCallCol = 22;
    static constexpr int kMaxBasicCol = 23;
    static constexpr int kOtHoursCol = 24;
    static constexpr int kOffSiteHoursCol = 25;
    static constexpr int kConsultantCol = 26;
    static constexpr int kCostFieldCol = 27;
    static constexpr int kJobCol = 28;
    static constexpr int kGroupCol = 29;

    web::Grid& awaitingGrid() const { return *grdApprove_; }
    web::Grid& recentGrid() const { return *GrdRecent_; }

private:
    void buildAwaiting();
    void buildRecent();
    void buildConfirm();
    bool mayUse();
    void audit(const std::string& control, const std::string& subject = {});
    /// A line of a batch (Quick Approve): written by flushAudit, once for all.
    void logAudit(const std::string& control, const std::string& subject);
    void flushAudit();
    void buildLists();
    void fillAwaiting();
    void fillRecent();
    web::CellStyle awaitingStyle(int row, int col) const;
    void showView(bool recent);

    void grdApproveButtonClick(int row, int col);
    void GrdRecentButtonClick(int row, int col);
    void openClaim(const ApprovalRow& row, int mode);
    void cmdExpectedClick();
    void cmdCostClick();
    void cmdQuickClick();
    void cmdQuickYesClick();
    void quickApprove();
    /// The claims (staff number and month) a Quick Approve did not approve, by reason.
    struct QuickReport {
        std::vector<std::string> refused; ///< not the user's to approve
        std::vector<std::string> skipped; ///< approved or changed meanwhile
        std::vector<std::string> failed;  ///< an error, firstError the first
        std::string firstError;
    };
    void reportQuickApprove(const QuickReport& report);
    /// The ticked rows the user may still approve and their claims; the
    /// others go into report (refused, or skipped when the month is unreadable).
    std::pair<std::vector<int>, std::vector<QuickClaim>> tickedClaims(db::Connection& web, QuickReport& report);
    void cmdFormClick();

    std::vector<ApprovalRow> awaiting_;
    std::vector<ApprovalRow> recent_;
    bool busy_ = false;

    web::Grid* grdApprove_ = nullptr;
    web::Grid* GrdRecent_ = nullptr;
    web::Region* regAwaiting_ = nullptr;
    web::Region* regRecent_ = nullptr;
    web::Region* regConfirm_ = nullptr;
    web::Label* lblConfirm_ = nullptr;
    web::Label* lblEmpty_ = nullptr;
};

} // namespace zorv::nchd
