/*
 * Runs a Python SMTP script as a child process for the tests and reads back the mail it stores.
 * start() first checks that python3 can import aiosmtpd; run() then forks the script with a port,
 * a mail folder and, optionally, a login. It polls until the port accepts connections, the child
 * ends, or the start timeout passes. The script leaves each message as a numbered .eml file with a
 * matching .rcpt file; received() reads them in number order, and parse() turns each one into a
 * ReceivedMail with Poco. The destructor stops the child.
 */
#include "SmtpServer.h"

#include "LocalProcess.h"

#include <Poco/Net/MailMessage.h>
#include <Poco/Net/MailRecipient.h>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zorv::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kScript = ZORV_SMTP_SERVER_SCRIPT;
constexpr auto kStartTimeout = 15s;
constexpr auto kStopTimeout = 5s;
constexpr auto kPollInterval = 20ms;

bool aiosmtpdInstalled()
{
    // The child tries the import with stdout and stderr on /dev/null. Exit status 0 means the
    // import worked; 127 is used when python3 could not be executed at all.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(kPython, kPython, "-c", "import aiosmtpd", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal, or one exiting non-zero, counts as not installed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

ReceivedMail parse(const std::string& eml, const std::string& rcpt)
{
    std::istringstream in(eml);
    Poco::Net::MailMessage message;
    message.read(in);
    ReceivedMail mail;
    // The .rcpt file holds one envelope recipient per line, so splitting it by lines gives the
    // RCPT TO list.
    mail.envelopeTo = lines(rcpt);
    mail.from = message.getSender();
    mail.to = message.get("To", "");
    // The subject header may be an encoded word; decodeWord turns it back into text so tests can
    // compare plain strings.
    mail.subject = Poco::Net::MailMessage::decodeWord(message.getSubject());
    mail.mailer = message.get("X-Mailer", "");
    mail.contentType = message.getContentType();
    mail.body = message.getContent();
    return mail;
}

} // namespace

std::unique_ptr<SmtpServer> SmtpServer::start(std::string& whyNot, std::optional<Login> login, int port)
{
    // The interpreter path is checked before forking, so a missing python3 gives the reason
    // instead of a failed child.
    if (!fs::exists(kPython) || !aiosmtpdInstalled()) {
        whyNot = "aiosmtpd is not installed (package python3-aiosmtpd)";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SmtpServer> server(new SmtpServer(std::move(login), port));
    server->run();
    return server;
}

SmtpServer::SmtpServer(std::optional<Login> login, int port)
    : login_(std::move(login)), port_(port ? port : freeLoopbackPort())
{
    fs::create_directory(folder_.path() / "mail");
}

SmtpServer::~SmtpServer() { stopChild(pid_, kStopTimeout); }

void SmtpServer::run()
{
    std::vector<std::string> argv = {kPython, kScript, "--port", std::to_string(port_), "--maildir",
                                     folder_.file("mail")};
    if (login_) {
        argv.push_back("--login");
        argv.push_back(login_->user + ":" + login_->password);
    }
    // execv takes mutable char pointers ending in nullptr. They point into argv, which stays alive
    // until the child has called exec.
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    const std::string log = folder_.file("server.log");
    pid_ = ::fork();
    if (pid_ == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // In the child, stdin reads /dev/null and stdout and stderr go to server.log, so a failed
        // start can be explained from that file. Exit 126 marks a failed redirect and 127 a failed
        // exec.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
            ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!acceptsConnections(port_)) {
        int status = 0;
        // If the child has already exited, the port will never open. pid_ is set to -1 because the
        // child has been reaped, and the error carries the server log.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the SMTP server ended at start: " + readText(log));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            stopChild(pid_, kStopTimeout);
            throw std::runtime_error("the SMTP server did not listen on port " + std::to_string(port_));
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::vector<ReceivedMail> SmtpServer::received() const
{
    std::vector<ReceivedMail> mails;
    // Reads 1.eml, 2.eml and so on up to the first number that has no .eml file. A message
    // therefore shows up only once its .eml exists.
    for (int number = 1;; ++number) {
        const fs::path eml = folder_.path() / "mail" / (std::to_string(number) + ".eml");
        const fs::path rcpt = folder_.path() / "mail" / (std::to_string(number) + ".rcpt");
        if (!fs::exists(eml))
            return mails;
        mails.push_back(parse(readText(eml.string()), readText(rcpt.string())));
    }
}

std::vector<ReceivedMail> SmtpServer::waitFor(std::size_t count, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<ReceivedMail> mails = received();
    // Polls every kPollInterval until count messages are present or the timeout passes. It returns
    // whatever arrived, possibly fewer than count, so callers check the size.
    while (mails.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
        mails = received();
    }
    return mails;
}

} // namespace zorv::test
