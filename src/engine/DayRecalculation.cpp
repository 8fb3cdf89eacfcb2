#include "engine/DayRecalculation.h"

#include "common/Text.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/SessionAudit.h"
#include "data/StaffMatch.h"
#include "data/UniqueKeys.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "engine/EmployeeTemplate.h"
#include "engine/EmployeeWeeks.h"
#include "engine/EngineReads.h"
#include "engine/RuleRows.h"
#include "engine/StoredValues.h"
#include "engine/TemplateLookups.h"
#include "engine/TimeValue.h"
#include "engine/WeekLocks.h"
#include "log/ErrorLog.h"

#include <algorithm>
#include <map>
#include <memory>

namespace zorv::engine {

namespace {

constexpr const char* kAuditSource = "ZorvWeb";
constexpr const char* kErrorContext = "Error-RecalculateDay";
constexpr const char* kLineBreak = "\n\r";
constexpr const char* kSchemeReadFailed = " Calc Ovetime";
constexpr const char* kNotWritten = ": figures not written";
constexpr int kDaysPerWeek = 7;
const std::vector<rules::CompanyRule> kNoCompanyRules;

/// Appends a message to the run's error text, one message a line.
void addError(std::string& text, const std::string& message)
{
    if (!text.empty())
        text += kLineBreak;
    text += message;
}

/// What stays the same for every day of one call: the employee's settings
/// row, scheme and cycle, the templates met so far and the default pay code.
/// The configuration rows among them come from the context's cache.
class RunReferences {
public:
    /// Errors reading the settings row or the scheme go into errorText.
    RunReferences(EngineContext& c, const std::string& staffNo, std::string& errorText)
        : c_(c), configuration_(detail::configurationOf(c)), staffNo_(staffNo)
    {
        try {
            settings_ = detail::readWorkSettings(c, staffNo);
        } catch (const std::exception& e) {
            addError(errorText, e.what());
        }
        if (settings_ && !settings_->overtimeScheme.empty()) {
            try {
                companyRules_ = &configuration_.companyRules(c.work, settings_->overtimeScheme);
            } catch (const std::exception& e) {
                // The stored company-rule exceptions then stay as they are.
                addError(errorText, e.what());
                companyRulesUnreadable_ = true;
            }
            try {
                scheme_ = configuration_.scheme(c.work, settings_->overtimeScheme);
            } catch (const std::exception& e) {
                // Without the scheme row the run gives no overtime at all.
                addError(errorText, e.what() + std::string(kSchemeReadFailed));
                schemeUnreadable_ = true;
            }
        }
        defaultPayCode_ = defaultPayCode(staffNo);
    }

    /// The week start of date (see WeekStartForDate), from the settings row
    /// and cycle read once for the call.
    Date weekStart(const Date& date, std::string& templateName)
    {
        if (!settings_)
            return WeekStartForDate(c_, staffNo_, templateName, date);
        return detail::weekStartOf(c_, staffNo_, readCycle(), templateName, date);
    }

    /// The scheme's company rules; nothing when they could not be read.
    const std::vector<rules::CompanyRule>* companyRules() const
    {
        return companyRulesUnreadable_ ? nullptr : companyRules_;
    }

    /// The week template the rules use on date (see EmployeeWeekTemplateOn):
    /// nothing without a day row. Under the legacy switch the recalculated
    /// day's template stands in for a missing one.
    const TemplateWeek* ruleTemplate(const DayRow* row, const Date& date, const std::string& recalculatedTemplate)
    {
        if (!row)
            return nullptr;
        const detail::WorkSettings settings = settings_ ? *settings_ : detail::WorkSettings{};
        std::string name = detail::weekTemplateOn(row->templateName, readCycle(), settings, c_.settings.defaultTemplate,
                                                  c_.settings.legacyWeekStart, date);
        if (name.empty())
            name = recalculatedTemplate;
        return trim(name).empty() ? nullptr : &templateWeek(name);
    }

    DayInputs inputsFor(const std::string& templateName)
    {
        DayInputs in;
        in.schemeName = settings_ ? settings_->overtimeScheme : std::string();
        in.scheme = scheme_;
        in.schemeUnreadable = schemeUnreadable_;
        in.dayTemplate = templateWeek(templateName);
        in.defaultPayCode = defaultPayCode_;
        in.roundingWords = c_.roundingWords;
        in.minGapMinutes = c_.settings.minGapMinutes;
        in.bypassCalcDay = c_.settings.bypassCalcDay;
        in.checkWorkTimeCalcs = c_.settings.checkWorkTimeCalcs;
        return in;
    }

private:
    const std::optional<CycleTemplate>& readCycle()
    {
        if (!cycleRead_ && settings_) {
            cycle_ = configuration_.cycle(c_.work, settings_->templateName);
            cycleRead_ = true;
        }
        return cycle_;
    }

    const TemplateWeek& templateWeek(const std::string& name) { return configuration_.templateWeek(c_.work, name); }

    /// The pay code of the employee's master column, else the default row of
    /// the pay codes, else empty; a failing look-up counts as none.
    std::string defaultPayCode(const std::string& staffNo)
    {
        try {
            std::string job;
            const std::string& column = c_.settings.payCodeColumn;
            if (db::columnExists(c_.employee, "MASTER", column)) {
                const db::ResultSet master =
                    detail::queryByStaff(c_.employee, "select " + column + " from master where {staff}", staffNo);
                job = master.empty() ? std::string() : trim(master[0][0].asString());
            }
            const db::ResultSet& codes = configuration_.payCodes(c_.global, job);
            if (!job.empty()) {
                for (const db::Row& row : codes) {
                    if (iequals(trim(row[1].asString()), job))
                        return trim(row[0].asString());
                }
            }
            for (const db::Row& row : codes) {
                if (isExactlyTrue(row[2].asString()))
                    return trim(row[0].asString());
            }
            return {};
        } catch (const std::exception&) {
            return {};
        }
    }

    EngineContext& c_;
    detail::ConfigurationCache& configuration_;
    std::string staffNo_;
    std::optional<detail::WorkSettings> settings_; // nothing when it could not be read
    std::optional<OvertimeScheme> scheme_;
    bool schemeUnreadable_ = false;
    std::optional<CycleTemplate> cycle_;
    bool cycleRead_ = false;
    std::string defaultPayCode_;
    const std::vector<rules::CompanyRule>* companyRules_ = &kNoCompanyRules; // the cache's row of the scheme
    bool companyRulesUnreadable_ = false;
};

Event eventOf(const data::Dataset& d)
{
    Event e;
    e.key = static_cast<int>(d.field("IKEY").asInt());
    e.date = detail::dateOf(d.field("DEVENT"));
    e.weekDate = detail::dateOf(d.field("DWEEKDATE"));
    e.dayName = detail::textOf(d, "ADAYOFWEEK");
    e.start = detail::timeOf(d.field("TEVENTTIMESTART"));
    e.end = detail::timeOf(d.field("TEVENTTIMEEND"));
    e.minutes = Minutes(d.field("IEVENTMINS").asDouble());
    e.adjustment = Minutes(d.field("IDAYNO").asDouble());
    e.name = d.fieldText("AEVENT");
    e.eventClass = d.fieldText("AEVENTCLASS");
    e.payCode = d.fieldText("APAYCODE");
    e.code = static_cast<int>(d.field("ICODE").asInt());
    e.area = static_cast<int>(d.field("IAREA").asInt());
    e.paidText = d.fieldText("LPAID");
    e.breakText = d.fieldText("LBREAK");
    e.holidayText = d.fieldText("LHOLIDAY");
    return e;
}

DayRow dayOf(const data::Dataset& d)
{
    DayRow r;
    r.key = static_cast<int>(d.field("IKEY").asInt());
    r.weekDate = detail::dateOf(d.field("DWEEKDATE"));
    r.date = detail::dateOf(d.field("DDAYOFWEEK"));
    r.dayName = detail::textOf(d, "ADAYOFWEEK");
    r.templateName = detail::textOf(d, "ATEMPLATE");
    r.start = detail::timeOf(d.field("TSTART"));
    r.end = detail::timeOf(d.field("TEND"));
    r.hours = Minutes(d.field("IHOURS").asDouble());
    r.actualHours = Minutes(d.field("IACTUALHOURS").asDouble());
    r.holiday = Minutes(d.field("IHOLIDAY").asDouble());
    r.morningOt = Minutes(d.field("NMORNINGOT").asDouble());
    r.ot1 = Minutes(d.field("NOT1").asDouble());
    r.ot2 = Minutes(d.field("NOT2").asDouble());
    r.ot3 = Minutes(d.field("NOT3").asDouble());
    return r;
}

void postIfEditing(data::Dataset& d)
{
    if (d.state() == data::DatasetState::Edit || d.state() == data::DatasetState::Insert)
        d.post();
}

/// The employee weeks starting from firstStart to lastStart, with the
/// events dated within them, read through audited datasets in three
/// statements and written back in one transaction. The rows are put in date
/// and start order here: sorting rows as wide as these in the database costs
/// more than reading them.
class StoredWeeks {
public:
    StoredWeeks(EngineContext& c, const std::string& staffNo, const Date& firstStart, const Date& lastStart,
                std::optional<Date> dayBefore = {})
        : c_(c), firstStart_(firstStart), lastStart_(lastStart), dayBefore_(dayBefore)
    {
        const db::Value first = detail::dateValue(firstStart);
        const db::Value last = detail::dateValue(lastStart);
        headers_.setParam("Last", last);
        open(headers_, "TEMPWORK", {"STAFFNO", "DDATE", "IKEY"},
             "select * from tempwork where {staff} and DDate >= :First and DDate <= :Last", staffNo, first);
        if (headers_.isEmpty())
            return;
        days_.setParam("Last", last);
        open(days_, "TTPLWEEK", {"STAFFNO", "IKEY"},
             "SELECT * From ttplWeek where {staff} and dWeekDate >= :First and dWeekDate <= :Last", staffNo, first);
        // The events dated from the day before (when it lies just before the
        // weeks) serve the rest rule of the first day without a read of their own.
        events_.setParam("Last", last);
        events_.setParam("Before", detail::dateValue(eventsFrom()));
        events_.setParam("After", detail::dateValue(lastStart.addDays(kDaysPerWeek)));
        open(events_, "TEMPHRS", {"STAFFNO", "IKEY"},
             "SELECT * From TempHrs where {staff} and ((dWeekDate >= :First and dWeekDate <= :Last) or "
             "(dEvent >= :Before and dEvent < :After))",
             staffNo, first);
        split();
    }

    /// The week starting weekStart; nothing when it has no header here.
    WeekRows* week(const Date& weekStart)
    {
        auto it = weeks_.find(weekStart.dayNumber());
        return it == weeks_.end() ? nullptr : &it->second.rows;
    }
    /// The week whose day rows hold date; nothing when none does.
    WeekRows* weekHolding(const Date& date)
    {
        for (auto& [start, w] : weeks_) {
            for (const DayRow& d : w.rows.days) {
                if (d.date == date)
                    return &w.rows;
            }
        }
        return nullptr;
    }
    /// Notes that a day of week was calculated, so its totals are written.
    void markCalculated(const WeekRows* week)
    {
        for (auto& [start, w] : weeks_) {
            if (&w.rows == week)
                w.calculated = true;
        }
    }
    /// The end of the last event of the day before the first recalculated
    /// one, when the events read hold every event of that day.
    std::optional<TimeOfDay> dayBeforeLastEnd() const
    {
        if (!dayBefore_ || *dayBefore_ < eventsFrom() || headers_.isEmpty())
            return std::nullopt;
        return rules::PreviousDayLastEnd(dayBeforeSpans_);
    }
    /// The first date whose every event is read: the day before when it is
    /// the day before the first week, else the first week's start.
    Date eventsFrom() const { return dayBefore_ && *dayBefore_ == firstStart_.addDays(-1) ? *dayBefore_ : firstStart_; }

    /// Whether the rows read cover the week starting weekStart.
    bool covers(const Date& weekStart) const { return weekStart >= firstStart_ && weekStart <= lastStart_; }

    /// Writes what the calculations changed and applies it, with the pending
    /// changes of more, in one transaction; returns the number of rows written
    /// (none: no transaction at all).
    int store(const std::vector<data::Dataset*>& more = {})
    {
        written_ = 0;
        for (auto& [start, w] : weeks_) {
            storeDays(w);
            storeEvents(w);
            if (w.calculated) // a week read only for its next day's rules keeps its totals
                storeHeader(w);
        }
        std::vector<data::Dataset*> all{&days_, &events_, &headers_};
        all.insert(all.end(), more.begin(), more.end());
        const bool pending = std::any_of(all.begin(), all.end(), [](data::Dataset* d) { return d->updatesPending(); });
        if (pending) // unchanged weeks cost no write transaction
            data::ApplyWithAudit(c_.employee, all, c_.log);
        return written_;
    }

private:
    /// One week of the rows read, with the dataset row of each of its rows.
    struct Week {
        int headerRow = 0;
        bool calculated = false;
        std::vector<int> dayRows;
        WeekRows rows;
    };

    /// Opens d on sql, whose "{staff}" stands for the staff-number condition.
    void open(data::Dataset& d, const char* table, std::vector<std::string> keys, std::string_view staffSql,
              const std::string& staffNo, const db::Value& first)
    {
        std::string sql = data::withStaffMatch(staffSql, ":EmpNo");
        if (d.sql() != sql)
            d.setSql(std::move(sql));
        d.setModuleName("dmWork");
        d.setUpdateTable(table, std::move(keys));
        d.onUpdateRecord = data::auditChangesTo(c_.log, [user = c_.user] { return user; }, kAuditSource);
        d.setParam("EmpNo", staffNo);
        d.setParam("First", first);
        d.open(c_.employee);
    }

    /// Deals the rows read out to their weeks: day rows by week date, events
    /// by week date, else by the week their date falls in.
    void split()
    {
        int row = 0;
        for (headers_.first(); !headers_.eof(); headers_.next(), ++row) {
            Week& w = weeks_[detail::dateOf(headers_.field("DDATE")).dayNumber()];
            w.headerRow = row;
            w.rows.staffNo = headers_.fieldText("STAFFNO");
            w.rows.header.key = static_cast<int>(headers_.field("IKEY").asInt());
            w.rows.header.date = detail::dateOf(headers_.field("DDATE"));
            w.rows.header.useSchemeText = headers_.fieldText("LUSESCHEME");
        }
        // Day rows in date order, each with its dataset row.
        std::map<long long, std::vector<std::pair<int, DayRow>>> daysOf;
        row = 0;
        for (days_.first(); !days_.eof(); days_.next(), ++row) {
            const long long start = detail::dateOf(days_.field("DWEEKDATE")).dayNumber();
            if (weeks_.contains(start))
                daysOf[start].emplace_back(row, dayOf(days_));
        }
        for (auto& [start, days] : daysOf) {
            std::stable_sort(days.begin(), days.end(),
                             [](const auto& a, const auto& b) { return a.second.date < b.second.date; });
            Week& w = weeks_.at(start);
            for (auto& [dayRow, day] : days) {
                w.dayRows.push_back(dayRow);
                w.rows.days.push_back(std::move(day));
            }
        }
        row = 0;
        for (events_.first(); !events_.eof(); events_.next(), ++row) {
            Event e = eventOf(events_);
            if (dayBefore_ && e.date == *dayBefore_)
                dayBeforeSpans_.push_back(rules::spanOf(e));
            Week* w = owner(e);
            if (!w)
                continue;
            rowOfKey_[e.key] = row;
            w->rows.events.push_back(std::move(e));
        }
        for (auto& [start, w] : weeks_)
            std::stable_sort(w.rows.events.begin(), w.rows.events.end(),
                             [](const Event& a, const Event& b) { return a.start < b.start; });
    }

    Week* owner(const Event& e)
    {
        if (auto it = weeks_.find(e.weekDate.dayNumber()); it != weeks_.end())
            return &it->second;
        for (auto& [start, w] : weeks_) {
            if (e.date >= w.rows.header.date && e.date < w.rows.header.date.addDays(kDaysPerWeek))
                return &w;
        }
        return nullptr;
    }

    void storeDays(Week& w)
    {
        for (std::size_t i = 0; i < w.dayRows.size(); ++i) {
            days_.moveTo(w.dayRows[i]);
            const DayRow& r = w.rows.days[i];
            bool changed = detail::setIfChanged(days_, "TSTART", detail::timeValue(r.start));
            changed |= detail::setIfChanged(days_, "TEND", detail::timeValue(r.end));
            const std::pair<const char*, Minutes> figures[] = {
                {"IHOURS", r.hours}, {"IACTUALHOURS", r.actualHours}, {"IHOLIDAY", r.holiday},
                {"NMORNINGOT", r.morningOt}, {"NOT1", r.ot1}, {"NOT2", r.ot2}, {"NOT3", r.ot3}};
            for (const auto& [column, value] : figures)
                changed |= detail::setNumberIfChanged(days_, column, storedMinutes(value).count());
            if (changed) {
                detail::setIfChanged(days_, "ASTART", formatHhmm(r.start));
                detail::setIfChanged(days_, "AEND", formatHhmm(r.end));
                ++written_;
            }
            postIfEditing(days_);
        }
    }

    static bool writeEvent(data::Dataset& d, const Event& e)
    {
        bool changed = detail::setIfChanged(d, "TEVENTTIMESTART", detail::timeValue(e.start));
        changed |= detail::setIfChanged(d, "TEVENTTIMEEND", detail::timeValue(e.end));
        changed |= detail::setNumberIfChanged(d, "IEVENTMINS", storedMinutes(e.minutes).count());
        changed |= detail::setNumberIfChanged(d, "IDAYNO", storedMinutes(e.adjustment).count());
        changed |= detail::setIfChanged(d, "APAYCODE", e.payCode);
        changed |= detail::setIfChanged(d, "AEVENT", e.name);
        changed |= detail::setIfChanged(d, "LPAID", e.paidText);
        if (changed) {
            detail::setIfChanged(d, "ASTART", formatHhmm(e.start));
            detail::setIfChanged(d, "AEND", formatHhmm(e.end));
        }
        return changed;
    }

    void storeEvents(Week& w)
    {
        // The stored values of events split in this run, for their new pieces.
        std::map<int, std::vector<db::Value>> sources;
        const std::size_t columns = events_.columns().size();
        for (const Event& e : w.rows.events) {
            if (e.key != 0 || e.deleted || sources.contains(e.splitFrom))
                continue;
            events_.moveTo(rowOfKey_.at(e.splitFrom));
            std::vector<db::Value>& values = sources[e.splitFrom];
            for (std::size_t col = 0; col < columns; ++col)
                values.push_back(events_.field(col));
        }
        for (const Event& e : w.rows.events) {
            if (e.key == 0 || e.deleted)
                continue;
            events_.moveTo(rowOfKey_.at(e.key));
            written_ += writeEvent(events_, e) ? 1 : 0;
            postIfEditing(events_);
        }
        for (const Event& e : w.rows.events) {
            if (e.key != 0 || e.deleted)
                continue;
            const std::vector<db::Value>& source = sources.at(e.splitFrom);
            events_.append();
            for (std::size_t col = 0; col < columns; ++col)
                events_.setField(events_.columns()[col].name, source[col]);
            events_.setField("IKEY", data::nextUnique(c_.global, data::kUniqueCounter));
            writeEvent(events_, e);
            detail::setIfChanged(events_, "ASTART", formatHhmm(e.start));
            detail::setIfChanged(events_, "AEND", formatHhmm(e.end));
            events_.post();
            ++written_;
        }
        // Deleting moves the rows after the deleted one: find each by its key.
        for (const Event& e : w.rows.events) {
            if (e.key == 0 || !e.deleted)
                continue;
            if (events_.locate({{"IKEY", e.key}})) {
                events_.deleteRecord();
                ++written_;
            }
        }
        rowOfKey_.clear();
        int row = 0;
        for (events_.first(); !events_.eof(); events_.next(), ++row)
            rowOfKey_[static_cast<int>(events_.field("IKEY").asInt())] = row;
    }

    void storeHeader(Week& w)
    {
        headers_.moveTo(w.headerRow);
        const WeekHeader& h = w.rows.header;
        const std::pair<const char*, Minutes> figures[] = {{"NWEEKHOURS", h.weekHours}, {"IACTUALHOURS", h.actualHours},
                                                          {"NOT1", h.ot1},             {"NOT2", h.ot2},
                                                          {"NOT3", h.ot3},             {"NMORNINGOT", h.morningOt}};
        bool changed = false;
        for (const auto& [column, value] : figures)
            changed |= detail::setNumberIfChanged(headers_, column, storedMinutes(value).count());
        written_ += changed ? 1 : 0;
        postIfEditing(headers_);
    }

    EngineContext& c_;
    Date firstStart_;
    Date lastStart_;
    data::Dataset headers_{"qryEmpWork"};
    data::Dataset days_{"qryEmpWeek"};
    data::Dataset events_{"qryDayEvents"};
    std::map<long long, Week> weeks_; // by the day number of the week start
    std::map<int, int> rowOfKey_;     // event key to dataset row
    std::optional<Date> dayBefore_;   // the date whose events' spans are kept
    std::vector<rules::Span> dayBeforeSpans_;
    int written_ = 0;                 // rows changed, inserted or deleted by store()
};

/// Records a failing day: in the run's error text, prefixed with its date,
/// and in ZorvError.ini.
void dayError(RecalculationResult& result, const std::string& staffNo, const Date& date, const std::string& text)
{
    addError(result.errorText, date.format() + ": " + text);
    logError(kErrorContext, staffNo + " " + date.format() + ": " + text);
}

/// Records an error of the whole run (its set-up or its write).
void runError(RecalculationResult& result, const std::string& staffNo, const Date& from, const Date& to,
              const std::string& text)
{
    addError(result.errorText, text);
    const std::string dates = from == to ? from.format() : from.format() + "-" + to.format();
    logError(kErrorContext, staffNo + " " + dates + ": " + text);
}

/// Reads the weeks of from … to into stored: for one day, only the week its
/// start resolves to (oneDaysStart). False, with the failure reported, when
/// they cannot be read.
bool readWeeks(EngineContext& c, RunReferences& references, RecalculationResult& result, const std::string& staffNo,
               const Date& from, const Date& to, std::vector<std::unique_ptr<StoredWeeks>>& stored,
               std::optional<Date>& oneDaysStart)
{
    if (from == to) {
        try {
            std::string templateName;
            oneDaysStart = references.weekStart(from, templateName);
        } catch (const std::exception& e) {
            dayError(result, staffNo, from, e.what());
            return false;
        }
    }
    try {
        // The week holding the day after the last is read for its rules.
        const Date dayBefore = from.addDays(-1);
        if (oneDaysStart)
            stored.push_back(std::make_unique<StoredWeeks>(c, staffNo, *oneDaysStart,
                                                           std::max(*oneDaysStart, to.addDays(1)), dayBefore));
        else
            stored.push_back(
                std::make_unique<StoredWeeks>(c, staffNo, from.addDays(1 - kDaysPerWeek), to.addDays(1), dayBefore));
    } catch (const std::exception& e) {
        runError(result, staffNo, from, to, e.what());
        return false;
    }
    return true;
}

/// What the working-time rules of one run read and write besides the weeks:
/// the arrears events and exceptions of from … to + 1 and the end of the
/// day before from.
class RuleRun {
public:
    /// dayBeforeEnd: the end of the day before from when the weeks read know
    /// it (nothing: it is read). Arrears count only for the break rules.
    RuleRun(EngineContext& c, const std::string& staffNo, const Date& from, const Date& to,
            std::optional<TimeOfDay> dayBeforeEnd)
        : from_(from),
          firstPreviousEnd_(dayBeforeEnd ? *dayBeforeEnd : detail::readLastEnd(c, staffNo, from.addDays(-1))),
          exceptions_(c, staffNo, from, to.addDays(1))
    {
        if (c.settings.checkWorkTimeCalcs)
            arrears_ = detail::readArrears(c, staffNo, from, to.addDays(1));
    }

    /// The rule sources of date in the weeks read, for the day row day.
    WorkTimeRuleSources sourcesFor(RunReferences& references, const std::vector<std::unique_ptr<StoredWeeks>>& stored,
                                   const Date& date, const DayRow* day)
    {
        WorkTimeRuleSources s;
        s.companyRules = references.companyRules();
        s.previousDayLastEnd = date == from_ ? firstPreviousEnd_ : lastEndOn(stored, date.addDays(-1));
        const Date next = date.addDays(1);
        s.nextWeek = holding(stored, next);
        const std::string recalculated = day ? day->templateName : std::string();
        s.dayTemplate = references.ruleTemplate(day, date, recalculated);
        s.nextTemplate = references.ruleTemplate(s.nextWeek ? rowOn(*s.nextWeek, next) : nullptr, next, recalculated);
        s.arrears = arrearsOn(date);
        s.nextArrears = arrearsOn(next);
        return s;
    }

    void record(const std::vector<std::unique_ptr<StoredWeeks>>& stored, std::vector<rules::DateExceptions>& found)
    {
        for (rules::DateExceptions& f : found) {
            std::optional<Date> weekDate;
            if (WeekRows* w = holding(stored, f.date))
                weekDate = rowOn(*w, f.date)->weekDate;
            exceptions_.record(std::move(f), weekDate);
        }
    }

    detail::StoredExceptions& exceptions() { return exceptions_; }

private:
    static WeekRows* holding(const std::vector<std::unique_ptr<StoredWeeks>>& stored, const Date& date)
    {
        for (const auto& weeks : stored) {
            if (WeekRows* w = weeks->weekHolding(date))
                return w;
        }
        return nullptr;
    }
    static const DayRow* rowOn(const WeekRows& week, const Date& date)
    {
        for (const DayRow& d : week.days) {
            if (d.date == date)
                return &d;
        }
        return nullptr;
    }
    static TimeOfDay lastEndOn(const std::vector<std::unique_ptr<StoredWeeks>>& stored, const Date& date)
    {
        std::vector<rules::Span> spans;
        if (const WeekRows* w = holding(stored, date)) {
            for (const Event& e : w->events) {
                if (!e.deleted && e.date == date)
                    spans.push_back(rules::spanOf(e));
            }
        }
        return rules::PreviousDayLastEnd(spans);
    }
    std::vector<const Event*> arrearsOn(const Date& date) const
    {
        std::vector<const Event*> out;
        if (auto it = arrears_.find(date.dayNumber()); it != arrears_.end()) {
            for (const Event& e : it->second)
                out.push_back(&e);
        }
        return out;
    }

    Date from_;
    std::map<long long, std::vector<Event>> arrears_;
    TimeOfDay firstPreviousEnd_;
    detail::StoredExceptions exceptions_;
};

/// Writes the recalculated weeks, the first with the run's exceptions; a
/// week that cannot be written is reported and the others are still written.
void storeWeeks(const std::vector<std::unique_ptr<StoredWeeks>>& stored, RuleRun* ruleRun, RecalculationResult& result,
                const std::string& staffNo, const Date& from, const Date& to)
{
    bool first = true;
    for (const auto& weeks : stored) {
        try {
            std::vector<data::Dataset*> more;
            int exceptions = 0;
            if (first && ruleRun) {
                exceptions = ruleRun->exceptions().prepare();
                more.push_back(&ruleRun->exceptions().dataset());
            }
            first = false;
            result.rowsWritten += weeks->store(more) + exceptions;
        } catch (const std::exception& e) {
            result.figuresNotWritten = true;
            runError(result, staffNo, from, to, e.what() + std::string(kNotWritten));
        }
    }
}

/// The rows the working-time rules read; nothing (reported) when they
/// cannot be read, and then no rules run.
std::unique_ptr<RuleRun> readRuleRows(EngineContext& c, RecalculationResult& result, const std::string& staffNo,
                                      const Date& from, const Date& to, const StoredWeeks& weeks)
{
    try {
        return std::make_unique<RuleRun>(c, staffNo, from, to, weeks.dayBeforeLastEnd());
    } catch (const std::exception& e) {
        runError(result, staffNo, from, to, e.what());
        return nullptr;
    }
}

/// One day of a run: the week holding date found (read when it lies outside
/// the weeks read), calculated with its rules. A week without a header is
/// left alone.
void recalculateDate(EngineContext& c, const std::string& staffNo, RunReferences& references,
                     std::vector<std::unique_ptr<StoredWeeks>>& stored, RuleRun* ruleRun,
                     const std::optional<Date>& oneDaysStart, WeekRows*& current, const Date& date,
                     RecalculationResult& result)
{
    std::string templateName;
    const bool sameWeek = current && stored.front()->weekHolding(date) == current && !c.settings.legacyWeekStart;
    const Date weekStart = oneDaysStart ? *oneDaysStart
                           : sameWeek   ? current->header.date
                                        : references.weekStart(date, templateName);
    if (!stored.front()->covers(weekStart) && !stored.back()->week(weekStart))
        stored.push_back(std::make_unique<StoredWeeks>(c, staffNo, weekStart, weekStart));
    current = stored.front()->week(weekStart);
    if (!current)
        current = stored.back()->week(weekStart);
    if (!current)
        return;
    const std::string dayName(dayNameOf(date));
    const DayRow* day = current->day(dayName);
    DayInputs inputs = references.inputsFor(day ? day->templateName : std::string());
    WorkTimeRuleSources sources;
    if (ruleRun) {
        sources = ruleRun->sourcesFor(references, stored, date, day);
        inputs.workTimeRules = &sources;
    }
    DayResult outcome = UpdateDay(*current, dayName, inputs);
    for (const auto& weeks : stored)
        weeks->markCalculated(current);
    ++result.daysCalculated;
    if (ruleRun)
        ruleRun->record(stored, outcome.exceptions);
    if (!outcome.errorText.empty())
        dayError(result, staffNo, date, outcome.errorText);
}

RecalculationResult recalculate(EngineContext& c, const std::string& staffNo, const Date& from, const Date& to,
                                bool withRules)
{
    RecalculationResult result;
    const WeekLock lock(c.employeeDatabase, staffNo);
    std::string setupErrors;
    RunReferences references(c, staffNo, setupErrors);
    if (!setupErrors.empty())
        runError(result, staffNo, from, to, setupErrors);
    // The weeks of the dates, and any week outside them that a date resolves
    // to. The weeks holding from … to start from from - 6 to to; one day's
    // week start is resolved first, so that only its week is read.
    std::vector<std::unique_ptr<StoredWeeks>> stored;
    std::optional<Date> oneDaysStart;
    if (!readWeeks(c, references, result, staffNo, from, to, stored, oneDaysStart))
        return result;
    std::unique_ptr<RuleRun> ruleRun =
        withRules ? readRuleRows(c, result, staffNo, from, to, *stored.front()) : nullptr;
    WeekRows* current = nullptr;
    for (Date date = from; date <= to; date = date.addDays(1)) {
        try {
            recalculateDate(c, staffNo, references, stored, ruleRun.get(), oneDaysStart, current, date, result);
        } catch (const std::exception& e) {
            dayError(result, staffNo, date, e.what());
        }
    }
    storeWeeks(stored, ruleRun.get(), result, staffNo, from, to);
    return result;
}

} // namespace

RecalculationResult RecalculateDays(EngineContext& c, const std::string& staffNo, const Date& from, const Date& to)
{
    return recalculate(c, staffNo, from, to, true);
}

RecalculationResult RecalculateDaysWithoutRules(EngineContext& c, const std::string& staffNo, const Date& from,
                                                const Date& to)
{
    return recalculate(c, staffNo, from, to, false);
}

RecalculationResult RecalculateDay(EngineContext& c, const std::string& staffNo, const Date& date)
{
    return RecalculateDays(c, staffNo, date, date);
}

} // namespace zorv::engine
