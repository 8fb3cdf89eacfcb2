#include "nchd/ClaimStore.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/db/Connection.h"
#include "data/db/Transaction.h"
#include "engine/WeekLocks.h"
#include "session/ServerConfig.h"

#include <fmt/format.h>

#include <map>

namespace zorv::nchd {

namespace {

constexpr const char* kTrue = "TRUE";
constexpr const char* kFalse = "False";
constexpr int kLongPeriodWeeks = 5;
/// The key columns (STAFFNO, IKEY, DDATE) and the nine totals of a day row.
constexpr int kDayKeyColumns = 3;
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
    for (double v : {t.onSite, t.offSite, t.total, t.unrostered, t.leave, t.study, static_cast<double>(t.absenceDays),
                     t.annual, t.calledIn})
        values.emplace_back(v);
    return values;
}

bool isTrue(const db::Value& v) { return toUpper(trim(v.asString())) == kTrue; }

std::optional<Date> dateOf(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    const Date d = v.asDateTime().date;
    return d == kZeroDate ? std::nullopt : std::optional<Date>(d);
}

std::map<long long, DayCodes> storedDays(db::Connection& web, const std::string& staffNo,
                                         const data::ClaimPeriod& period)
{
    std::map<long long, DayCodes> stored;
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
    for (const auto& row : web.query("select AROTA from NCHDRota where upper(staffno) = upper(?) and AMONTHYEAR = ? "
                                     "order by IKEY",
                                     {claim.staffNo, claim.monthYear()}))
        side.rotas.push_back(row[0].asString());
}

std::string webDatabaseKey(db::Connection& web) { return "web:" + web.target().path; }

/// Stores the days: each updated in place, inserted when it has no row.
/// The staff number as stored on each day of the period that has a row: one
/// read finds them whatever their case, so the updates that follow find
/// their rows by the staff number index instead of reading the table each.
std::map<long long, std::string> storedStaffNumbers(db::Transaction& t, const ClaimMonth& claim)
{
    std::map<long long, std::string> stored;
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
        db::Params values = dayValues(day, totals.at(i));
        const auto row = stored.find(day.date->dayNumber());
        if (row != stored.end()) {
            values.emplace_back(row->second);
            values.emplace_back(*day.date);
            update.execute(t, values);
            continue;
        }
        db::Params insertParams{claim.staffNo, dbs.nextKey(), *day.date};
        insertParams.insert(insertParams.end(), values.begin(), values.end());
        insert.execute(t, insertParams);
    }
}

/// The header row exists afterwards; returns its status before this save.
ClaimStatus ensureHeader(db::Transaction& t, ClaimDatabases& dbs, const std::string& staffNo,
                         const std::string& monthYear)
{
    auto rows = t.query("select DSUBMIT, LAPPROVED from NCHDSub where upper(staffno) = upper(?) and AMONTHYEAR = ?",
                        {staffNo, monthYear});
    ClaimStatus status;
    if (rows.empty()) {
        t.execute("insert into NCHDSub (STAFFNO, IKEY, AMONTHYEAR) values (?, ?, ?)",
                  {staffNo, dbs.nextKey(), monthYear});
        return status;
    }
    status.exists = true;
    if (!rows.first()[0].isNull())
        status.submitted = rows.first()[0].asDateTime();
    status.approved = isTrue(rows.first()[1]);
    return status;
}

/// MWEEK1 … MWEEK5, MAPPROVE, the six boxes, the four dates, then the keys.
db::Params sideValues(const ClaimMonth& claim)
{
    const ClaimSide& s = claim.side;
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

/// Marks the header approved and writes the pay row of the period unless
/// one is there already. True when a pay row was written.
bool approveHeader(db::Transaction& t, ClaimDatabases& dbs, const std::string& staffNo, const std::string& monthYear,
                   const data::ClaimPeriod& period, const SaveOptions& options)
{
    t.execute("update NCHDSub set AAPPON=?, AAPPBY=?, LAPPROVED=? where upper(staffno) = upper(?) and AMONTHYEAR = ?",
              {options.now, options.user, std::string(kTrue), staffNo, monthYear});
    if (!options.workServ)
        return false;
    auto existing =
        t.query("select count(*) from NCHDWork where upper(staffno) = upper(?) and ddate = ?", {staffNo, period.start});
    if (existing.first()[0].asInt() > 0)
        return false;
    t.execute("insert into NCHDWork (STAFFNO, IKEY, DDATE, L5WEEK) values (?, ?, ?, ?)",
              {staffNo, dbs.nextKey(), period.start, std::string(period.weeks == kLongPeriodWeeks ? "TRUE" : "FALSE")});
    return true;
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
        const bool holiday = std::find(holidays.begin(), holidays.end(), date.dayNumber()) != holidays.end();
        claim.days.push_back(defaultDay(date, holiday));
    }
    readSide(dbs.web, claim, claim.side);
    return claim;
}

ClaimStatus readClaimStatus(db::Connection& web, const std::string& staffNo, const std::string& monthYear)
{
    auto rows = web.query("select DSUBMIT, LAPPROVED from NCHDSub where upper(staffno) = upper(?) and AMONTHYEAR = ?",
                          {staffNo, monthYear});
    ClaimStatus status;
    if (rows.empty())
        return status;
    status.exists = true;
    if (!rows.first()[0].isNull())
        status.submitted = rows.first()[0].asDateTime();
    status.approved = isTrue(rows.first()[1]);
    return status;
}

SaveOutcome saveClaim(ClaimDatabases& dbs, const ClaimMonth& claim, const std::vector<DayTotals>& totals,
                      const SaveOptions& options)
{
    const engine::WeekLock lock(webDatabaseKey(dbs.web), claim.staffNo);
    db::Transaction t(dbs.web);
    const ClaimStatus before = ensureHeader(t, dbs, claim.staffNo, claim.monthYear());
    SaveOutcome outcome;
    if (before.submitted && !options.changeSubmitted) {
        outcome.refusal = "This claim has been submitted and can no longer be changed.";
        return outcome;
    }
    writeDays(t, dbs, claim, totals);
    if (options.submit && !before.submitted)
        t.execute("update NCHDSub set DSUBMIT=? where upper(staffno) = upper(?) and AMONTHYEAR = ?",
                  {options.now, claim.staffNo, claim.monthYear()});
    if (options.approve) {
        outcome.reApproval = before.approved;
        if (!before.approved)
            outcome.workRowWritten = approveHeader(t, dbs, claim.staffNo, claim.monthYear(), claim.period, options);
    }
    writeHeader(t, claim);
    writeRotas(t, dbs, claim);
    t.commit();
    outcome.saved = true;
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
    if (rows.empty() || rows.first()[0].isNull() || isTrue(rows.first()[1]))
        return false;
    approveHeader(t, dbs, staffNo, monthYear, data::readClaimPeriod(month, year), options);
    t.commit();
    return true;
}

std::optional<LeaveDay> leaveOfDay(const ClaimDay& day, const DayTotals& totals)
{
    if (!day.date)
        return std::nullopt;
    const double days = totals.absenceDays > 0 ? totals.absenceDays : 1;
    if (totals.annual >= 1)
        return LeaveDay{*day.date, "Annual Leave", totals.annual, days, true};
    if (totals.study < 1 && totals.leave < 1)
        return std::nullopt;
    const std::string_view category = leaveCategoryOfDay(day.codes);
    if (category.empty())
        return std::nullopt;
    return LeaveDay{*day.date, std::string(category), totals.leave, days, false};
}

} // namespace zorv::nchd
