/*
 * Builds EngineSettings from three INI files: zorvweb.ini, and the global.ini files in the two
 * directories it names. Each key table maps a section and key to a settings member, and
 * readIniKeys fills those members. The week-start weekday is read on its own because it is stored
 * as a name.
 */
#include "engine/EngineSettings.h"

#include "common/IniSettings.h"
#include "common/ProgramFolder.h"
#include "engine/TemplateWeek.h"

namespace zorv::engine {

namespace {

using Key = IniKey<EngineSettings>;

// Keys read from zorvweb.ini itself.
constexpr Key kZorvwebKeys[] = {
    {"ZorvWork", "CurrentArea", &EngineSettings::currentArea},
    {"EmpWork", "LegacyWeekStart", &EngineSettings::legacyWeekStart},
};
/// global.ini of WorkGlobalSystemDirectory.
constexpr Key kWorkKeys[] = {
    {"Zorvwork", "template", &EngineSettings::defaultTemplate},
    {"Zorvwork", "paycode", &EngineSettings::payCodeColumn},
    {"Zorvwork", "Fieldname", &EngineSettings::areaColumn},
    {"ZorvWork", "CheckWTCalcs", &EngineSettings::checkWorkTimeCalcs},
    {"ZorvWork", "BypassCalcDay", &EngineSettings::bypassCalcDay},
};
/// global.ini of GlobalSystemDirectory.
constexpr Key kGlobalKeys[] = {
    {"Mingap", "Minutes", &EngineSettings::minGapMinutes},
};

} // namespace

EngineSettings EngineSettings::read()
{
    EngineSettings s;
    const Ini zorvweb(zorvwebIniPath());
    // zorvweb.ini has to be opened first because it locates both global.ini files.
    const Ini work(globalIniPath(zorvweb, "WorkGlobalSystemDirectory"));
    readIniKeys<EngineSettings>(zorvweb, kZorvwebKeys, s);
    readIniKeys<EngineSettings>(work, kWorkKeys, s);
    readIniKeys<EngineSettings>(Ini(globalIniPath(zorvweb, "GlobalSystemDirectory")), kGlobalKeys, s);
    // The stored weekday name, "MONDAY" when the key is absent, is converted to a number, and the
    // current weekStartDay is passed along with it.
    s.weekStartDay = weekdayOfName(work.readString("Zorvwork", "WeekStartDay", "MONDAY"), s.weekStartDay);
    return s;
}

} // namespace zorv::engine
