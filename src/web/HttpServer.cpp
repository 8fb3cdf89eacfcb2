/*
 * Runs the HTTP front end on Boost.Asio and Beast. The acceptor admits connections within a global
 * and a per-address limit, and each Connection reads one request at a time under its own
 * deadlines. A connection answers static files and refusals on its I/O strand and hands page,
 * download and post work to a worker pool. SessionQueue runs the requests of one session cookie
 * one after another, and SessionWork turns a request into an Answer that post() returns to the
 * connection's strand. stop() ends the sweeper, closes the acceptor and every enlisted connection,
 * and joins the workers before the I/O threads, so answers still in flight meet live connection
 * objects.
 */
#include "web/HttpServer.h"

#include "web/ClientAddress.h"
#include "web/FormDecoding.h"
#include "web/StaticFiles.h"
#include "web/WebApplication.h"

#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/DeflatingStream.h>
#include <Poco/Net/HTTPBasicCredentials.h>
#include <Poco/Net/MessageHeader.h>
#include <Poco/Net/MultipartReader.h>
#include <Poco/Net/NameValueCollection.h>
#include <Poco/StreamCopier.h>
#include <Poco/Timestamp.h>
#include <Poco/URI.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <deque>
#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>

namespace zorv::web {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using StringResponse = http::response<http::string_body>;
using FileResponse = http::response<http::file_body>;
using SharedResponse = http::response<http::span_body<const char>>;

// Pages may load scripts, styles, images, fonts and requests only from their own origin, with
// images also allowed from data: URLs. Inline style attributes are allowed but inline scripts are
// not, forms may post only to this origin, and framing is refused.
constexpr const char* kSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; style-src-attr 'unsafe-inline'; "
    "img-src 'self' data:; font-src 'self'; connect-src 'self'; form-action 'self'; base-uri 'none'; "
    "frame-ancestors 'none'";

template <class Message>
void addSecurityHeaders(Message& response)
{
    response.set("Referrer-Policy", "no-referrer");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("X-Frame-Options", "DENY");
    response.set("Content-Security-Policy", kSecurityPolicy);
}

std::string contentTypeFor(const std::filesystem::path& file)
{
    static const std::pair<const char*, const char*> types[] = {
        {".css", "text/css; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".png", "image/png"},               {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},             {".gif", "image/gif"},
        {".bmp", "image/bmp"},               {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},            {".woff", "font/woff"},
        {".woff2", "font/woff2"},            {".csv", "text/csv; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"}, {".pdf", "application/pdf"},
        {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
        {".xls", "application/vnd.ms-excel"},
        {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {".doc", "application/msword"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {".zip", "application/zip"},         {".xml", "application/xml"},
    };
    // The extension is compared in lower case, so "LOGO.PNG" gets image/png; an unlisted or
    // missing extension gives application/octet-stream.
    std::string ext = file.extension().string();
    for (auto& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [e, type] : types)
        if (ext == e)
            return type;
    return "application/octet-stream";
}

/// Percent-encodes a cookie value; blanks become "+".
std::string encodeCookieValue(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Letters, digits and -._~@ are kept as they are; every other byte, including each byte of a
    // UTF-8 character, becomes %HH with capital hex digits. Example: "a b/é" gives "a+b%2F%C3%A9".
    for (unsigned char c : value) {
        if (c == ' ') {
            out += '+';
        } else if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

bool isSitePicture(std::string_view name)
{
    // Only an exact match against kSitePictures counts, so a name with a folder part or in another
    // case never matches.
    for (const char* picture : kSitePictures)
        if (name == picture)
            return true;
    return false;
}

namespace {

std::string setCookieHeader(const SetCookie& c)
{
    // Every cookie is HttpOnly. Max-Age is left out when maxAgeSeconds is negative, so the cookie
    // lasts as long as the browser keeps it for the session, and 0 tells the browser to drop the
    // cookie at once.
    std::string h = c.name + "=" + encodeCookieValue(c.value) + "; Path=" + c.path;
    if (c.maxAgeSeconds >= 0)
        h += "; Max-Age=" + std::to_string(c.maxAgeSeconds);
    h += "; HttpOnly";
    if (c.sameSiteLax)
        h += "; SameSite=Lax";
    return h;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

/// The cookies of a Cookie header ("a=1; b=2"), values percent-decoded.
CookieJar readCookies(std::string_view header)
{
    CookieJar jar;
    // Splits on ';' and skips pieces without '=' or with an empty name; a repeated name is passed
    // to jar.set again.
    while (!header.empty()) {
        const size_t semi = header.find(';');
        std::string_view pair = trimmed(header.substr(0, semi));
        header = semi == std::string_view::npos ? std::string_view() : header.substr(semi + 1);
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        std::string value(trimmed(pair.substr(eq + 1)));
        // A value in double quotes loses them before decoding: "\"a%20b\"" gives "a b".
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string decoded;
        try {
            // When decoding throws, the raw value is kept, so the cookie is not lost.
            Poco::URI::decode(value, decoded);
        } catch (...) {
            decoded = value;
        }
        jar.set(std::string(trimmed(pair.substr(0, eq))), std::move(decoded));
    }
    return jar;
}

/// The last path segment of a browser-supplied file name ("C:\x\y.txt" → "y.txt").
std::string baseName(const std::string& name)
{
    // Both kinds of separator count. "." and ".." give an empty name, as does a name that ends in
    // a separator, and decodeMultipart treats an empty name as no file.
    auto slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base == "." || base == "..")
        return {};
    return base;
}

/// The value of a parameter of a Content-Disposition header as the browser
/// sent it. Browsers escape a double quote in a file name as %22 and send
/// back-slashes as they are, which a generic unescaping parser would drop.
std::string rawDispositionParameter(const std::string& header, const std::string& name)
{
    const std::string key = name + "=\"";
    size_t pos = 0;
    while ((pos = header.find(key, pos)) != std::string::npos) {
        // The key must start the header or follow a blank or ';', so the same text inside a longer
        // parameter name is skipped. The value ends at the next double quote, or at the end of the
        // header when there is none.
        bool atStart = pos == 0 || header[pos - 1] == ' ' || header[pos - 1] == ';';
        if (atStart) {
            size_t start = pos + key.size();
            size_t end = header.find('"', start);
            return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        pos += key.size();
    }
    return {};
}

/// Reads a multipart body part by part, in one pass: files are streamed to
/// temporary files, other fields go into the form. Throws on a malformed body.
void decodeMultipart(std::istream& body, const std::string& contentType, const std::filesystem::path& uploadDir,
                     PostedForm& form)
{
    std::string mediaType;
    Poco::Net::NameValueCollection params;
    // Anything this reads that throws reaches decodeBody, which deletes the files already written
    // and answers 400.
    Poco::Net::MessageHeader::splitParameters(contentType, mediaType, params);
    Poco::Net::MultipartReader reader(body, params.get("boundary"));
    size_t fields = 0;
    while (reader.hasNextPart()) {
        // Parts are counted, files included, against kMaxPostedFields before each one is read.
        if (++fields > kMaxPostedFields)
            throw std::runtime_error("too many fields");
        Poco::Net::MessageHeader header;
        reader.nextPart(header);
        const std::string dispositionText = header.get("Content-Disposition", "");
        std::string disposition;
        Poco::Net::NameValueCollection dispositionParams;
        Poco::Net::MessageHeader::splitParameters(dispositionText, disposition, dispositionParams);
        const std::string name = dispositionParams.get("name", "");
        // A part without a filename parameter is an ordinary field, and its whole value is read
        // into memory.
        if (!dispositionParams.has("filename")) {
            std::string value;
            Poco::StreamCopier::copyToString(reader.stream(), value);
            form.add(name, std::move(value));
            continue;
        }
        UploadedFile f;
        f.field = name;
        // The name is taken from the raw header text rather than from the parsed parameters, then
        // cut down to its last segment.
        f.fileName = baseName(rawDispositionParameter(dispositionText, "filename"));
        f.contentType = header.get("Content-Type", "application/octet-stream");
        std::filesystem::create_directories(uploadDir);
        // Each upload gets a fresh randomToken name inside uploadDir that has nothing to do with
        // the name the browser sent.
        f.tempPath = (uploadDir / ("upload-" + randomToken())).string();
        {
            // The scope closes the stream before the file is removed or handed on.
            std::ofstream out(f.tempPath, std::ios::binary);
            f.size = Poco::StreamCopier::copyStream64(reader.stream(), out);
        }
        // An empty file input still sends a part with an empty file name; that part is read, its
        // file deleted, and nothing is added.
        if (f.fileName.empty()) {
            std::filesystem::remove(f.tempPath);
            continue;
        }
        form.addFile(std::move(f));
    }
}

// Errors are ignored, so a file that is already gone does not count as a failure.
void removeTempFiles(const PostedForm& form)
{
    std::error_code ec;
    for (const auto& f : form.files())
        std::filesystem::remove(f.tempPath, ec);
}

/// The "v" parameter of a query string ("v=1a2b&x=y" gives "1a2b").
std::string versionOf(const std::string& query)
{
    // Only a parameter that starts exactly with "v=" matches, so "xv=1" does not, and the first
    // match wins; the value is not decoded.
    for (size_t at = 0; at < query.size();) {
        size_t amp = query.find('&', at);
        if (amp == std::string::npos)
            amp = query.size();
        if (query.compare(at, 2, "v=") == 0)
            return query.substr(at + 2, amp - at - 2);
        at = amp + 1;
    }
    return {};
}

/// What a request is answered with: a message held in memory, or a file.
struct Answer {
    // Most answers use only message. write() checks file first, then shared, which it wraps in
    // sharedMessage, and otherwise sends message.
    StringResponse message;
    std::optional<FileResponse> file;
    std::shared_ptr<const std::string> shared; ///< the body, held by a cache, in place of message's
    std::optional<SharedResponse> sharedMessage;
    std::string removeAfterSending; ///< a download sent once
    bool close = false;             ///< the connection ends after the answer
    bool drain = false;             ///< the client may still be sending a body it was refused
};

/// An answer to a browser that reached us over TLS: its cookies go back
/// over TLS only, and the browser is told to keep to TLS.
template <class Message>
void markSecure(Message& m)
{
    // The values are copied first because the range being read becomes invalid once the fields are
    // erased; every Set-Cookie is then inserted again with "; Secure".
    std::vector<std::string> cookies;
    const auto [first, last] = m.equal_range(http::field::set_cookie);
    for (auto it = first; it != last; ++it)
        cookies.emplace_back(it->value());
    m.erase(http::field::set_cookie);
    for (const std::string& cookie : cookies)
        m.insert(http::field::set_cookie, cookie + "; Secure");
    m.set(http::field::strict_transport_security, "max-age=31536000");
}

std::shared_ptr<Answer> plainAnswer(http::status status, std::string_view text)
{
    auto a = std::make_shared<Answer>();
    a->message.result(status);
    addSecurityHeaders(a->message);
    a->message.set(http::field::content_type, "text/plain; charset=utf-8");
    a->message.body() = text;
    return a;
}

std::shared_ptr<Answer> redirectAnswer(const std::string& location)
{
    auto a = std::make_shared<Answer>();
    a->message.result(http::status::see_other);
    a->message.set(http::field::location, location);
    return a;
}

/// What a worker needs of a request; read on the I/O thread.
struct RequestInfo {
    std::string method;
    std::string path;
    std::string query;
    std::string cookies;
    std::string authorization;
    std::string acceptEncoding;
    std::string ifNoneMatch;
    std::string contentType;
    std::string clientAddress;
    bool isPost = false;
    bool head = false;
    bool overTls = false; ///< see reachedOverTls
};

// A substring test on the header, so any mention of gzip counts as acceptance.
bool acceptsGzip(const RequestInfo& info) { return info.acceptEncoding.find("gzip") != std::string::npos; }

void setBody(Answer& a, const RequestInfo& info, std::string body, bool compress)
{
    // Compresses only when the caller allows it, the body is over 512 bytes and the browser
    // accepts gzip; other bodies go out as they are, with no Vary header.
    if (compress && body.size() > 512 && acceptsGzip(info)) {
        std::ostringstream packed;
        {
            Poco::DeflatingOutputStream deflater(packed, Poco::DeflatingStreamBuf::STREAM_GZIP, 6);
            deflater << body;
            // close() writes the deflater's last block into packed, and the scope ends the stream
            // before str() reads the result.
            deflater.close();
        }
        body = std::move(packed).str();
        a.message.set(http::field::content_encoding, "gzip");
        a.message.set(http::field::vary, "Accept-Encoding");
    }
    a.message.body() = std::move(body);
}

/// Serves one file of a StaticFiles folder from memory: gzip when the
/// browser takes it, an ETag, and 304 when the browser has it already.
std::shared_ptr<Answer> staticAnswer(StaticFiles& files, const std::string& relative, const RequestInfo& info)
{
    // Static files answer only GET and HEAD; for HEAD, write() sends the same headers without the
    // body.
    if (info.method != "GET" && info.method != "HEAD")
        return plainAnswer(http::status::method_not_allowed, "Method not allowed");
    const std::string version = versionOf(info.query);
    StaticRequest asked;
    asked.version = version;
    asked.acceptsGzip = acceptsGzip(info);
    asked.ifNoneMatch = info.ifNoneMatch;
    const StaticReply reply = files.reply(relative, asked);
    // StaticFiles decides the outcome; any status other than 404 and 304 is served as a body.
    if (reply.status == 404)
        return plainAnswer(http::status::not_found, "Not found");
    auto a = std::make_shared<Answer>();
    addSecurityHeaders(a->message);
    a->message.set(http::field::cache_control, reply.cacheControl);
    a->message.set(http::field::etag, reply.etag);
    a->message.set(http::field::vary, "Accept-Encoding");
    if (reply.status == 304) {
        a->message.result(http::status::not_modified);
        return a;
    }
    a->message.set(http::field::content_type, contentTypeFor(relative));
    if (reply.gzip)
        a->message.set(http::field::content_encoding, "gzip");
    // The body stays in the StaticFiles cache and is shared through the pointer, not copied into
    // message; write() wraps it in a span body.
    a->shared = reply.body;
    return a;
}

/// Runs the requests of one session one after another, each on the worker
/// pool; requests without a session cookie run as they come.
class SessionQueue {
public:
    explicit SessionQueue(asio::thread_pool& pool) : pool_(pool) {}

    // An empty key, meaning no session cookie, posts the job straight to the pool, so such
    // requests may run in parallel.
    void run(const std::string& key, std::function<void()> job)
    {
        if (key.empty()) {
            asio::post(pool_, std::move(job));
            return;
        }
        std::lock_guard lock(mutex_);
        auto& queue = queues_[key];
        queue.push_back(std::move(job));
        // Only the job that makes a queue non-empty posts a runner; later jobs wait in the deque
        // until runFront of the job before them finishes, so one session never has two jobs on the
        // pool at once.
        if (queue.size() == 1)
            asio::post(pool_, [this, key] { runFront(key); });
    }

private:
    void runFront(const std::string& key)
    {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex_);
            // The job is moved out but its slot stays in the deque, so the queue remains non-empty
            // while the job runs and run() posts no second runner.
            job = std::move(queues_[key].front());
        }
        try {
            // Exceptions are swallowed so that the queue always moves on past a job that failed.
            job();
        } catch (...) {
        }
        std::lock_guard lock(mutex_);
        auto it = queues_.find(key);
        // The entry still exists here, because only this runner erases it and run() only appends
        // to it.
        it->second.pop_front();
        if (it->second.empty())
            queues_.erase(it);
        else
            asio::post(pool_, [this, key] { runFront(key); });
    }

    asio::thread_pool& pool_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::function<void()>>> queues_;
};

class Connection;

} // namespace

/// The I/O threads, the worker pool and the open connections.
struct HttpServer::Engine {
    // There is at least one worker even when requestWorkers is zero or negative. queue is built
    // from workers, which works only because workers is declared before queue.
    Engine(SessionManager& s, const HttpSettings& h)
        : sessions(s), settings(h), workers(static_cast<std::size_t>(std::max(1, h.requestWorkers))), queue(workers),
          assets(std::make_shared<StaticFiles>(h.assetsDir)), media(h.mediaDir)
    {}
    ~Engine()
    {
        // Handlers still queued hold connections, which deregister here.
        acceptor.reset();
        // The acceptor and the timer use io's executor, so both are reset before io itself.
        retryTimer.reset();
        io.reset();
    }

    /// Counts a new connection unless a limit is reached.
    bool admit(const std::string& address)
    {
        std::lock_guard lock(mutex);
        // operator[] creates an entry at 0 for a new address, and a refusal below erases it again,
        // so refused addresses do not pile up.
        int& fromAddress = perAddress[address];
        // A trusted proxy brings many browsers over its connections.
        const bool proxy = isTrustedProxy(address, settings.trustedProxies);
        // The global limit applies to every connection; the per-address limit is skipped for an
        // address that isTrustedProxy accepts. Example: with maxConnectionsPerAddress 4, a fifth
        // open connection from one address is refused.
        if (open >= static_cast<std::size_t>(settings.maxConnections) ||
            (!proxy && fromAddress >= settings.maxConnectionsPerAddress)) {
            if (fromAddress == 0)
                perAddress.erase(address);
            return false;
        }
        ++fromAddress;
        ++open;
        return true;
    }
    void release(const std::string& address, Connection* c)
    {
        std::lock_guard lock(mutex);
        // Called from ~Connection, so the registry never keeps a pointer to a destroyed
        // connection; an address whose count reaches zero is erased.
        connections.erase(c);
        auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second <= 0)
            perAddress.erase(it);
        --open;
    }
    void enlist(Connection* c, std::weak_ptr<Connection> w)
    {
        std::lock_guard lock(mutex);
        // Stored as a weak_ptr, so the registry never keeps a connection alive; stop() locks each
        // one to close it.
        connections.emplace(c, std::move(w));
    }

    void accept();

    SessionManager& sessions;
    const HttpSettings& settings;
    // Optional members let the destructor and stop() end these parts in an order of their
    // choosing.
    std::optional<asio::io_context> io{std::in_place};
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retryTimer;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard;
    asio::thread_pool workers;
    SessionQueue queue;
    std::shared_ptr<StaticFiles> assets;
    StaticFiles media;
    std::vector<std::thread> ioThreads;
    std::atomic<bool> stopping{false};
    // Counts connections that are being answered with a 503. They are kept apart from open so they
    // never take a slot, but openConnections reports them.
    std::atomic<std::size_t> refusing{0};

    std::mutex mutex;
    std::size_t open = 0;
    std::unordered_map<std::string, int> perAddress;
    std::map<Connection*, std::weak_ptr<Connection>> connections;
};

namespace {

using Engine = HttpServer::Engine;

/// One connection: reads requests one after another (pipelined ones
/// included), hands page work to the workers and writes the answers.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // counted tells whether admit() counted this connection, and the destructor undoes exactly
    // that count.
    Connection(Engine& engine, tcp::socket socket, std::string address, bool counted)
        : engine_(engine), stream_(std::move(socket)), address_(std::move(address)), counted_(counted)
    {}
    ~Connection()
    {
        // Deletes the spool file of any post whose body was never completed.
        removeSpool();
        if (counted_)
            engine_.release(address_, this);
        else
            --engine_.refusing;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void start()
    {
        // Registers before the first read so that stop() can find the connection; all later work
        // runs on the socket's strand.
        engine_.enlist(this, weak_from_this());
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->waitForRequest(); });
    }

    /// Answers 503 and ends: the server has no room for this connection.
    void refuse()
    {
        // A refused connection is never enlisted, so stop() does not close it; it ends after its
        // 503 and the drain.
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->sendRefusal(); });
    }

    /// Ends the connection from another thread (the server stops).
    void closeSoon()
    {
        // post always queues the close on the connection's strand, because this is called from
        // stop()'s thread.
        asio::post(stream_.get_executor(), [self = shared_from_this()] { self->closeNow(); });
    }

private:
    void sendRefusal()
    {
        auto a = plainAnswer(http::status::service_unavailable, "The server is busy. Please try again in a moment.");
        a->message.set(http::field::retry_after, "5");
        a->close = true;
        // The client may still be sending the body it began, so the answer is followed by a drain
        // rather than a reset.
        a->drain = true;
        write(std::move(a));
    }

public:
    void post(std::shared_ptr<Answer> a)
    {
        // Called from worker threads: the answer moves onto the connection's strand before write()
        // touches any connection state.
        asio::post(stream_.get_executor(),
                   [self = shared_from_this(), a = std::move(a)]() mutable { self->write(std::move(a)); });
    }

private:
    void closeNow()
    {
        // closed_ makes later write() and waitForRequest() calls do nothing, so answers from
        // workers that arrive after closing are dropped.
        closed_ = true;
        disarmDeadline();
        stream_.close();
    }

    void disarmDeadline()
    {
        // A completion that is already queued when cancel() runs still sees a newer generation
        // than its own and does nothing.
        ++deadlineGeneration_;
        deadline_.cancel();
    }

    /// Reads end at a deadline by being cancelled, so that the connection can
    /// still answer (408); a stale expiry of an earlier deadline is ignored.
    void armDeadline(std::chrono::milliseconds after)
    {
        // The stream's own timer, which sendPiece and the 100 Continue write set, is cleared so
        // that only this deadline governs the read.
        stream_.expires_never();
        timedOut_ = false;
        deadline_.expires_after(after);
        deadline_.async_wait([self = shared_from_this(), generation = ++deadlineGeneration_](beast::error_code ec) {
            // An error, which a cancel by disarmDeadline produces, or a newer generation means
            // that this deadline no longer applies.
            if (ec || generation != self->deadlineGeneration_)
                return;
            self->timedOut_ = true;
            beast::error_code ignored;
            // Cancelling makes the pending read fail; timedOut_ then tells onHeader or onBodyChunk
            // to answer 408 instead of closing.
            self->stream_.socket().cancel(ignored);
        });
    }

    const HttpSettings& settings() const { return engine_.settings; }

    void waitForRequest()
    {
        if (closed_)
            return;
        // Each request gets a fresh parser. The header limit comes from the settings and the body
        // limit is lifted, because sessionRequest and onBodyChunk enforce limit_ themselves.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(settings().maxHeaderBytes));
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        closeAfter_ = false;
        // Bytes already in buffer_ belong to a pipelined request, which is read at once without
        // the keep-alive wait.
        if (buffer_.size() > 0)
            return readHeader();
        // An idle connection costs a buffer and a timer until it is used or times out.
        buffer_.shrink_to_fit();
        // The keep-alive deadline covers only the wait for the first byte, and readHeader then
        // starts the header deadline.
        armDeadline(settings().keepAlive);
        stream_.async_read_some(buffer_.prepare(2048),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    // Any error here, the keep-alive time-out included, closes
                                    // without an answer, since no request has begun.
                                    if (ec)
                                        return self->closeNow();
                                    self->buffer_.commit(n);
                                    self->readHeader();
                                });
    }

    /// The request line and headers must be complete within the header time-out
    /// of their first byte, however the bytes trickle in.
    void readHeader()
    {
        armDeadline(settings().headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void refuseRequest(http::status status, std::string_view text)
    {
        auto a = plainAnswer(status, text);
        a->close = true;
        a->drain = true;
        write(std::move(a));
    }

    void onHeader(beast::error_code ec)
    {
        // A read that failed because the deadline cancelled it is answered with 408 rather than
        // closed quietly.
        if (ec && timedOut_)
            return refuseRequest(http::status::request_timeout, "The request took too long.");
        disarmDeadline();
        if (ec == http::error::header_limit)
            return refuseRequest(http::status::request_header_fields_too_large, "The request headers are too large.");
        // A client that went away, or a read that was cancelled, ends quietly; any other read
        // error gets a 400.
        if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
            ec == asio::error::connection_reset || ec == asio::error::eof)
            return closeNow();
        if (ec)
            return refuseRequest(http::status::bad_request, "The request could not be read.");
        const auto& req = parser_->get();
        // One framing only: a proxy and this server must agree where the body ends.
        const auto lengths = req.count(http::field::content_length);
        // Example: two Content-Length headers, or a Content-Length together with
        // Transfer-Encoding, get a 400 and the connection closes.
        if (lengths > 1 || (lengths == 1 && req.count(http::field::transfer_encoding) > 0))
            return refuseRequest(http::status::bad_request, "The request could not be read.");
        route();
    }

    void route()
    {
        const auto& req = parser_->get();
        info_ = RequestInfo{};
        info_.method = std::string(req.method_string());
        info_.isPost = req.method() == http::verb::post;
        info_.head = req.method() == http::verb::head;
        auto header = [&](http::field f) {
            auto it = req.find(f);
            return it == req.end() ? std::string() : std::string(it->value());
        };
        const auto forwardedProto = req.find("X-Forwarded-Proto");
        // The forwarded headers count only as far as reachedOverTls and clientAddressBehind allow
        // for this peer address and the trustedProxies setting.
        info_.overTls =
            reachedOverTls(false, address_,
                           forwardedProto == req.end() ? std::string_view() : std::string_view(forwardedProto->value()),
                           engine_.settings.trustedProxies);
        const auto forwardedFor = req.find("X-Forwarded-For");
        info_.clientAddress = clientAddressBehind(
            address_, forwardedFor == req.end() ? std::string_view() : std::string_view(forwardedFor->value()),
            engine_.settings.trustedProxies);
        for (auto it = req.find(http::field::cookie); it != req.end() && it->name() == http::field::cookie; ++it)
            info_.cookies += (info_.cookies.empty() ? "" : "; ") + std::string(it->value());
        info_.authorization = header(http::field::authorization);
        info_.acceptEncoding = header(http::field::accept_encoding);
        info_.ifNoneMatch = header(http::field::if_none_match);
        info_.contentType = header(http::field::content_type);
        // Records whether the client asked to close; write() combines this with the answer's close
        // flag and with stopping.
        closeAfter_ = !req.keep_alive();
        try {
            // A target that Poco cannot parse gets a 404 rather than a 400.
            Poco::URI uri{std::string(req.target())};
            info_.path = uri.getPath();
            info_.query = uri.getRawQuery();
        } catch (...) {
            return answer(plainAnswer(http::status::not_found, "Not found"));
        }
        const auto& path = info_.path;
        // Any byte below 0x20, or DEL, anywhere in the path gets a 404.
        const bool control = std::any_of(path.begin(), path.end(),
                                         [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
        if (control)
            return answer(plainAnswer(http::status::not_found, "Not found"));
        // Page addresses and /download go to a session worker; everything else is answered here on
        // the I/O strand without reading a body.
        if (isPageAddress(path))
            return sessionRequest(false);
        if (path == "/download")
            return sessionRequest(true);
        if (path == "/favicon.ico")
            return answer(staticAnswer(*engine_.assets, "img/favicon.ico", info_));
        // substr(8) drops "/assets/", so "/assets/css/a.css" asks StaticFiles for "css/a.css".
        if (path.rfind("/assets/", 0) == 0)
            return answer(staticAnswer(*engine_.assets, path.substr(8), info_));
        // Only the pictures a site may put into the program folder are ever served from it.
        if (path.rfind("/media/", 0) == 0 && isSitePicture(path.substr(7)))
            return answer(staticAnswer(engine_.media, path.substr(7), info_));
        answer(plainAnswer(http::status::not_found, "Not found"));
    }

    /// Answers without reading a body that may follow: the connection then ends.
    void answer(std::shared_ptr<Answer> a)
    {
        // A body that was never read leaves the stream at an unknown place, so the connection must
        // close after this answer.
        if (!parser_->is_done()) {
            a->close = true;
            a->drain = true;
        }
        write(std::move(a));
    }

    std::string sessionId() const { return readCookies(info_.cookies).get(kSessionCookie); }

    void sessionRequest(bool download)
    {
        const bool get = info_.method == "GET" || info_.method == "HEAD";
        if (!get && !info_.isPost)
            return answer(plainAnswer(http::status::method_not_allowed, "Method not allowed"));
        // Downloads accept only GET and HEAD.
        if (download && info_.isPost)
            return answer(plainAnswer(http::status::method_not_allowed, "Method not allowed"));
        // GET and HEAD go to a worker without any body being read.
        if (!info_.isPost)
            return dispatch(download, {});
        multipart_ = info_.contentType.find("multipart/form-data") != std::string::npos;
        if (multipart_) {
            // Only a signed-in session that showed a page with a file upload may
            // post files; anything else is turned away before a byte of the body
            // is stored.
            const std::string sid = sessionId();
            // This check runs on the I/O strand before any of the body is read; a session that is
            // not found is handled by the worker's redirect.
            auto session = sid.empty() ? nullptr : engine_.sessions.find(sid);
            if (!session)
                return dispatch(false, {}); // the answer for an ended session
            if (!session->signedIn() || !session->showsUpload())
                return answer(plainAnswer(http::status::forbidden, "The request is not accepted."));
        }
        // A declared Content-Length over the limit is refused before reading; chunked bodies are
        // counted in onBodyChunk instead.
        limit_ = multipart_ ? settings().maxUploadBytes : settings().maxPostBytes;
        if (const auto length = parser_->content_length(); length && *length > limit_)
            return refuseRequest(http::status::payload_too_large, "The request is too large.");
        const auto& req = parser_->get();
        const auto expect = req.find(http::field::expect);
        // A client waiting for 100 Continue is told to go on only after the checks above, so a
        // refused upload is never sent.
        if (expect != req.end() && beast::iequals(expect->value(), "100-continue")) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            // The stream's own timeout bounds this write; readBodyChunk clears it again through
            // armDeadline.
            stream_.expires_after(settings().writeTimeout);
            return asio::async_write(stream_, asio::buffer(kContinue),
                                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                         if (ec)
                                             return self->closeNow();
                                         self->startBody();
                                     });
        }
        startBody();
    }

    void startBody()
    {
        body_.clear();
        bodyBytes_ = 0;
        bodyStarted_ = Clock::now();
        if (multipart_) {
            std::error_code ec;
            // A failure to create the folder is ignored here, because the open below then fails
            // and the request gets a 500.
            std::filesystem::create_directories(settings().uploadDir, ec);
            spoolPath_ = settings().uploadDir / ("post-" + randomToken());
            spool_.open(spoolPath_, std::ios::binary | std::ios::trunc);
            if (!spool_) {
                removeSpool();
                return answer(plainAnswer(http::status::internal_server_error, "The request could not be served."));
            }
        }
        // The body is read through a 64 KiB window, and chunk_ is reused for each read.
        chunk_.resize(std::size_t{64} * 1024);
        readBodyChunk();
    }

    /// Reads the body a chunk at a time. No chunk may take longer than the
    /// grace, and after the grace the body must keep up the minimum rate.
    void readBodyChunk()
    {
        if (parser_->is_done())
            return bodyComplete();
        // With a buffer_body, the parser writes into the window given by data and size and lowers
        // size to the room that is left.
        auto& body = parser_->get().body();
        body.data = chunk_.data();
        body.size = chunk_.size();
        // Every chunk must arrive within bodyGrace, so a client that stops sending is cut off even
        // before the rate check starts to apply.
        armDeadline(settings().bodyGrace);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBodyChunk(ec); });
    }

    void onBodyChunk(beast::error_code ec)
    {
        // need_buffer only means that the window is full, which is the normal end of a chunk.
        if (ec == http::error::need_buffer)
            ec = {};
        disarmDeadline();
        // The parser lowers size as it fills the window, so the difference is what this read
        // delivered. Example: a 65536-byte window with 4096 bytes left means 61440 bytes arrived.
        const std::size_t got = chunk_.size() - parser_->get().body().size;
        bodyBytes_ += got;
        // The limit applies to chunked bodies as well, which sessionRequest could not check in
        // advance.
        if (bodyBytes_ > limit_) {
            removeSpool();
            return refuseRequest(http::status::payload_too_large, "The request is too large.");
        }
        if (ec) {
            removeSpool();
            if (timedOut_)
                return refuseRequest(http::status::request_timeout, "The request took too long.");
            if (ec == http::error::partial_message || ec == asio::error::eof || ec == asio::error::connection_reset ||
                ec == asio::error::operation_aborted)
                return closeNow();
            return refuseRequest(http::status::bad_request, "The request could not be read.");
        }
        if (multipart_)
            spool_.write(chunk_.data(), static_cast<std::streamsize>(got));
        else
            body_.append(chunk_.data(), got);
        const auto elapsed = Clock::now() - bodyStarted_;
        // Example: with bodyGrace at 10 s and bodyMinBytesPerSecond at 1000, a body that has
        // delivered 12000 bytes after 15 s falls short of 15000 and gets a 408.
        if (!parser_->is_done() && elapsed > settings().bodyGrace) {
            const double seconds = std::chrono::duration<double>(elapsed).count();
            if (static_cast<double>(bodyBytes_) < seconds * static_cast<double>(settings().bodyMinBytesPerSecond)) {
                removeSpool();
                return refuseRequest(http::status::request_timeout, "The request took too long.");
            }
        }
        readBodyChunk();
    }

    void bodyComplete()
    {
        // The read window is released before the worker takes over, so the connection does not
        // hold it while it waits.
        chunk_.clear();
        chunk_.shrink_to_fit();
        BodyOfPost post;
        if (multipart_) {
            spool_.close();
            // close() flushes the spool, and a failed write at any point of the body shows here as
            // a failed stream, answered with 500.
            if (!spool_) {
                removeSpool();
                return answer(plainAnswer(http::status::internal_server_error, "The request could not be served."));
            }
            // The spool file now belongs to the worker, which deletes it after decoding; clearing
            // spoolPath_ keeps removeSpool from deleting it first.
            post.spool = std::move(spoolPath_);
            spoolPath_.clear();
        } else {
            post.text = std::move(body_);
            body_.clear();
        }
        dispatch(false, std::move(post));
    }

    void removeSpool()
    {
        if (spool_.is_open())
            spool_.close();
        if (!spoolPath_.empty()) {
            std::error_code ec;
            std::filesystem::remove(spoolPath_, ec);
            spoolPath_.clear();
        }
    }

public:
    /// The body of a post as read: form text, or a multipart body spooled to a file.
    struct BodyOfPost {
        std::string text;
        std::filesystem::path spool;
    };

private:
    void dispatch(bool download, BodyOfPost post);

    void write(std::shared_ptr<Answer> a)
    {
        if (closed_)
            return;
        // parser_ is still empty for a refused connection, whose answer sets close and drain
        // itself.
        if (parser_ && !parser_->is_done()) {
            // The body was not read: what follows it cannot be told from it.
            a->close = true;
            a->drain = true;
        }
        // Once the server is stopping, every further answer is the last one on its connection.
        keepAlive_ = !a->close && !closeAfter_ && !engine_.stopping;
        auto finish = [&](auto& m) {
            m.version(11);
            m.set(http::field::server, "ZorvWeb");
            if (info_.overTls)
                markSecure(m);
            m.set(http::field::date,
                  Poco::DateTimeFormatter::format(Poco::Timestamp(), Poco::DateTimeFormat::HTTP_FORMAT));
            m.keep_alive(keepAlive_);
        };
        if (a->file) {
            finish(*a->file);
            a->file->prepare_payload();
            return sendMessage(a, *a->file);
        }
        // HEAD takes the string message instead; the shared body's length becomes the
        // Content-Length, but the body is not sent.
        if (a->shared && !info_.head) {
            // The headers move into a span response that points into the cached body, and a keeps
            // both shared and sharedMessage alive until the write ends.
            auto& m = a->sharedMessage.emplace(std::move(a->message.base()));
            m.body() = {a->shared->data(), a->shared->size()};
            finish(m);
            m.prepare_payload();
            return sendMessage(a, m);
        }
        if (a->shared)
            a->message.content_length(a->shared->size());
        finish(a->message);
        if (info_.head) {
            // For HEAD, a Content-Length already set, from a shared body or a download, is kept;
            // otherwise the length of the body about to be cleared is used.
            if (a->message.find(http::field::content_length) == a->message.end())
                a->message.content_length(a->message.body().size());
            a->message.body().clear();
        } else {
            a->message.prepare_payload();
        }
        sendMessage(a, a->message);
    }

    /// Writes a message of the answer piece by piece: each piece must go out
    /// within the write time-out, however long the whole takes.
    template <class Body>
    void sendMessage(std::shared_ptr<Answer> a, http::response<Body>& message)
    {
        // The serializer lives in a shared_ptr carried by each completion, as does a, so the
        // message and its body outlive every piece written.
        auto serializer = std::make_shared<http::response_serializer<Body>>(message);
        sendPiece(std::move(a), std::move(serializer));
    }
    template <class Serializer>
    void sendPiece(std::shared_ptr<Answer> a, std::shared_ptr<Serializer> serializer)
    {
        stream_.expires_after(settings().writeTimeout);
        auto& sr = *serializer;
        http::async_write_some(stream_, sr,
                               [self = shared_from_this(), a = std::move(a),
                                serializer = std::move(serializer)](beast::error_code ec, std::size_t) mutable {
                                   if (ec || serializer->is_done())
                                       return self->written(ec, *a);
                                   self->sendPiece(std::move(a), std::move(serializer));
                               });
    }

    void written(beast::error_code ec, Answer& a)
    {
        // The download file is closed by resetting file before it is deleted, whether the write
        // succeeded or failed.
        if (!a.removeAfterSending.empty()) {
            a.file.reset();
            std::error_code removeError;
            std::filesystem::remove(a.removeAfterSending, removeError);
        }
        if (ec || closed_)
            return closeNow();
        // A keep-alive connection goes back to reading. Otherwise a refused body is drained, or
        // the sending side is shut down so the client sees a clean end before the socket closes.
        if (keepAlive_)
            return waitForRequest();
        if (a.drain)
            return drain();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        closeNow();
    }

    /// Ends a connection whose client may still be sending: the answer is out,
    /// a bounded part of what follows is read and dropped, so that the client
    /// gets to read the answer instead of a reset connection.
    void drain()
    {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        drained_ = 0;
        chunk_.resize(std::size_t{16} * 1024);
        // At most two seconds and 8 << 20 bytes (8 MiB) are read; whichever limit comes first, or
        // any error, closes the connection.
        armDeadline(std::chrono::seconds(2));
        drainSome();
    }
    void drainSome()
    {
        stream_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > (8u << 20))
                return self->closeNow();
            self->drainSome();
        });
    }

    Engine& engine_;
    beast::tcp_stream stream_;
    asio::steady_timer deadline_{stream_.get_executor()};
    unsigned deadlineGeneration_ = 0;
    bool timedOut_ = false;
    beast::flat_buffer buffer_;
    // With a buffer_body, the body goes straight into chunk_ and never into storage owned by the
    // parser.
    std::optional<http::request_parser<http::buffer_body>> parser_;
    std::string address_;
    bool counted_;
    RequestInfo info_;
    bool closed_ = false;
    bool closeAfter_ = false;
    bool keepAlive_ = false;
    bool multipart_ = false;
    std::uint64_t limit_ = 0;
    std::uint64_t bodyBytes_ = 0;
    std::size_t drained_ = 0;
    Clock::time_point bodyStarted_;
    std::string body_;
    std::vector<char> chunk_;
    std::filesystem::path spoolPath_;
    std::ofstream spool_;
};

/// The page work of a request, on a worker: the session, its handler, the answer.
class SessionWork {
public:
    SessionWork(Engine& engine, RequestInfo info) : engine_(engine), info_(std::move(info)) {}

    std::shared_ptr<Answer> serve(bool download, Connection::BodyOfPost post)
    {
        try {
            return serveOrThrow(download, std::move(post));
        } catch (...) {
            // Nothing of an internal failure reaches the browser.
            return plainAnswer(http::status::internal_server_error, "The request could not be served.");
        }
    }

private:
    std::shared_ptr<Answer> serveOrThrow(bool download, Connection::BodyOfPost post)
    {
        WebRequest webRequest;
        webRequest.isPost = info_.isPost;
        webRequest.cookies = readCookies(info_.cookies);
        webRequest.clientAddress = info_.clientAddress;
        // A malformed body ends here with a 400 before any session is looked up or created.
        if (info_.isPost)
            if (auto refused = decodeBody(post, webRequest.form))
                return refused;

        const std::string sid = webRequest.cookies.get(kSessionCookie);
        std::shared_ptr<WebSession> session = sid.empty() ? nullptr : engine_.sessions.find(sid);
        // With no session, an old cookie, a post or a download is answered with the redirect. Only
        // a plain page request may create a session, and it must first pass the Basic check when
        // one is configured.
        if (!session) {
            // Uploaded files have no session to belong to, so they are deleted.
            removeTempFiles(webRequest.form);
            if (!sid.empty() || info_.isPost || download)
                return redirectExpired(!sid.empty());
            if (!browserAuthenticated())
                return askForCredentials();
            session = engine_.sessions.create(&webRequest);
            if (!session)
                return serviceUnavailable();
        }
        if (download)
            return sendDownload(*session);

        WebResponse out;
        {
            // Only handle runs under the session mutex; refile and renewId run after the mutex has
            // been released.
            std::lock_guard sessionLock(session->mutex());
            out = session->handle(webRequest);
        }
        engine_.sessions.refile(session);
        // The marker of an ended session has been seen by the page it was meant for.
        if (webRequest.cookies.has(kSessionEndedCookie))
            out.cookies.push_back(SetCookie{kSessionEndedCookie, "", 0});
        // renewId may change session.id(); pageAnswer compares it with the cookie's sid and sends
        // the new id when the two differ.
        if (session->idRenewalRequested())
            engine_.sessions.renewId(session);
        return pageAnswer(out, *session, sid);
    }

    /// Decodes a form post; returns the answer that refuses it, if any.
    std::shared_ptr<Answer> decodeBody(Connection::BodyOfPost& post, PostedForm& form)
    {
        bool wellFormed = true;
        // A spool file means a multipart body; otherwise the text is decoded as URL-encoded form
        // data.
        if (!post.spool.empty()) {
            try {
                std::ifstream in(post.spool, std::ios::binary);
                decodeMultipart(in, info_.contentType, engine_.settings.uploadDir, form);
            } catch (...) {
                // For a malformed multipart body, the files already written are deleted and the
                // form is emptied, so no partial form reaches a handler.
                removeTempFiles(form);
                form = PostedForm{};
                wellFormed = false;
            }
            std::error_code ec;
            // The spool is deleted whether or not decoding succeeded.
            std::filesystem::remove(post.spool, ec);
        } else {
            wellFormed = decodeUrlEncoded(post.text, form);
        }
        if (wellFormed)
            return nullptr;
        auto a = plainAnswer(http::status::bad_request, "The request could not be read.");
        a->close = true;
        return a;
    }

    bool browserAuthenticated() const
    {
        // Without an authenticate callback there is no Basic check at all.
        if (!engine_.settings.authenticate)
            return true;
        const std::string_view header = info_.authorization;
        const size_t blank = header.find(' ');
        // The scheme is compared without regard to case, and any scheme other than Basic fails.
        if (blank == std::string_view::npos || !beast::iequals(header.substr(0, blank), "Basic"))
            return false;
        try {
            Poco::Net::HTTPBasicCredentials credentials{std::string(trimmed(header.substr(blank + 1)))};
            return engine_.settings.authenticate(credentials.getUsername(), credentials.getPassword());
        } catch (...) {
            return false;
        }
    }

    std::shared_ptr<Answer> askForCredentials()
    {
        auto a = plainAnswer(http::status::unauthorized, "Authentication required.");
        a->message.set(http::field::www_authenticate, "Basic realm=\"ZorvWeb\", charset=\"UTF-8\"");
        return a;
    }

    /// Every session slot is held by a signed-in user: come back later.
    std::shared_ptr<Answer> serviceUnavailable()
    {
        auto a = plainAnswer(http::status::service_unavailable,
                             "The server is serving as many users as it can. Please try again in a minute.");
        a->message.set(http::field::retry_after, "60");
        return a;
    }

    std::shared_ptr<Answer> redirectExpired(bool clearCookie)
    {
        // An empty redirect setting sends the browser to "/".
        auto a = redirectAnswer(engine_.settings.redirect.empty() ? std::string("/") : engine_.settings.redirect);
        addSecurityHeaders(a->message);
        if (clearCookie) {
            // The session cookie is cleared with Max-Age 0 and the ended-session marker is set;
            // serveOrThrow clears the marker once a page has seen it.
            a->message.insert(http::field::set_cookie, setCookieHeader(SetCookie{kSessionCookie, "", 0}));
            a->message.insert(http::field::set_cookie,
                              setCookieHeader(SetCookie{kSessionEndedCookie, "1", kSessionEndedCookieSeconds}));
        }
        a->message.set(http::field::cache_control, "no-store");
        return a;
    }

    std::shared_ptr<Answer> pageAnswer(const WebResponse& out, const WebSession& session, const std::string& oldSid)
    {
        auto a = std::make_shared<Answer>();
        auto& m = a->message;
        addSecurityHeaders(m);
        m.set(http::field::cache_control, "no-store");
        // The session cookie is sent only when the id changed, that is, for a new session or one
        // whose id was renewed.
        if (oldSid != session.id())
            m.insert(http::field::set_cookie, setCookieHeader(SetCookie{kSessionCookie, session.id()}));
        for (const auto& c : out.cookies)
            m.insert(http::field::set_cookie, setCookieHeader(c));
        // A location turns the answer into a 303 without a body, and the cookies set above still
        // go out.
        if (!out.location.empty()) {
            m.result(http::status::see_other);
            m.set(http::field::location, out.location);
            return a;
        }
        m.result(static_cast<unsigned>(out.status));
        m.set(http::field::content_type, out.contentType);
        setBody(*a, info_, out.body, engine_.settings.compression);
        return a;
    }

    std::shared_ptr<Answer> sendDownload(WebSession& session)
    {
        std::string token;
        try {
            // A path is put in front so that Poco can parse the query. The last "t" parameter
            // wins, and a query that Poco rejects leaves the token empty, which takeDownload
            // receives as it is.
            Poco::URI uri("/?" + info_.query);
            for (const auto& [k, v] : uri.getQueryParameters())
                if (k == "t")
                    token = v;
        } catch (...) {
        }
        std::optional<Download> d;
        {
            std::lock_guard sessionLock(session.mutex());
            // The download is taken under the session mutex, the same lock that handlers run
            // under.
            d = session.takeDownload(token);
        }
        std::error_code ec;
        // A download whose file is gone, or is not a regular file, gets a 404.
        if (!d || !std::filesystem::is_regular_file(d->path, ec))
            return plainAnswer(http::status::not_found, "The file is no longer available.");
        auto a = std::make_shared<Answer>();
        FileResponse& f = a->file.emplace();
        f.result(http::status::ok);
        addSecurityHeaders(f);
        f.set(http::field::cache_control, "no-store");
        std::string ascii;
        for (unsigned char c : d->fileName)
            ascii += (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') ? static_cast<char>(c) : '_';
        f.set(http::field::content_disposition,
              "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + encodeCookieValue(d->fileName));
        f.set(http::field::content_type, contentTypeFor(d->fileName));
        beast::error_code openError;
        f.body().open(d->path.c_str(), beast::file_mode::scan, openError);
        if (openError)
            return plainAnswer(http::status::not_found, "The file is no longer available.");
        if (info_.head) {
            // The length of the file, without the file.
            a->message = StringResponse(f.base());
            a->message.content_length(f.body().size());
            a->file.reset();
        } else if (d->deleteAfterSend) {
            // Only a file that is actually sent is deleted after sending; after a HEAD request the
            // file stays.
            a->removeAfterSending = d->path;
        }
        return a;
    }

    Engine& engine_;
    RequestInfo info_;
};

void Connection::dispatch(bool download, BodyOfPost post)
{
    // The session cookie picks the queue, so the requests of one session never run two at a time;
    // info_ is copied into the job because the job runs on a worker thread.
    const std::string key = sessionId();
    engine_.queue.run(key, [self = shared_from_this(), info = info_, download, post = std::move(post)]() mutable {
        SessionWork work(self->engine_, std::move(info));
        // serve does not throw, and the answer goes back through post to the connection's strand,
        // where write() drops it if the connection has closed in the meantime.
        self->post(work.serve(download, std::move(post)));
    });
}

} // namespace

void HttpServer::Engine::accept()
{
    // Each accepted socket gets its own strand, so the handlers of one connection never run at the
    // same time, even with several I/O threads.
    acceptor->async_accept(asio::make_strand(*io), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || !acceptor->is_open())
            return;
        if (ec) {
            // Out of descriptors, most likely: wait a moment instead of spinning.
            retryTimer->expires_after(std::chrono::milliseconds(50));
            retryTimer->async_wait([this](beast::error_code waitError) {
                if (!waitError && !stopping)
                    accept();
            });
            return;
        }
        beast::error_code endpointError;
        const auto remote = socket.remote_endpoint(endpointError);
        // When remote_endpoint fails, the address is empty, and admit counts it like any other
        // address.
        std::string address = endpointError ? std::string() : plainClientAddress(remote.address().to_string());
        const bool admitted = admit(address);
        // A refused connection still gets a Connection object so that it can answer 503; refusing
        // counts it until its destructor runs.
        if (!admitted)
            ++refusing;
        auto c = std::make_shared<Connection>(*this, std::move(socket), std::move(address), admitted);
        if (admitted)
            c->start();
        else
            c->refuse();
        // Accepts the next connection at once; the chain stops only when the server is stopping or
        // the acceptor has closed.
        accept();
    });
}

HttpServer::HttpServer(SessionManager& sessions, HttpSettings settings)
    : sessions_(sessions), settings_(std::move(settings))
{
}

HttpServer::~HttpServer()
{
    try {
        stop();
    } catch (...) {
        // Stopping threads can fail only when the process is failing anyway.
    }
}

void HttpServer::start()
{
    engine_ = std::make_unique<Engine>(sessions_, settings_);
    Engine& e = *engine_;
    auto& io = *e.io;
    tcp::endpoint endpoint(asio::ip::make_address(settings_.address), static_cast<unsigned short>(settings_.port));
    // The acceptor gets a strand of its own, and stop() posts the close onto it.
    e.acceptor.emplace(asio::make_strand(io));
    e.acceptor->open(endpoint.protocol());
    e.acceptor->set_option(asio::socket_base::reuse_address(true));
    e.acceptor->bind(endpoint);
    e.acceptor->listen(asio::socket_base::max_listen_connections);
    // Gives the port actually bound, which differs from the setting when port 0 lets the system
    // choose.
    boundPort_ = e.acceptor->local_endpoint().port();
    e.retryTimer.emplace(e.acceptor->get_executor());
    setAssetFiles(e.assets); // pages name the files with their versions
    // The work guard keeps io.run() from returning while no operation is pending; stop() resets
    // it.
    e.guard.emplace(io.get_executor());
    e.accept();
    // There is at least one I/O thread even when ioThreads is zero or negative.
    for (int i = 0; i < std::max(1, settings_.ioThreads); ++i)
        e.ioThreads.emplace_back([&io] { io.run(); });
    stopping_ = false;
    sweeper_ = std::thread([this] { sweepLoop(); });
}

void HttpServer::stop()
{
    {
        std::lock_guard lock(sweepMutex_);
        // The flag is set under sweepMutex_ so the sweeper cannot miss it between its check and
        // its wait.
        stopping_ = true;
    }
    sweepWake_.notify_all();
    if (sweeper_.joinable())
        sweeper_.join();
    if (!engine_)
        return;
    Engine& e = *engine_;
    e.stopping = true;
    // The acceptor is closed on its own strand rather than from this thread, while its handler may
    // still be running.
    asio::post(e.acceptor->get_executor(), [&e] {
        beast::error_code ignored;
        e.acceptor->close(ignored);
        e.retryTimer->cancel();
    });
    std::vector<std::shared_ptr<Connection>> open;
    {
        // The last reference may go here: a connection deregisters itself under the same lock.
        std::lock_guard lock(e.mutex);
        // A connection whose last owner is already gone fails to lock and is skipped.
        for (auto& [raw, weak] : e.connections)
            if (auto c = weak.lock())
                open.push_back(std::move(c));
    }
    for (auto& c : open)
        c->closeSoon();
    open.clear();
    // Requests at work finish; their answers find their connections closed.
    e.workers.join();
    // Only once the guard is gone and io has stopped can the run() calls return for the joins
    // below.
    e.guard.reset();
    e.io->stop();
    for (auto& t : e.ioThreads)
        t.join();
    // Destroying the engine destroys io, and with it any connections still held by queued
    // handlers.
    engine_.reset();
}

std::size_t HttpServer::openConnections() const
{
    if (!engine_)
        return 0;
    std::lock_guard lock(engine_->mutex);
    // Admitted and refused connections are counted together.
    return engine_->open + engine_->refusing;
}

void HttpServer::sweepLoop()
{
    std::unique_lock lock(sweepMutex_);
    while (!stopping_) {
        // Sweeps every 15 seconds, and stop() can wake it sooner through sweepWake_; a spurious
        // wake-up only causes an extra sweep.
        sweepWake_.wait_for(lock, std::chrono::seconds(15));
        if (stopping_)
            break;
        // The sweep runs without sweepMutex_, so stop() can set the flag meanwhile; the flag takes
        // effect once the sweep is over.
        lock.unlock();
        sessions_.sweep();
        lock.lock();
    }
}

} // namespace zorv::web
