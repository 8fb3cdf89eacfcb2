// Mails per second of the outbox sender: a fresh installation ("init"), ROWS
// unsent rows in its outbox, a local aiosmtpd that accepts and drops every
// mail, and SENDERS outbox senders at once, each with its own connection,
// until the outbox is empty.
//   mail_bench [ROWS] [SENDERS]        (defaults: 2000 1)

#include "LocalProcess.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Aliases.h"
#include "data/db/Connection.h"
#include "data/db/FirebirdRoot.h"
#include "data/db/Transaction.h"
#include "mail/Outbox.h"
#include "mail/OutboxSender.h"
#include "tools/InstallCommands.h"
#include "tools/InstallationDatabase.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zorv;
using namespace std::chrono_literals;

// Used when argv[1] or argv[2] is missing; a given argument goes through atoi, so a non-numeric
// one reads as 0.
constexpr int kDefaultRows = 2000;
constexpr int kDefaultSenders = 1;
// How long startSink keeps polling the sink's port, at 20 ms intervals, before it throws.
constexpr auto kStartTimeout = 15s;

// The child sends stdin, stdout and stderr to /dev/null and execs aiosmtpd with its Sink handler
// on the loopback port. It exits with 127 if exec fails. The parent returns the child's pid only
// once the port accepts connections.
pid_t startSink(int port)
{
    const std::string listen = fmt::format("127.0.0.1:{}", port);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl("/usr/bin/python3", "/usr/bin/python3", "-m", "aiosmtpd", "-n", "-l", listen.c_str(), "-c",
                "aiosmtpd.handlers.Sink", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!test::acceptsConnections(port)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("aiosmtpd did not start (package python3-aiosmtpd)");
        std::this_thread::sleep_for(20ms);
    }
    return pid;
}

// Inserts unsent rows numbered 1..rows with ITRIES 0 and IKEY i after making sure the EmailDetails
// table exists. All rows go in one transaction that is committed once, after the last insert.
void fillOutbox(const fs::path& home, int rows)
{
    db::Connection central = admin::openApplicationDatabase(home, data::alias::kCentral);
    mail::EnsureEmailTable(central);
    db::Transaction t(central);
    db::Statement insert = t.prepare("insert into EmailDetails (AEMAIL, ITRIES, IKEY, DCREATED, ASENT, ASUBJECT, "
                                     "ABODY) values (?, 0, ?, current_timestamp, 'False', ?, ?)");
    for (int i = 1; i <= rows; ++i)
        insert.execute(t, {fmt::format("staff{}@hospital.example", i), i, fmt::format("Leave request {}", i),
                           fmt::format("Dear colleague,\r\nA leave request ({}) waits for you.\r\n", i)});
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : kDefaultRows;
    const int senders = argc > 2 ? std::atoi(argv[2]) : kDefaultSenders;
    // mkdtemp rewrites the XXXXXX in place, so pattern afterwards names the created folder that is
    // removed at the end.
    char pattern[] = "/tmp/zorvweb-mail-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const fs::path home = fs::path(pattern) / "home";
    // Stays -1 if anything throws before startSink, and is still passed to stopChild in the
    // cleanup below.
    pid_t sink = -1;
    int status = 0;
    try {
        // Init's normal output goes to a discarded stream; only its errors reach stderr.
        std::ostringstream quiet;
        if (admin::runInit({"--home", home.string()}, quiet, std::cerr) != admin::ExitCode::Ok)
            throw std::runtime_error("init failed");
        // Set before zorvwebIniPath() is read here and in the sender threads.
        setProgramFolder(home);
        const int port = test::freeLoopbackPort();
        sink = startSink(port);
        Ini zorvweb(zorvwebIniPath());
        zorvweb.writeString("smtp", "host", "127.0.0.1");
        zorvweb.writeInteger("smtp", "port", port);
        zorvweb.writeString("smtp", "from", "zorvweb@hospital.example");
        fillOutbox(home, rows);

        // Atomic because every sender thread adds its rounds' counts concurrently.
        std::atomic<int> sent{0};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < senders; ++i)
            threads.emplace_back([&] {
                mail::OutboxSender sender(mail::SmtpSettings::read(zorvwebIniPath()), mail::OutboxSettings{});
                db::Connection central = admin::openApplicationDatabase(home, data::alias::kCentral);
                // Three rounds per thread. If they leave mails behind, sent falls short of rows
                // and the run reports NOT ALL SENT with status 1.
                for (int round = 0; round < 3; ++round)
                    sent += sender.runRound(central).sent;
            });
        for (std::thread& thread : threads)
            thread.join();
        // The timing covers thread start, connection opening and all rounds, up to the last join.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << fmt::format("{} mails by {} sender(s) in {:.2f} s: {:.0f} mails/s{}\n", sent.load(), senders,
                                 seconds, sent / seconds, sent == rows ? "" : " (NOT ALL SENT)");
        status = sent == rows ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "mail_bench: " << e.what() << '\n';
        status = 1;
    }
    // Runs on success and after an exception alike: it stops the sink, shuts Firebird down if it
    // was prepared, and deletes the whole temporary folder.
    test::stopChild(sink, 5s);
    if (db::FirebirdRoot::isPrepared())
        db::FirebirdRoot::shutdown();
    fs::remove_all(pattern);
    return status;
}
