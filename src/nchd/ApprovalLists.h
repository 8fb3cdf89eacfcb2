#pragma once

#include "common/DateTime.h"
#include "nchd/PayBands.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv::db {
class Connection;
}

namespace zorv::nchd {

/// One claim month of the approvals page.
struct ApprovalRow {
    std::string staffNo;
    std::string name;      ///< surname, forenames
    std::string monthYear; ///< MMYYYY
    std::string postNo;
    std::string cost;
    std::string job;
    std::string group = {};
    std::string consultant = {};
    std::string approvedBy = {};
    int weeks = 4;
    ClaimCheck check = {};
    std::optional<PayBandHours> bands = {};
    std::optional<double> rate = {};

    /// "MM/YYYY".
    std::string shownMonth() const;
};

/// Who reads the lists and how the employee data is named.
struct ApprovalViewer {
    std::string user;
    bool administrator = false;
    std::string postField = "userno2";    ///< [NCHD] MasterField
    std::string costField = "Department"; ///< [NCHD] CostField
    std::string jobField = "jobtitle";    ///< [settings] Masterfield
    bool jobFromPost = false;             ///< [settings] useNCHDJob
    Date today;
};

struct ApprovalLists {
    std::vector<ApprovalRow> awaiting;
    std::vector<ApprovalRow> recent;
};

/// Reads the submitted claims awaiting approval and those approved in the
/// last 90 days, of the doctors the viewer supervises (every doctor for an
/// administrator) who have a login and a master row in the employee
/// database. One statement each for claims, logins, supervised users, posts
/// and master rows, and one grouped statement of hour sums per claim month
/// (each month's sums end with its own period). A configured column that
/// master lacks gives empty cells and a log line.
ApprovalLists BuildApprovalLists(db::Connection& web, db::Connection& employees, const ApprovalViewer& viewer);

/// The pay bands and hourly rate of each row (estimated cost): the stored
/// days of each claim month in one statement per month, the rate from
/// payhist of the employee database.
void addEstimatedCost(db::Connection& web, db::Connection& employees, std::vector<ApprovalRow>& rows);

} // namespace zorv::nchd
