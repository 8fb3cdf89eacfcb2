/*
 * Serves the files under one root folder from memory. entry() compares a cached Entry with the
 * file's time and size on disk at most once per recheck period, and load() reads, hashes and, when
 * worthwhile, gzips the file before replacing its slot under the mutex. reply() turns an entry
 * into a 200, 304 or 404 answer: it sends long-lived caching when the request's version matches
 * the content hash and asks for revalidation otherwise. A process-wide StaticFiles set by
 * setAssetFiles() lets assetAddress() and assetHeadElements() build addresses that carry each
 * file's version, so a changed file gets a new address.
 */
#include "web/StaticFiles.h"

#include <zlib.h>

#include <fmt/core.h>

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zorv::web {

namespace fs = std::filesystem;

namespace {

/// Hex digits of the content hash that name a version.
constexpr size_t kVersionDigits = 12;
/// Files smaller than this are sent as they are: gzip would save nothing worth a header.
constexpr size_t kSmallestToCompress = 256;
/// Revalidated on every use: answered 304 while the file is unchanged.
constexpr const char* kRevalidate = "no-cache";

/// Text formats: the others (pictures, fonts) are compressed already.
constexpr std::array<std::string_view, 9> kCompressible = {".css", ".js", ".svg", ".txt", ".html",
                                                           ".json", ".map", ".xml", ".ico"};

// Compares the lowercased extension with kCompressible, so "APP.JS" counts as ".js". A file
// without an extension gives an empty string, which never matches.
bool isCompressible(const fs::path& file)
{
    std::string ext = file.extension().string();
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view e : kCompressible)
        if (ext == e)
            return true;
    return false;
}

/// 64-bit FNV-1a: enough to tell versions of a file apart (not a security hash).
std::string contentHash(const std::string& data)
{
    // Each byte is XORed into the state, which is then multiplied, so the result depends on byte
    // order. The state is printed as 16 zero-padded lowercase hex digits, of which version() keeps
    // the first kVersionDigits.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : data) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return fmt::format("{:016x}", h);
}

// Compresses the whole input in one deflate call. The output is sized by deflateBound, so Z_FINISH
// can end the stream at once. Any other result throws, after the compressor has been freed.
std::string gzipOf(const std::string& data)
{
    z_stream z{};
    constexpr int kGzipWindow = 15 + 16; // the largest window, with a gzip header
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start the compressor");
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        throw std::runtime_error("gzip: the file did not compress");
    return out;
}

/// A relative path that stays below the root.
bool isSafeRelative(std::string_view relative)
{
    // An empty path would name the root itself, which is a folder, so it is refused first.
    if (relative.empty())
        return false;
    const fs::path rel(relative);
    // Refuses "/etc/x" as absolute. Each part is then checked, so "css/../../x" and "./a" are
    // refused rather than normalized.
    if (!rel.is_relative() || rel.has_root_name())
        return false;
    for (const auto& part : rel)
        if (part == ".." || part == ".")
            return false;
    return true;
}

/// Whether an If-None-Match list names one of the tags ("*" names any).
bool namesTag(std::string_view list, std::string_view plainTag, std::string_view gzipTag)
{
    // Walks the comma-separated list one tag at a time, trimming spaces and a weak "W/" prefix;
    // for example, ' W/"h-gz"' matches the gzip tag of hash h. Both tags are accepted whichever
    // form this reply would send.
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view tag = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        while (!tag.empty() && tag.front() == ' ')
            tag.remove_prefix(1);
        while (!tag.empty() && tag.back() == ' ')
            tag.remove_suffix(1);
        if (tag.substr(0, 2) == "W/")
            tag.remove_prefix(2);
        if (tag == "*" || tag == plainTag || tag == gzipTag)
            return true;
    }
    return false;
}

// Guards gAssets. assetFiles() returns a copy of the pointer, so a caller keeps its StaticFiles
// alive even if setAssetFiles() replaces it meanwhile.
std::mutex gAssetMutex;
std::shared_ptr<StaticFiles> gAssets;

} // namespace

/// One file as read from disk, with its compressed form.
struct StaticFiles::Entry {
    // Time and size on disk when the entry was loaded; entry() compares them with a fresh stat.
    fs::file_time_type modified;
    std::uintmax_t size = 0;
    std::string hash;
    // Shared pointers keep a reply's body valid after load() replaces this entry in the map.
    std::shared_ptr<const std::string> plain;
    std::shared_ptr<const std::string> gzip; ///< null when not worth it
    std::string etag() const { return "\"" + hash + "\""; }
    std::string gzipEtag() const { return "\"" + hash + "-gz\""; }
};

StaticFiles::StaticFiles(fs::path root, std::chrono::milliseconds recheck)
    : root_(std::move(root)), recheck_(recheck)
{
}

// Within recheck_ of the last check, the cached entry is returned without touching the disk. With
// a recheck of 0, now - checked < 0 is never true, so every call stats the file. The stat runs
// outside the lock, so the map is searched again afterwards.
std::shared_ptr<const StaticFiles::Entry> StaticFiles::entry(std::string_view relative)
{
    if (!isSafeRelative(relative))
        return nullptr;
    const std::string key(relative);
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(key);
        if (found != entries_.end() && now - found->second.checked < recheck_)
            return found->second.entry;
    }
    const fs::path file = root_ / fs::path(relative);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return nullptr;
    const auto modified = fs::last_write_time(file, ec);
    const auto size = fs::file_size(file, ec);
    if (ec)
        return nullptr;
    {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(key);
        // Time and size are unchanged: only the check time is renewed, which opens another
        // recheck_ window served from memory.
        if (found != entries_.end() && found->second.entry->modified == modified && found->second.entry->size == size) {
            found->second.checked = now;
            return found->second.entry;
        }
    }
    return load(key, file);
}

std::shared_ptr<const StaticFiles::Entry> StaticFiles::load(const std::string& key, const fs::path& file)
{
    // Read and compress outside the lock: two first requests may both do it, once.
    std::error_code ec;
    // Time and size are read again and compared with the bytes actually read, so a file that grows
    // or shrinks during the read is not cached.
    auto fresh = std::make_shared<Entry>();
    fresh->modified = fs::last_write_time(file, ec);
    fresh->size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    std::string data(std::istreambuf_iterator<char>(in), {});
    if (ec || data.size() != fresh->size)
        return nullptr; // changing while read: the next request tries again
    fresh->hash = contentHash(data);
    // Text files of at least kSmallestToCompress bytes are compressed. The result is kept only
    // when it is strictly smaller; otherwise gzip stays null and reply() sends the plain bytes.
    if (isCompressible(file) && data.size() >= kSmallestToCompress) {
        std::string packed = gzipOf(data);
        if (packed.size() < data.size())
            fresh->gzip = std::make_shared<const std::string>(std::move(packed));
    }
    fresh->plain = std::make_shared<const std::string>(std::move(data));
    std::lock_guard lock(mutex_);
    // Overwrites any slot for key, including one written by a concurrent load of the same file.
    entries_[key] = Slot{fresh, std::chrono::steady_clock::now()};
    return fresh;
}

std::string StaticFiles::version(std::string_view relative)
{
    auto e = entry(relative);
    return e ? e->hash.substr(0, kVersionDigits) : std::string();
}

StaticReply StaticFiles::reply(std::string_view relative, const StaticRequest& request)
{
    StaticReply r;
    auto e = entry(relative);
    if (!e)
        return r;
    // A version counts only when it equals the first kVersionDigits of the current hash; a stale
    // "?v=" gets no-cache instead. On a match, max-age is 365*24*3600 = 31536000 seconds.
    const bool versioned = !request.version.empty() && request.version == e->hash.substr(0, kVersionDigits);
    r.cacheControl = versioned ? fmt::format("public, max-age={}, immutable", kVersionedMaxAgeSeconds) : kRevalidate;
    // The ETag follows the form actually sent, plain or gzip.
    r.gzip = request.acceptsGzip && e->gzip;
    r.etag = r.gzip ? e->gzipEtag() : e->etag();
    // A match answers 304 with the same ETag and Cache-Control but no body.
    if (!request.ifNoneMatch.empty() && namesTag(request.ifNoneMatch, e->etag(), e->gzipEtag())) {
        r.status = 304;
        return r;
    }
    r.status = 200;
    r.body = r.gzip ? e->gzip : e->plain;
    return r;
}

void setAssetFiles(std::shared_ptr<StaticFiles> files)
{
    std::lock_guard lock(gAssetMutex);
    gAssets = std::move(files);
}

std::shared_ptr<StaticFiles> assetFiles()
{
    std::lock_guard lock(gAssetMutex);
    return gAssets;
}

std::string assetAddress(std::string_view relative)
{
    // For example, "css/zorvweb.css" becomes "/assets/css/zorvweb.css?v=" followed by 12 hex
    // digits, so the browser fetches a new address whenever the content changes.
    std::string address = "/assets/" + std::string(relative);
    auto files = assetFiles();
    if (!files)
        return address;
    const std::string v = files->version(relative);
    return v.empty() ? address : address + "?v=" + v;
}

std::string assetHeadElements()
{
    static constexpr std::string_view kStyleSheets[] = {"vendor/bootstrap/bootstrap.min.css",
                                                        "vendor/flatpickr/flatpickr.min.css", "css/zorvweb.css"};
    // Deferred scripts run in document order: the framework's panels and the
    // calendar before the page script that attaches them.
    static constexpr std::string_view kScripts[] = {"vendor/bootstrap/bootstrap.bundle.min.js",
                                                    "vendor/flatpickr/flatpickr.min.js", "js/zorvweb.js"};
    std::string out;
    // Each element calls assetAddress(), so rendering a page may stat or reload these files once
    // their recheck period has passed.
    for (std::string_view sheet : kStyleSheets)
        out += "<link rel=\"stylesheet\" href=\"" + assetAddress(sheet) + "\">";
    for (std::string_view script : kScripts)
        out += "<script src=\"" + assetAddress(script) + "\" defer></script>";
    return out;
}

} // namespace zorv::web
