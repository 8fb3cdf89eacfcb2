#pragma once

#include "common/DateTime.h"
#include "holidays/RequestRules.h"

#include <optional>
#include <string>
#include <vector>

namespace zorv::data {
class TdmMain;
}
namespace zorv::db {
class Connection;
class Row;
} // namespace zorv::db

namespace zorv::holidays {

/// One row of HolReq as the pages use it.
struct HolidayRequest {
    int key = 0;
    std::string staffNo;
    DateTime start;
    DateTime end;
    std::optional<DateTime> decisionBy;
    std::string status;
    std::optional<DateTime> statusDate;
    CommentTexts texts; ///< MNEWREASON, MSTATUSREASON, MSTATUSHISTORY
    int absenceKey = 0; ///< IHOLIKEY; 0 when empty
    std::optional<DateTime> submitted;
    std::string cancelled; ///< LCANCEL as stored
    std::string leaveType; ///< AABSTYPE
    std::string annual;    ///< LANNUAL as stored
    std::string halfDay;   ///< LHALFDAY as stored

    static HolidayRequest fromRow(const db::Row& row);
    bool isCancelled() const;
    bool isHalfDay() const;
    bool isAnnual() const;
};

/// Adds what HolReq lacks in the employee database (the table, or its
/// AABSTYPE and LHALFDAY columns), once per database in this process and
/// only after the catalogue shows it missing. Failures are logged.
void ensureRequestTable(db::Connection& employee) noexcept;

/// The request key of the employee database, read alone (no join); nothing
/// when there is none.
std::optional<HolidayRequest> readRequest(db::Connection& employee, int key);

/// The requests of staffNo in start order (the page's own list).
std::vector<HolidayRequest> readOwnRequests(db::Connection& employee, const std::string& staffNo);

/// What a Submit stores.
struct RequestRow {
    std::string staffNo;
    DateTime start;
    DateTime end;
    std::optional<Date> decisionBy;
    std::string reason; ///< as typed; empty: no reason
    std::string leaveType;
    std::string annual; ///< "True", "False" or empty
    bool halfDay = false;
    std::string halfDayLine; ///< the history line of a timed half day; empty: none
};

/// Inserts the request through dmMain's qryHolReq (key from NextUnique,
/// audited) in one transaction; returns its key. Throws on failure, with
/// nothing stored.
int insertRequest(data::TdmMain& dmMain, const RequestRow& row, const std::string& userName, const DateTime& now);

/// Appends an own comment to the request key of staffNo through qryHolReq
/// (bound to staffNo). False when staffNo has no such request. Throws on a
/// database failure, with nothing stored.
bool addOwnComment(data::TdmMain& dmMain, const std::string& staffNo, int key, const std::string& userName,
                   const std::string& comment, const DateTime& now);

} // namespace zorv::holidays
