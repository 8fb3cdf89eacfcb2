// Static files on the wire: what the browser is told about compression,
// caching and revalidation, and that the page names files by version.

#include "web/HttpServer.h"
#include "web/StaticFiles.h"
#include "web/WebApplication.h"

#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace zorv::web {
namespace {

namespace fs = std::filesystem;

class EmptyPage : public Page {
public:
    explicit EmptyPage(WebSession& s) : Page(s, "EmptyPage") {}
};

struct App : WebApplication {
    void sessionStarted(WebSession& s) override { openStartPage(s); }
    void sessionClosed(WebSession&) override {}
    void sessionException(WebSession&, const std::exception&) override {}
    void openStartPage(WebSession& s) override { s.open<EmptyPage>(); }
};

struct Answer {
    int status = 0;
    std::string body;
    Poco::Net::HTTPResponse head;
};

struct StaticWire : ::testing::Test {
    // Each test process gets its own assets directory, named after its process id, so test
    // binaries running side by side never share files.
    fs::path dir = fs::temp_directory_path() / ("zorv-static-wire-" + std::to_string(::getpid()));
    App app;
    SessionManager sessions{app, {}};
    // It is declared after the application and the session manager, so it is destroyed before
    // both. TearDown has already stopped it by then.
    std::unique_ptr<HttpServer> server;

    void SetUp() override
    {
        fs::create_directories(dir / "css");
        fs::create_directories(dir / "js");
        // The stylesheet is 4000 spaces plus "body{}", which is 4006 bytes. It compresses well, so
        // the gzip answer is expected under 200 bytes and the plain answer exactly 4006.
        std::ofstream(dir / "css" / "zorvweb.css") << std::string(4000, ' ') << "body{}";
        std::ofstream(dir / "js" / "zorvweb.js") << "'use strict';";
        HttpSettings s;
        s.address = "127.0.0.1";
        // With port 0 the operating system picks a free port. get() asks server->port() for the
        // one actually bound.
        s.port = 0;
        s.assetsDir = dir;
        server = std::make_unique<HttpServer>(sessions, s);
        server->start();
    }
    void TearDown() override
    {
        server->stop();
        sessions.closeAll();
        setAssetFiles(nullptr);
        // The directory is removed only after the server has stopped serving files from it.
        fs::remove_all(dir);
    }
    Answer get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& headers = {})
    {
        // Each call opens a new client session, so no connection state carries over between
        // requests in a test.
        Poco::Net::HTTPClientSession client("127.0.0.1", static_cast<Poco::UInt16>(server->port()));
        Poco::Net::HTTPRequest req("GET", path, "HTTP/1.1");
        for (const auto& [name, value] : headers)
            req.set(name, value);
        client.sendRequest(req);
        Answer a;
        std::istream& in = client.receiveResponse(a.head);
        // This reads the body to the end of the stream. A 304 answer has no body, so a.body stays
        // empty.
        Poco::StreamCopier::copyToString(in, a.body);
        a.status = a.head.getStatus();
        return a;
    }
};

TEST_F(StaticWire, GzipWhenAcceptedPlainOtherwiseAndNotModifiedByTag)
{
    // The header offers several encodings, and the server is expected to answer with gzip.
    const Answer packed = get("/assets/css/zorvweb.css", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_EQ(packed.status, 200);
    EXPECT_EQ(packed.head.get("Content-Encoding", ""), "gzip");
    // Vary tells caches that this body depends on Accept-Encoding, so a cache must not hand the
    // gzip body to a client that did not ask for it.
    EXPECT_EQ(packed.head.get("Vary", ""), "Accept-Encoding");
    EXPECT_EQ(packed.head.getContentType(), "text/css; charset=utf-8");
    EXPECT_LT(packed.body.size(), 200u);

    const Answer plain = get("/assets/css/zorvweb.css");
    EXPECT_EQ(plain.head.get("Content-Encoding", ""), "");
    EXPECT_EQ(plain.body.size(), 4006u);

    // This ETag came with the gzip answer. It is sent back with gzip accepted again, so the
    // revalidation is for the same encoding.
    const std::string tag = packed.head.get("ETag", "");
    ASSERT_FALSE(tag.empty());
    const Answer again = get("/assets/css/zorvweb.css", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}});
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
}

TEST_F(StaticWire, ThePageNamesVersionsThatAreCachedForAYear)
{
    const Answer page = get("/");
    std::smatch m;
    // The capture group holds the stylesheet path together with its ?v= version query, as the
    // page's link names it.
    ASSERT_TRUE(std::regex_search(page.body, m, std::regex("href=\"(/assets/css/zorvweb.css\\?v=[0-9a-f]+)\"")))
        << page.body.substr(0, 600);
    const Answer versioned = get(m[1]);
    EXPECT_EQ(versioned.status, 200);
    // 31536000 seconds is 365 days. The immutable flag tells the browser not to revalidate during
    // that time.
    EXPECT_EQ(versioned.head.get("Cache-Control", ""), "public, max-age=31536000, immutable");
    // A version token that does not match gets no-cache, so a stale link is revalidated and never
    // cached for a year.
    EXPECT_EQ(get("/assets/css/zorvweb.css?v=000000000000").head.get("Cache-Control", ""), "no-cache");
    // An unknown file under /assets answers 404.
    EXPECT_EQ(get("/assets/css/none.css").status, 404);
}

} // namespace
} // namespace zorv::web
