/*
 * Reads the rows the working-time rules need besides the weeks, and writes the exceptions they
 * compute. ConfigurationCache loads company rules, schemes, cycles, template weeks and pay codes
 * once per key and hands out references into its maps. The free readers query arrears and the
 * previous day's events at each call. StoredExceptions opens the stored exception rows of a date
 * range when built and collects computed results per date through record. prepare then deletes
 * stored rows of a rule type that ran but match nothing computed, and appends unmatched computed
 * ones with a fresh key.
 */
#include "engine/RuleRows.h"

#include "common/Text.h"
#include "data/SessionAudit.h"
#include "data/StaffMatch.h"
#include "data/UniqueKeys.h"
#include "data/db/Connection.h"
#include "engine/EmployeeWeeks.h"
#include "engine/StoredValues.h"
#include "engine/TemplateLookups.h"
#include "engine/TimeValue.h"

namespace zorv::engine::detail {

namespace {

constexpr const char* kAuditSource = "ZorvWeb";

/// A stored exception row; its texts are viewed in type and description.
rules::WorkTimeException exceptionOf(const data::Dataset& d, std::string& type, std::string& description)
{
    rules::WorkTimeException e;
    type = textOf(d, "ATYPE");
    description = textOf(d, "ADESCRIPTION");
    e.type = type;
    e.description = description;
    e.start = timeOf(d.field("TEVENTSTART"));
    e.end = timeOf(d.field("TEVENTEND"));
    e.shouldStart = timeOf(d.field("TEVENTSHOULDSTART"));
    e.shouldEnd = timeOf(d.field("TEVENTSHOULDEND"));
    e.date = dateOf(d.field("DEVENT"));
    return e;
}

} // namespace

std::vector<rules::CompanyRule> readCompanyRules(db::Connection& work, const std::string& scheme)
{
    std::vector<rules::CompanyRule> out;
    // A blank scheme name returns no rules without querying.
    if (trim(scheme).empty())
        return out;
    const db::ResultSet rows =
        work.query("select aday, irule, blength, lholiday, dtime1, dtime2, adesc, apaycode from toverexp "
                   "where upper(ascheme) = upper(?)",
                   {trim(scheme)});
    for (const db::Row& r : rows) {
        rules::CompanyRule rule;
        rule.day = toUpper(trim(r[0].asString()));
        rule.rule = static_cast<int>(r[1].asInt());
        // Only the length gets an explicit null check here; a null length becomes 0.
        rule.length = r[2].isNull() ? 0.0 : r[2].asDouble();
        rule.holiday = isTrueText(r[3].asString());
        rule.time1 = timeOf(r[4]);
        rule.time2 = timeOf(r[5]);
        rule.description = trim(r[6].asString());
        rule.payCode = trim(r[7].asString());
        out.push_back(std::move(rule));
    }
    // Rows arrive in database order; sortRules puts them in running order before they are returned
    // and cached.
    rules::sortRules(out);
    return out;
}

const std::vector<rules::CompanyRule>& ConfigurationCache::companyRules(db::Connection& work, const std::string& scheme)
{
    // Keys are trimmed upper case, so " day " and "DAY" share an entry; readCompanyRules still
    // receives the name as given and trims it itself.
    const std::string key = toUpper(trim(scheme));
    auto it = companyRules_.find(key);
    if (it == companyRules_.end())
        it = companyRules_.emplace(key, readCompanyRules(work, scheme)).first;
    return it->second;
}

const std::optional<OvertimeScheme>& ConfigurationCache::scheme(db::Connection& work, const std::string& name)
{
    // Scheme and cycle keys are the names exactly as given, so names differing in case or spaces
    // are loaded and kept separately.
    auto it = schemes_.find(name);
    if (it == schemes_.end())
        it = schemes_.emplace(name, loadScheme(work, name)).first;
    return it->second;
}

const std::optional<CycleTemplate>& ConfigurationCache::cycle(db::Connection& work, const std::string& name)
{
    auto it = cycles_.find(name);
    if (it == cycles_.end())
        it = cycles_.emplace(name, loadCycle(work, name)).first;
    return it->second;
}

const TemplateWeek& ConfigurationCache::templateWeek(db::Connection& work, const std::string& name)
{
    const std::string key = toUpper(trim(name));
    auto it = templates_.find(key);
    // Keyed by the upper-case trimmed name, but loaded with the trimmed name in its own case.
    if (it == templates_.end())
        it = templates_.emplace(key, loadTemplateWeek(work, trim(name))).first;
    return it->second;
}

const db::ResultSet& ConfigurationCache::payCodes(db::Connection& global, const std::string& job)
{
    auto it = payCodes_.find(job);
    if (it == payCodes_.end()) {
        // The row of the job and the default row in one statement.
        db::ResultSet rows = global.query("select apaycode, adesc, ldefault from tpaycode "
                                          "where upper(adesc) = upper(?) or upper(ldefault) = 'TRUE'",
                                          {job});
        it = payCodes_.emplace(job, std::move(rows)).first;
    }
    return it->second;
}

ConfigurationCache& configurationOf(EngineContext& c)
{
    // Made on first use and held through a shared_ptr, so any copy of the context made afterwards
    // shares the same cache.
    if (!c.configuration)
        c.configuration = std::make_shared<ConfigurationCache>();
    return *c.configuration;
}

std::map<long long, std::vector<Event>> readArrears(EngineContext& c, const std::string& staffNo, const Date& first,
                                                    const Date& last)
{
    std::map<long long, std::vector<Event>> out;
    const db::ResultSet rows = queryByStaff(
        c.employee,
        "select devent, teventtimestart, teventtimeend, lbreak, lholiday, lpaid from temparr where {staff} "
        "and devent >= ? and devent <= ? and upper(larrears) = 'TRUE'",
        staffNo, {dateValue(first), dateValue(last)});
    for (const db::Row& r : rows) {
        Event e;
        e.date = dateOf(r[0]);
        e.start = timeOf(r[1]);
        e.end = timeOf(r[2]);
        e.breakText = trim(r[3].asString());
        e.holidayText = trim(r[4].asString());
        e.paidText = trim(r[5].asString());
        // Events are grouped by day number; several events on one day keep the query's order.
        out[e.date.dayNumber()].push_back(std::move(e));
    }
    return out;
}

TimeOfDay readLastEnd(EngineContext& c, const std::string& staffNo, const Date& date)
{
    const db::ResultSet rows =
        queryByStaff(c.employee, "select teventtimestart, teventtimeend from temphrs where {staff} and devent = ?",
                     staffNo, {dateValue(date)});
    std::vector<rules::Span> spans;
    for (const db::Row& r : rows) {
        Event e;
        e.start = timeOf(r[0]);
        e.end = timeOf(r[1]);
        spans.push_back(rules::spanOf(e));
    }
    // Only start and end are read into spans; PreviousDayLastEnd picks the result from them.
    return rules::PreviousDayLastEnd(spans);
}

StoredExceptions::StoredExceptions(EngineContext& c, const std::string& staffNo, const Date& first, const Date& last)
    : c_(c), staffNo_(staffNo)
{
    rows_.setSql(
        data::withStaffMatch("SELECT * From TempExc where {staff} and dEvent >= :First and dEvent <= :Last", ":EmpNo"));
    rows_.setModuleName("dmEmpDts");
    rows_.setUpdateTable("TEMPEXC", {"STAFFNO", "IKEY"});
    // Each posted change to these rows is audited with source ZorvWeb under the context's user,
    // copied into the lambda at construction.
    rows_.onUpdateRecord = data::auditChangesTo(
        c.log, [user = c.user] { return user; }, kAuditSource);
    rows_.setParam("EmpNo", staffNo);
    rows_.setParam("First", dateValue(first));
    rows_.setParam("Last", dateValue(last));
    // The rows are opened at once on the employee connection, so the stored exceptions are loaded
    // before any record call.
    rows_.open(c.employee);
}

void StoredExceptions::record(rules::DateExceptions found, std::optional<Date> weekDate)
{
    const long long day = found.date.dayNumber();
    // Keyed by day number, so a second record for the same date replaces the first.
    found_[day] = Found{std::move(found), weekDate};
}

int StoredExceptions::prepare()
{
    int written = 0;
    for (auto& [day, f] : found_) {
        // kept starts all false; deleteUnmatched marks each computed exception that a stored row
        // matched, and the rest are appended here.
        std::vector<bool> kept(f.exceptions.exceptions.size(), false);
        // Deletions count toward written along with appends, so the result is rows changed, not
        // rows added.
        written += deleteUnmatched(f.exceptions, kept);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (!kept[i]) {
                append(f.exceptions.exceptions[i], f.weekDate);
                ++written;
            }
        }
    }
    return written;
}

int StoredExceptions::deleteUnmatched(const rules::DateExceptions& found, std::vector<bool>& kept)
{
    int deleted = 0;
    // Deleting moves the rows after the deleted one: walk back to front.
    for (long long row = static_cast<long long>(rows_.recordCount()) - 1; row >= 0; --row) {
        rows_.moveTo(static_cast<int>(row));
        std::string type;
        std::string description;
        const rules::WorkTimeException stored = exceptionOf(rows_, type, description);
        // A stored row is considered only if it has this date and a type whose rules ran. For
        // example, break-rule rows stay when only company rules ran, and rows of other types are
        // never touched.
        const bool ran = (iequals(stored.type, rules::kBreakRulesType) && found.breakRulesRan) ||
                         (iequals(stored.type, rules::kCompanyRulesType) && found.companyRulesRan);
        if (stored.date != found.date || !ran)
            continue;
        bool matched = false;
        // Each computed exception can match only one stored row, so a duplicate stored row finds
        // its twin already kept and is deleted.
        for (std::size_t i = 0; i < kept.size() && !matched; ++i) {
            if (!kept[i] && rules::sameException(stored, found.exceptions[i]))
                kept[i] = matched = true;
        }
        if (!matched) {
            rows_.deleteRecord();
            ++deleted;
        }
    }
    return deleted;
}

void StoredExceptions::append(const rules::WorkTimeException& e, const std::optional<Date>& weekDate)
{
    rows_.append();
    rows_.setField("STAFFNO", staffNo_);
    // Every appended row takes the next value of the global unique counter as IKEY, which is why
    // matching stored rows are kept rather than rewritten.
    rows_.setField("IKEY", data::nextUnique(c_.global, data::kUniqueCounter));
    rows_.setField("ATYPE", std::string(e.type));
    rows_.setField("AEVENT", std::string(e.event));
    rows_.setField("AEVENTCLASS", std::string(e.eventClass));
    rows_.setField("ADESCRIPTION", std::string(e.description));
    rows_.setField("TEVENTSTART", timeValue(e.start));
    rows_.setField("TEVENTEND", timeValue(e.end));
    rows_.setField("TEVENTSHOULDSTART", timeValue(e.shouldStart));
    rows_.setField("TEVENTSHOULDEND", timeValue(e.shouldEnd));
    rows_.setField("DEVENT", dateValue(e.date));
    // A date with no week row stores null in DWEEKEVENT.
    rows_.setField("DWEEKEVENT", weekDate ? dateValue(*weekDate) : db::Value());
    rows_.setField("LACTION", "False");
    rows_.setField("ASTART", formatHhmm(e.start));
    rows_.setField("AEND", formatHhmm(e.end));
    // The row is posted to the dataset; it reaches the database when the dataset is applied with
    // the weeks.
    rows_.post();
}

} // namespace zorv::engine::detail
