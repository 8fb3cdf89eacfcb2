#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorv::web {

/// The answer to a GET of a static file.
struct StaticReply {
    int status = 404;          ///< 200, 304 or 404
    std::string etag;          ///< quoted; set with 200 and 304
    std::string cacheControl;  ///< set with 200 and 304
    bool gzip = false;         ///< the body is the gzip form of the file
    std::shared_ptr<const std::string> body; ///< set with 200 only
};

/// What a browser said in its request for a static file.
struct StaticRequest {
    std::string_view version;     ///< the "v" of the query string, empty when none
    bool acceptsGzip = false;     ///< Accept-Encoding names gzip
    std::string_view ifNoneMatch; ///< the If-None-Match header, empty when none
};

/// The files under one folder (style sheets, scripts, fonts, pictures). Each
/// is read, hashed and, when it is text, gzipped once on first use and again
/// only when it changes on disk; requests are served from memory. An address
/// with the file's current version (see address()) is cached by the browser
/// for a year; any other is revalidated with its ETag. Thread-safe.
class StaticFiles {
public:
    /// Longest time a browser keeps a file named with its version.
    static constexpr int kVersionedMaxAgeSeconds = 365 * 24 * 3600;

    /// Serves the files under root; a file's date and size on disk are looked
    /// at again at most once per recheck (0: on every use).
    explicit StaticFiles(std::filesystem::path root, std::chrono::milliseconds recheck = std::chrono::seconds(1));

    /// Answers a GET of relative, a path below the root ("css/zorvweb.css").
    /// Paths that leave the root, name a folder or name nothing answer 404.
    StaticReply reply(std::string_view relative, const StaticRequest& request);
    /// The version of a file: the first hex digits of its content hash;
    /// empty when the file is missing.
    std::string version(std::string_view relative);

private:
    struct Entry;
    struct Slot {
        std::shared_ptr<const Entry> entry;
        std::chrono::steady_clock::time_point checked;
    };
    std::shared_ptr<const Entry> entry(std::string_view relative);
    std::shared_ptr<const Entry> load(const std::string& key, const std::filesystem::path& file);

    std::filesystem::path root_;
    std::chrono::milliseconds recheck_;
    std::mutex mutex_;
    std::unordered_map<std::string, Slot> entries_;
};

/// Makes files the process's asset folder, served under /assets/ (the server
/// sets it when it starts); assetAddress() names files with their versions.
void setAssetFiles(std::shared_ptr<StaticFiles> files);
/// The asset folder set by setAssetFiles(), or null.
std::shared_ptr<StaticFiles> assetFiles();
/// "/assets/" + relative + "?v=" + its version; without the version when no
/// asset folder is set or the file is missing.
std::string assetAddress(std::string_view relative);
/// The style sheet and script elements every page's head carries.
std::string assetHeadElements();

} // namespace zorv::web
