#pragma once

// Internal to the engine: the rows the working-time rules read besides the
// weeks (the scheme's company rules, arrears events, the day before the
// first recalculated day) and the exceptions they write, and the
// configuration rows a context reads only once.

#include "common/DateTime.h"
#include "data/Dataset.h"
#include "data/db/ResultSet.h"
#include "engine/EngineContext.h"
#include "engine/OvertimeScheme.h"
#include "engine/TemplateWeek.h"
#include "engine/WorkTimeRules.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorv::engine::detail {

/// The company rules of scheme (tOverExp, name without case) in the order
/// they run; none for an empty name.
std::vector<rules::CompanyRule> readCompanyRules(db::Connection& work, const std::string& scheme);

/// The configuration rows of the global databases that every recalculation
/// reads (company rules, schemes, cycles, week templates, pay codes), each
/// read the first time a context asks for it and then kept for the
/// context's life: the engine never writes them, and a request or a batch
/// sees one state of them. A read that fails is not kept (the next call
/// reads again). Not for several threads at once, like the context itself.
class ConfigurationCache {
public:
    /// readCompanyRules of scheme (name without case).
    const std::vector<rules::CompanyRule>& companyRules(db::Connection& work, const std::string& scheme);
    /// loadScheme of name (as given).
    const std::optional<OvertimeScheme>& scheme(db::Connection& work, const std::string& name);
    /// loadCycle of name (as given).
    const std::optional<CycleTemplate>& cycle(db::Connection& work, const std::string& name);
    /// loadTemplateWeek of the trimmed name (without case).
    const TemplateWeek& templateWeek(db::Connection& work, const std::string& name);
    /// The pay-code rows of job and the default row: apaycode, adesc, ldefault.
    const db::ResultSet& payCodes(db::Connection& global, const std::string& job);

private:
    std::map<std::string, std::vector<rules::CompanyRule>> companyRules_; // by upper-case scheme
    std::map<std::string, std::optional<OvertimeScheme>> schemes_;
    std::map<std::string, std::optional<CycleTemplate>> cycles_;
    std::map<std::string, TemplateWeek> templates_; // by upper-case trimmed name
    std::map<std::string, db::ResultSet> payCodes_;
};

/// The context's configuration cache, made on first use.
ConfigurationCache& configurationOf(EngineContext& context);

/// The employee's arrears events with LArrears "TRUE" dated first … last, by
/// the day number of their date.
std::map<long long, std::vector<Event>> readArrears(EngineContext& context, const std::string& staffNo,
                                                    const Date& first, const Date& last);

/// The end of the employee's last event (by start) dated date; 00:00 when none.
TimeOfDay readLastEnd(EngineContext& context, const std::string& staffNo, const Date& date);

/// The employee's exceptions dated first … last, and the rows the rules
/// computed for them: written as a difference, so that a stored row equal to
/// a computed one stays (and spends no key).
class StoredExceptions {
public:
    StoredExceptions(EngineContext& context, const std::string& staffNo, const Date& first, const Date& last);

    /// What the rules found for a date; a later call for the same date
    /// replaces an earlier one. weekDate is the week date of the date's day
    /// row (nothing: none).
    void record(rules::DateExceptions found, std::optional<Date> weekDate);

    /// Deletes the stored rows of the types that ran that were not computed
    /// and appends the computed ones not stored; returns the rows changed.
    /// The dataset is then applied with the weeks.
    int prepare();

    data::Dataset& dataset() { return rows_; }

private:
    struct Found {
        rules::DateExceptions exceptions;
        std::optional<Date> weekDate;
    };
    void append(const rules::WorkTimeException& e, const std::optional<Date>& weekDate);
    /// Deletes the stored rows of found's date and types that match none of
    /// its exceptions; kept marks the exceptions a stored row matched.
    int deleteUnmatched(const rules::DateExceptions& found, std::vector<bool>& kept);

    EngineContext& c_;
    std::string staffNo_;
    data::Dataset rows_{"qryException"};
    std::map<long long, Found> found_; // by the day number of the date
};

} // namespace zorv::engine::detail
