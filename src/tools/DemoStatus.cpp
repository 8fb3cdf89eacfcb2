#include "tools/DemoStatus.h"

#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/SessionAudit.h"
#include "data/StaffMatch.h"
#include "data/Tdmdata.h"
#include "data/UniqueKeys.h"
#include "data/db/Transaction.h"
#include "engine/AbsenceBooking.h"
#include "engine/EmployeeWeeks.h"
#include "engine/EngineContext.h"
#include "engine/EngineSettings.h"
#include "engine/TemplateLookups.h"
#include "engine/TimeValue.h"
#include "engine/WeekLocks.h"
#include "log/LogFile.h"
#include "tools/InstallationDatabase.h"
#include "tools/RowValues.h"

#include <algorithm>
#include <fmt/format.h>
#include <stdexcept>

namespace zorv::admin {

namespace {

constexpr const char* kNursing = "Nursing";
constexpr const char* kWardRota = "Ward rota";
constexpr const char* kStandardWeek = "37.5 hour week";
constexpr const char* kEmployeeLogin = "1005";
constexpr std::size_t kWardNurses = 8;
constexpr int kFallbackStart = 8 * 60;
constexpr int kMinutesPerHour = 60;
constexpr int kOutAfter = 4 * 60 + 30;
constexpr int kLastMinuteOfDay = 24 * 60 - 1;
constexpr const char* kAnnualLeave = "Annual Leave";
constexpr int kHolidayKind = 1;
constexpr const char* kDemoUser = "demo";
constexpr const char* kAuditSource = "ZorvWeb";

/// What a nurse does today on the board, in the order the nurses get it.
enum class Role { OnTime, Late20, Late45, OutSinceLunch, AnnualLeave, NotInYet };
// A small demo has fewer nurses: every kind of row comes first.
constexpr Role kRoles[] = {Role::OnTime,   Role::Late20, Role::Late45, Role::OutSinceLunch, Role::AnnualLeave,
                           Role::NotInYet, Role::OnTime, Role::OnTime, Role::OnTime};
constexpr const char* kWards[] = {"Ward 3", "Ward 5", "Day Unit", "Ward 3", "Ward 5"};

db::Connection employeeDatabase(const std::filesystem::path& home, const Site& site)
{
    const data::DatabaseLayout layout = data::DatabaseLayout::read(home);
    return db::Connection::attach({layout.resolve(site.location, false), layout.user, layout.password});
}

/// The nurses of the board: the employee login and seven more of the Ward
/// rota, then one more nurse, put on the 37.5 hour week.
std::vector<const Employee*> boardNurses(const Site& site)
{
    std::vector<const Employee*> ward;
    const Employee* standard = nullptr;
    for (const Employee& e : site.staff) {
        if (e.department != kNursing || !e.isCurrent())
            continue;
        if (e.staffNo == kEmployeeLogin)
            ward.insert(ward.begin(), &e);
        else if (e.cycle == kWardRota && ward.size() < kWardNurses + 1)
            ward.push_back(&e);
    }
    if (ward.size() > kWardNurses) {
        standard = ward.back();
        ward.pop_back();
    }
    if (standard != nullptr)
        ward.push_back(standard);
    return ward;
}

/// Minutes after midnight the nurse is expected today; nothing on a day
/// without hours.
std::optional<int> expectedStart(db::Connection& work, const std::string& weekTemplate, const Date& today)
{
    const std::string start = engine::loadTemplateWeek(work, weekTemplate).dayStartIfWorking(engine::dayNameOf(today));
    const std::optional<int> seconds = parseTimeOfDay(start);
    if (!seconds)
        return std::nullopt;
    return *seconds / kMinutesPerHour;
}

/// A clocking of date at minutes after midnight (a night shift's later
/// clockings stay on the date, at 23:59 at the latest).
std::string clockText(const Date& date, int minutes)
{
    minutes = std::min(minutes, kLastMinuteOfDay);
    return fmt::format("{} {:02}:{:02}", date.format(), minutes / kMinutesPerHour, minutes % kMinutesPerHour);
}

struct BoardWrite {
    db::Transaction& rows;
    db::Connection& keys;
    const Date& today;
};

int nextKey(db::Connection& keys) { return data::nextUnique(keys, data::kUniqueCounter) - 1; }

void placeNurse(BoardWrite& w, const Employee& e, Role role, int start, std::size_t n)
{
    const char* ward = kWards[n % std::size(kWards)];
    int firstIn = start - 5 - static_cast<int>(n % 3) * 4;
    if (role == Role::Late20)
        firstIn = start + 20;
    if (role == Role::Late45)
        firstIn = start + 45;
    if (role == Role::NotInYet || role == Role::AnnualLeave) {
        // Out since yesterday's shift, whatever the clock's demo made of the nurse.
        const Date yesterday = w.today.addDays(-1);
        w.rows.execute("update TEMPIN set ALOCATION = 'OUT', AIN = ?, AFIRSTIN = ? where STAFFNO = ?",
                       {clockText(yesterday, start + kOutAfter * 2), clockText(yesterday, firstIn), e.staffNo});
        return;
    }
    const bool out = role == Role::OutSinceLunch;
    w.rows.execute("update TEMPIN set ALOCATION = ?, AIN = ?, AFIRSTIN = ? where STAFFNO = ?",
                   {out ? "OUT" : ward, clockText(w.today, out ? firstIn + kOutAfter : firstIn),
                    clockText(w.today, firstIn), e.staffNo});
    if (role == Role::Late45)
        w.rows.execute("insert into TEMPLAT (STAFFNO, IKEY, DDATE, NMINUTES, MCOMMENTS) values (?, ?, ?, ?, ?)",
                       {e.staffNo, nextKey(w.keys), dateValue(w.today), 45, "Bus delayed by the snow."});
}

/// The engine settings of the installation at home, made the program folder.
engine::EngineSettings installationSettings(const std::filesystem::path& home)
{
    setProgramFolder(home);
    return engine::EngineSettings::read();
}

/// The engine on the demo's installation as the server runs it: the
/// installation's settings and audit trail, its own connections to the
/// global databases (global: the key counter), the employee database given.
struct DemoEngine {
    DemoEngine(const std::filesystem::path& home, db::Connection& employees, const std::string& database,
               const Date& today)
        : work(openApplicationDatabase(home, data::alias::kGlobalWork)),
          global(openApplicationDatabase(home, data::kUniqueKeyDatabase)),
          context{work, employees, global, log, kDemoUser, database, today, installationSettings(home), {}}
    {
        data::useWebAuditFolder(log);
    }

    db::Connection work;
    db::Connection global;
    TLogFile log;
    engine::EngineContext context;
};

/// Books the time records of a day of annual leave as the board does, all
/// day long (the Absence row is the caller's).
engine::AbsenceBookingResult bookLeaveDay(engine::EngineContext& c, const std::string& staffNo, const std::string& name,
                                          const Date& date)
{
    std::string templateName;
    const engine::TAbsenceDay day{staffNo, name, date, engine::WeekStartForDate(c, staffNo, templateName, date)};
    return engine::BookAbsence(c, day, true, kHolidayKind, kAnnualLeave, "True", DateTime{date, 23, 59, 0},
                               DateTime{date, 0, 0, 0});
}

/// Books a day of annual leave the way the board does: the absence row,
/// then the time records through the engine.
void bookLeave(const std::filesystem::path& home, const Site& site, const Employee& e, const Date& today)
{
    db::Connection employees = employeeDatabase(home, site);
    DemoEngine engine(home, employees, site.name, today);
    {
        db::Transaction absence(employees);
        absence.execute("insert into ABSENCE (STAFFNO, IKEY, STARTDATE, ENDDATE, AABSTYPE, ACATEGORY, DAYSLOST, "
                        "LACTIVE, ISANNUALLEAVE) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {e.staffNo, nextKey(engine.global), dateValue(today), dateValue(today), "Holiday", kAnnualLeave,
                         1, "TRUE", "TRUE"});
        // The day counts as leave taken, as the balance after a booking says.
        absence.execute("update MASTER set LEAVETAKEN = LEAVETAKEN + 1, LEAVEREMAINING = LEAVEREMAINING - 1 "
                        "where STAFFNO = ?",
                        {e.staffNo});
        absence.commit();
    }
    bookLeaveDay(engine.context, e.staffNo, e.fullName(), today);
}

/// One day's rows of an employee, opened for an audited write.
void openDayRows(engine::EngineContext& c, data::Dataset& rows, const char* table, const std::string& staffNo,
                 const Date& date)
{
    rows.setModuleName("dmWork");
    rows.setUpdateTable(table, {"STAFFNO", "IKEY"});
    rows.onUpdateRecord = data::auditChangesTo(
        c.log, [user = c.user] { return user; }, kAuditSource);
    rows.setParam("EmpNo", staffNo);
    rows.setParam("Day", dateValue(date));
    rows.open(c.employee);
}

/// Takes the leave booked on date out of the employee's time records: the
/// day's annual-leave events go and its day row is left as a new week has
/// it (no expected times, no minutes), in one audited transaction; then the
/// day is recalculated. A day without the leave stays as it is.
void unbookLeaveDay(engine::EngineContext& c, const std::string& staffNo, const Date& date)
{
    data::Dataset events{"qryDayEvents",
                         data::withStaffMatch("SELECT * From TempHrs where {staff} and dEvent = :Day", ":EmpNo")};
    data::Dataset days{"qryEmpWeek",
                       data::withStaffMatch("SELECT * From ttplWeek where {staff} and dDayOfWeek = :Day", ":EmpNo")};
    openDayRows(c, events, "TEMPHRS", staffNo, date);
    openDayRows(c, days, "TTPLWEEK", staffNo, date);
    bool booked = false;
    // Deleting moves the rows after the deleted one: walk back to front.
    for (int row = static_cast<int>(events.recordCount()) - 1; row >= 0; --row) {
        events.moveTo(row);
        if (trim(events.fieldText("AEVENT")) == kAnnualLeave && isTrueText(events.fieldText("LHOLIDAY"))) {
            events.deleteRecord();
            booked = true;
        }
    }
    if (!booked)
        return;
    for (days.first(); !days.eof(); days.next()) {
        days.edit();
        days.setField("TSTART", timeValue(0));
        days.setField("TEND", timeValue(0));
        days.setField("ASTART", engine::formatHhmm(engine::TimeOfDay()));
        days.setField("AEND", engine::formatHhmm(engine::TimeOfDay()));
        for (const char* column : {"IHOURS", "IACTUALHOURS", "IHOLIDAY", "NOT1", "NOT2", "NOT3", "NMORNINGOT"})
            days.setField(column, 0.0);
        days.post();
    }
    data::ApplyWithAudit(c.employee, {&events, &days}, c.log);
    const engine::RecalculationResult recalculated = engine::RecalculateDays(c, staffNo, date, date);
    if (!recalculated.errorText.empty())
        throw std::runtime_error(staffNo + " " + date.format() + ": " + recalculated.errorText);
}

/// The board role of the n-th nurse. The demo's employee login is the one
/// not in yet (out since yesterday), so the web clock starts from "Out";
/// the nurse in that place takes the login's role.
Role roleOf(const std::vector<const Employee*>& nurses, std::size_t n)
{
    const auto login =
        std::find_if(nurses.begin(), nurses.end(), [](const Employee* e) { return e->staffNo == kEmployeeLogin; });
    const Role own = kRoles[n % std::size(kRoles)];
    if (login == nurses.end())
        return own;
    const auto loginIndex = static_cast<std::size_t>(login - nurses.begin());
    if (n == loginIndex)
        return Role::NotInYet;
    return own == Role::NotInYet ? kRoles[loginIndex % std::size(kRoles)] : own;
}

} // namespace

void addDemoStatus(const std::filesystem::path& home, const Site& site, const DemoCalendar& calendar)
{
    const Date today = calendar.today();
    const std::vector<const Employee*> nurses = boardNurses(site);
    db::Connection employees = employeeDatabase(home, site);
    db::Connection work = openApplicationDatabase(home, data::alias::kGlobalWork);
    db::Connection keys = openApplicationDatabase(home, data::kUniqueKeyDatabase);
    const std::optional<engine::CycleTemplate> rota = engine::loadCycle(work, kWardRota);
    const std::string rotaWeek = rota ? engine::CycleWeekTemplate(*rota, today) : std::string();
    db::Transaction rows(employees);
    BoardWrite w{rows, keys, today};
    const Employee* onLeave = nullptr;
    for (std::size_t n = 0; n < nurses.size(); ++n) {
        const Employee& e = *nurses[n];
        const bool standard = e.cycle != kWardRota || n == kWardNurses;
        if (standard)
            rows.execute("update TWEEKTPL set ATEMPLATE = ? where STAFFNO = ?", {kStandardWeek, e.staffNo});
        rows.execute("update TWEEKTPL set LCLOCK = 'TRUE' where STAFFNO = ?", {e.staffNo});
        const Role role = roleOf(nurses, n);
        const std::optional<int> start = expectedStart(work, standard ? kStandardWeek : rotaWeek, today);
        placeNurse(w, e, role, start.value_or(kFallbackStart), n);
        if (role == Role::AnnualLeave)
            onLeave = &e;
    }
    rows.commit();
    if (onLeave != nullptr)
        bookLeave(home, site, *onLeave, today);
}

int moveDemoLeave(const std::filesystem::path& home, db::Connection& employees, const std::string& database,
                  const Date& from, const Date& to)
{
    if (from == to)
        return 0;
    const db::ResultSet leave = employees.query(
        "select a.STAFFNO, a.IKEY, m.FORENAMES, m.SURNAME from ABSENCE a join MASTER m on m.STAFFNO = a.STAFFNO "
        "where a.STARTDATE = ? and a.ENDDATE = ? and a.ACATEGORY = ? and exists (select 1 from TWEEKTPL t "
        "where t.STAFFNO = a.STAFFNO and upper(t.LCLOCK) = 'TRUE')",
        {dateValue(from), dateValue(from), kAnnualLeave});
    if (leave.empty())
        return 0;
    DemoEngine engine(home, employees, database, to);
    for (const db::Row& row : leave) {
        const std::string staffNo = trim(row[0].asString());
        const std::string name = trim(row[2].asString()) + " " + trim(row[3].asString());
        const engine::WeekLock lock(database, staffNo); // the whole move
        unbookLeaveDay(engine.context, staffNo, from);
        const engine::AbsenceBookingResult booked = bookLeaveDay(engine.context, staffNo, name, to);
        if (!booked.complete || !booked.errorText.empty())
            throw std::runtime_error(staffNo + " " + to.format() + ": " + booked.errorText);
        // Last, so that a run that fails before it finds the leave again.
        db::Transaction absence(employees);
        absence.execute("update ABSENCE set STARTDATE = ?, ENDDATE = ? where STAFFNO = ? and IKEY = ?",
                        {dateValue(to), dateValue(to), row[0], row[1]});
        absence.commit();
    }
    return static_cast<int>(leave.size());
}

} // namespace zorv::admin
