/*
 * Implements the demo, init and check commands of zorvweb-admin. Each parses its arguments through
 * parse, which prints the error so the command can return Usage. Each then runs its work inside a
 * try block that turns any std::exception into a Failed exit. demo and init set the installation
 * umask and prepare Firebird before building. check prepares Firebird only when zorvweb.ini
 * exists, then grades the results.
 */
#include "tools/InstallCommands.h"

#include "tools/FirebirdSetup.h"
#include "tools/InstallArgs.h"
#include "tools/Installation.h"
#include "tools/InstallationCheck.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <random>
#include <sys/stat.h>

namespace zorv::admin {

namespace {

// Removes group write and all permissions for others, so new files are at most 0640 and folders
// 0750.
constexpr mode_t kInstallationUmask = 027;
// Characters drawn from the 57-symbol alphabet below.
constexpr std::size_t kPasswordLength = 14;
// No characters that are easily mistaken for one another (0/O, 1/l/I).
constexpr std::string_view kPasswordAlphabet = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

std::optional<InstallArgs> parse(const std::vector<std::string>& args, InstallOptions options, std::ostream& err)
{
    std::string error;
    std::optional<InstallArgs> parsed = parseInstallArgs(args, options, error);
    if (!parsed)
        err << "zorvweb-admin: " << error << '\n';
    return parsed;
}

// Each character is a std::random_device value modulo the alphabet size.
std::string randomPassword()
{
    std::random_device device;
    std::string password;
    for (std::size_t i = 0; i < kPasswordLength; ++i)
        password += kPasswordAlphabet[device() % kPasswordAlphabet.size()];
    return password;
}

// Columns are left-aligned to fixed widths; a longer value pushes the rest of its line right.
void printLogins(const std::vector<Login>& logins, std::ostream& out)
{
    out << fmt::format("{:<12} {:<10} {:<12} {}\n", "login", "staff no", "password", "role");
    for (const Login& login : logins)
        out << fmt::format("{:<12} {:<10} {:<12} {}\n", login.login, login.staffNo, login.password,
                           roleName(login.role));
}

} // namespace

ExitCode runDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::optional<InstallArgs> parsed = parse(args, InstallOptions{true}, err);
    if (!parsed)
        return ExitCode::Usage;
    const auto started = std::chrono::steady_clock::now();
    // The umask is set before any file is created, so the Firebird setup and the build both
    // inherit it.
    try {
        ::umask(kInstallationUmask);
        prepareFirebird(parsed->home);
        // Without --today the demo is built for the current date.
        const DemoOptions options{parsed->home, parsed->employees, parsed->seed,
                                  parsed->today.value_or(DateTime::now().date)};
        const BuildResult result = buildDemo(options);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        out << fmt::format("Demo installation created in {} ({} databases, {} rows, {:.1f} s).\n\n",
                           parsed->home.string(), result.databases, result.rows, took.count());
        out << "Demo logins (database Hospital):\n";
        printLogins(result.logins, out);
        return ExitCode::Ok;
    } catch (const std::exception& e) {
        err << "zorvweb-admin demo: " << e.what() << '\n';
        return ExitCode::Failed;
    }
}

ExitCode runInit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::optional<InstallArgs> parsed = parse(args, InstallOptions{}, err);
    if (!parsed)
        return ExitCode::Usage;
    try {
        ::umask(kInstallationUmask);
        prepareFirebird(parsed->home);
        // Unlike demo, init builds one site whose logins share a fresh random password, printed
        // once below.
        const BuildResult result = buildSite(parsed->home, DateTime::now().date, randomPassword());
        out << fmt::format("Installation created in {}.\n\n", parsed->home.string());
        printLogins(result.logins, out);
        out << "\nThe password is shown only this once: note it and change it after the first login.\n";
        return ExitCode::Ok;
    } catch (const std::exception& e) {
        err << "zorvweb-admin init: " << e.what() << '\n';
        return ExitCode::Failed;
    }
}

ExitCode runCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::optional<InstallArgs> parsed = parse(args, InstallOptions{}, err);
    if (!parsed)
        return ExitCode::Usage;
    try {
        // Firebird is prepared only when the installation's zorvweb.ini exists, so a missing or
        // partial home still gets every check reported.
        if (std::filesystem::is_regular_file(parsed->home / "zorvweb.ini"))
            prepareFirebird(parsed->home);
        const std::vector<CheckResult> results = checkInstallation(parsed->home);
        int failed = 0;
        for (const CheckResult& result : results) {
            out << fmt::format("{:<7} {:<22} {}{}\n", result.ok() ? "ok" : "FAILED", result.name, result.path,
                               result.ok() ? "" : ": " + result.problem);
            failed += result.ok() ? 0 : 1;
        }
        if (failed == 0) {
            out << fmt::format("All {} databases and folders are reachable.\n", results.size());
            return ExitCode::Ok;
        }
        out << fmt::format("{} of {} checks failed.\n", failed, results.size());
        // Of 10 checks, 2 failing that both only need a change give Unfit; one failure without
        // needsChange gives Failed.
        const bool onlyDesign =
            std::all_of(results.begin(), results.end(), [](const CheckResult& r) { return r.ok() || r.needsChange; });
        return onlyDesign ? ExitCode::Unfit : ExitCode::Failed;
    } catch (const std::exception& e) {
        err << "zorvweb-admin check: " << e.what() << '\n';
        return ExitCode::Failed;
    }
}

} // namespace zorv::admin
