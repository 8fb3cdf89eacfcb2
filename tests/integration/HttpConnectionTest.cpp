// Connections on the wire: many idle keep-alive connections, slow and broken
// clients, connection limits and pipelining, with short time-outs.

#include "web/HttpServer.h"
#include "web/WebApplication.h"
#include "web/controls/Button.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace zorv::web {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A page with one button; App opens it as the start page unless uploadFirst is set.
class PlainPage : public Page {
public:
    explicit PlainPage(WebSession& s) : Page(s, "PlainPage") { add<Button>("cmdGo", "Go"); }
};

// A page marked with setHasUpload; the multipart test expects only sessions showing such a page,
// and signed in, to have a multipart body read.
class UploadPage : public Page {
public:
    explicit UploadPage(WebSession& s) : Page(s, "UploadPage") { setHasUpload(); }
};

// App's public fields are read at each session start, so a test sets them before the request that
// starts the session it needs.
struct App : WebApplication {
    bool uploadFirst = false;
    bool signIn = false;  ///< new sessions count as signed in
    std::string download; ///< a file handed to each new session
    // Opens the start page first, then sets the signed-in flag, and, when download holds a path,
    // queues that file under a display name so the page carries a download link.
    void sessionStarted(WebSession& s) override
    {
        openStartPage(s);
        s.setSignedIn(signIn);
        if (!download.empty())
            s.sendFile(download, "report \xC3\xBC.csv", true);
    }
    void sessionClosed(WebSession&) override {}
    void sessionException(WebSession&, const std::exception&) override {}
    void openStartPage(WebSession& s) override
    {
        if (uploadFirst)
            s.open<UploadPage>();
        else
            s.open<PlainPage>();
    }
};

// One answer parsed by Wire::receive.
struct Reply {
    // Only the answers a test checks are kept.
    int status = 0; ///< 0: the connection ended, or no answer in time
    std::string head;
    std::string body;
};

/// A raw client connection: what is sent is exactly what the test wrote.
class Wire {
public:
    // Opens a blocking TCP connection to the loopback address. A positive receiveBuffer shrinks
    // SO_RCVBUF before connect, so an unread response fills the client side quickly. A failed
    // connect throws nothing; connected() reports it.
    explicit Wire(int port, int receiveBuffer = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Wire()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;
    // The move hands over the descriptor and leaves -1 behind, so the moved-from destructor closes
    // nothing; the tests keep Wires in vectors, which move them.
    Wire(Wire&& o) noexcept : fd_(std::exchange(o.fd_, -1)), connected_(o.connected_), in_(std::move(o.in_)) {}

    bool connected() const { return connected_; }

    // Loops because one send may take only part of the data. MSG_NOSIGNAL turns a write to a
    // closed peer into an error instead of SIGPIPE. Returns false at the first error or zero-byte
    // write.
    bool send(std::string_view data)
    {
        while (!data.empty()) {
            const auto n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }

    /// Reads one answer (head and Content-Length body); what follows stays for the next.
    Reply receive(std::chrono::milliseconds wait = 5s)
    {
        // One deadline covers the whole answer, so repeated reads cannot stretch the wait.
        const auto until = Clock::now() + wait;
        Reply r;
        for (;;) {
            // The body length is only known once the blank line ending the head has arrived.
            const auto end = in_.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::smatch m;
                // The head keeps the last header's CRLF but not the blank line. The regex needs a
                // CRLF before the name, which every header has because the status line comes
                // first. A missing Content-Length means an empty body.
                const std::string head = in_.substr(0, end + 2);
                size_t length = 0;
                if (std::regex_search(head, m, std::regex("\r\ncontent-length: *(\\d+)", std::regex::icase)))
                    length = std::stoul(m[1]);
                // Example: with the blank line found at 100 and Content-Length 6, 110 bytes must
                // be buffered; the body is bytes 104 to 109.
                if (in_.size() >= end + 4 + length) {
                    r.head = head;
                    // The code sits at offset 9 of a status line like "HTTP/1.1 200 OK", after the
                    // version and one space.
                    r.status = std::stoi(head.substr(9, 3));
                    r.body = in_.substr(end + 4, length);
                    // Only this answer is erased, so pipelined answers that came in the same read
                    // stay for the next call.
                    in_.erase(0, end + 4 + length);
                    return r;
                }
            }
            // On timeout or end of stream, r still has status 0, which tests read as no answer.
            if (!readSome(until))
                return r;
        }
    }

    /// True when the server ends the connection within wait.
    bool closedWithin(std::chrono::milliseconds wait)
    {
        // Keeps reading until a read times out or hits end of stream. What arrives stays in the
        // buffer; only end of stream makes the result true.
        const auto until = Clock::now() + wait;
        while (readSome(until)) {
        }
        return ended_;
    }

private:
    // Waits in poll until data arrives or until passes; a negative remainder is clamped to 0, a
    // non-blocking check. Then makes one recv of up to 16 KB. A timeout leaves ended_ as it is;
    // recv returning 0 or an error sets it.
    bool readSome(Clock::time_point until)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(0, left))) <= 0)
            return false;
        char buf[16384];
        const auto n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        in_.append(buf, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    std::string in_;
};

// extra must be whole header lines, each ending in CRLF; the final CRLF here only closes the head.
std::string getRequest(const std::string& path, const std::string& extra = {})
{
    return "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n" + extra + "\r\n";
}

// Returns the hex id of the first zwsid= in the head, or an empty string when none was set.
std::string cookieOf(const Reply& r)
{
    std::smatch m;
    return std::regex_search(r.head, m, std::regex("zwsid=([0-9a-f]+)")) ? m[1].str() : std::string();
}

// Elapsed milliseconds on the steady clock, so wall-clock changes cannot distort deadline checks.
long long millisSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Each test may change settings before calling start(); the short time-outs keep the deadline
// tests within a few seconds.
struct Connections : ::testing::Test {
    // The process id keeps parallel test processes from sharing the directory.
    fs::path dir = fs::temp_directory_path() / ("zorv-connections-" + std::to_string(::getpid()));
    App app;
    // Declared after app, so it is built after app and destroyed before it.
    SessionManager sessions{app, {}};
    std::unique_ptr<HttpServer> server;
    HttpSettings settings;

    void SetUp() override
    {
        fs::create_directories(dir / "assets" / "css");
        std::ofstream(dir / "assets" / "css" / "a.css") << "body{}";
        settings.address = "127.0.0.1";
        // Port 0 lets the system pick a free port; port() asks the server which one it got.
        settings.port = 0;
        settings.assetsDir = dir / "assets";
        settings.uploadDir = dir / "uploads";
        settings.maxConnectionsPerAddress = 100000;
        settings.headerTimeout = 400ms;
        settings.keepAlive = 2s;
        // The slow-body case trickles about 20 bytes a second, far below 1000, so it must be cut
        // off once the 400 ms grace ends.
        settings.bodyGrace = 400ms;
        settings.bodyMinBytesPerSecond = 1000;
        settings.writeTimeout = 400ms;
        // 4 << 20 is 4 MiB.
        settings.maxUploadBytes = 4 << 20;
    }
    void start()
    {
        // The server is built here rather than in SetUp, so settings changed by a test take
        // effect.
        server = std::make_unique<HttpServer>(sessions, settings);
        server->start();
    }
    void TearDown() override
    {
        // Only a started server is stopped. Sessions made by requests are closed before the
        // directory goes.
        if (server)
            server->stop();
        sessions.closeAll();
        fs::remove_all(dir);
    }
    int port() const { return server->port(); }
    // Each call is a new client on a fresh connection, closed when the Wire leaves scope.
    Reply ask(const std::string& request)
    {
        Wire w(port());
        w.send(request);
        return w.receive();
    }
    // Polls every 10 ms until the server's count equals n or the wait ends, then compares once
    // more so a match at the deadline still counts.
    bool openConnectionsReach(std::size_t n, std::chrono::milliseconds wait)
    {
        const auto until = Clock::now() + wait;
        while (server->openConnections() != n && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        return server->openConnections() == n;
    }
};

TEST_F(Connections, IdleKeepAliveConnectionsCostNoThreadAndANewBrowserIsServedAtOnce)
{
    // Both ends of every connection live in this process.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Both ends of each connection use a descriptor here, so the soft limit is raised to the hard
    // one.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    // Half of what stays after 200 spare descriptors, capped at 5000; e.g. a limit of 4096 gives
    // (4096 - 200) / 2 = 1948 connections.
    const std::size_t idle = std::min<std::size_t>(5000, (files.rlim_cur - 200) / 2);
    // Long enough that no held connection times out while thousands more are opened.
    settings.keepAlive = 60s;
    start();

    std::vector<Wire> held;
    held.reserve(idle);
    for (std::size_t i = 0; i < idle; ++i) {
        held.emplace_back(port());
        ASSERT_TRUE(held.back().connected()) << "connection " << i;
        // Connections 0, 500, 1000 and so on first serve one request, so the held set mixes unused
        // and kept-alive connections.
        if (i % 500 == 0) {
            // Some of them have served a request and wait for the next one.
            held.back().send(getRequest("/assets/css/a.css"));
            ASSERT_EQ(held.back().receive().status, 200);
        }
    }
    // The server's count may trail the client's connects, hence the long wait.
    ASSERT_TRUE(openConnectionsReach(idle, 20s)) << server->openConnections() << " of " << idle;

    const auto asked = Clock::now();
    // This is one connection more than those held; it must be answered within a second.
    Reply login = ask(getRequest("/"));
    EXPECT_EQ(login.status, 200);
    EXPECT_LT(millisSince(asked), 1000) << "with " << idle << " idle connections held";

    // The first, middle and last held connections must still answer after the newcomer was served.
    for (std::size_t i : {std::size_t{0}, idle / 2, idle - 1}) {
        held[i].send(getRequest("/assets/css/a.css"));
        EXPECT_EQ(held[i].receive().status, 200) << "held connection " << i << " still serves";
    }
}

TEST_F(Connections, IdleAndSlowClientsAreCutOffAtTheirDeadlineWithoutDelayingOthers)
{
    start();
    struct Case {
        const char* name;
        std::string start; ///< sent at once
        int expected;      ///< answer before the close; 0: closed without one
        std::chrono::milliseconds deadline;
    };
    const std::string post = "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                             "Content-Length: 100000\r\n\r\nx=";
    // Each case must be closed at its own deadline: a head that never completes, a POST body below
    // the minimum rate, and a connection left idle after its answer.
    const Case cases[] = {
        {"headers a byte at a time", "GET / HTTP/1.1\r\nHost: local", 408, settings.headerTimeout},
        {"body below the minimum rate", post, 408, settings.bodyGrace},
        {"keep-alive connection left idle", getRequest("/assets/css/a.css"), 200, settings.keepAlive},
    };
    // All three connect and send their start before the clock starts, so deadlines are measured
    // from about one moment.
    std::vector<Wire> slow;
    for (const auto& c : cases) {
        slow.emplace_back(port());
        slow.back().send(c.start);
    }
    const auto started = Clock::now();
    // The slow ones trickle a byte every 50 ms while others are served.
    std::vector<Reply> answers(std::size(cases));
    std::vector<long long> closedAfter(std::size(cases), -1);
    // The 4 s bound exceeds the longest deadline (2 s) plus the 1500 ms margin.
    while (millisSince(started) < 4000) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            if (closedAfter[i] >= 0)
                continue;
            // Only the first two cases trickle, one byte a round. A head or body that keeps moving
            // must still be cut at its deadline; the idle case stays silent.
            if (i < 2)
                slow[i].send("a");
            // 1 ms waits keep one client from holding up the loop. A close is only checked after
            // an answer, so each case must be answered before it counts as closed.
            if (answers[i].status == 0)
                answers[i] = slow[i].receive(1ms);
            if (answers[i].status != 0 && slow[i].closedWithin(1ms))
                closedAfter[i] = millisSince(started);
        }
        // Each round, a fresh client fetches the stylesheet and must be served within a second
        // while the slow ones are pending.
        const auto asked = Clock::now();
        EXPECT_EQ(ask(getRequest("/assets/css/a.css")).status, 200);
        EXPECT_LT(millisSince(asked), 1000) << "another client waits";
        // The loop ends early once all three are closed.
        if (std::all_of(closedAfter.begin(), closedAfter.end(), [](long long t) { return t >= 0; }))
            break;
        std::this_thread::sleep_for(50ms);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(answers[i].status, cases[i].expected);
        ASSERT_GE(closedAfter[i], 0) << "never closed";
        // Example: with headerTimeout 400 ms, closes from 350 ms up to, but not including, 1900 ms
        // pass.
        EXPECT_GE(closedAfter[i], cases[i].deadline.count() - 50) << "the trickle does not extend the deadline";
        EXPECT_LT(closedAfter[i], cases[i].deadline.count() + 1500);
    }
}

TEST_F(Connections, AResponseTheClientDoesNotReadIsDropped)
{
    // 8 MiB is far beyond a 4 KB receive buffer plus socket buffers, so the server's writes must
    // stall.
    std::ofstream(dir / "assets" / "big.png", std::ios::binary) << std::string(size_t{8} << 20, 'p');
    start();
    Wire reader(port(), 4096);
    reader.send(getRequest("/assets/big.png"));
    // The client reads nothing: the server's writes stall and it gives up.
    EXPECT_TRUE(openConnectionsReach(0, 5s)) << server->openConnections();
}

TEST_F(Connections, ConnectionsBeyondALimitAreAnswered503AndClosed)
{
    struct Case {
        const char* name;
        int total;
        int perAddress;
    };
    // Either the total or the per-address limit is 3; since all clients use loopback, both turn
    // the fourth connection away.
    for (const Case c : {Case{"MaxConnections", 3, 100}, Case{"MaxConnectionsPerAddress", 100, 3}}) {
        SCOPED_TRACE(c.name);
        settings.maxConnections = c.total;
        settings.maxConnectionsPerAddress = c.perAddress;
        // Each round starts a new server; the previous one was stopped at the end of its round.
        start();
        std::vector<Wire> held;
        // The held connections send nothing; they only take places.
        for (int i = 0; i < 3; ++i)
            held.emplace_back(port());
        ASSERT_TRUE(openConnectionsReach(3, 5s));
        {
            // Scoped so the extra connection is closed before sessions and places are counted.
            Wire extra(port());
            extra.send(getRequest("/"));
            Reply r = extra.receive();
            EXPECT_EQ(r.status, 503);
            EXPECT_NE(r.head.find("Retry-After:"), std::string::npos);
            EXPECT_TRUE(extra.closedWithin(3s));
        }
        // The 503 comes before any routing, so no session exists.
        EXPECT_EQ(sessions.size(), 0u) << "nothing of the request ran";

        // The destructor closes the last held socket, freeing one place.
        held.pop_back();
        ASSERT_TRUE(openConnectionsReach(2, 5s));
        // With two held, this is the third connection, within the limit.
        EXPECT_EQ(ask(getRequest("/assets/css/a.css")).status, 200) << "a freed place is used again";
        // Stopped here because the next round starts a server with other limits; TearDown stops
        // the last one.
        server->stop();
    }
}

TEST_F(Connections, PipelinedRequestsAreAnsweredInOrder)
{
    start();
    Wire w(port());
    // The first answer starts a session; its cookie goes with the later page requests.
    Reply first = (w.send(getRequest("/")), w.receive());
    ASSERT_EQ(first.status, 200);
    const std::string cookie = "Cookie: zwsid=" + cookieOf(first) + "\r\n";
    // Five requests in one write: asset, this session's page, unknown path, start address, asset.
    // The answers must come back in that order.
    w.send(getRequest("/assets/css/a.css") + getRequest("/p/PlainPage", cookie) + getRequest("/nothing") +
           getRequest("/", cookie) + getRequest("/assets/css/a.css"));
    // receive leaves later answers buffered, so each call takes the next one in order.
    for (int expected : {200, 200, 404, 200, 200}) {
        Reply r = w.receive();
        EXPECT_EQ(r.status, expected);
        // Page answers are told from the stylesheet answers by their body.
        if (r.status == 200 && r.body != "body{}") {
            EXPECT_NE(r.body.find("id=\"PlainPage\""), std::string::npos) << "the page of this session";
        }
    }
    // The cookie-bearing requests reuse the first session.
    EXPECT_EQ(sessions.size(), 1u);
}

TEST_F(Connections, BadFramingAndBadPathsAreRefusedAndTheServerCarriesOn)
{
    start();
    const std::string postHead =
        "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        const char* name;
        std::string request;
        int expected;
    };
    // Conflicting lengths, length mixed with chunked in either order, an oversized head and a
    // broken request line are framing errors. The encoded control characters in paths must not
    // match a page or asset.
    const Case cases[] = {
        {"two different lengths", postHead + "Content-Length: 3\r\nContent-Length: 30\r\n\r\na=b", 400},
        {"length and chunked",
         postHead + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\na=b\r\n0\r\n\r\n", 400},
        {"chunked and length",
         postHead + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n3\r\na=b\r\n0\r\n\r\n", 400},
        {"headers over 16 KB", getRequest("/", "X-Pad: " + std::string(std::size_t{17} * 1024, 'x') + "\r\n"), 431},
        {"broken request line", "GET\r\n\r\n", 400},
        {"NUL in a page path", getRequest("/p/Plain%00Page"), 404},
        {"control character in an asset path", getRequest("/assets/css/a%01.css"), 404},
        {"line break in a path", getRequest("/p/Plain%0d%0aSet-Cookie:x"), 404},
    };
    // Each case uses its own connection, so one refusal cannot affect the next.
    for (const auto& c : cases) {
        Reply r = ask(c.request);
        EXPECT_EQ(r.status, c.expected) << c.name;
    }
    // No refused request started a session.
    EXPECT_EQ(sessions.size(), 0u);
    EXPECT_EQ(ask(getRequest("/assets/css/a.css")).status, 200);
}

TEST_F(Connections, MultipartIsReadOnlyForASessionShowingAnUpload)
{
    start();
    // The head declares a 1000000-byte body that is never sent, so any answer must come from the
    // head alone.
    auto multipartHead = [](const std::string& sid) {
        return "POST /p/PlainPage HTTP/1.1\r\nHost: localhost\r\nContent-Type: multipart/form-data; boundary=zb\r\n"
               "Content-Length: 1000000\r\n" +
               (sid.empty() ? std::string() : "Cookie: zwsid=" + sid + "\r\n") + "\r\n";
    };
    // The flags are read in sessionStarted, so each is set before the request that starts a
    // session. This gives a signed-in plain session, a signed-in upload session and an anonymous
    // upload session.
    app.signIn = true;
    const std::string plainSid = cookieOf(ask(getRequest("/")));
    app.uploadFirst = true;
    const std::string uploadSid = cookieOf(ask(getRequest("/")));
    app.signIn = false;
    const std::string anonymousUploadSid = cookieOf(ask(getRequest("/")));
    ASSERT_FALSE(plainSid.empty());
    ASSERT_FALSE(uploadSid.empty());

    struct Case {
        const char* name;
        std::string sid;
        int expected; ///< answered before any of the body is sent
    };
    // Requests without a known session are redirected with 303. A known session whose page has no
    // upload, or that is not signed in, gets 403.
    for (const Case& c : {Case{"no session", "", 303}, Case{"unknown session", std::string(32, 'a'), 303},
                          Case{"page without an upload", plainSid, 403},
                          Case{"an upload page nobody signed in on", anonymousUploadSid, 403}}) {
        Wire w(port());
        w.send(multipartHead(c.sid));
        EXPECT_EQ(w.receive(2s).status, c.expected) << c.name;
    }
    // The upload directory must be absent or empty.
    EXPECT_TRUE(!fs::exists(dir / "uploads") || fs::is_empty(dir / "uploads")) << "nothing stored";

    // For a signed-in session on the upload page, the server waits for the body, so nothing
    // arrives within 300 ms.
    Wire w(port());
    w.send(multipartHead(uploadSid));
    EXPECT_EQ(w.receive(300ms).status, 0) << "the body of a session showing an upload is awaited";
}

TEST_F(Connections, ADownloadIsSentFromItsFileOnceAndTheFileRemoved)
{
    start();
    const fs::path file = dir / "report.csv";
    std::string content;
    // At least 1 MiB of counting text, so a cut or reordered body would not match.
    for (int i = 0; content.size() < (1u << 20); ++i)
        content += std::to_string(i) + ";";
    std::ofstream(file, std::ios::binary) << content;
    // Set before the request, so the session it starts queues this file.
    app.download = file.string();
    Reply page = ask(getRequest("/"));
    std::smatch m;
    // The page carries a download link with a hex token; it is fetched with this session's cookie.
    ASSERT_TRUE(std::regex_search(page.body, m, std::regex("/download\\?t=([0-9a-f]+)")));
    const std::string request = getRequest("/download?t=" + m[1].str(), "Cookie: zwsid=" + cookieOf(page) + "\r\n");

    Reply got = ask(request);
    EXPECT_EQ(got.status, 200);
    EXPECT_TRUE(got.body == content) << got.body.size() << " bytes of " << content.size();
    // The head must carry both a plain filename parameter and an encoded filename* parameter.
    EXPECT_NE(got.head.find("attachment; filename=\"report __.csv\"; filename*=UTF-8''report+%C3%BC.csv"),
              std::string::npos)
        << got.head;
    EXPECT_FALSE(fs::exists(file)) << "removed once sent";
    // The token works once; a second fetch is 404.
    EXPECT_EQ(ask(request).status, 404) << "a download is fetched once";
}

} // namespace
} // namespace zorv::web
