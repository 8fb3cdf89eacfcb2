/*
 * Moves a demo installation's clocking board to a given day. run takes the demo's day as the
 * latest TEMPIN clocking across every employee database. When that differs from today, it moves
 * each database's board leave through moveDemoLeave, then shifts its TEMPIN clockings and that
 * day's TEMPLAT late entries by the same number of days. runDemoToday parses --today, defaulting
 * to the current date, and maps failures to exit codes.
 */
#include "tools/DemoTodayCommand.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Tdmdata.h"
#include "data/db/Transaction.h"
#include "tools/DemoStatus.h"
#include "tools/InstallArgs.h"
#include "tools/InstallationDatabase.h"
#include "tools/RowValues.h"

#include <filesystem>
#include <fmt/format.h>
#include <optional>

namespace zorv::admin {

namespace {

constexpr const char* kCommand = "zorvweb-admin demo-today: ";

/// A clocking text moved by days; nothing when it is not one.
std::optional<std::string> moved(const std::string& text, long long days)
{
    const std::string trimmed = trim(text);
    const std::optional<DateTime> when =
        trimmed.find(' ') == std::string::npos ? std::nullopt : DateTime::parse(trimmed);
    if (!when)
        return std::nullopt;
    const Date date = when->date.addDays(days);
    return fmt::format("{} {:02}:{:02}", date.format(), when->hour, when->minute);
}

// Nothing when no row holds a parsable date in either column.
std::optional<Date> latestClocking(db::Connection& employee)
{
    std::optional<Date> latest;
    for (const db::Row& row : employee.query("select AIN, AFIRSTIN from TEMPIN"))
        for (int col = 0; col < 2; ++col)
            if (const auto when = DateTime::parse(trim(row[col].asString())); when)
                latest = latest ? std::max(*latest, when->date) : when->date;
    return latest;
}

/// Moves one employee database's board by days from the demo's day.
void moveBoard(db::Connection& employee, const Date& demoDay, long long days)
{
    // Both updates run in one transaction, committed only after TEMPIN and TEMPLAT are done.
    db::Transaction board(employee);
    for (const db::Row& row : employee.query("select STAFFNO, IKEY, AIN, AFIRSTIN from TEMPIN")) {
        const std::optional<std::string> in = moved(row[2].asString(), days);
        const std::optional<std::string> first = moved(row[3].asString(), days);
        board.execute("update TEMPIN set AIN = ?, AFIRSTIN = ? where STAFFNO = ? and IKEY = ?",
                      {in ? db::Value(*in) : row[2], first ? db::Value(*first) : row[3], row[0], row[1]});
    }
    // Entries dated anywhere within the demo's day, times included, move to the new day; other
    // days stay.
    board.execute("update TEMPLAT set DDATE = ? where DDATE >= ? and DDATE < ?",
                  {dateValue(demoDay.addDays(days)), dateValue(demoDay), dateValue(demoDay.addDays(1))});
    board.commit();
}

/// The demo's day is the latest clocking of every database: all boards move
/// alike. The board's leave moves first: the clockings stay on the demo's
/// day until it has moved, so a run that fails on the way is run again.
ExitCode run(const CommandArgs& args, const Date& today, std::ostream& out)
{
    std::vector<OpenEmployeeDatabase> databases = employeeDatabases(args.home);
    std::optional<Date> demoDay;
    for (OpenEmployeeDatabase& database : databases)
        if (const std::optional<Date> latest = latestClocking(database.connection); latest)
            demoDay = demoDay ? std::max(*demoDay, *latest) : *latest;
    // Negative when today is before the demo's day; zero when no database has a clocking, which
    // moves nothing.
    const long long days = demoDay ? today.dayNumber() - demoDay->dayNumber() : 0;
    int leave = 0;
    if (days != 0) {
        for (OpenEmployeeDatabase& database : databases) {
            // Every database moves from the one demo's day found across all of them, not from its
            // own latest clocking.
            leave += moveDemoLeave(args.home, database.connection, database.name, *demoDay, today);
            moveBoard(database.connection, *demoDay, days);
        }
    }
    out << fmt::format("Clocking boards moved by {} day{}, with {} day{} of annual leave.\n", days,
                       days == 1 || days == -1 ? "" : "s", leave, leave == 1 ? "" : "s");
    return ExitCode::Ok;
}

} // namespace

ExitCode runDemoToday(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<CommandArgs> parsed = parseCommandArgs(args, {"--today"}, {}, error);
    if (!parsed) {
        err << kCommand << error << '\n';
        return ExitCode::Usage;
    }
    const std::optional<std::string> given = parsed->option("--today");
    // A missing option falls back to the current date, so an unparsable date here always comes
    // from a given value.
    const std::optional<Date> today = given ? Date::parse(*given) : DateTime::now().date;
    if (!today) {
        err << kCommand << "--today takes a date dd/mm/yyyy, not " << *given << '\n';
        return ExitCode::Usage;
    }
    try {
        return run(*parsed, *today, out);
    } catch (const std::exception& e) {
        err << kCommand << e.what() << '\n';
        return ExitCode::Failed;
    }
}

} // namespace zorv::admin
