/*
 * Runs a private slapd for the LDAP tests. The constructor picks a loopback port, writes a
 * slapd.conf into the temporary folder and loads the base, people and two account entries into it
 * with slapadd; run() then starts slapd on that port and waits until the port accepts connections.
 * Passwords are hashed with slappasswd, so every helper program goes through spawn and runProgram,
 * which send each program's output to a file in the same folder. A server is built only through
 * start(), and the destructor stops the child. SilentListener is a listening socket that nothing
 * ever accepts from, for tests of a server that does not answer.
 */
#include "SlapdServer.h"

#include "LocalProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <netinet/in.h>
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

// The three programs start() checks for; when any one is missing, no server is built.
constexpr const char* kSlapd = "/usr/sbin/slapd";
constexpr const char* kSlapadd = "/usr/sbin/slapadd";
constexpr const char* kSlappasswd = "/usr/sbin/slappasswd";
constexpr const char* kSchemaFolder = "/etc/ldap/schema";
constexpr const char* kModuleFolder = "/usr/lib/ldap";
constexpr const char* kRootName = "cn=admin,dc=zorv,dc=test";
constexpr const char* kRootPassword = "zorvtest";
// run() waits at most kStartTimeout for the port to accept, sleeping kPollInterval between checks;
// stop() passes kStopTimeout to stopChild.
constexpr auto kStartTimeout = 10s;
constexpr auto kStopTimeout = 5s;
constexpr auto kPollInterval = 20ms;

/// Starts argv with stdin from /dev/null and stdout and stderr into output.
pid_t spawn(std::vector<std::string> argv, const fs::path& output)
{
    // The argument pointers are built before fork because the child must not allocate; they point
    // into argv, which stays alive until execv replaces the process.
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    // The parent returns the child's pid at once; only the child, where fork returned 0, goes on
    // below.
    if (pid != 0)
        return pid;
    // Only async-signal-safe calls from here to execv.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Any failed redirect ends the child with _exit, which skips atexit handlers and the stdio
    // buffers copied by fork; the non-zero status makes runProgram throw.
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
        ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
}

/// Runs argv to its end and returns its output; throws when it fails.
std::string runProgram(std::vector<std::string> argv, const fs::path& output)
{
    // Copied before argv is moved into spawn, so the error message can still name the program.
    const std::string program = argv.front();
    int status = 0;
    ::waitpid(spawn(std::move(argv), output), &status, 0);
    const std::string text = readText(output);
    // A program killed by a signal, or ending with any non-zero status, counts as failed, and its
    // whole output goes into the exception text.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " failed: " + text);
    return text;
}

std::string withoutTrailingNewline(std::string text)
{
    // Strips every trailing line break, so "x\r\n" becomes "x"; the hash is pasted inline into the
    // configuration and the LDIF.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

std::unique_ptr<SlapdServer> SlapdServer::start(std::string& whyNot)
{
    // Checked before anything is built, so a machine without slapd gets null and a reason rather
    // than an exception.
    for (const char* program : {kSlapd, kSlapadd, kSlappasswd}) {
        if (!fs::exists(program)) {
            whyNot = fmt::format("slapd is not installed (no {})", program);
            return nullptr;
        }
    }
    // Uses new because the constructor is private; if run() throws, the unique_ptr destroys the
    // server and its destructor calls stop().
    std::unique_ptr<SlapdServer> server(new SlapdServer);
    server->run();
    return server;
}

SlapdServer::SlapdServer()
{
    // The order matters: the configuration names the data folder, and slapd.conf must exist before
    // loadEntries runs slapadd with it.
    fs::create_directory(folder_.path() / "data");
    port_ = freeLoopbackPort();
    writeConfiguration();
    loadEntries();
}

SlapdServer::~SlapdServer() { stop(); }

std::string SlapdServer::url() const { return fmt::format("ldap://127.0.0.1:{}/", port_); }

std::string SlapdServer::hashPassword(const std::string& password) const
{
    return withoutTrailingNewline(runProgram({kSlappasswd, "-s", password}, folder_.file("slappasswd.out")));
}

void SlapdServer::writeConfiguration() const
{
    std::string config;
    // inetorgperson and nis build on core and cosine, so the includes must come in this order.
    for (const char* schema : {"core", "cosine", "inetorgperson", "nis"})
        config += fmt::format("include {}/{}.schema\n", kSchemaFolder, schema);
    config += fmt::format("pidfile {}\n"
                          "modulepath {}\n"
                          "moduleload back_mdb\n"
                          "database mdb\n"
                          "suffix \"{}\"\n"
                          "rootdn \"{}\"\n"
                          "rootpw {}\n"
                          "directory {}\n",
                          folder_.file("slapd.pid"), kModuleFolder, kSuffix, kRootName, hashPassword(kRootPassword),
                          folder_.file("data"));
    writeText(folder_.file("slapd.conf"), config);
}

void SlapdServer::loadEntries() const
{
    std::string ldif = fmt::format("dn: {0}\nobjectClass: dcObject\nobjectClass: organization\ndc: zorv\no: Zorv\n\n"
                                   "dn: ou=people,{0}\nobjectClass: organizationalUnit\nou: people\n",
                                   kSuffix);
    // Each account becomes uid=<uid> under ou=people; kUser, for example, gives dn
    // uid=jsmith,ou=people,dc=zorv,dc=test with its password hashed.
    for (const auto& [uid, password] : {std::pair{kUser, kUserPassword}, std::pair{kOtherUser, kOtherPassword}})
        ldif += fmt::format("\ndn: {0}{1}{2}\nobjectClass: inetOrgPerson\nuid: {1}\ncn: {1}\nsn: {1}\n"
                            "userPassword: {3}\n",
                            kPeoplePrefix, uid, kPeopleSuffix, hashPassword(password));
    writeText(folder_.file("init.ldif"), ldif);
    // slapadd writes the entries straight into the mdb database before slapd runs; -q skips its
    // consistency checks to load faster.
    runProgram({kSlapadd, "-q", "-f", folder_.file("slapd.conf"), "-l", folder_.file("init.ldif")},
               folder_.file("slapadd.out"));
}

void SlapdServer::run()
{
    // -h limits slapd to the loopback URL on the chosen port, and -d keeps it in the foreground,
    // so pid_ is slapd itself and waitpid can watch it.
    pid_ = spawn({kSlapd, "-f", folder_.file("slapd.conf"), "-h", url(), "-d", "0"}, folder_.file("slapd.log"));
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!acceptsConnections(port_)) {
        int status = 0;
        // WNOHANG checks without blocking. When slapd has already ended, this call reaps it, so
        // pid_ is reset before the throw and stop() is not handed a reaped pid.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("slapd ended at start: " + readText(folder_.file("slapd.log")));
        }
        // Past the deadline the child still runs, so it is stopped before the throw.
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            throw std::runtime_error("slapd did not listen on port " + std::to_string(port_));
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

void SlapdServer::stop() { stopChild(pid_, kStopTimeout); }

// The socket is opened in the initializer list. A throwing constructor runs no destructor, so the
// catch closes it before rethrowing.
SilentListener::SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0))
{
    try {
        port_ = bindFreeLoopbackPort(fd_);
        // listen lets the kernel complete handshakes into the backlog. Nothing ever accepts or
        // reads, so a client connects and then waits for a reply that never comes.
        if (::listen(fd_, SOMAXCONN) != 0)
            throw std::runtime_error("cannot listen on a loopback port");
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

SilentListener::~SilentListener() { ::close(fd_); }

std::string SilentListener::url() const { return fmt::format("ldap://127.0.0.1:{}/", port_); }

} // namespace zorv::test
