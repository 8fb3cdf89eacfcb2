/*
 * Reads and writes HolReq rows of the employee database. ensureRequestTable creates the table, or
 * adds its two newer columns, once per database path per process, guarded by a mutex over a static
 * set. Reads query the connection directly and map each row with HolidayRequest::fromRow. Writes
 * go through dmMain's qryHolReq dataset, reopened for one staff number, edited and posted, then
 * applied with ApplyWithAudit on the employee connection. A Closed guard cancels pending updates
 * and closes the dataset on every exit, including exceptions.
 */
#include "holidays/HolidayStore.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/ConnectionTarget.h"
#include "leave/LeaveSettings.h"
#include "log/ErrorLog.h"

#include <mutex>
#include <set>

namespace zorv::holidays {

namespace {

constexpr const char* kRequestDataset = "qryHolReq";
constexpr const char* kSchemaContext = "HolReqSchema";
constexpr const char* kTrue = "True";
constexpr const char* kFalse = "False";

// The full table for a database that has none; a table created here already has AABSTYPE and
// LHALFDAY, so bringUpToDate skips the column checks after it.
constexpr const char* kCreateTable =
    "CREATE TABLE HOLREQ (STAFFNO VARCHAR(20), IKEY INTEGER, DSTART TIMESTAMP, DEND TIMESTAMP, "
    "ILENGTH NUMERIC(15, 2), MNEWREASON BLOB SUB_TYPE TEXT SEGMENT SIZE 80, DDECISIONBY TIMESTAMP, "
    "ASTATUS VARCHAR(20), DSTATUS TIMESTAMP, ACHANGEDBY VARCHAR(50), MSTATUSREASON BLOB SUB_TYPE TEXT SEGMENT SIZE 80, "
    "IHOLIKEY INTEGER, DREQUEST TIMESTAMP, MSTATUSHISTORY BLOB SUB_TYPE TEXT SEGMENT SIZE 80, DSUBMITTED TIMESTAMP, "
    "LCANCEL VARCHAR(5), AABSTYPE VARCHAR(100), LANNUAL VARCHAR(5), LHALFDAY VARCHAR(5))";

// Null maps to no value rather than to a zero date, unlike DSTART in fromRow.
std::optional<DateTime> optionalTime(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.asDateTime();
}

// Never throws: a failed CREATE or ALTER is only logged. A later column check still runs, and
// ensureRequestTable still records the database as checked.
void runLogged(db::Connection& employee, const char* sql) noexcept
{
    try {
        employee.execute(sql);
    } catch (const std::exception& e) {
        logError(kSchemaContext, e.what());
    }
}

/// The databases whose HolReq this process has brought up to date.
struct CheckedDatabases {
    std::mutex mutex;
    // Keyed by the connection target's path, so two connections to the same database share one
    // check.
    std::set<std::string> databases; ///< by path
};

CheckedDatabases& checkedDatabases()
{
    // Function-local static, built on first use and shared by every thread; its fields are used
    // only under mutex.
    static CheckedDatabases checked;
    return checked;
}

void bringUpToDate(db::Connection& employee)
{
    if (!db::tableExists(employee, "HOLREQ")) {
        runLogged(employee, kCreateTable);
        return;
    }
    if (!db::columnExists(employee, "HOLREQ", "AABSTYPE"))
        runLogged(employee, "ALTER TABLE HOLREQ ADD AABSTYPE VARCHAR(100)");
    if (!db::columnExists(employee, "HOLREQ", "LHALFDAY"))
        runLogged(employee, "ALTER TABLE HOLREQ ADD LHALFDAY VARCHAR(5)");
}

// Closes the dataset first so the new EmpNo takes effect on reopening. The dataset then holds only
// staffNo's rows, which is why addOwnComment cannot find another employee's key.
data::Dataset& openOwn(data::TdmMain& dmMain, const std::string& staffNo)
{
    data::Dataset& requests = dmMain.dataset(kRequestDataset);
    requests.close();
    requests.setParam("EmpNo", staffNo);
    dmMain.open(requests);
    return requests;
}

// ILENGTH is always stored as 1, whatever the dates. IKEY and LCANCEL are not set here;
// insertRequest reads IKEY from the inserted row. A half-day line follows the submitted history
// after a stored break.
void fillRequest(data::Dataset& r, const RequestRow& row, const std::string& userName, const DateTime& now)
{
    r.setField("STAFFNO", row.staffNo);
    if (!row.reason.empty())
        r.setField("MNEWREASON", reasonText(now, row.reason));
    r.setField("ILENGTH", 1);
    r.setField("DSTART", row.start);
    r.setField("DEND", row.end);
    r.setField("DDECISIONBY", row.decisionBy);
    r.setField("DSTATUS", now);
    r.setField("DSUBMITTED", now);
    r.setField("ASTATUS", kNewRequest);
    r.setField("AABSTYPE", row.leaveType);
    std::string history = submittedHistory(now, userName, row.reason);
    if (!row.halfDayLine.empty())
        history += std::string(kStoredBreak) + row.halfDayLine;
    r.setField("MSTATUSHISTORY", history);
    r.setField("LANNUAL", row.annual);
    // Stored as the text True or False, which isHalfDay reads back with case and spaces ignored.
    r.setField("LHALFDAY", row.halfDay ? kTrue : kFalse);
}

/// Closes the dataset when the scope ends, dropping what was not saved.
class Closed {
public:
    explicit Closed(data::Dataset& d) : d_(d) {}
    ~Closed()
    {
        try {
            // cancelUpdates can throw. Catching here keeps the destructor from throwing during
            // unwinding, and close still runs.
            d_.cancelUpdates();
        } catch (const std::exception&) {
            // Closing drops the rows all the same.
        }
        d_.close();
    }
    Closed(const Closed&) = delete;
    Closed& operator=(const Closed&) = delete;

private:
    data::Dataset& d_;
};

} // namespace

HolidayRequest HolidayRequest::fromRow(const db::Row& row)
{
    HolidayRequest r;
    r.key = static_cast<int>(row["IKEY"].asInt());
    r.staffNo = row["STAFFNO"].asString();
    // A null start becomes kZeroDate and a null end takes the start, so both are always set and a
    // row without an end reads as one day.
    r.start = row["DSTART"].isNull() ? DateTime{kZeroDate} : row["DSTART"].asDateTime();
    r.end = row["DEND"].isNull() ? r.start : row["DEND"].asDateTime();
    r.decisionBy = optionalTime(row["DDECISIONBY"]);
    r.status = row["ASTATUS"].asString();
    r.statusDate = optionalTime(row["DSTATUS"]);
    r.texts = {row["MNEWREASON"].asString(), row["MSTATUSREASON"].asString(), row["MSTATUSHISTORY"].asString()};
    r.absenceKey = static_cast<int>(row["IHOLIKEY"].asInt());
    r.submitted = optionalTime(row["DSUBMITTED"]);
    r.cancelled = row["LCANCEL"].asString();
    r.leaveType = row["AABSTYPE"].asString();
    r.annual = row["LANNUAL"].asString();
    r.halfDay = row["LHALFDAY"].asString();
    return r;
}

// Case and surrounding spaces are ignored: " true " counts, while empty or "False" does not.
bool HolidayRequest::isCancelled() const { return iequals(trim(cancelled), "TRUE"); }
bool HolidayRequest::isHalfDay() const { return iequals(trim(halfDay), "TRUE"); }
bool HolidayRequest::isAnnual() const { return iequals(trim(annual), "TRUE"); }

void ensureRequestTable(db::Connection& employee) noexcept
{
    CheckedDatabases& checked = checkedDatabases();
    // The lock is held through the schema change, so concurrent callers for the same database wait
    // instead of altering it twice.
    const std::lock_guard lock(checked.mutex);
    const std::string& database = employee.target().path;
    if (checked.databases.contains(database))
        return;
    try {
        bringUpToDate(employee);
        // Inserted only when no exception escaped, so a failing catalogue query leaves the
        // database to be checked again on the next call.
        checked.databases.insert(database);
    } catch (const std::exception& e) {
        logError(kSchemaContext, e.what());
    }
}

std::optional<HolidayRequest> readRequest(db::Connection& employee, int key)
{
    const db::ResultSet rows = employee.query("select * from HOLREQ where IKEY = ?", {key});
    if (rows.empty())
        return std::nullopt;
    // If IKEY were repeated, the first row returned is the one used.
    return HolidayRequest::fromRow(rows[0]);
}

std::vector<HolidayRequest> readOwnRequests(db::Connection& employee, const std::string& staffNo)
{
    std::vector<HolidayRequest> requests;
    for (const db::Row& row : employee.query("select * from HOLREQ where STAFFNO = ? order by DSTART", {staffNo}))
        requests.push_back(HolidayRequest::fromRow(row));
    return requests;
}

int insertRequest(data::TdmMain& dmMain, const RequestRow& row, const std::string& userName, const DateTime& now)
{
    data::Dataset& requests = openOwn(dmMain, row.staffNo);
    // Created before insert, so a throw from fillRequest, post or ApplyWithAudit still cancels the
    // pending row and closes the dataset.
    const Closed closed(requests);
    requests.insert();
    fillRequest(requests, row, userName, now);
    // Read from the inserted row before post.
    const int key = static_cast<int>(requests.field("IKEY").asInt());
    requests.post();
    // The key is returned only when this apply, audited to dmMain.wcLogFile, does not throw.
    data::ApplyWithAudit(leave::employeeConnection(dmMain), {&requests}, dmMain.wcLogFile);
    return key;
}

bool addOwnComment(data::TdmMain& dmMain, const std::string& staffNo, int key, const std::string& userName,
                   const std::string& comment, const DateTime& now)
{
    data::Dataset& requests = openOwn(dmMain, staffNo);
    const Closed closed(requests);
    // The dataset holds only staffNo's rows, so another employee's key is not found and false
    // returns with nothing changed.
    if (!requests.locate({{"IKEY", key}}))
        return false;
    // All three texts are read before edit so that withComment builds on the stored values; its
    // results replace them whole.
    const CommentTexts old{requests.fieldText("MNEWREASON"), requests.fieldText("MSTATUSREASON"),
                           requests.fieldText("MSTATUSHISTORY")};
    const CommentTexts texts = withComment(old, now, userName, comment);
    requests.edit();
    requests.setField("MNEWREASON", texts.newReason);
    requests.setField("MSTATUSREASON", texts.statusReason);
    requests.setField("MSTATUSHISTORY", texts.history);
    requests.post();
    data::ApplyWithAudit(leave::employeeConnection(dmMain), {&requests}, dmMain.wcLogFile);
    return true;
}

} // namespace zorv::holidays
