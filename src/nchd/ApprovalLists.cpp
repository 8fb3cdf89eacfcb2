/*
 * Builds the NCHD claim approval lists and their estimated cost figures from the web and employee
 * databases. BuildApprovalLists creates one ListBuilder that loads master rows, posts and the
 * viewer's visible staff once, then turns each claim row of two queries into an ApprovalRow,
 * skipping claims it cannot place; hour sums are fetched once per claim month and cached.
 * addEstimatedCost runs separately over finished rows, filling pay bands from stored hour codes
 * fetched once per month and the rate from payhist. Staff and post numbers from both databases are
 * matched through key, which trims and upper-cases them.
 */
#include "nchd/ApprovalLists.h"

#include "common/Text.h"
#include "data/ClaimPeriod.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "log/ErrorLog.h"

#include <fmt/format.h>

#include <set>

namespace zorv::nchd {

namespace {

constexpr int kRecentDays = 90;

struct MasterRow {
    std::string name;
    std::string post;
    std::string cost;
    std::string job;
};

struct Post {
    PostLimits limits;
    std::string group;
    std::string consultant;
    std::string specialty; ///< the post's specialty (ASPEC), shown as the doctor's job
};

// E.g. " ab12 " and "AB12" give the same key, so values from the two databases match.
std::string key(const std::string& staffNo) { return toUpper(trim(staffNo)); }

/// The column of master a setting names, or nothing (logged) when master has none.
std::optional<std::string> masterColumn(db::Connection& employees, const std::string& column, const char* setting)
{
    // An empty setting also counts as missing; only names the catalogue confirms are spliced into
    // SQL.
    if (!column.empty() && db::columnExists(employees, "MASTER", column))
        return column;
    logError("NCHD Approval", fmt::format("{}: master has no column \"{}\"", setting, column));
    return std::nullopt;
}

std::map<std::string, MasterRow> masterRows(db::Connection& employees, const ApprovalViewer& v)
{
    const auto post = masterColumn(employees, v.postField, "[NCHD] MasterField");
    const auto cost = masterColumn(employees, v.costField, "[NCHD] CostField");
    const auto job = masterColumn(employees, v.jobField, "[settings] Masterfield");
    // A missing column becomes the SQL literal '', so the query keeps its shape and those cells
    // come back empty.
    const auto col = [](const std::optional<std::string>& c) { return c ? *c : std::string("''"); };
    auto rows = employees.query(
        fmt::format("select staffno, forenames, surname, {} as APOST, {} as ACOST, {} as AJOB from master", col(post),
                    col(cost), col(job)));
    std::map<std::string, MasterRow> master;
    // emplace keeps the first row when a staff number repeats.
    for (const auto& r : rows)
        master.emplace(key(r["STAFFNO"].asString()),
                       MasterRow{r["SURNAME"].asString() + ", " + r["FORENAMES"].asString(), r["APOST"].asString(),
                                 r["ACOST"].asString(), r["AJOB"].asString()});
    return master;
}

std::map<std::string, Post> posts(db::Connection& web)
{
    std::map<std::string, Post> found;
    for (const auto& r : web.query("select * from NCHDRostered order by Groupname, atitle, aforename, asurname")) {
        // A NULL limit counts as zero hours.
        const auto intOf = [&](const char* c) { return r[c].isNull() ? 0 : static_cast<int>(r[c].asInt()); };
        Post p{{intOf("IBASIC"), intOf("IOT"), intOf("IONCALL")},
               r["GROUPNAME"].asString(),
               r["ASURNAME"].asString() + ", " + r["AFORENAME"].asString() + " " + r["ATITLE"].asString(),
               r["ASPEC"].asString()};
        // When a post number repeats, the first row in the query's order is kept.
        found.try_emplace(key(r["APOSTNUMBER"].asString()), p);
    }
    return found;
}

/// Logins of the doctors the viewer may see: staff number → allowed.
std::set<std::string> visibleStaff(db::Connection& web, const ApprovalViewer& v)
{
    std::set<std::string> supervised;
    // Collects users whose SUPERVISED right names the viewer, compared case-insensitively.
    for (const auto& r : web.query("select AUSER from tUsersec where upper(ascreen) = 'SUPERVISED' and "
                                   "upper(arights) = upper(?)",
                                   {trim(v.user)}))
        supervised.insert(key(r[0].asString()));
    std::set<std::string> staff;
    for (const auto& r : web.query("select AUSER, ASTAFFNO from tLogin"))
        if (v.administrator || supervised.contains(key(r[0].asString())))
            staff.insert(key(r[1].asString()));
    return staff;
}

struct Sums {
    double total = 0;
    double onSite = 0;
    double offSite = 0;
};

/// Hour sums of every doctor over the period of one claim month.
std::map<std::string, Sums> monthSums(db::Connection& web, const data::ClaimPeriod& period)
{
    std::map<std::string, Sums> sums;
    // Sums run over the half-open range [start, end) of the claim period, grouped by upper-cased
    // staff number.
    for (const auto& r : web.query("select upper(staffno), sum(ITOTAL), sum(IHOURS), sum(IONCALL) from NCHDHrs "
                                   "where ddate >= ? and ddate < ? group by upper(staffno)",
                                   {period.start, period.end()}))
        sums[key(r[0].asString())] = Sums{r[1].asDouble(), r[2].asDouble(), r[3].asDouble()};
    return sums;
}

class ListBuilder {
public:
    ListBuilder(db::Connection& web, db::Connection& employees, const ApprovalViewer& viewer)
        : web_(web), viewer_(viewer), master_(masterRows(employees, viewer)), posts_(posts(web)),
          staff_(visibleStaff(web, viewer))
    {}

    std::optional<ApprovalRow> row(const db::Row& claim)
    {
        const std::string staff = key(claim["STAFFNO"].asString());
        const auto m = master_.find(staff);
        const auto first = data::parseMonthYearKey(trim(claim["AMONTHYEAR"].asString()));
        // A claim is dropped when its doctor is not visible, has no master row, or its month key
        // does not parse.
        if (!staff_.contains(staff) || m == master_.end() || !first)
            return std::nullopt;
        ApprovalRow r{.staffNo = trim(claim["STAFFNO"].asString()),
                      .name = m->second.name,
                      .monthYear = trim(claim["AMONTHYEAR"].asString()),
                      .postNo = m->second.post,
                      .cost = m->second.cost,
                      .job = m->second.job};
        r.approvedBy = claim["AAPPBY"].asString();
        addCheck(r, *first);
        return r;
    }

private:
    void addCheck(ApprovalRow& r, const Date& first)
    {
        const data::ClaimPeriod period = data::readClaimPeriod(first.month, first.year);
        r.weeks = period.weeks;
        // Each claim month is queried once and shared between the awaiting and recent lists.
        auto sums = sumsCache_.find(r.monthYear);
        if (sums == sumsCache_.end())
            sums = sumsCache_.emplace(r.monthYear, monthSums(web_, period)).first;
        // A doctor with no hours in the month gets zero sums.
        const Sums s = sums->second.contains(key(r.staffNo)) ? sums->second.at(key(r.staffNo)) : Sums{};
        const auto post = posts_.find(key(r.postNo));
        // Stays empty for an unknown post, and checkClaim then receives no limits.
        std::optional<PostLimits> limits;
        if (post != posts_.end()) {
            limits = post->second.limits;
            r.group = post->second.group;
            r.consultant = post->second.consultant;
            // The specialty replaces the master job only when the setting is on and the post is
            // found.
            if (viewer_.jobFromPost)
                r.job = post->second.specialty;
        }
        r.check = checkClaim(s.total, s.onSite, s.offSite, limits, period.weeks);
    }

    db::Connection& web_;
    const ApprovalViewer& viewer_;
    std::map<std::string, MasterRow> master_;
    std::map<std::string, Post> posts_;
    std::set<std::string> staff_;
    std::map<std::string, std::map<std::string, Sums>> sumsCache_;
};

/// The stored hour codes of every doctor over a period: staff → one entry per day.
using StoredCodes = std::map<std::string, std::vector<DayCodes>>;

StoredCodes storedCodes(db::Connection& web, const data::ClaimPeriod& period)
{
    std::string columns;
    // Builds ",A0,A1,..." up to kHoursPerDay-1; each row's hour columns therefore start at index
    // 2, after staffno and ddate.
    for (int h = 0; h < kHoursPerDay; ++h)
        columns += fmt::format(",A{}", h);
    StoredCodes codes;
    const auto days = static_cast<size_t>(period.days());
    for (const auto& d :
         web.query("select upper(staffno), ddate" + columns + " from NCHDHrs where ddate >= ? and ddate < ?",
                   {period.start, period.end()})) {
        // Each doctor starts with one empty DayCodes per period day, so days without a stored row
        // stay empty.
        auto& staff = codes.try_emplace(key(d[0].asString()), std::vector<DayCodes>(days)).first->second;
        const long long index = d[1].asDateTime().date.dayNumber() - period.start.dayNumber();
        // Index is days since period start; rows outside the period are ignored.
        if (index < 0 || index >= period.days())
            continue;
        for (size_t h = 0; h < static_cast<size_t>(kHoursPerDay); ++h)
            staff[static_cast<size_t>(index)][h] = d[h + 2].asString();
    }
    return codes;
}

std::optional<double> hourlyRate(db::Connection& employees, const std::string& staffNo)
{
    // The most recent active payhist row by FROMDATE gives the rate.
    auto rate = employees.query("select HOURLYRATE from payhist where upper(staffno) = upper(?) and "
                                "UPPER(lactive) = 'TRUE' order by FROMDATE desc",
                                {staffNo});
    // No active row or a NULL rate leaves the rate unknown.
    if (rate.empty() || rate.first()[0].isNull())
        return std::nullopt;
    return rate.first()[0].asDouble();
}

} // namespace

std::string ApprovalRow::shownMonth() const
{
    // E.g. "032024" becomes "03/2024"; a key of any other length is returned unchanged.
    constexpr size_t kKeyLength = 6; // MMYYYY
    constexpr size_t kMonthDigits = 2;
    if (monthYear.size() != kKeyLength)
        return monthYear;
    return monthYear.substr(0, kMonthDigits) + "/" + monthYear.substr(kMonthDigits);
}

ApprovalLists BuildApprovalLists(db::Connection& web, db::Connection& employees, const ApprovalViewer& viewer)
{
    ListBuilder builder(web, employees, viewer);
    ApprovalLists lists;
    // Awaiting means submitted and approval false or unset, newest submission first.
    for (const auto& claim : web.query("select * from nchdSub where not dsubmit is null and "
                                       "(upper(Lapproved) = 'FALSE' or lapproved is null) order by dsubmit desc"))
        if (auto row = builder.row(claim))
            lists.awaiting.push_back(std::move(*row));
    for (const auto& claim : web.query("select * from nchdSub where not dsubmit is null and upper(Lapproved) = 'TRUE' "
                                       "and dsubmit >= ? order by dsubmit desc",
                                       {viewer.today.addDays(-kRecentDays)}))
        if (auto row = builder.row(claim))
            lists.recent.push_back(std::move(*row));
    return lists;
}

void addEstimatedCost(db::Connection& web, db::Connection& employees, std::vector<ApprovalRow>& rows)
{
    std::map<std::string, StoredCodes> byMonth;
    for (ApprovalRow& r : rows) {
        const auto first = data::parseMonthYearKey(r.monthYear);
        // Rows whose month key does not parse keep no bands or rate.
        if (!first)
            continue;
        const data::ClaimPeriod period = data::readClaimPeriod(first->month, first->year);
        auto month = byMonth.find(r.monthYear);
        if (month == byMonth.end())
            month = byMonth.emplace(r.monthYear, storedCodes(web, period)).first;
        const auto stored = month->second.find(key(r.staffNo));
        std::vector<ClaimDay> days;
        for (int i = 0; i < period.days(); ++i)
            days.push_back(ClaimDay{period.start.addDays(i), stored == month->second.end()
                                                                 ? DayCodes{}
                                                                 : stored->second[static_cast<size_t>(i)]});
        r.bands = PayBands(days, period.weeks);
        r.rate = hourlyRate(employees, r.staffNo);
    }
}

} // namespace zorv::nchd
