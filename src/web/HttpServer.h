#pragma once

#include "web/SessionManager.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zorv::web {

/// Settings of the HTTP binding.
struct HttpSettings {
    std::string address = "0.0.0.0";
    int port = 1000;                         ///< 0: any free port (tests)
    int ioThreads = 2;                       ///< threads that hold every connection
    int requestWorkers = 8;                  ///< requests doing work at the same time (the server sets it)
    int maxConnections = 10000;              ///< beyond it a new connection gets 503 and is closed
    int maxConnectionsPerAddress = 200;      ///< the same, per client address
    std::chrono::milliseconds keepAlive{30000};     ///< idle time of a keep-alive connection
    std::chrono::milliseconds headerTimeout{10000}; ///< request line and headers, from their first byte
    std::size_t maxHeaderBytes = 16 * 1024;         ///< request line and headers
    std::chrono::milliseconds bodyGrace{10000};     ///< a body may be slower than bodyMinRate this long
    std::uint64_t bodyMinBytesPerSecond = 4096;     ///< the rate a body must keep up after the grace
    std::chrono::milliseconds writeTimeout{60000};  ///< a response the client does not read is dropped
    std::uint64_t maxPostBytes = 1u << 20;   ///< ordinary form posts
    std::uint64_t maxUploadBytes = 64u << 20; ///< multipart posts with files
    std::filesystem::path assetsDir;         ///< served under /assets
    std::filesystem::path uploadDir;         ///< temporary files of uploads
    std::filesystem::path mediaDir;          ///< the logo files served under /media
    bool compression = false;                ///< gzip pages for browsers that accept it
    std::string redirect = "/";              ///< where a timed-out session is sent
    /// Reverse proxies whose X-Forwarded-For is believed (see clientAddressBehind).
    std::vector<std::string> trustedProxies;
    /// When set, a browser must pass HTTP basic authentication, checked by
    /// this function, before it gets a new session.
    std::function<bool(const std::string& user, const std::string& password)> authenticate;
};

/// The picture files of the program folder that pages show when a site
/// provides them (logos, header and tab pictures), served under /media/.
inline constexpr const char* kSitePictures[] = {"weblogo.jpg",  "weblogo.bmp",    "imgEdit.jpg",   "imgBrowse.jpg",
                                                "imgMaint.jpg", "imgHoliday.jpg", "imgTraining.jpg", "imgHeader.jpg",
                                                "imgadmin.jpg", "imgLogout.jpg",  "imgLogo.jpg"};
/// True when name is one of kSitePictures (exactly).
bool isSitePicture(std::string_view name);

/// Name of the session cookie.
inline constexpr const char* kSessionCookie = "zwsid";

/// The thin binding of the page framework to HTTP: routing of pages, assets
/// and downloads, body limits, cookies and security headers. A few I/O
/// threads hold every connection; page work runs on requestWorkers threads.
class HttpServer {
public:
    HttpServer(SessionManager& sessions, HttpSettings settings);
    ~HttpServer();

    /// Binds and starts serving; throws when the port is taken.
    void start();
    void stop();
    /// The port actually bound (useful with port 0).
    int port() const { return boundPort_; }

    /// Open connections now (those being refused included).
    std::size_t openConnections() const;

    struct Engine;

private:
    void sweepLoop();

    SessionManager& sessions_;
    HttpSettings settings_;
    std::unique_ptr<Engine> engine_;
    int boundPort_ = 0;
    std::thread sweeper_;
    std::mutex sweepMutex_;
    std::condition_variable sweepWake_;
    bool stopping_ = false;
};

} // namespace zorv::web
