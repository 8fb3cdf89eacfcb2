#pragma once

#include "engine/OvertimeScheme.h"
#include "engine/WorkRows.h"
#include "engine/WorkTimeRules.h"
#include "tools/DemoRecords.h"
#include "tools/WorkTemplates.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zorv::admin {

/// One employee week of the demo as the working-time engine sees it: the
/// header, seven day rows and the events added, calculated with the engine's
/// own day calculation under the employee's scheme (converted from the row the
/// demo stores, as the engine converts it) and the week's template, then
/// written as TEMPWORK, TTPLWEEK and TEMPHRS rows. Times are minutes after
/// midnight of the day they are added to; an event that runs past midnight
/// leaves its morning part on the next day, as the templates do.
class DemoWeek {
public:
    DemoWeek(RecordContext& context, const Employee& employee, const Date& monday, const WeekTemplate& week);

    /// Adds the events a night shift of the previous week left on this one.
    void takeOverflow(DemoWeek& previous);
    /// The end of the last event before this week (the rest rule of Monday).
    void setPreviousDayLastEnd(engine::TimeOfDay end) { previousDayLastEnd_ = end; }
    /// The end of the last event (by start) dated date; 00:00 when none.
    engine::TimeOfDay lastEndOn(const Date& date) const;

    /// An event on date (of this week); the part past midnight goes to the
    /// next day (the next week keeps it: see takeOverflow).
    void addEvent(const Date& date, int start, int end, std::string name, std::string eventClass, int code,
                  std::string payCode, bool paid, bool isBreak, bool holiday);
    /// An arrears event on date (a TEMPARR row with LArrears "TRUE"): worked
    /// time the break rules count with the day's events.
    void addArrears(const Date& date, int start, int end, std::string name);
    /// The clock-in and clock-out recorded on the day row of date (TACTUALSTART, TACTUALEND).
    void setClocking(const Date& date, int clockIn, int clockOut);
    /// Marks date as a day of sickness (NSICKDAYS of the day row and the week).
    void markSick(const Date& date);

    /// Runs the day calculation for the seven days in order, with the
    /// working-time rules of the installation; the figures, band pay codes,
    /// split events and exceptions are then the engine's.
    void calculate();
    const engine::WeekRows& rows() const { return rows_; }
    /// The employee's scheme, as the engine reads it.
    const engine::OvertimeScheme& scheme() const { return scheme_; }

    void store();

private:
    struct Clocking {
        int in = 0;
        int out = 0;
    };
    void placeEvent(const Date& date, int start, int end, const engine::Event& like);
    void storeExceptions();
    void storeArrears();
    std::vector<const engine::Event*> arrearsOn(const Date& date) const;

    RecordContext& c_;
    const Employee& e_;
    const WeekTemplate& week_;
    engine::OvertimeScheme scheme_;
    engine::WeekRows rows_;
    std::map<long long, Clocking> clocking_; // by day number
    std::set<long long> sickDays_;           // day numbers
    std::vector<std::pair<Date, engine::Event>> overflow_; // morning parts that fall after Sunday
    engine::TimeOfDay previousDayLastEnd_;
    std::vector<engine::Event> arrears_;
    std::vector<engine::rules::DateExceptions> exceptions_; // of each day of the week
};

/// Four weeks of working time before today's week for every current employee
/// of the site who does not clock: week headers, day rows and events made from
/// the employee's templates (nurses on the ward rota of early, late, night
/// and weekend weeks), with late finishes, early starts, leave and public
/// holidays, calculated by the working-time engine so the figures, band pay
/// codes and split events are those the engine itself gives.
void addEngineWeeks(RecordContext& context, const Site& site,
                    const std::map<std::string, std::vector<AbsenceSpan>>& absences);

} // namespace zorv::admin
