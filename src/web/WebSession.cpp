/*
 * Drives one browser session through post, redirect, get. handle() binds the session to the thread
 * and wakes a page that rested. Then answerPost() checks the posted serial and CSRF token, applies
 * the values and event to the shown page, settles which page is shown and redirects with 303;
 * answerGet() instead renders that page as a whole document carrying what handlers queued. The
 * serial rises at every render and every accepted post, so each rendered form is accepted at most
 * once. Handler exceptions go to the application's sessionException(), and when that fails too the
 * answer is a bare 500.
 */
#include "web/WebSession.h"

#include "web/PageRegistry.h"
#include "web/StaticFiles.h"
#include "web/WebApplication.h"

#include "common/Error.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <sys/random.h>
#include <utility>

namespace zorv::web {

namespace {
// One slot per thread; CurrentSessionScope saves and restores it, so nested scopes unwind
// correctly.
thread_local WebSession* tCurrent = nullptr;

constexpr const char* kSerialField = "__serial";
constexpr const char* kCsrfField = "__csrf";
constexpr const char* kEventField = "__event";
constexpr std::string_view kProductName = "ZorvWeb";

/// The browser tab's text: the page caption, then the product.
std::string documentTitle(const std::string& caption)
{
    // For example, caption "Orders" gives "Orders – ZorvWeb", while an empty caption gives
    // "ZorvWeb" alone.
    if (caption.empty() || caption == kProductName)
        return std::string(kProductName);
    return caption + " \u2013 " + std::string(kProductName);
}

/// Compares two secrets in time independent of where they differ.
bool sameSecret(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Every byte pair is XORed into diff and the loop never exits early, so the time taken does
    // not depend on where the secrets first differ.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

std::string randomToken()
{
    // 16 bytes make 128 bits. getrandom may return fewer bytes than asked, so the loop continues
    // from got, and it retries after EINTR.
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("no random numbers from the operating system");
        }
        got += static_cast<size_t>(n);
    }
    static const char* hex = "0123456789abcdef";
    std::string s;
    // Each byte becomes two hex digits, high nibble first; 0xa5 gives "a5", for 32 characters in
    // all.
    for (unsigned char b : bytes) {
        s += hex[b >> 4];
        s += hex[b & 15];
    }
    return s;
}

// The request is swapped in only when both session and request are given; the one it replaces is
// saved for the destructor.
CurrentSessionScope::CurrentSessionScope(WebSession* session, const WebRequest* request)
    : previous_(tCurrent), session_(session), setsRequest_(session && request)
{
    tCurrent = session;
    if (setsRequest_) {
        previousRequest_ = session->request_;
        session->request_ = request;
    }
}

// Undoes the constructor in reverse order: first the request, then the thread's session.
CurrentSessionScope::~CurrentSessionScope()
{
    if (setsRequest_)
        session_->request_ = previousRequest_;
    tCurrent = previous_;
}

WebSession* WebSession::current() { return tCurrent; }

WebSession::WebSession(std::string id, WebApplication& app)
    : id_(std::move(id)), csrf_(randomToken()), app_(app)
{
    touch();
}

WebSession::~WebSession()
{
    // Pages may refer to the session data in their destructors: pages go first.
    current_ = nullptr;
    pages_.clear();
    data_.reset();
    // Downloads still here were never taken; those marked deleteAfterSend have their file removed
    // now.
    for (auto& [token, d] : downloads_)
        if (d.deleteAfterSend)
            std::filesystem::remove(d.path);
}

void WebSession::renewIdAfterRequest()
{
    renewId_ = true;
    signedIn_ = true;
    // A fresh token puts every form rendered before the login out of date, since originOf()
    // compares it with the posted __csrf.
    csrf_ = randomToken();
}

void WebSession::assignId(std::string id)
{
    id_ = std::move(id);
    renewId_ = false;
}

void WebSession::adoptPage(std::unique_ptr<Page> page) { pages_.push_back(std::move(page)); }

void WebSession::setCurrentPage(Page& page) { current_ = &page; }

// If the owner has been released too, nothing is shown here; ensurePageToShow() later picks
// another live page.
void WebSession::returnToOwner(Page& page)
{
    page.release();
    if (Page* owner = page.owner(); owner && !owner->released())
        owner->show();
}

void WebSession::releaseAllPages()
{
    for (auto& p : pages_)
        p->release();
}

void WebSession::showMessage(std::string text) { messages_.push_back(std::move(text)); }

void WebSession::sendFile(std::string path, std::string fileName, bool deleteAfterSend)
{
    // The token keys the download and is queued so that renderDocument() emits a hidden
    // "/download?t=" link. takeDownload() erases it, so a second fetch finds nothing.
    std::string token = randomToken();
    downloads_[token] = Download{std::move(path), std::move(fileName), deleteAfterSend};
    downloadsToStart_.push_back(token);
}

std::optional<Download> WebSession::takeDownload(const std::string& token)
{
    auto it = downloads_.find(token);
    if (it == downloads_.end())
        return std::nullopt;
    Download d = std::move(it->second);
    downloads_.erase(it);
    return d;
}

// A render writing serial 7 is posted back with "7" and accepted; answerPost() raises the serial
// to 8, so a second post carrying "7" is OutOfDate. Missing fields or invalid UTF-8 make the post
// Malformed.
WebSession::PostOrigin WebSession::originOf(const PostedForm& form) const
{
    auto serial = form.get(kSerialField);
    auto csrf = form.get(kCsrfField);
    if (!serial || !csrf || !form.isValidUtf8())
        return PostOrigin::Malformed;
    // A window rendered before the last page, or before the token changed at sign-in.
    if (!sameSecret(*csrf, csrf_) || *serial != std::to_string(serial_))
        return PostOrigin::OutOfDate;
    return PostOrigin::Current;
}

// Values are applied before the event runs, so the handler sees what was typed.
// reportUnreadableInput() may set the flag during applyPosted().
void WebSession::runPost(const PostedForm& form)
{
    Page* page = current_;
    if (!page)
        return;
    auto eventText = form.get(kEventField);
    auto event = eventText ? Event::parse(*eventText) : std::nullopt;
    // A post that names no valid event still carries the typed values: keep them.
    unreadableInput_ = false;
    postedTo_ = page;
    page->beforePost();
    page->applyPosted(form);
    // Input that could not be read kept its old value; acting on the rest
    // would act on something the user did not type.
    if (event && !unreadableInput_)
        page->dispatch(*event);
}

void WebSession::reportUnreadableInput(const std::string& message)
{
    unreadableInput_ = true;
    // Duplicate texts are dropped, so many controls failing alike give one message.
    if (std::find(messages_.begin(), messages_.end(), message) == messages_.end())
        showMessage(message);
}

// An exception from sessionException itself is swallowed here; answerPost() still settles the
// pages afterwards.
void WebSession::runPostGuarded(const PostedForm& form)
{
    try {
        runPost(form);
    } catch (const std::exception& e) {
        try {
            app_.sessionException(*this, e);
        } catch (...) {
        }
    }
}

// Order of choice: the current page if live, then its live owner, then the newest live page, and
// finally a start page opened by the application.
void WebSession::ensurePageToShow()
{
    if (current_ && !current_->released())
        return;
    Page* next = nullptr;
    if (current_ && current_->owner() && !current_->owner()->released())
        next = current_->owner();
    for (auto it = pages_.rbegin(); !next && it != pages_.rend(); ++it)
        if (!(*it)->released())
            next = it->get();
    current_ = next;
    if (!current_)
        app_.openStartPage(*this);
}

// Owner pointers to released pages are cleared, and current_ is nulled, before the erase destroys
// those pages, so no pointer outlives its page.
void WebSession::destroyReleasedPages()
{
    auto released = [](const std::unique_ptr<Page>& p) { return p->released(); };
    for (auto& p : pages_)
        if (p->owner() && p->owner()->released())
            p->setOwner(nullptr);
    if (current_ && current_->released())
        current_ = nullptr;
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(), released), pages_.end());
}

void WebSession::removeUploads(const WebRequest& request)
{
    std::error_code ec;
    for (const auto& f : request.form.files())
        std::filesystem::remove(f.tempPath, ec);
}

// The first pass chooses while released owners still exist, so owner() is readable. The second
// covers a current page that destroyReleasedPages() cleared.
void WebSession::settlePages()
{
    ensurePageToShow();
    destroyReleasedPages();
    ensurePageToShow();
}

WebResponse WebSession::failure(const std::exception& error) const
{
    // The application could not recover: the answer names only the category of the failure.
    WebResponse response;
    response.status = 500;
    response.contentType = "text/plain; charset=utf-8";
    response.body = categoryMessage(categoryOf(error));
    return response;
}

WebResponse WebSession::answerPost(const WebRequest& request)
{
    switch (originOf(request.form)) {
    case PostOrigin::Current:
        // A serial is good for one post: the same post sent again before the
        // page is fetched (a double submit) is out of date.
        ++serial_;
        runPostGuarded(request.form);
        postHandled_ = true;
        break;
    case PostOrigin::OutOfDate:
        // An out-of-date post changes nothing but the message; the redirect re-renders the current
        // page.
        showMessage(kOutOfDateNotice);
        break;
    case PostOrigin::Malformed:
        break;
    }
    try {
        settlePages();
    } catch (const std::exception& e) {
        try {
            app_.sessionException(*this, e);
            // After the handler has put up another page, the pages are settled again; if that
            // throws as well, the answer is a 500.
            settlePages();
        } catch (...) {
            return failure(e);
        }
    }
    WebResponse response;
    response.status = 303;
    // The redirect names the page shown after the post, or "/" when there is none.
    response.location = current_ ? current_->address() : std::string("/");
    return response;
}

WebResponse WebSession::answerGet()
{
    // exchange reads and clears postHandled_, so only the first GET after a handled post counts as
    // following it.
    renderFollowsPost_ = std::exchange(postHandled_, false);
    WebResponse response = renderAnswer();
    renderFollowsPost_ = false;
    postedTo_ = nullptr;
    return response;
}

WebResponse WebSession::renderAnswer()
{
    WebResponse response;
    try {
        settlePages();
        response.body = renderDocument();
    } catch (const std::exception& e) {
        // Rendering failed: the exception handler puts a fresh page up.
        try {
            app_.sessionException(*this, e);
            settlePages();
            response.body = renderDocument();
        } catch (...) {
            return failure(e);
        }
    }
    return response;
}

// Nothing happens when there is no page, the page already rests or it was already closed. The only
// page, if it can be reopened by class name, is dropped whole; otherwise the page's rest() reports
// whether it dropped anything.
void WebSession::rest()
{
    if (!current_ || resting_ || !reopenAfterRest_.empty())
        return;
    if (pages_.size() == 1 && current_->reopensAfterRest() && pageRegistry().has(current_->className())) {
        reopenAfterRest_ = current_->className();
        current_ = nullptr;
        pages_.clear();
        return;
    }
    resting_ = current_->rest();
}

void WebSession::wakeShownPage()
{
    try {
        if (!reopenAfterRest_.empty()) {
            const std::string className = std::exchange(reopenAfterRest_, {});
            // If the registry cannot open the class, ensurePageToShow() picks a page or opens the
            // start page.
            if (!pageRegistry().open(*this, className))
                ensurePageToShow();
        } else if (resting_) {
            resting_ = false;
            if (current_)
                current_->wake();
        }
    } catch (const std::exception& e) {
        // Rebuilding failed: the exception handler puts a fresh page up.
        app_.sessionException(*this, e);
    }
}

WebResponse WebSession::handle(const WebRequest& request)
{
    // The scope carries no request, so request_ is set and cleared here directly.
    CurrentSessionScope scope(this);
    request_ = &request;
    touch();
    wakeShownPage();
    WebResponse response = request.isPost ? answerPost(request) : answerGet();
    // The jar is moved out and then cleared, so cookies never carry over to the next response.
    response.cookies = std::move(outCookies_);
    outCookies_.clear();
    // Uploaded temporary files are removed once the request is answered, whether or not a handler
    // used them.
    removeUploads(request);
    try {
        app_.requestFinished(*this);
    } catch (...) {
    }
    request_ = nullptr;
    return response;
}

std::string WebSession::renderDocument()
{
    if (!current_)
        throw std::logic_error("no page to render");
    Page& page = *current_;
    page.beforeRender();
    // Every render takes a new serial, so a form from an earlier render of the same page is out of
    // date.
    ++serial_;

    HtmlWriter w;
    // Pages of a session are alike in size: the last one's size avoids regrowth.
    w.reserve(std::max<size_t>(size_t{16} * 1024, lastRenderSize_ + lastRenderSize_ / 8));
    w.markup(Markup::trusted(
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<link rel=\"icon\" href=\"/favicon.ico\">"));
    w.markup(Markup::trusted(assetHeadElements()));
    w.element("title", "", documentTitle(page.title()));
    w.markup(Markup::trusted("</head>"));
    w.open("body").cls("zw-body");
    if (auto bg = safeCssValue(page.backgroundColor()); !bg.empty())
        w.attr("style", "background-color:" + bg);
    w.end();

    w.open("form").attr("id", "zwForm").attr("method", "post").attr("action", page.address());
    w.attr("autocomplete", "off").attr("accept-charset", "utf-8");
    // Stored atomically for readers that do not hold the session lock.
    showsUpload_ = page.hasUpload();
    if (page.hasUpload())
        w.attr("enctype", "multipart/form-data");
    if (!page.defaultButton().empty())
        w.attr("data-default-button", page.defaultButton());
    if (!focus_.empty())
        w.attr("data-zw-focus", focus_);
    // The focus hint goes out with this page only.
    focus_.clear();
    w.flag("novalidate").end();
    w.open("input").attr("type", "hidden").attr("name", kSerialField).attr("value", std::to_string(serial_)).end();
    w.open("input").attr("type", "hidden").attr("name", kCsrfField).attr("value", csrf_).end();
    w.open("main").cls("zw-main container-fluid").end();
    page.render(w);
    w.close("main").close("form");

    // All queued messages go into one dialog, in order, and the queue is then emptied.
    if (!messages_.empty()) {
        w.open("dialog").attr("id", "zwMessages").cls("zw-messages").attr("aria-live", "assertive").end();
        w.open("div").cls("zw-messages-body").end();
        for (const auto& m : messages_)
            w.open("p").cls("zw-message").end().markup(Markup::fromTextWithBreaks(m)).close("p");
        w.close("div");
        w.open("button").attr("type", "button").attr("id", "zwMessagesOk").cls("btn btn-primary").attr("data-zw-close", "1").end();
        w.text("OK").close("button");
        w.close("dialog");
        messages_.clear();
    }
    // One hidden link per queued download; the queue is emptied, while downloads_ keeps each file
    // until its token is fetched.
    for (const auto& token : downloadsToStart_)
        w.open("a").attr("href", "/download?t=" + token).cls("zw-download").attr("data-zw-download", "1").flag("hidden").end().close("a");
    downloadsToStart_.clear();
    w.markup(Markup::trusted("</body></html>"));
    // Recorded for the reserve at the next render.
    lastRenderSize_ = w.str().size();
    page.afterRender();
    return w.take();
}

} // namespace zorv::web
