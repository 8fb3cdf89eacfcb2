/*
 * Runs a private Firebird server under the firebird account for the whole test process. shared()
 * makes it once, after checking that the program exists, that the process runs as root and that
 * the account exists, and it keeps the first failure reason. The constructor hands a temporary
 * folder to the account, chooses a free loopback port, writes a root configured for that port and
 * a security database of its own, then starts the server and polls until it accepts connections.
 * Children are started by spawnAs with a fixed environment and the account's ids. The destructor
 * and restart both go through stop.
 */
#include "FirebirdServer.h"

#include "LocalProcess.h"

#include "data/db/FirebirdRoot.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fmt/format.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zorv::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kServerProgram = "/usr/sbin/firebird";
constexpr const char* kIsqlProgram = "/usr/bin/isql-fb";
constexpr const char* kServerAccount = "firebird";
constexpr auto kStartTimeout = 20s;
constexpr auto kStopTimeout = 10s;
constexpr auto kPollInterval = 50ms;

std::unique_ptr<FirebirdServer> sharedServer;
std::string sharedFailure;

// The pointers point into strings, so strings must stay alive and unchanged while they are used;
// the trailing null ends the list as execve requires.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

/// Starts program as uid/gid with only environment, stdin from input,
/// stdout and stderr appended to output.
pid_t spawnAs(uid_t uid, gid_t gid, std::vector<std::string> argv, std::vector<std::string> environment,
              const fs::path& input, const fs::path& output)
{
    // Both arrays are built before fork, so the child allocates nothing between fork and execve.
    std::vector<char*> args = pointersTo(argv);
    std::vector<char*> env = pointersTo(environment);
    const pid_t pid = ::fork();
    // The parent returns here with the child's pid, or with -1 when fork failed.
    if (pid != 0)
        return pid;
    // Only async-signal-safe calls from here to execve.
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Exit status 126 marks a failed redirection or identity change, and 127 a failed execve.
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
        ::_exit(126);
    // Supplementary groups are cleared and the group set before the user, because after setuid the
    // process may no longer change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        ::_exit(126);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
}

} // namespace

FirebirdServer* FirebirdServer::shared(std::string& whyNot)
{
    if (sharedServer)
        return sharedServer.get();
    // A reason recorded once is kept, so later calls return null at once without checking again.
    if (sharedFailure.empty()) {
        const passwd* account = ::getpwnam(kServerAccount);
        if (!fs::exists(kServerProgram))
            sharedFailure = "firebird3.0-server is not installed (no /usr/sbin/firebird)";
        else if (::geteuid() != 0)
            sharedFailure = "starting the server as user firebird needs root";
        else if (!account)
            sharedFailure = "there is no user firebird";
        else
            sharedServer.reset(new FirebirdServer(account->pw_uid, account->pw_gid));
    }
    // On success sharedFailure is empty, so whyNot is cleared.
    whyNot = sharedFailure;
    return sharedServer.get();
}

void FirebirdServer::stopShared() { sharedServer.reset(); }

FirebirdServer::FirebirdServer(uid_t uid, gid_t gid) : uid_(uid), gid_(gid)
{
    // The folder is created by root, so the account gets it and the root and lock subfolders
    // before any server process writes there.
    handOver(folder_.path());
    for (const char* sub : {"root", "lock"}) {
        fs::create_directory(folder_.path() / sub);
        handOver(folder_.path() / sub);
    }
    // The port is chosen before the root is built because the configuration names it.
    port_ = freeLoopbackPort();
    db::FirebirdRoot::build(folder_.path() / "root", fmt::format("RemoteServicePort = {}\n"
                                                                 "RemoteBindAddress = 127.0.0.1\n"
                                                                 "SecurityDatabase = {}\n",
                                                                 port_, (folder_.path() / "security.fdb").string()));
    // The security database must exist before start, since the configuration points the server at
    // it.
    createSecurityDatabase();
    start();
}

FirebirdServer::~FirebirdServer() { stop(); }

std::string FirebirdServer::remotePath(const fs::path& file) const
{
    // For example, port 3051 and a.fdb in /tmp give "localhost/3051:/tmp/a.fdb".
    return fmt::format("localhost/{}:{}", port_, fs::absolute(file).string());
}

void FirebirdServer::handOver(const fs::path& folder) const
{
    if (::chown(folder.c_str(), uid_, gid_) != 0)
        throw std::runtime_error("cannot give " + folder.string() + " to user firebird");
}

void FirebirdServer::createSecurityDatabase()
{
    const std::string script = folder_.file("security.sql");
    const std::string log = folder_.file("security.log");
    writeText(script, fmt::format("CREATE DATABASE '{}';\n"
                                  "CREATE USER SYSDBA PASSWORD '{}' USING PLUGIN Srp;\n"
                                  "COMMIT;\n",
                                  folder_.file("security.fdb"), kPassword));
    // isql-fb runs as the account, so the security database it creates belongs to the server's
    // user.
    const pid_t pid =
        spawnAs(uid_, gid_, {kIsqlProgram, "-q", "-user", "SYSDBA"},
                {"FIREBIRD=" + folder_.file("root"), "FIREBIRD_LOCK=" + folder_.file("lock")}, script, log);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string output = readText(log);
    // Any output in the log counts as a failure, even with exit status 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !output.empty())
        throw std::runtime_error("creating the security database failed: " + output);
}

void FirebirdServer::start()
{
    // The server reads from /dev/null and appends both output streams to server.log, which the
    // start error quotes.
    pid_ = spawnAs(uid_, gid_, {kServerProgram},
                   {"FIREBIRD=" + folder_.file("root"), "FIREBIRD_LOCK=" + folder_.file("lock"), "PATH=/usr/bin:/bin"},
                   "/dev/null", folder_.file("server.log"));
    try {
        waitUntilListening();
    } catch (...) {
        stop();
        throw;
    }
}

void FirebirdServer::waitUntilListening()
{
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!acceptsConnections(port_)) {
        int status = 0;
        // When the child has already exited it is reaped here and pid_ is cleared, so stop has no
        // process left to end.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the Firebird server ended at start: " + readText(folder_.file("server.log")) +
                                     readText(folder_.file("root/firebird.log")));
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the Firebird server did not listen on port " + std::to_string(port_));
        std::this_thread::sleep_for(kPollInterval);
    }
}

void FirebirdServer::stop() { stopChild(pid_, kStopTimeout); }

void FirebirdServer::restart()
{
    // port_ is unchanged, so the server comes back on the same port and remotePath strings stay
    // valid.
    stop();
    start();
}

} // namespace zorv::test
