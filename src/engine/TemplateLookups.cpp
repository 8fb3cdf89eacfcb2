/*
 * Reads week templates, cycle templates and overtime schemes from the work database into the
 * engine's value types. loadTemplateWeek and loadCycle build TemplateWeek and CycleTemplate, whose
 * own methods answer the look-ups. loadScheme maps a TOVERTME row through schemeOfRow. Each
 * wrapper at the end reloads its template on every call, so repeated look-ups query the database
 * again.
 */
#include "engine/TemplateLookups.h"

#include "common/Text.h"
#include "data/db/Connection.h"
#include "engine/EngineReads.h"
#include "engine/StoredValues.h"
#include "engine/WorkRows.h"

namespace zorv::engine {

namespace {

// Every text column read here goes through this trim, so padding stored in the columns never
// reaches names, pay codes or rule texts.
std::string text(const db::Value& v) { return trim(v.asString()); }

// The caller names the three columns, so the band, normal and morning rules share one reader.
RoundingRule roundingOf(const db::Row& row, const char* rule, const char* unit, const char* second)
{
    return RoundingRule{text(row[rule]), static_cast<int>(row[unit].asInt()), static_cast<int>(row[second].asInt())};
}

} // namespace

TemplateWeek loadTemplateWeek(db::Connection& work, const std::string& name)
{
    TemplateWeek week;
    week.name = name;
    // queryExactFirst fills the {match} placeholder for the atemplate column. Rows come in idayseq
    // order, which becomes the order of days and so the order day() searches.
    const db::ResultSet rows = detail::queryExactFirst(
        work, "select adayofweek, astart, aend, tstart, tend, ihours from ttplweek where {match} order by idayseq",
        "atemplate", name);
    // Day names are upper-cased to agree with the keys of dayNameOf. ASTART and AEND are kept
    // untrimmed, as stored.
    for (const db::Row& row : rows)
        week.days.push_back(TemplateDay{toUpper(text(row[0])), row[1].asString(), row[2].asString(),
                                        detail::timeOf(row[3]), detail::timeOf(row[4]), Minutes(row[5].asDouble())});
    return week;
}

std::optional<CycleTemplate> loadCycle(db::Connection& work, const std::string& name)
{
    // Unlike loadTemplateWeek, the cycle name is trimmed first. Only the first matching row is
    // used.
    const db::ResultSet cycles = detail::queryExactFirst(
        work, "select acycletemplate, dcyclestart, idays from ttplcyc where {match}", "acycletemplate", trim(name));
    if (cycles.empty())
        return std::nullopt;
    CycleTemplate cycle;
    cycle.name = cycles[0][0].asString();
    cycle.start = detail::dateOf(cycles[0][1]);
    cycle.days = static_cast<int>(cycles[0][2].asInt());
    // The week rows are matched with plain equality on the name as stored in TTPLCYC, so their
    // case must equal that row's.
    const db::ResultSet weeks = work.query(
        "select iweekno, aweektemplate from ttplcycw where acycletemplate = ? order by iweekno", {cycle.name});
    for (const db::Row& row : weeks)
        cycle.weeks.emplace_back(static_cast<int>(row[0].asInt()), row[1].asString());
    return cycle;
}

std::optional<OvertimeScheme> loadScheme(db::Connection& work, const std::string& name)
{
    // schemeOfRow reads this select * by column name, so the table must hold every column it
    // reads.
    const db::ResultSet rows = detail::queryExactFirst(work, "select * from tovertme where {match}", "ascheme", name);
    if (rows.empty())
        return std::nullopt;
    return schemeOfRow(rows[0]);
}

OvertimeScheme schemeOfRow(const db::Row& r)
{
    OvertimeScheme s;
    s.name = text(r["ASCHEME"]);
    // Flags are text read through isTrueText; counts and minimums are truncated to int.
    s.daily = isTrueText(text(r["LDAY"]));
    s.target = isTrueText(text(r["LTARGET"]));
    s.band1Hours = r["BOT1HOURS"].asDouble();
    s.band2Hours = r["BOT2HOURS"].asDouble();
    s.payOt1 = text(r["APAYOT1"]);
    s.payOt2 = text(r["APAYOT2"]);
    s.payOt3 = text(r["APAYOT3"]);
    s.payPre = text(r["APAYPREOT"]);
    s.overrideText = text(r["LOVERRIDE"]);
    s.roundOt = isTrueText(text(r["LROUNDOT"]));
    s.bandRounding = roundingOf(r, "AROUNDRULE", "IROUNDMINS", "IROUNDUPMINS");
    s.normalRounding = roundingOf(r, "ANORMALROUNDRULE", "INORMALROUNDMINS", "INORMALROUNDUPMINS");
    s.morningRounding = roundingOf(r, "AMORNROUNDRULE", "IMORNROUNDMINS", "IMORNROUNDUPMINS");
    s.mustWorkBasicMorning = isTrueText(text(r["LMUSTWORKBASICMORN"]));
    s.mustWorkBasicOt = isTrueText(text(r["LMUSTWORKBASICOT"]));
    s.beforeMinimum = isTrueText(text(r["LBEFOREMIN"]));
    s.ot1Min = static_cast<int>(r["IOT1MIN"].asInt());
    s.ot2Min = static_cast<int>(r["IOT2MIN"].asInt());
    s.ot3Min = static_cast<int>(r["IOT3MIN"].asInt());
    s.morningMin = static_cast<int>(r["IMORNMIN"].asInt());
    s.maxBasicExpected = isTrueText(text(r["LMAXBASICEXPECTED"]));
    return s;
}

// A missing template loads as an empty week, so these return TemplateWeek's defaults, such as
// "00:00" from dayStart.
std::string TemplateDayStart(db::Connection& work, const std::string& name, const std::string& dayName)
{
    return loadTemplateWeek(work, name).dayStart(dayName);
}

std::string TemplateDayEnd(db::Connection& work, const std::string& name, const std::string& dayName)
{
    return loadTemplateWeek(work, name).dayEnd(dayName);
}

Minutes TemplateDayMinutes(db::Connection& work, const std::string& name, const std::string& dayName)
{
    return loadTemplateWeek(work, name).dayMinutes(dayName);
}

Minutes TemplateWeekMinutes(db::Connection& work, const std::string& name)
{
    return loadTemplateWeek(work, name).weekMinutes();
}

std::string TemplateDayStartIfWorking(db::Connection& work, const std::string& name, const std::string& dayName)
{
    return loadTemplateWeek(work, name).dayStartIfWorking(dayName);
}

std::string CycleWeekTemplate(db::Connection& work, const std::string& cycleName, const Date& date)
{
    const std::optional<CycleTemplate> cycle = loadCycle(work, cycleName);
    // A name that is not a cycle comes back unchanged, so a caller may pass either a cycle or a
    // week template name and get a week template name.
    return cycle ? CycleWeekTemplate(*cycle, date) : cycleName;
}

} // namespace zorv::engine
