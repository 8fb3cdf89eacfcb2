#include "engine/EngineSettings.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "engine/TemplateWeek.h"

#include <filesystem>

namespace zorv::engine {

namespace {

std::string globalIniOf(const Ini& zorvweb, const std::string& directoryKey)
{
    std::filesystem::path folder(zorvweb.readString("PROGRAM", directoryKey, ""));
    if (folder.is_relative())
        folder = programFolder() / folder;
    return (folder / "global.ini").lexically_normal().string();
}

} // namespace

EngineSettings EngineSettings::read()
{
    EngineSettings s;
    const Ini zorvweb(zorvwebIniPath());
    const Ini work(globalIniOf(zorvweb, "WorkGlobalSystemDirectory"));
    const Ini global(globalIniOf(zorvweb, "GlobalSystemDirectory"));
    s.defaultTemplate = work.readString("Zorvwork", "template", s.defaultTemplate);
    s.currentArea = zorvweb.readString("ZorvWork", "CurrentArea", s.currentArea);
    s.payCodeColumn = work.readString("Zorvwork", "paycode", s.payCodeColumn);
    s.areaColumn = work.readString("Zorvwork", "Fieldname", s.areaColumn);
    s.minGapMinutes = global.readInteger("Mingap", "Minutes", s.minGapMinutes);
    s.checkWorkTimeCalcs = work.readBool("ZorvWork", "CheckWTCalcs", s.checkWorkTimeCalcs);
    s.bypassCalcDay = work.readBool("ZorvWork", "BypassCalcDay", s.bypassCalcDay);
    s.weekStartDay = weekdayOfName(work.readString("Zorvwork", "WeekStartDay", "MONDAY"), s.weekStartDay);
    s.legacyWeekStart = zorvweb.readBool("EmpWork", "LegacyWeekStart", s.legacyWeekStart);
    return s;
}

} // namespace zorv::engine
