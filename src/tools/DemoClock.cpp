/*
 * Turns a demo site into a live clocking demo once the installation exists. addDemoClock switches
 * on the clock, timesheet-login and move-location buttons in zorvweb.ini and points the clock and
 * settings at the site. It then attaches to the site's employee database, the global work database
 * and the key database. placeNurses marks current nurses in or out, and addTimesheetWeek writes
 * four past weeks of timesheets for the employee login, taking keys from the installation's
 * counter.
 */
#include "tools/DemoClock.h"

#include "common/Ini.h"
#include "data/Aliases.h"
#include "data/Tdmdata.h"
#include "data/UniqueKeys.h"
#include "data/db/Transaction.h"
#include "tools/FirebirdSetup.h"
#include "tools/InstallationDatabase.h"
#include "tools/RowValues.h"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <set>

namespace zorv::admin {

namespace {
constexpr const char* kNursing = "Nursing";
constexpr const char* kEmployeeLogin = "1005";
constexpr std::array<const char*, 5> kPlaces = {"Office", "Main Office", "Front Door", "Home", "Customer Site"};
constexpr std::array<const char*, 7> kDayPrefixes = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
constexpr std::array<const char*, 7> kDayTotals = {"NMONDAY", "NTUESDAY",  "NWEDNESDAY", "NTHURSDAY",
                                                   "NFRIDAY", "NSATURDAY", "NSUNDAY"};
constexpr int kTimesheetWeeks = 4;
constexpr int kFirstIn = 7 * 60 + 20; // minutes after midnight
constexpr double kWeekdayHoursBeforeOvertime = 39;

void switchOnButtons(const std::filesystem::path& home, const Site& site)
{
    Ini zorvweb((home / "zorvweb.ini").string());
    for (const char* key : {"clockButton", "TSLoginButton", "MoveLoc"})
        zorvweb.writeBool("Program", key, true);
    zorvweb.writeString("clock", "db", site.name);
    zorvweb.writeString("settings", "db", site.name);
}

db::Connection employeeDatabase(const std::filesystem::path& home, const Site& site)
{
    const data::DatabaseLayout layout = data::DatabaseLayout::read(home);
    return db::Connection::attach({layout.resolve(site.location, false), layout.user, layout.password});
}

/// Two nurses in three are in since this morning, each at one of the places.
void placeNurses(db::Connection& employees, db::Connection& work, const Site& site, const Date& today)
{
    // Staff already listed in CONTROLLER_EMP_INFO are not inserted again.
    std::set<std::string> numbered;
    for (const auto& row : work.query("select STAFFNO from CONTROLLER_EMP_INFO"))
        numbered.insert(row[0].asString());
    db::Transaction board(employees);
    db::Transaction controllers(work);
    // n counts only the nurses placed, so the in/out pattern, times, places and PINs follow the
    // order of site.staff.
    int n = 0;
    for (const Employee& e : site.staff) {
        if (e.department != kNursing || !e.isCurrent() || e.staffNo == kEmployeeLogin)
            continue;
        // Every third nurse (n = 2, 5, 8, ...) is out, and that nurse's TEMPIN row is left
        // untouched.
        const bool in = n % 3 != 2;
        if (in) {
            // Clock-in times spread over 75 minutes from 07:20. For n = 5, 85 % 75 = 10 gives 450
            // minutes, which is 07:30.
            const int minutes = kFirstIn + (n * 17) % 75;
            board.execute("update TEMPIN set ALOCATION = ?, AIN = ? where STAFFNO = ?",
                          {kPlaces.at(static_cast<size_t>(n) % kPlaces.size()),
                           fmt::format("{} {:02}:{:02}", today.format(), minutes / 60, minutes % 60), e.staffNo});
        }
        // The PIN is (n * 7919) % 10000 written as four digits: n = 1 gives 7919 and n = 2 gives
        // 5838.
        if (!numbered.contains(e.staffNo))
            controllers.execute(
                "insert into CONTROLLER_EMP_INFO (STAFFNO, EMP_NUM, NAME, PIN_NUM, IN_OUT) values "
                "(?, ?, ?, ?, ?)",
                {e.staffNo, e.staffNo, e.fullName(), fmt::format("{:04}", (n * 7919) % 10000), in ? "IN" : "OUT"});
        ++n;
    }
    board.commit();
    controllers.commit();
}

/// A new key: the counter of the installation holds the key handed out
/// next, so the key is the one below the counter's new value (as every key
/// the demo writes lies below the counter).
int nextKey(db::Connection& keys) { return data::nextUnique(keys, data::kUniqueCounter) - 1; }

/// One week of the employee login's timesheet: Monday to Friday clocked
/// four times a day, in one sheet row.
void addTimesheetWeek(db::Transaction& sheet, db::Connection& keys, const Date& monday, int week)
{
    const Date sunday = monday.addDays(6);
    const int timesNo = nextKey(keys);
    db::Params values;
    std::string columns;
    double weekday = 0;
    for (int d = 0; d < 5; ++d) {
        // Start drifts by up to 24 minutes after 08:00 and end by up to 39 minutes after 16:30,
        // while lunch is fixed at 12:30 to 13:00. For week 1 with d = 0, start is 487 (08:07) and
        // end is 1003 (16:43).
        const int start = 8 * 60 + (week * 7 + d * 11) % 25;
        const int lunch = 12 * 60 + 30;
        const int end = 16 * 60 + 30 + (week * 13 + d * 5) % 40;
        // This reduces to end - start - 30 in hours, rounded to two places: (1003 - 487 - 30) / 60
        // = 8.10.
        const double hours = std::round((lunch - start + end - lunch - 30) / 60.0 * 100) / 100;
        weekday += hours;
        const std::string p = kDayPrefixes.at(static_cast<size_t>(d));
        columns += fmt::format(", {0}START, {0}LUNCHSTART, {0}LUNCHEND, {0}END, {1}", p,
                               kDayTotals.at(static_cast<size_t>(d)));
        for (int t : {start, lunch, lunch + 30, end})
            values.push_back(timeValue(t));
        values.push_back(money(hours));
    }
    // Hours past 39 in the week become weekday overtime. Weekend overtime is zero because no
    // weekend day is clocked.
    sheet.execute("insert into TIMES (STAFFNO, ITIMESNO, WEEKENDDATE, TOTALHOURS, WDOVERTIME, WEOVERTIME) values (?, "
                  "?, ?, ?, ?, 0)",
                  {kEmployeeLogin, timesNo, dateValue(sunday), money(weekday),
                   money(std::max(0.0, weekday - kWeekdayHoursBeforeOvertime))});
    // timesNo links the TIMES and TMESHEET rows, and a second key becomes the sheet row's IKEY.
    db::Params row = {kEmployeeLogin, timesNo, dateValue(sunday), nextKey(keys), "Remote login", money(weekday)};
    row.insert(row.end(), values.begin(), values.end());
    std::string marks;
    // There is one placeholder per day value (five days of four times plus a total, 25 in all), so
    // the statement matches its column list.
    for (size_t i = 0; i < values.size(); ++i)
        marks += ", ?";
    sheet.execute("insert into TMESHEET (STAFFNO, ITIMESNO, WEEKENDDATE, IKEY, AACTIVITY, WEEKTOTAL" + columns +
                      ") values (?, ?, ?, ?, ?, ?" + marks + ")",
                  row);
}
} // namespace

void addDemoClock(const std::filesystem::path& home, const Site& site, const DemoCalendar& calendar)
{
    switchOnButtons(home, site);
    prepareFirebird(home);
    db::Connection employees = employeeDatabase(home, site);
    db::Connection work = openApplicationDatabase(home, data::alias::kGlobalWork);
    db::Connection keys = openApplicationDatabase(home, data::kUniqueKeyDatabase);
    placeNurses(employees, work, site, calendar.today());
    const Date today = calendar.today();
    const Date thisMonday = today.addDays(-today.weekday());
    db::Transaction sheet(employees);
    // Oldest week first: w runs from 4 down to 1, so the weeks begin 28, 21, 14 and 7 days before
    // thisMonday, and w also varies the clock times.
    for (int w = kTimesheetWeeks; w >= 1; --w)
        addTimesheetWeek(sheet, keys, thisMonday.addDays(-7LL * w), w);
    sheet.commit();
}

} // namespace zorv::admin
