#include "tools/MailSenderCommand.h"

#include "common/ProgramFolder.h"
#include "data/Aliases.h"
#include "mail/MailSettings.h"
#include "mail/OutboxSender.h"
#include "tools/InstallArgs.h"
#include "tools/InstallationDatabase.h"

#include <atomic>
#include <csignal>
#include <fmt/format.h>
#include <thread>

namespace zorv::admin {

namespace {

constexpr std::string_view kOnce = "--once";
constexpr auto kStopCheck = std::chrono::milliseconds(200);

std::atomic<bool> stopRequested{false};

extern "C" void requestStop(int) { stopRequested = true; }

std::string describe(const mail::OutboxRound& round)
{
    return fmt::format("{} sent, {} failed ({} given up), {} held by another sender, {} waiting to retry{}",
                       round.sent, round.failed, round.givenUp, round.skipped, round.waiting,
                       round.serverDown ? "; the mail server could not be reached" : "");
}

bool didSomething(const mail::OutboxRound& round) { return round.sent + round.failed + round.skipped > 0; }

/// Sleeps for interval, waking early when a stop was requested.
void pause(std::chrono::seconds interval)
{
    const auto until = std::chrono::steady_clock::now() + interval;
    while (!stopRequested && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kStopCheck);
}

} // namespace

ExitCode runMailSender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> rest;
    bool once = false;
    for (const std::string& arg : args) {
        if (arg == kOnce)
            once = true;
        else
            rest.push_back(arg);
    }
    std::string error;
    const std::optional<CommandArgs> parsed = parseCommandArgs(rest, {}, {}, error);
    if (!parsed) {
        err << "zorvweb-admin mail-sender: " << error << '\n';
        return ExitCode::Usage;
    }
    try {
        setProgramFolder(parsed->home);
        const std::string ini = zorvwebIniPath();
        const mail::OutboxSettings settings = mail::OutboxSettings::read(ini);
        mail::OutboxSender sender(mail::SmtpSettings::read(ini), settings);
        db::Connection central = openApplicationDatabase(parsed->home, data::alias::kCentral);
        if (once) {
            const mail::OutboxRound round = sender.runRound(central);
            out << describe(round) << '\n';
            return round.failed == 0 ? ExitCode::Ok : ExitCode::Failed;
        }
        std::signal(SIGINT, requestStop);
        std::signal(SIGTERM, requestStop);
        while (!stopRequested) {
            const mail::OutboxRound round = sender.runRound(central);
            if (didSomething(round))
                out << describe(round) << std::endl;
            pause(settings.pollInterval);
        }
        return ExitCode::Ok;
    } catch (const std::exception& e) {
        err << "zorvweb-admin mail-sender: " << e.what() << '\n';
        return ExitCode::Failed;
    }
}

} // namespace zorv::admin
