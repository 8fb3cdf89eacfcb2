// The HTTP binding on a loopback port: routing, limits, cookies and bad input.

#include "web/HttpServer.h"
#include "web/WebApplication.h"
#include "web/controls/Button.h"

#include <Poco/Net/HTTPBasicCredentials.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace zorv::web {
namespace {

namespace fs = std::filesystem;

/// Remembers what the last post delivered, as a page control sees it.
class Recorder : public Control {
public:
    using Control::Control;
    // Marks the control as one that takes input, so the tests see what each post delivers to it.
    bool acceptsInput() const override { return true; }
    // Counts posts and replaces files with each upload's name and content, read from its temporary
    // path during this call. The upload test then expects the directory empty.
    void applyPosted(const PostedForm& form) override
    {
        ++posts;
        files.clear();
        for (const auto& f : form.files()) {
            std::ifstream in(f.tempPath, std::ios::binary);
            files.push_back({f.fileName, std::string(std::istreambuf_iterator<char>(in), {})});
        }
    }
    // An empty span carrying the control's id.
    void render(HtmlWriter& w) const override { w.open("span").attr("id", id()).end().close("span"); }
    int posts = 0;
    std::vector<std::pair<std::string, std::string>> files;
};

class UploadPage : public Page {
public:
    explicit UploadPage(WebSession& s) : Page(s, "UploadPage")
    {
        recorder = add<Recorder>("recorder");
        // Clicks are counted so tests can tell whether a handler ran.
        add<Button>("cmdGo", "Go")->onClick = [this] { ++clicks; };
        // A sign-in: the session id is renewed and a cookie set, on the answer to the post.
        add<Button>("cmdSignIn", "Sign in")->onClick = [this] {
            session().renewIdAfterRequest();
            session().setCookie({"zwremember", "token"});
        };
        setHasUpload();
    }
    Recorder* recorder;
    int clicks = 0;
};

struct App : WebApplication {
    void sessionStarted(WebSession& s) override
    {
        // Overwritten at each session start, so it reflects only the latest session.
        startedAfterEnd = s.followsEndedSession();
        openStartPage(s);
        s.setSignedIn(true); // the upload page stands for a page behind the sign-in
    }
    bool startedAfterEnd = false;
    void sessionClosed(WebSession&) override {}
    void sessionException(WebSession&, const std::exception&) override {}
    void openStartPage(WebSession& s) override { s.open<UploadPage>(); }
};

struct Reply {
    int status = 0;
    std::string body;
    std::string location;
    std::vector<std::string> cookies;
    std::string transportSecurity; ///< Strict-Transport-Security
};

// Each test starts with a server allowing 4 KiB form posts and 64 KiB uploads.
struct HttpFixture : ::testing::Test {
    static constexpr std::uint64_t kPostLimit = 4096;
    static constexpr std::uint64_t kUploadLimit = std::uint64_t{64} * 1024;
    fs::path dir = fs::temp_directory_path() / ("zorv-http-" + std::to_string(::getpid()));
    App app;
    SessionManager sessions{app, {}};
    std::unique_ptr<HttpServer> server;
    // Once set by startSession, sent as the session cookie with every request.
    std::string sid;
    std::string extraCookies; ///< "name=value; ..." sent besides the session cookie
    // Read when the server starts, so a test sets it before calling startServer.
    std::vector<std::string> trustedProxies;

    void SetUp() override { startServer({}); }
    // May be called again mid-test to restart with another hook or proxy list. The old server is
    // stopped first, and the same SessionManager is reused.
    void startServer(std::function<bool(const std::string&, const std::string&)> authenticate)
    {
        fs::create_directories(dir / "assets" / "css");
        std::ofstream(dir / "assets" / "css" / "a.css") << "body{}";
        std::ofstream(dir / "secret.ini") << "[x]";
        HttpSettings s;
        s.address = "127.0.0.1";
        s.port = 0;
        s.maxPostBytes = kPostLimit;
        s.maxUploadBytes = kUploadLimit;
        s.assetsDir = dir / "assets";
        s.uploadDir = dir / "uploads";
        s.authenticate = std::move(authenticate);
        s.trustedProxies = trustedProxies;
        if (server)
            server->stop();
        server = std::make_unique<HttpServer>(sessions, s);
        server->start();
    }
    void TearDown() override
    {
        server->stop();
        sessions.closeAll();
        fs::remove_all(dir);
    }

    // Each request goes over a new client connection. The session cookie is added after any extra
    // cookies, joined by "; ".
    Reply send(Poco::Net::HTTPRequest& req, const std::string& body = {}, bool chunked = false)
    {
        Poco::Net::HTTPClientSession client("127.0.0.1", static_cast<Poco::UInt16>(server->port()));
        std::string cookies = extraCookies;
        if (!sid.empty())
            cookies += (cookies.empty() ? "" : "; ") + std::string(kSessionCookie) + "=" + sid;
        if (!cookies.empty())
            req.set("Cookie", cookies);
        // Chunked bodies carry no length; other POSTs get the exact body length, and GETs get
        // neither.
        if (chunked)
            req.setChunkedTransferEncoding(true);
        else if (req.getMethod() == "POST")
            req.setContentLength64(static_cast<Poco::Int64>(body.size()));
        client.sendRequest(req) << body;
        Poco::Net::HTTPResponse res;
        Reply reply;
        std::istream& in = client.receiveResponse(res);
        Poco::StreamCopier::copyToString(in, reply.body);
        reply.status = res.getStatus();
        reply.location = res.get("Location", "");
        reply.transportSecurity = res.get("Strict-Transport-Security", "");
        // Collects consecutive Set-Cookie entries from the first one found.
        for (auto it = res.find("Set-Cookie"); it != res.end() && it->first == "Set-Cookie"; ++it)
            reply.cookies.push_back(it->second);
        return reply;
    }
    Reply get(const std::string& path)
    {
        Poco::Net::HTTPRequest req("GET", path, "HTTP/1.1");
        return send(req);
    }
    /// Opens a session and returns the form tokens of its page.
    std::string startSession()
    {
        Reply r = get("/");
        std::smatch m;
        EXPECT_FALSE(r.cookies.empty());
        // The id is taken from the first Set-Cookie only.
        if (!r.cookies.empty() && std::regex_search(r.cookies[0], m, std::regex("zwsid=([0-9a-f]+)")))
            sid = m[1];
        return tokens(r.body);
    }
    // Builds a body prefix like "__serial=3&__csrf=ab12". A field that is not found yields an
    // empty value rather than an error.
    static std::string tokens(const std::string& body)
    {
        std::smatch serial, csrf;
        std::regex_search(body, serial, std::regex("name=\"__serial\" value=\"(\\d+)\""));
        std::regex_search(body, csrf, std::regex("name=\"__csrf\" value=\"([0-9a-f]+)\""));
        return "__serial=" + serial[1].str() + "&__csrf=" + csrf[1].str();
    }
    // Looks the session up by the current sid, so after an id renewal sid must be updated first.
    UploadPage& page()
    {
        return dynamic_cast<UploadPage&>(*sessions.find(sid)->currentPage());
    }
    Reply postForm(const std::string& body, bool chunked = false, const std::string& path = "/p/UploadPage")
    {
        Poco::Net::HTTPRequest req("POST", path, "HTTP/1.1");
        req.setContentType("application/x-www-form-urlencoded");
        return send(req, body, chunked);
    }
    // Builds a multipart body by hand with the boundary zwboundary: both tokens, an event clicking
    // cmdGo, and one file part named upl. tokensText must have the shape tokens() returns.
    Reply postMultipart(const std::string& tokensText, const std::string& fileName, const std::string& content)
    {
        const std::string b = "zwboundary";
        std::string body;
        auto field = [&](const std::string& name, const std::string& value) {
            body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        };
        std::smatch m;
        std::regex_search(tokensText, m, std::regex("__serial=(\\d+)&__csrf=([0-9a-f]+)"));
        field("__serial", m[1]);
        field("__csrf", m[2]);
        field("__event", "cmdGo:click");
        body += "--" + b + "\r\nContent-Disposition: form-data; name=\"upl\"; filename=\"" + fileName +
                "\"\r\nContent-Type: text/plain\r\n\r\n" + content + "\r\n--" + b + "--\r\n";
        Poco::Net::HTTPRequest req("POST", "/p/UploadPage", "HTTP/1.1");
        req.setContentType("multipart/form-data; boundary=" + b);
        return send(req, body);
    }
};

TEST_F(HttpFixture, StaticFilesAndFaviconNeverCreateSessions)
{
    Reply css = get("/assets/css/a.css");
    EXPECT_EQ(css.status, 200);
    EXPECT_TRUE(css.cookies.empty());
    EXPECT_EQ(get("/favicon.ico").status, 404);
    // Traversal, encoded traversal, the bare directory and an unknown path all answer 404.
    for (const char* path : {"/assets/../secret.ini", "/assets/%2e%2e/secret.ini", "/assets/", "/nothing"})
        EXPECT_EQ(get(path).status, 404) << path;
    EXPECT_EQ(sessions.size(), 0u);
}

TEST_F(HttpFixture, PageRequestCreatesOneSessionWithAHttpOnlyCookie)
{
    Reply r = get("/");
    EXPECT_EQ(r.status, 200);
    ASSERT_EQ(r.cookies.size(), 1u);
    EXPECT_NE(r.cookies[0].find("HttpOnly"), std::string::npos);
    EXPECT_NE(r.cookies[0].find("SameSite=Lax"), std::string::npos);
    EXPECT_EQ(sessions.size(), 1u);
}

TEST_F(HttpFixture, CookiesAreSecureOnlyWhenATrustedProxySaysTheBrowserUsedTls)
{
    const auto reply = [&](const char* proto) {
        Poco::Net::HTTPRequest req("GET", "/", "HTTP/1.1");
        if (proto)
            req.set("X-Forwarded-Proto", proto);
        return send(req);
    };
    // Without a trusted proxy, the forwarded header is ignored whether it is absent or says https.
    for (const char* proto : {static_cast<const char*>(nullptr), "https"}) {
        Reply r = reply(proto);
        ASSERT_EQ(r.cookies.size(), 1u);
        EXPECT_EQ(r.cookies[0].find("Secure"), std::string::npos) << "no trusted proxy: the header means nothing";
        EXPECT_EQ(r.transportSecurity, "");
    }
    // The restarted server trusts loopback, where this client connects from.
    trustedProxies = {"127.0.0.1"};
    startServer({});
    Reply plain = reply("http");
    EXPECT_EQ(plain.cookies[0].find("Secure"), std::string::npos);
    Reply tls = reply("https");
    ASSERT_EQ(tls.cookies.size(), 1u);
    EXPECT_NE(tls.cookies[0].find("; Secure"), std::string::npos) << tls.cookies[0];
    // Strict-Transport-Security is sent only when the trusted proxy reports TLS.
    EXPECT_EQ(tls.transportSecurity, "max-age=31536000");
}

TEST_F(HttpFixture, BrowserAuthenticationHookDecidesBeforeASessionExists)
{
    // The hook refuses everything, so requests with and without credentials both get 401 and no
    // session starts.
    startServer([](const std::string&, const std::string&) { return false; });
    Poco::Net::HTTPRequest req("GET", "/", "HTTP/1.1");
    Poco::Net::HTTPBasicCredentials("admin", "admin").authenticate(req);
    EXPECT_EQ(send(req).status, 401);
    EXPECT_EQ(get("/").status, 401);
    EXPECT_EQ(sessions.size(), 0u);
}

TEST_F(HttpFixture, UnknownSessionIsSentToTheRedirectAndItsCookieCleared)
{
    // A missing cookie yields an empty string, whose find gives npos, so the checks below fail.
    auto cookieStarting = [](const Reply& r, const std::string& start) {
        const auto it = std::find_if(r.cookies.begin(), r.cookies.end(),
                                     [&](const std::string& c) { return c.starts_with(start); });
        return it == r.cookies.end() ? std::string() : *it;
    };
    const std::string ended = std::string(kSessionEndedCookie) + "=";
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        // 32 hex digits shaped like an id the server never issued.
        sid = "0123456789abcdef0123456789abcdef";
        Poco::Net::HTTPRequest req(method, "/p/UploadPage", "HTTP/1.1");
        Reply r = send(req);
        EXPECT_EQ(r.status, 303);
        EXPECT_NE(cookieStarting(r, std::string(kSessionCookie) + "=").find("Max-Age=0"), std::string::npos);
        // The browser's next session learns that the last one ended.
        EXPECT_NE(cookieStarting(r, ended + "1;").find("HttpOnly"), std::string::npos);
        EXPECT_EQ(sessions.size(), 0u);
    }

    sid.clear();
    // The browser returns the ended marker as a plain cookie.
    extraCookies = ended + "1";
    Reply next = get("/");
    EXPECT_EQ(next.status, 200);
    EXPECT_TRUE(app.startedAfterEnd);
    EXPECT_NE(cookieStarting(next, ended).find("Max-Age=0"), std::string::npos) << "the marker is used once";

    extraCookies.clear();
    get("/");
    // The flag is false at the next start without the marker.
    EXPECT_FALSE(app.startedAfterEnd) << "a plain first visit";
}

TEST_F(HttpFixture, OversizedBodiesAreRefusedAndNothingRuns)
{
    std::string t = startSession();
    // The pad alone is kPostLimit bytes, so the whole body exceeds the limit.
    std::string big = t + "&__event=cmdGo:click&pad=" + std::string(kPostLimit, 'x');
    EXPECT_EQ(postForm(big).status, 413) << "declared length";
    // Without a declared length, the limit must be enforced while the body is read.
    EXPECT_EQ(postForm(big, true).status, 413) << "chunked body without a length";
    EXPECT_EQ(page().clicks, 0);
    // One byte over the upload limit.
    Reply upload = postMultipart(t, "big.txt", std::string(kUploadLimit + 1, 'u'));
    EXPECT_EQ(upload.status, 413);
    EXPECT_EQ(page().clicks, 0);
    EXPECT_TRUE(!fs::exists(dir / "uploads") || fs::is_empty(dir / "uploads")) << "nothing stored";
}

TEST_F(HttpFixture, UploadKeepsOnlyTheBaseNameAndRemovesTheTemporaryFile)
{
    std::string t = startSession();
    // Only the base name of this path-like name must reach the control.
    Reply r = postMultipart(t, "..\\..\\zorvweb.ini", "content");
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(page().clicks, 1);
    ASSERT_EQ(page().recorder->files.size(), 1u);
    EXPECT_EQ(page().recorder->files[0].first, "zorvweb.ini");
    EXPECT_EQ(page().recorder->files[0].second, "content");
    // The temporary file is removed after the post is handled.
    EXPECT_TRUE(fs::is_empty(dir / "uploads"));
}

TEST_F(HttpFixture, MalformedPostsRunNoHandlerAndTheServerCarriesOn)
{
    std::string t = startSession();
    // A body with no valid field, a bad percent escape, a bad byte sequence in a value, an event
    // with a huge number, and an event naming a path-like control.
    const std::string bad[] = {
        "%%%%", t + "&__event=cmdGo:click&x=%ZZ", t + "&__event=cmdGo:click&edt=%C3%28",
        t + "&__event=cmdGo:click:999999999999", t + "&__event=../../etc:click",
    };
    for (const auto& body : bad) {
        Reply r = postForm(body);
        // Either refused or redirected back, with no handler run and no exception text shown.
        EXPECT_TRUE(r.status == 303 || r.status == 400) << body << " -> " << r.status;
        EXPECT_EQ(r.body.find("exception"), std::string::npos);
    }
    EXPECT_EQ(page().clicks, 0);
    // A multipart body whose boundary never appears must not cause a server error.
    Poco::Net::HTTPRequest req("POST", "/", "HTTP/1.1");
    req.setContentType("multipart/form-data; boundary=nothere");
    EXPECT_LT(send(req, "garbage without parts").status, 500) << "broken multipart";
    // Fresh tokens from a GET are used for the valid post.
    Reply ok = postForm(tokens(get("/").body) + "&__event=cmdGo:click");
    EXPECT_EQ(ok.status, 303);
    EXPECT_EQ(page().clicks, 1);
}

TEST_F(HttpFixture, APostIsRedirectedToThePageAndAnyPageAddressShowsTheCurrentPage)
{
    startSession();
    // A post to any address, known or not, is redirected to the current page's address.
    for (const char* path : {"/", "/p/UploadPage", "/p/OtherPage"}) {
        // Fresh tokens are fetched before every post.
        Reply r = postForm(tokens(get("/").body) + "&__event=cmdGo:click", false, path);
        EXPECT_EQ(r.status, 303) << path;
        EXPECT_EQ(r.location, "/p/UploadPage") << path;
        EXPECT_TRUE(r.body.empty()) << path;
    }
    EXPECT_EQ(page().clicks, 3);
    for (const char* path : {"/p/UploadPage", "/p/OtherPage"}) {
        Reply r = get(path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_NE(r.body.find("id=\"UploadPage\""), std::string::npos) << path;
        EXPECT_NE(r.body.find("action=\"/p/UploadPage\""), std::string::npos) << path;
    }
    EXPECT_EQ(page().clicks, 3) << "a GET runs no handler";
    // An empty name, a name with a dot and an extra segment are not page addresses.
    for (const char* path : {"/p/", "/p/a.b", "/p/UploadPage/x"})
        EXPECT_EQ(get(path).status, 404) << path;
}

TEST_F(HttpFixture, TheSessionIdRenewedByAPostGoesOutWithItsRedirect)
{
    std::string t = startSession();
    const std::string oldSid = sid;
    Reply r = postForm(t + "&__event=cmdSignIn:click");
    EXPECT_EQ(r.status, 303);
    EXPECT_EQ(r.location, "/p/UploadPage");
    std::smatch m;
    std::string renewed;
    // Takes the zwsid cookie with a 32-digit id; the last match wins.
    for (const auto& c : r.cookies)
        if (std::regex_search(c, m, std::regex("^zwsid=([0-9a-f]{32});")))
            renewed = m[1];
    ASSERT_FALSE(renewed.empty()) << "the new session id is set on the redirect";
    EXPECT_NE(renewed, oldSid);
    EXPECT_TRUE(std::any_of(r.cookies.begin(), r.cookies.end(),
                            [](const std::string& c) { return c.rfind("zwremember=token;", 0) == 0; }))
        << "cookies set by the handler go out with the redirect";

    // sid still holds the old id here.
    EXPECT_EQ(get("/p/UploadPage").status, 303) << "the old id no longer works";
    sid = renewed;
    // The redirect target is fetched with the renewed id.
    Reply page = get(r.location);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("id=\"UploadPage\""), std::string::npos);
}

} // namespace
} // namespace zorv::web
