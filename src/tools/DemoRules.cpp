// The company work-time rules of the installation and the demo.

#include "tools/DemoRules.h"

#include "common/Text.h"
#include "engine/TimeOfDay.h"
#include "tools/RowValues.h"

#include <map>
#include <string>

namespace zorv::admin {

namespace {

// One rule, written both as a TOVEREXP row and as an engine CompanyRule. Times in minutes become
// table values through timeValue and engine times through TimeOfDay::fromMinutes.
struct RulePlan {
    std::string_view scheme;
    std::string_view day;
    int rule;
    double length;
    bool holiday; ///< holiday events count as work (leave days are no late finishes)
    int time1;    ///< minutes after midnight
    int time2;
    std::string_view description;
    std::string_view payCode;
};

// Kept as its own constant so a plain installation can write just this rule, while it also stays
// part of the demo list.
constexpr RulePlan kLunch{"Day Hours", "WORK DAYS", 5, 29, false, 12 * 60, 14 * 60, "Lunch break under 30 minutes", ""};

// The table rows and demoCompanyRules are both built from this one list, so the demo database and
// the engine's rules describe the same set.
constexpr RulePlan kDemoRules[] = {
    {"Day Hours", "WORK DAYS", 0, 5, false, 0, 0, "Late start", ""},
    {"Day Hours", "WORK DAYS", 1, 15, true, 0, 0, "Early finish", ""},
    kLunch,
    {"Day Hours", "SUNDAY", 6, 0, true, 0, 24 * 60, "Sunday premium", "OT20"},
    {"Flexi", "WORK DAYS", 2, 0, true, 10 * 60, 0, "Start after core time", ""},
    {"Flexi", "WORK DAYS", 3, 0, true, 16 * 60, 0, "Finish before core time", ""},
};

void addRow(TableRows& rules, const RulePlan& r)
{
    rules.add({std::string(r.scheme), std::string(r.day), r.rule, r.length, r.holiday ? "TRUE" : "FALSE",
               timeValue(r.time1), timeValue(r.time2), std::string(r.description), std::string(r.payCode)});
}

} // namespace

void addCompanyRuleRows(DatabaseContent& work, bool complete)
{
    auto& rules = work.table(
        "TOVEREXP", {"ASCHEME", "ADAY", "IRULE", "BLENGTH", "LHOLIDAY", "DTIME1", "DTIME2", "ADESC", "APAYCODE"});
    // A plain installation receives only the lunch rule.
    if (!complete) {
        addRow(rules, kLunch);
        return;
    }
    for (const RulePlan& r : kDemoRules)
        addRow(rules, r);
}

const std::vector<engine::rules::CompanyRule>& demoCompanyRules(std::string_view scheme)
{
    // Built once on the first call. Scheme names are uppercased, so the lookup below finds "Flexi"
    // from "flexi". Each scheme's rules are put into run order by sortRules.
    static const std::map<std::string, std::vector<engine::rules::CompanyRule>> kByScheme = [] {
        std::map<std::string, std::vector<engine::rules::CompanyRule>> out;
        for (const RulePlan& r : kDemoRules) {
            out[toUpper(r.scheme)].push_back(
                {std::string(r.day), r.rule, r.length, r.holiday, engine::TimeOfDay::fromMinutes(r.time1),
                 engine::TimeOfDay::fromMinutes(r.time2), std::string(r.description), std::string(r.payCode)});
        }
        for (auto& [name, rules] : out)
            engine::rules::sortRules(rules);
        return out;
    }();
    // An unknown scheme gets a reference to this static empty vector, which stays valid after the
    // call.
    static const std::vector<engine::rules::CompanyRule> kNone;
    const auto it = kByScheme.find(toUpper(scheme));
    return it == kByScheme.end() ? kNone : it->second;
}

} // namespace zorv::admin
