/*
 * Works out which week template an employee is expected to work on a date. The day row's template
 * comes first. After it comes the cycle that the settings row's template belongs to, then the
 * settings row's own template, then the configured default. The legacy week-start switch blanks
 * the answer for employees who are not on a cycle.
 */
#include "engine/EmployeeTemplate.h"

#include "common/Text.h"
#include "engine/TemplateLookups.h"

namespace zorv::engine {

namespace detail {

std::string weekTemplateOn(const std::string& dayRowTemplate, const std::optional<CycleTemplate>& cycle,
                           const WorkSettings& settings, const std::string& defaultTemplate, bool legacy,
                           const Date& date)
{
    // A cycle is checked before the legacy switch, so with LegacyWeekStart on, a cycle employee
    // still gets a template.
    if (cycle)
        return trim(dayRowTemplate).empty() ? CycleWeekTemplate(*cycle, date) : trim(dayRowTemplate);
    // Without a cycle the legacy switch gives an empty name, even when the day row carries a
    // template.
    if (legacy)
        return {};
    if (!trim(dayRowTemplate).empty())
        return trim(dayRowTemplate);
    // readWorkSettings already gives the default when there is no settings row, so defaultTemplate
    // here only serves a row whose ATEMPLATE is blank.
    return settings.templateName.empty() ? defaultTemplate : settings.templateName;
}

} // namespace detail

std::string EmployeeWeekTemplateOn(EngineContext& c, const std::string& staffNo, const Date& date)
{
    const detail::WorkSettings settings = detail::readWorkSettings(c, staffNo);
    return detail::weekTemplateOn(EmployeeTemplateForDate(c, staffNo, date), loadCycle(c.work, settings.templateName),
                                  settings, c.settings.defaultTemplate, c.settings.legacyWeekStart, date);
}

} // namespace zorv::engine
