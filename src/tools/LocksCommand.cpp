/*
 * Implements the locks command. It opens every employee database listed in DBLIST, optionally
 * deletes one login's record locks in each, then prints the remaining TLOCK rows of all of them as
 * one aligned table followed by a count. runLocks validates the arguments and turns errors into
 * exit codes, and run does the work.
 */
#include "tools/LocksCommand.h"

#include "common/Text.h"
#include "data/Aliases.h"
#include "data/RecordLocks.h"
#include "data/RowRules.h"
#include "data/Tdmdata.h"
#include "data/db/Catalogue.h"
#include "tools/InstallArgs.h"
#include "tools/InstallationDatabase.h"
#include "tools/PrintableText.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace zorv::admin {

namespace {

constexpr std::string_view kRelease = "--release";
constexpr const char* kCommand = "zorvweb-admin locks: ";

std::size_t countLocksOf(db::Connection& employee, const std::string& user)
{
    // TLOCK holds the login cut to kLockValueLength characters, so the count compares that prefix
    // exactly.
    const std::string held = data::firstCharacters(user, data::kLockValueLength);
    return static_cast<std::size_t>(
        employee.query("select count(*) from TLOCK where ALOCKUSER = ?", {held})[0][0].asInt());
}

void release(OpenEmployeeDatabase& database, const std::string& user, std::ostream& out)
{
    // The count is taken before unlockAll, so the message reports how many locks were removed.
    const std::size_t count = countLocksOf(database.connection, user);
    data::RecordLocks(database.connection).unlockAll(user);
    out << fmt::format("Released {} lock{} of {} in {}.\n", count, count == 1 ? "" : "s", printableText(user),
                       printableText(database.name));
}

/// database, lock ID, record, user.
using Cells = std::array<std::string, 4>;
const Cells kHeadings = {"database", "lock id", "record", "user"};
constexpr std::string_view kColumnGap = "  ";

void addLocks(OpenEmployeeDatabase& database, std::vector<Cells>& lines)
{
    const db::ResultSet rows = database.connection.query(
        "select ALOCKID, ALOCKRECORD, ALOCKUSER from TLOCK order by ALOCKUSER, ALOCKRECORD, ALOCKID");
    for (const db::Row& row : rows)
        lines.push_back({printableText(database.name), printableText(row[0].asString()),
                         printableText(row[1].asString()), printableText(row[2].asString())});
}

/// The lines as a table whose columns are as wide as their widest cell.
void printTable(const std::vector<Cells>& lines, std::ostream& out)
{
    // lines starts with the headings, so every column is at least as wide as its heading. Widths
    // are measured in display width, not bytes.
    std::array<std::size_t, kHeadings.size()> widths{};
    for (const Cells& cells : lines)
        for (std::size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(cells[i]));
    for (const Cells& cells : lines) {
        std::string line;
        // The last column is written unpadded, so lines carry no trailing spaces.
        for (std::size_t i = 0; i + 1 < cells.size(); ++i)
            line += cells[i] + std::string(widths[i] - displayWidth(cells[i]), ' ') + std::string(kColumnGap);
        out << line << cells.back() << '\n';
    }
}

ExitCode run(const CommandArgs& args, std::ostream& out)
{
    std::vector<OpenEmployeeDatabase> databases = employeeDatabases(args.home);
    const std::optional<std::string> user = args.option(kRelease);
    std::vector<Cells> lines{kHeadings};
    for (OpenEmployeeDatabase& database : databases) {
        // A database without a TLOCK table is skipped entirely, for release and listing alike.
        if (!db::tableExists(database.connection, "TLOCK"))
            continue;
        if (user)
            release(database, *user, out);
        addLocks(database, lines);
    }
    printTable(lines, out);
    // Minus one for the headings row.
    const std::size_t count = lines.size() - 1;
    out << fmt::format("{} lock{}.\n", count, count == 1 ? "" : "s");
    return ExitCode::Ok;
}

} // namespace

ExitCode runLocks(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<CommandArgs> parsed = parseCommandArgs(args, {kRelease}, {}, error);
    if (!parsed) {
        err << kCommand << error << '\n';
        return ExitCode::Usage;
    }
    // A --release value that is blank after trimming is a usage error rather than a release of an
    // empty login.
    if (const auto user = parsed->option(kRelease); user && trim(*user).empty()) {
        err << kCommand << "--release takes the login whose locks go\n";
        return ExitCode::Usage;
    }
    try {
        return run(*parsed, out);
    } catch (const std::exception& e) {
        err << kCommand << e.what() << '\n';
        return ExitCode::Failed;
    }
}

} // namespace zorv::admin
