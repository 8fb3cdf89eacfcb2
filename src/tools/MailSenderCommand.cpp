#include "tools/MailSenderCommand.h"

#include "common/ProgramFolder.h"
#include "data/Aliases.h"
#include "data/db/Connection.h"
#include "mail/MailSettings.h"
#include "mail/OutboxSender.h"
#include "log/ErrorLog.h"
#include "tools/InstallArgs.h"
#include "tools/InstallationDatabase.h"

#include <atomic>
#include <csignal>
#include <fmt/format.h>
#include <optional>
#include <thread>

namespace zorv::admin {

namespace {

constexpr std::string_view kOnce = "--once";
constexpr auto kStopCheck = std::chrono::milliseconds(200);
constexpr const char* kCommand = "zorvweb-admin mail-sender: ";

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

/// One round on central, opened first when it is not open. A failure of the
/// round (the database went away, say) is written to ZorvError.ini and
/// standard error, and the connection dropped so that the next round opens
/// a new one. Nothing when the round failed.
std::optional<mail::OutboxRound> guardedRound(mail::OutboxSender& sender, const std::filesystem::path& home,
                                              std::optional<db::Connection>& central, std::ostream& err)
{
    try {
        if (!central)
            central.emplace(openApplicationDatabase(home, data::alias::kCentral));
        return sender.runRound(*central);
    } catch (const std::exception& e) {
        logError("Error", std::string("Outbox sender: ") + e.what());
        err << kCommand << e.what() << std::endl;
        central.reset();
        return std::nullopt;
    }
}

} // namespace

void stopMailSender() { stopRequested = true; }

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
        err << kCommand << error << '\n';
        return ExitCode::Usage;
    }
    try {
        setProgramFolder(parsed->home);
        const std::string ini = zorvwebIniPath();
        const mail::OutboxSettings settings = mail::OutboxSettings::read(ini);
        mail::OutboxSender sender(mail::SmtpSettings::read(ini), settings);
        std::optional<db::Connection> central;
        if (once) {
            const std::optional<mail::OutboxRound> round = guardedRound(sender, parsed->home, central, err);
            if (!round)
                return ExitCode::Failed;
            out << describe(*round) << '\n';
            return round->failed == 0 && !round->serverDown ? ExitCode::Ok : ExitCode::Failed;
        }
        std::signal(SIGINT, requestStop);
        std::signal(SIGTERM, requestStop);
        while (!stopRequested) {
            const std::optional<mail::OutboxRound> round = guardedRound(sender, parsed->home, central, err);
            if (round && didSomething(*round))
                out << describe(*round) << std::endl;
            pause(settings.pollInterval);
        }
        stopRequested = false; // a stop asked for before the loop began still ends it; the next run starts afresh
        return ExitCode::Ok;
    } catch (const std::exception& e) {
        err << kCommand << e.what() << '\n';
        return ExitCode::Failed;
    }
}

} // namespace zorv::admin
