#pragma once

#include <string>

namespace zorv::engine {

/// The configuration the working-time engine reads, with its defaults. Read
/// at the moment a calculation or a week creation starts.
struct EngineSettings {
    /// global.ini (WorkGlobalSystemDirectory) [Zorvwork] template: the template
    /// of an employee without working-time settings.
    std::string defaultTemplate = "37.5 hour week";
    /// zorvweb.ini [ZorvWork] CurrentArea: ADESC of every new day row.
    std::string currentArea;
    /// global.ini [Zorvwork] paycode and Fieldname: the master columns that
    /// choose the pay code and the area of events made from templates.
    std::string payCodeColumn = "jobtitle";
    std::string areaColumn = "Department";
    /// global.ini (GlobalSystemDirectory) [Mingap] Minutes: a longer gap
    /// between a day's events separates two shifts.
    int minGapMinutes = 240;
    /// global.ini [ZorvWork] CheckWTCalcs and BypassCalcDay.
    bool checkWorkTimeCalcs = false;
    bool bypassCalcDay = false;
    /// global.ini [Zorvwork] WeekStartDay: the weekday (0 = Monday) on which
    /// the week of an employee outside a cycle starts.
    int weekStartDay = 0;
    /// zorvweb.ini [EmpWork] LegacyWeekStart: the week start of an employee
    /// outside a cycle is today's date, as older versions had it.
    bool legacyWeekStart = false;

    /// The values of the installation's INI files (the program folder must be set).
    static EngineSettings read();
};

} // namespace zorv::engine
