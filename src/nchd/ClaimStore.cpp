/*
 * Loads, saves and approves a staff member's monthly claim kept in NCHDHrs (one row per day with
 * hour-code and total columns), NCHDSub (the month header), NCHDRota and NCHDWork (one pay row per
 * period). loadClaimMonth builds a day for each period date, taking stored codes where a row
 * exists and otherwise a default day that accounts for company holidays. saveClaim holds a
 * WeekLock on the staff number and, in one transaction, ensures the header exists and refuses a
 * submitted claim unless allowed. It then writes the days, the submission, the approval, the
 * header fields and the rotas before committing. quickApproveClaims locks every staff number
 * involved and tries a single batch transaction; if that throws, it logs the error and approves
 * each claim in a transaction of its own. Staff numbers are matched regardless of case, either
 * with upper() in SQL or with staffKey.
 */
#include "nchd/ClaimStore.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "engine/WeekLocks.h"
#include "log/ErrorLog.h"
#include "session/ServerConfig.h"

#include <fmt/format.h>

#include <deque>
#include <map>
#include <set>

namespace zorv::nchd {

namespace {

/// The header's submission and approval; the staff number and the month are the parameters.
constexpr const char* kStatusSelect =
    "select DSUBMIT, LAPPROVED from NCHDSub where upper(staffno) = upper(?) and AMONTHYEAR = ?";

constexpr const char* kTrue = "TRUE";
// isTrue upper-cases before comparing, so only a trimmed value of "true" in any case reads as
// true; "False" upper-cases to "FALSE" and reads as false.
constexpr const char* kFalse = "False";
// payRowWeeks writes "TRUE" into L5WEEK only for a period of this many weeks.
constexpr int kLongPeriodWeeks = 5;
/// The key columns (STAFFNO, IKEY, DDATE) and the nine totals of a day row.
constexpr int kDayKeyColumns = 3;
// Matches the nine totals dayValues appends and the nine columns IHOURS to ICALLIN.
constexpr int kDayTotalColumns = 9;

std::string hourColumns()
{
    std::string list;
    for (int h = 0; h < kHoursPerDay; ++h)
        list += fmt::format("{}A{}", h == 0 ? "" : ",", h);
    return list;
}

const std::string& updateDaySql()
{
    // Built once. The parameter order is the hour codes, then the nine totals, then staffno and
    // ddate; this is exactly dayValues followed by the two values writeDays appends. The staff
    // number is matched exactly, not with upper().
    static const std::string sql = [] {
        std::string set;
        for (int h = 0; h < kHoursPerDay; ++h)
            set += fmt::format("A{}=?,", h);
        return "update NCHDHrs set " + set +
               "IHOURS=?,IONCALL=?,ITOTAL=?,IUR=?,IAL=?,ISL=?,IAD=?,IANNUAL=?,ICALLIN=? "
               "where staffno = ? and ddate = ?";
    }();
    return sql;
}

const std::string& insertDaySql()
{
    static const std::string sql = [] {
        std::string marks;
        // Three key columns, one per hour and nine totals: with hours 0..23 that is 36 marks.
        for (int i = 0; i < kDayKeyColumns + kHoursPerDay + kDayTotalColumns; ++i)
            marks += i == 0 ? "?" : ",?";
        return "insert into NCHDHrs (STAFFNO,IKEY,DDATE," + hourColumns() +
               ",IHOURS,IONCALL,ITOTAL,IUR,IAL,ISL,IAD,IANNUAL,ICALLIN) values (" + marks + ")";
    }();
    return sql;
}

db::Params dayValues(const ClaimDay& day, const DayTotals& t)
{
    db::Params values;
    for (const std::string& code : day.codes)
        values.emplace_back(code.empty() ? db::Value() : db::Value(code));
    // This order maps onto IHOURS (onSite), IONCALL (offSite), ITOTAL, IUR (unrostered), IAL
    // (leave), ISL (study), IAD (absenceDays), IANNUAL and ICALLIN.
    for (double v : {t.onSite, t.offSite, t.total, t.unrostered, t.leave, t.study, static_cast<double>(t.absenceDays),
                     t.annual, t.calledIn})
        values.emplace_back(v);
    return values;
}

bool isTrue(const db::Value& v) { return toUpper(trim(v.asString())) == kTrue; }

/// The status of the header rows of kStatusSelect (none: no header yet).
ClaimStatus statusOf(const db::ResultSet& rows)
{
    ClaimStatus status;
    // With no header row the status keeps its defaults, exists included; only the first row is
    // read.
    if (rows.empty())
        return status;
    status.exists = true;
    if (!rows.first()[0].isNull())
        status.submitted = rows.first()[0].asDateTime();
    status.approved = isTrue(rows.first()[1]);
    return status;
}

std::optional<Date> dateOf(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    const Date d = v.asDateTime().date;
    // The zero date counts as no date.
    return d == kZeroDate ? std::nullopt : std::optional<Date>(d);
}

std::map<long long, DayCodes> storedDays(db::Connection& web, const std::string& staffNo,
                                         const data::ClaimPeriod& period)
{
    std::map<long long, DayCodes> stored;
    // The period is half-open [start, end). Rows without a date are skipped. Because of the order
    // by ddate and emplace, the first row of a duplicated date wins.
    auto rows =
        web.query("select DDATE," + hourColumns() +
                      " from NCHDHrs where upper(staffno) = upper(?) and ddate >= ? and ddate < ? order by ddate",
                  {staffNo, period.start, period.end()});
    for (const auto& row : rows) {
        if (row[0].isNull())
            continue;
        DayCodes codes;
        for (int h = 0; h < kHoursPerDay; ++h)
            codes[static_cast<size_t>(h)] = row[static_cast<size_t>(h) + 1].asString();
        stored.emplace(row[0].asDateTime().date.dayNumber(), codes);
    }
    return stored;
}

std::vector<long long> companyHolidays(db::Connection& global, const data::ClaimPeriod& period)
{
    std::vector<long long> days;
    // Only a holiday's from-date marks a day, and only when it falls inside the period.
    for (const auto& row : global.query("select ddatefrom from tcmpHExp where ddatefrom >= ? and ddatefrom < ?",
                                        {period.start, period.end()}))
        if (!row[0].isNull())
            days.push_back(row[0].asDateTime().date.dayNumber());
    return days;
}

void readSide(db::Connection& web, const ClaimMonth& claim, ClaimSide& side)
{
    auto rows = web.query("select * from NCHDSub where upper(staffno) = upper(?) and AMONTHYEAR = ?",
                          {claim.staffNo, claim.monthYear()});
    // With no header the side keeps its defaults, but the rotas are still read.
    if (!rows.empty()) {
        const auto& r = rows.first();
        for (int w = 0; w < kWeekMemos; ++w)
            side.weekMemos[static_cast<size_t>(w)] = r[fmt::format("MWEEK{}", w + 1)].asString();
        side.approveReason = r["MAPPROVE"].asString();
        const char* boxes[] = {"LQUESA", "LQUESB", "LQUESC", "LQUESD", "LQUESTE", "LQUESTF"};
        for (size_t i = 0; i < side.confirmations.size(); ++i)
            side.confirmations[i] = isTrue(r[boxes[i]]);
        side.uncertifiedFrom = dateOf(r["DEFROM"]);
        side.uncertifiedTo = dateOf(r["DETO"]);
        side.certifiedFrom = dateOf(r["DFFROM"]);
        side.certifiedTo = dateOf(r["DFTO"]);
        if (!r["DSUBMIT"].isNull())
            side.submitted = r["DSUBMIT"].asDateTime();
        side.approved = isTrue(r["LAPPROVED"]);
        side.approvedBy = r["AAPPBY"].asString();
        if (!r["AAPPON"].isNull())
            side.approvedOn = r["AAPPON"].asDateTime();
    }
    // Rotas come back ordered by IKEY.
    for (const auto& row : web.query("select AROTA from NCHDRota where upper(staffno) = upper(?) and AMONTHYEAR = ? "
                                     "order by IKEY",
                                     {claim.staffNo, claim.monthYear()}))
        side.rotas.push_back(row[0].asString());
}

// The lock key includes the database path, so locks on different web databases do not collide.
std::string webDatabaseKey(db::Connection& web) { return "web:" + web.target().path; }

/// Stores the days: each updated in place, inserted when it has no row.
/// The staff number as stored on each day of the period that has a row: one
/// read finds them whatever their case, so the updates that follow find
/// their rows by the staff number index instead of reading the table each.
std::map<long long, std::string> storedStaffNumbers(db::Transaction& t, const ClaimMonth& claim)
{
    std::map<long long, std::string> stored;
    // One staff number is kept per date; try_emplace keeps the first one read.
    for (const auto& row : t.query("select STAFFNO, DDATE from NCHDHrs where upper(staffno) = upper(?) and "
                                   "ddate >= ? and ddate < ?",
                                   {claim.staffNo, claim.period.start, claim.period.end()}))
        if (!row[1].isNull())
            stored.try_emplace(row[1].asDateTime().date.dayNumber(), row[0].asString());
    return stored;
}

void writeDays(db::Transaction& t, ClaimDatabases& dbs, const ClaimMonth& claim, const std::vector<DayTotals>& totals)
{
    const auto stored = storedStaffNumbers(t, claim);
    auto update = t.prepare(updateDaySql());
    auto insert = t.prepare(insertDaySql());
    for (size_t i = 0; i < claim.days.size(); ++i) {
        const ClaimDay& day = claim.days[i];
        if (!day.date)
            continue;
        // totals.at throws out_of_range when there are fewer totals than days, and this happens
        // before any commit.
        db::Params values = dayValues(day, totals.at(i));
        const auto row = stored.find(day.date->dayNumber());
        if (row != stored.end()) {
            // The update finds the row by its stored staff number and date, so it matches the
            // stored case exactly.
            values.emplace_back(row->second);
            values.emplace_back(*day.date);
            update.execute(t, values);
            continue;
        }
        // A new row takes the staff number as given and a fresh key from nextKey.
        db::Params insertParams{claim.staffNo, dbs.nextKey(), *day.date};
        insertParams.insert(insertParams.end(), values.begin(), values.end());
        insert.execute(t, insertParams);
    }
}

/// The header row exists afterwards; returns its status before this save.
ClaimStatus ensureHeader(db::Transaction& t, ClaimDatabases& dbs, const std::string& staffNo,
                         const std::string& monthYear)
{
    // The status is read before the insert, so on a first save the returned status has exists
    // false.
    const db::ResultSet rows = t.query(kStatusSelect, {staffNo, monthYear});
    if (rows.empty())
        t.execute("insert into NCHDSub (STAFFNO, IKEY, AMONTHYEAR) values (?, ?, ?)",
                  {staffNo, dbs.nextKey(), monthYear});
    return statusOf(rows);
}

/// MWEEK1 … MWEEK5, MAPPROVE, the six boxes, the four dates, then the keys.
db::Params sideValues(const ClaimMonth& claim)
{
    const ClaimSide& s = claim.side;
    // The order must follow writeHeader's SET list, with the staff number and month last for its
    // WHERE.
    db::Params values(s.weekMemos.begin(), s.weekMemos.end());
    values.emplace_back(s.approveReason);
    for (bool on : s.confirmations)
        values.emplace_back(std::string(on ? kTrue : kFalse));
    for (const auto& date : {s.uncertifiedFrom, s.uncertifiedTo, s.certifiedFrom, s.certifiedTo})
        values.emplace_back(date);
    values.emplace_back(claim.staffNo);
    values.emplace_back(claim.monthYear());
    return values;
}

void writeHeader(db::Transaction& t, const ClaimMonth& claim)
{
    t.execute("update NCHDSub set MWEEK1=?,MWEEK2=?,MWEEK3=?,MWEEK4=?,MWEEK5=?,MAPPROVE=?,"
              "LQUESA=?,LQUESB=?,LQUESC=?,LQUESD=?,LQUESTE=?,LQUESTF=?,DEFROM=?,DETO=?,DFFROM=?,DFTO=? "
              "where upper(staffno) = upper(?) and AMONTHYEAR = ?",
              sideValues(claim));
}

void writeRotas(db::Transaction& t, ClaimDatabases& dbs, const ClaimMonth& claim)
{
    t.execute("delete from NCHDRota where upper(staffno) = upper(?) and AMONTHYEAR = ?",
              {claim.staffNo, claim.monthYear()});
    for (const std::string& rota : claim.side.rotas)
        t.execute("insert into NCHDRota (STAFFNO, IKEY, AMONTHYEAR, AROTA) values (?, ?, ?, ?)",
                  {claim.staffNo, dbs.nextKey(), claim.monthYear(), rota});
}

std::string staffKey(const std::string& staffNo) { return toUpper(trim(staffNo)); }

std::string payRowWeeks(const data::ClaimPeriod& period) { return period.weeks == kLongPeriodWeeks ? "TRUE" : "FALSE"; }

/// Marks the header approved and writes the pay row of the period unless
/// one is there already. True when a pay row was written.
bool approveHeader(db::Transaction& t, ClaimDatabases& dbs, const std::string& staffNo, const std::string& monthYear,
                   const data::ClaimPeriod& period, const SaveOptions& options)
{
    // The approval columns are always set. A pay row is added only with workServ on and no
    // NCHDWork row for the staff number at the period start.
    t.execute("update NCHDSub set AAPPON=?, AAPPBY=?, LAPPROVED=? where upper(staffno) = upper(?) and AMONTHYEAR = ?",
              {options.now, options.user, std::string(kTrue), staffNo, monthYear});
    if (!options.workServ)
        return false;
    auto existing =
        t.query("select count(*) from NCHDWork where upper(staffno) = upper(?) and ddate = ?", {staffNo, period.start});
    if (existing.first()[0].asInt() > 0)
        return false;
    t.execute("insert into NCHDWork (STAFFNO, IKEY, DDATE, L5WEEK) values (?, ?, ?, ?)",
              {staffNo, dbs.nextKey(), period.start, payRowWeeks(period)});
    return true;
}

/// What one transaction of a Quick Approve reads first: the headers of each
/// month and the pay rows of each period, by upper-cased staff number.
class QuickBatch {
public:
    QuickBatch(db::Transaction& t, bool workServ) : t_(t), workServ_(workServ) {}

    /// The staff numbers as stored on the claim's header rows when the claim
    /// is submitted and awaiting approval, else nothing; a claim taken counts
    /// as approved for the rest of the batch.
    std::optional<std::vector<std::string>> take(const QuickClaim& c)
    {
        // Headers are read once per month, for every staff number of that month, and then served
        // from headers_.
        const std::string monthYear = data::monthYearKey(c.month, c.year);
        auto month = headers_.find(monthYear);
        if (month == headers_.end())
            month = headers_.emplace(monthYear, readHeaders(monthYear)).first;
        const auto header = month->second.find(staffKey(c.staffNo));
        // No header, no submission or an existing approval gives nothing.
        if (header == month->second.end() || !header->second.status.submitted || header->second.status.approved)
            return std::nullopt;
        // Marking the header approved makes a repeat of the same claim later in the batch get
        // nothing.
        header->second.status.approved = true;
        // Returns every stored spelling of the staff number's header rows, so approveHeaders can
        // match each exactly.
        return header->second.stored;
    }

    /// The period of the claim when an approval writes its pay row (none
    /// there yet and [WorkServ] on); the row counts as written.
    std::optional<data::ClaimPeriod> payRowPeriod(const QuickClaim& c)
    {
        if (!workServ_)
            return std::nullopt;
        const std::string monthYear = data::monthYearKey(c.month, c.year);
        auto period = periods_.find(monthYear);
        if (period == periods_.end())
            period = periods_.emplace(monthYear, data::readClaimPeriod(c.month, c.year)).first;
        const long long start = period->second.start.dayNumber();
        auto rows = payRows_.find(start);
        if (rows == payRows_.end())
            rows = payRows_.emplace(start, readPayRows(period->second.start)).first;
        // insert fails when the staff number already has a pay row, whether stored or added
        // earlier in this batch.
        if (!rows->second.insert(staffKey(c.staffNo)).second)
            return std::nullopt;
        return period->second;
    }

private:
    struct Header {
        ClaimStatus status;
        std::vector<std::string> stored;
    };

    std::map<std::string, Header> readHeaders(const std::string& monthYear)
    {
        std::map<std::string, Header> found;
        for (const auto& r :
             t_.query("select STAFFNO, DSUBMIT, LAPPROVED from NCHDSub where AMONTHYEAR = ?", {monthYear})) {
            // Rows whose staff numbers differ only in case merge into one header. It counts as
            // approved if any row is, and its submission time is that of the last row with one.
            Header& h = found[staffKey(r[0].asString())];
            h.status.exists = true;
            if (!r[1].isNull())
                h.status.submitted = r[1].asDateTime();
            h.status.approved = h.status.approved || isTrue(r[2]);
            h.stored.push_back(r[0].asString());
        }
        return found;
    }

    std::set<std::string> readPayRows(const Date& start)
    {
        std::set<std::string> staff;
        for (const auto& r : t_.query("select STAFFNO from NCHDWork where ddate = ?", {start}))
            staff.insert(staffKey(r[0].asString()));
        return staff;
    }

    db::Transaction& t_;
    bool workServ_;
    std::map<std::string, std::map<std::string, Header>> headers_;
    std::map<std::string, data::ClaimPeriod> periods_;
    std::map<long long, std::set<std::string>> payRows_;
};

/// count new row keys: one block when the databases can reserve one.
std::vector<int> newKeys(ClaimDatabases& dbs, size_t count)
{
    // When reserveKeys returns, for example, 100 for three keys, the keys are 100, 101 and 102;
    // otherwise each key comes from nextKey.
    std::vector<int> keys;
    if (count == 0)
        return keys;
    if (dbs.reserveKeys) {
        const int first = dbs.reserveKeys(static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            keys.push_back(first + static_cast<int>(i));
        return keys;
    }
    for (size_t i = 0; i < count; ++i)
        keys.push_back(dbs.nextKey());
    return keys;
}

/// Marks the headers of month approved: those of the staff numbers as
/// stored, a statement for up to kStaffPerStatement of them (NCHDSub has no
/// index, so each statement reads the table once).
void approveHeaders(db::Transaction& t, const std::string& monthYear, const std::vector<std::string>& staff,
                    const SaveOptions& options)
{
    // For example, 250 staff numbers give statements of 100, 100 and 50. The exact IN match uses
    // the stored spellings, so no upper() is needed.
    constexpr size_t kStaffPerStatement = 100;
    for (size_t first = 0; first < staff.size(); first += kStaffPerStatement) {
        const size_t n = std::min(kStaffPerStatement, staff.size() - first);
        std::string marks = "?";
        for (size_t i = 1; i < n; ++i)
            marks += ",?";
        db::Params params{options.now, options.user, std::string(kTrue), monthYear};
        params.insert(params.end(), staff.begin() + static_cast<long>(first),
                      staff.begin() + static_cast<long>(first + n));
        t.execute("update NCHDSub set AAPPON=?, AAPPBY=?, LAPPROVED=? where AMONTHYEAR = ? and STAFFNO in (" + marks +
                      ")",
                  params);
    }
}

/// The approvals of a Quick Approve in one transaction; throws (nothing
/// stored) when it fails.
std::vector<QuickResult> approveTogether(ClaimDatabases& dbs, const std::vector<QuickClaim>& claims,
                                         const SaveOptions& options)
{
    db::Transaction t(dbs.web);
    QuickBatch batch(t, options.workServ);
    // Claims that are not taken keep a default-constructed result.
    std::vector<QuickResult> results(claims.size());
    std::vector<std::pair<size_t, data::ClaimPeriod>> payRows;
    std::map<std::string, std::vector<std::string>> approvedByMonth; // stored staff numbers
    for (size_t i = 0; i < claims.size(); ++i) {
        auto stored = batch.take(claims[i]);
        if (!stored)
            continue;
        results[i].outcome = QuickResult::Outcome::Approved;
        auto& month = approvedByMonth[data::monthYearKey(claims[i].month, claims[i].year)];
        month.insert(month.end(), stored->begin(), stored->end());
        if (auto period = batch.payRowPeriod(claims[i]))
            payRows.emplace_back(i, *period);
    }
    // Headers are updated only after every claim has been taken, with one group of statements per
    // month.
    for (const auto& [monthYear, staff] : approvedByMonth)
        approveHeaders(t, monthYear, staff, options);
    // Keys are fetched after the loop, one per pay row, so a reserved block is used in a single
    // call.
    const std::vector<int> keys = newKeys(dbs, payRows.size());
    auto payRow = t.prepare("insert into NCHDWork (STAFFNO, IKEY, DDATE, L5WEEK) values (?, ?, ?, ?)");
    for (size_t k = 0; k < payRows.size(); ++k) {
        const auto& [i, period] = payRows[k];
        payRow.execute(t, {claims[i].staffNo, keys[k], period.start, payRowWeeks(period)});
    }
    // Nothing is committed if any step above throws.
    t.commit();
    return results;
}

std::vector<LeaveDay> leaveOfMonth(const ClaimMonth& claim, const std::vector<DayTotals>& totals)
{
    std::vector<LeaveDay> leave;
    for (size_t i = 0; i < claim.days.size(); ++i)
        if (auto day = leaveOfDay(claim.days[i], totals.at(i)))
            leave.push_back(*day);
    return leave;
}

} // namespace

const char* claimGlobalAlias()
{
    // The system name is upper-cased before the comparison, so its case does not matter.
    return toUpper(session::serverSettings().systemName()) == "ZORVWORK" ? data::alias::kGlobalWork
                                                                         : data::alias::kGlobal;
}

ClaimMonth loadClaimMonth(ClaimDatabases& dbs, const std::string& staffNo, int month, int year,
                          const data::ClaimPeriod& period)
{
    ClaimMonth claim{.staffNo = staffNo, .month = month, .year = year, .period = period, .days = {}, .side = {}};
    const auto stored = storedDays(dbs.web, staffNo, period);
    const auto holidays = companyHolidays(dbs.global, period);
    for (int i = 0; i < period.days(); ++i) {
        const Date date = period.start.addDays(i);
        const auto it = stored.find(date.dayNumber());
        if (it != stored.end()) {
            claim.days.push_back(ClaimDay{date, it->second});
            continue;
        }
        // A holiday only shapes days without a stored row, since stored codes are taken first.
        const bool holiday = std::find(holidays.begin(), holidays.end(), date.dayNumber()) != holidays.end();
        claim.days.push_back(defaultDay(date, holiday));
    }
    readSide(dbs.web, claim, claim.side);
    return claim;
}

ClaimStatus readClaimStatus(db::Connection& web, const std::string& staffNo, const std::string& monthYear)
{
    return statusOf(web.query(kStatusSelect, {staffNo, monthYear}));
}

SaveOutcome saveClaim(ClaimDatabases& dbs, const ClaimMonth& claim, const std::vector<DayTotals>& totals,
                      const SaveOptions& options)
{
    // The lock is held for the whole save, commit included, and it is taken before the transaction
    // opens.
    const engine::WeekLock lock(webDatabaseKey(dbs.web), claim.staffNo);
    db::Transaction t(dbs.web);
    const ClaimStatus before = ensureHeader(t, dbs, claim.staffNo, claim.monthYear());
    SaveOutcome outcome;
    // Returns before commit, with saved left false and nothing written past the header check.
    if (before.submitted && !options.changeSubmitted) {
        outcome.refusal = "This claim has been submitted and can no longer be changed.";
        return outcome;
    }
    writeDays(t, dbs, claim, totals);
    // DSUBMIT is set only the first time, so a resubmission keeps the original time.
    if (options.submit && !before.submitted)
        t.execute("update NCHDSub set DSUBMIT=? where upper(staffno) = upper(?) and AMONTHYEAR = ?",
                  {options.now, claim.staffNo, claim.monthYear()});
    if (options.approve) {
        // A re-approval skips approveHeader, so the earlier approver, approval time and pay row
        // stand.
        outcome.reApproval = before.approved;
        if (!before.approved)
            outcome.workRowWritten = approveHeader(t, dbs, claim.staffNo, claim.monthYear(), claim.period, options);
    }
    // The header fields are written after any submission or approval; this statement does not
    // touch those columns.
    writeHeader(t, claim);
    writeRotas(t, dbs, claim);
    t.commit();
    outcome.saved = true;
    // Leave is reported only on a first approval, computed from the saved days and totals.
    if (options.approve && !outcome.reApproval)
        outcome.leave = leaveOfMonth(claim, totals);
    return outcome;
}

bool quickApproveClaim(ClaimDatabases& dbs, const std::string& staffNo, int month, int year, const SaveOptions& options)
{
    const engine::WeekLock lock(webDatabaseKey(dbs.web), staffNo);
    db::Transaction t(dbs.web);
    const std::string monthYear = data::monthYearKey(month, year);
    auto rows = t.query("select DSUBMIT, LAPPROVED from NCHDSub where upper(staffno) = upper(?) and AMONTHYEAR = ?",
                        {staffNo, monthYear});
    // Same test as QuickBatch::take: a header must exist, be submitted and not yet be approved.
    if (rows.empty() || rows.first()[0].isNull() || isTrue(rows.first()[1]))
        return false;
    // Whether a pay row was written is not reported here.
    approveHeader(t, dbs, staffNo, monthYear, data::readClaimPeriod(month, year), options);
    t.commit();
    return true;
}

std::vector<QuickResult> quickApproveClaims(ClaimDatabases& dbs, const std::vector<QuickClaim>& claims,
                                            const SaveOptions& options)
{
    std::set<std::string> staff;
    for (const QuickClaim& c : claims)
        staff.insert(staffKey(c.staffNo));
    // The set removes duplicates and orders the staff numbers, so locks are taken in sorted order.
    // deque::emplace_back never relocates locks already taken.
    std::deque<engine::WeekLock> locks;
    for (const std::string& s : staff)
        locks.emplace_back(webDatabaseKey(dbs.web), s);
    try {
        return approveTogether(dbs, claims, options);
    } catch (const std::exception& e) {
        // The batch's failure is logged, and every claim is then retried in its own transaction
        // while the locks are still held.
        logError("NCHD Quick Approve", std::string("approving the claims one by one: ") + e.what());
    }
    std::vector<QuickResult> results;
    for (const QuickClaim& c : claims) {
        try {
            const bool approved = quickApproveClaim(dbs, c.staffNo, c.month, c.year, options);
            results.push_back({approved ? QuickResult::Outcome::Approved : QuickResult::Outcome::Skipped});
        } catch (const std::exception& e) {
            // A failing claim is recorded with its message, and the remaining claims continue.
            results.push_back({QuickResult::Outcome::Failed, e.what()});
        }
    }
    return results;
}

std::optional<LeaveDay> leaveOfDay(const ClaimDay& day, const DayTotals& totals)
{
    if (!day.date)
        return std::nullopt;
    // A day with no absence days counts as one day.
    const double days = totals.absenceDays > 0 ? totals.absenceDays : 1;
    // Annual leave wins when it is at least one hour, e.g. annual 8 and absenceDays 0 give 8 hours
    // over 1 day.
    if (totals.annual >= 1)
        return LeaveDay{*day.date, "Annual Leave", totals.annual, days, true};
    // Otherwise study or leave must reach one hour and the codes must name a category; the hours
    // reported are always totals.leave.
    if (totals.study < 1 && totals.leave < 1)
        return std::nullopt;
    const std::string_view category = leaveCategoryOfDay(day.codes);
    if (category.empty())
        return std::nullopt;
    return LeaveDay{*day.date, std::string(category), totals.leave, days, false};
}

} // namespace zorv::nchd
