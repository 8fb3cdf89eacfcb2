/*
 * Builds and runs the process-wide server object. The constructor fills the page registry and
 * wires the sign-out and timesheet-clocking hooks. IWServerControllerBaseCreate then brings the
 * parts up in order: start-up, reference cache, shared data module, timers, mail, session manager,
 * and HTTP server last. IWServerControllerBaseDestroy takes them down with HTTP first and the data
 * module near the end. The data module sits behind dataMutex_, and timers, mail and every user
 * session reach it through lambdas that call dataModule(), so they see a module opened after they
 * were built. Unhandled session errors either keep the user on the page (database unavailable) or
 * sign the user out to the login page with a log reference.
 */
#include "server/TIWServerController.h"

#include "clock/ClockSetup.h"
#include "common/Error.h"
#include "common/Guarded.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/ReferenceCache.h"
#include "data/Tdmdata.h"
#include "holidays/TfrmHolReq.h"
#include "holidays/TfrmPrintHol.h"
#include "log/ErrorLog.h"
#include "mail/MailService.h"
#include "nchd/TfrmNCHD.h"
#include "nchd/TfrmNCHDAppr.h"
#include "pagekit/AppPage.h"
#include "records/TfrmMainDetails.h"
#include "server/PasswordMail.h"
#include "server/PrivFolders.h"
#include "server/ServerTimers.h"
#include "server/Startup.h"
#include "session/TUserSession.h"
#include "signin/Logon.h"
#include "signin/TformMain.h"
#include "signin/uLDAP.h"
#include "timepages/TfrmEmpWork.h"
#include "timepages/TfrmEmpWorkBreak.h"
#include "timepages/TfrmStatus.h"
#include "web/HttpServer.h"
#include "web/PageRegistry.h"
#include "web/SessionManager.h"

#ifdef ZORV_TEST_PAGES
#include "testpages/TestPages.h"
#endif

#include <cstdlib>

namespace zorv::server {

namespace {

// Only a session with a main data module and a signed-in user name can hold record locks, so an
// anonymous session skips the unlock.
void releaseRecordLocks(session::TUserSession& user)
{
    if (user.dmMain && !user.UserName.empty())
        user.dmMain->UnlockAllForUser();
}

/// Every page of this server by class name: pages open each other only
/// through this list. A page that is not here is hidden where it would be
/// offered (or replaced by its documented fallback).
void registerPages(web::PageRegistry& pages)
{
    pages.add<signin::TformMain>("TformMain");
    pages.add<records::TfrmMainDetails>("TfrmMainDetails");
    // The clock module adds its own pages to the same registry.
    clock::registerClockPages(pages);
    pages.add<timepages::TfrmEmpWork>("TfrmEmpWork");
    pages.add<timepages::TfrmEmpWorkBreak>("TfrmEmpWorkBreak");
    pages.add<timepages::TfrmStatus>("TfrmStatus");
    pages.add<holidays::TfrmHolReq>("TfrmHolReq");
    pages.add<holidays::TfrmPrintHol>("TfrmPrintHol");
    // Doctors' hours claims.
    pages.add<nchd::TfrmNCHD>("TfrmNCHD");
    pages.add<nchd::TfrmNCHDAppr>("TfrmNCHDAppr");
#ifdef ZORV_TEST_PAGES
    // Present only in builds with ZORV_TEST_PAGES defined.
    testpages::registerTestPages(pages);
#endif
}
} // namespace

// Pages go into the process-wide registry here, before IWServerControllerBaseCreate starts the
// HTTP server, so they are known before any session can open a page.
TIWServerController::TIWServerController(ControllerOptions options) : options_(std::move(options))
{
    registerPages(web::pageRegistry());
    // On sign-out, the session's current database name is saved as the user's last database.
    pagekit::setSignOut([](session::TUserSession& user) { signin::SaveLastDatabase(user, user.DatabaseName); });
    signin::setTimesheetClocking(clock::clockTimesheet);
}

// main already calls IWServerControllerBaseDestroy before this runs. Each step there checks or
// resets its member, so the second call finds everything empty and only runs the checks.
TIWServerController::~TIWServerController() { IWServerControllerBaseDestroy(); }

void TIWServerController::IWServerControllerBaseCreate()
{
    // The result is kept for the whole run: its config feeds every step below, and its private
    // folder is released at destroy. If runStartup throws, nothing else has started yet.
    startup_ = std::make_unique<StartupResult>(runStartup(options_.home));
    const session::ServerConfig& config = startup_->config;
    // Reference rows (screen layouts, captions, bars) are kept between requests
    // unless a site switches it off.
    const Ini zorvwebIni(zorvwebIniPath());
    // The reference cache is on unless [web] ReferenceCache says otherwise. Its age limit falls
    // back to ReferenceCache::kMaxAge when ReferenceCacheSeconds is absent.
    data::ReferenceCache::instance().setEnabled(zorvwebIni.readBool("web", "ReferenceCache", true));
    data::ReferenceCache::instance().setMaxAge(std::chrono::seconds{
        zorvwebIni.readInteger("web", "ReferenceCacheSeconds", data::ReferenceCache::kMaxAge.count())});

    // Runs after startup_ is set, so the factory receives the configured number of request
    // workers.
    ensureDataModule();

    ServerTimersOptions timers;
    timers.keepAliveOn = config.keepAliveOn;
    timers.keepAliveLog = config.keepAliveLog;
    // The timers get getters rather than a pointer: a module opened later by ensureDataModule
    // becomes visible to them, and the second lambda lets them retry the open.
    timers.dataModule = [this] { return dataModule(); };
    timers.ensureDataModule = [this] { ensureDataModule(); };
    timers_ = std::make_unique<ServerTimers>(std::move(timers));
    // The mail service reads the data module through the same getter.
    mail_ = mail::MailService::start(options_.home, [this] { return dataModule(); });
    installPasswordMailer();

    web::SessionManager::Settings sessionSettings;
    sessionSettings.timeout = std::chrono::minutes(config.timeoutMinutes);
    // The session limits are read with readPositive, so they are at least 1 by the time they are
    // cast to size_t.
    sessionSettings.maxSessions = static_cast<size_t>(config.maxSessions);
    sessionSettings.maxAnonymous = static_cast<size_t>(config.maxAnonymousSessions);
    sessions_ = std::make_unique<web::SessionManager>(*this, sessionSettings);

    web::HttpSettings http;
    // Command-line overrides take precedence over zorvweb.ini [web] Address and port.
    http.address = options_.addressOverride.value_or(config.address);
    http.port = options_.portOverride.value_or(config.port);
    http.compression = config.compression;
    http.trustedProxies = config.trustedProxies;
    http.maxConnections = config.maxConnections;
    http.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
    http.keepAlive = std::chrono::seconds(config.keepAliveSeconds);
    http.requestWorkers = config.requestWorkers;
    http.redirect = config.redirect;
    http.maxPostBytes = static_cast<std::uint64_t>(config.maxPostKB) * 1024;
    // Each value is widened before it is multiplied. For example, MaxUploadMB=4096 gives
    // 4096*1024*1024 = 4,294,967,296 bytes, which would not fit in 32 bits.
    http.maxUploadBytes = static_cast<std::uint64_t>(config.maxUploadMB) * 1024 * 1024;
    http.assetsDir = options_.assetsDir;
    // Uploads are stored under this process's locked private folder.
    http.uploadDir = startup_->privateFolder / "uploads";
    http.mediaDir = programFolder();
    // Browser authentication is wired in only when start-up reports the hook attached.
    if (startup_->authHookAttached)
        http.authenticate = [this](const std::string& user, const std::string& password) {
            bool valid = false; // preset: only what the hook accepts passes
            // As written in this file, the hook always sets valid to false.
            IWServerControllerBaseAuthRequest(user, password, valid);
            return valid;
        };
    // The HTTP server dispatches into the session manager. It is started last so that no request
    // arrives before the sessions, timers and mail are in place.
    http_ = std::make_unique<web::HttpServer>(*sessions_, http);
    http_->start();
}

void TIWServerController::IWServerControllerBaseDestroy()
{
    // HTTP stops first so no new request enters while sessions close. Sessions close before the
    // data module is freed, because closing a session releases record locks through it.
    if (http_)
        guarded([&] { http_->stop(); });
    if (sessions_)
        guarded([&] { sessions_->closeAll(); });
    if (timers_)
        guarded([&] { timers_->stop(); });
    if (mail_)
        guarded([&] { mail_->stop(); });
    // The pointers are reset only after every part has been stopped.
    mail_.reset();
    http_.reset();
    sessions_.reset();
    timers_.reset();
    {
        std::lock_guard lock(dataMutex_);
        // The reset happens under dataMutex_, so a concurrent dataModule() call gets either the
        // old module or nullptr, never a module being freed.
        guarded([&] { data_.reset(); });
    }
    if (startup_)
        guarded([&] { releasePrivateFolder(startup_->privateFolder); });
    startup_.reset();
}

data::Tdmdata* TIWServerController::dataModule() const
{
    std::lock_guard lock(dataMutex_);
    // The lock covers only the read. The pointer stays valid until IWServerControllerBaseDestroy
    // resets data_.
    return data_.get();
}

void TIWServerController::ensureDataModule()
{
    std::lock_guard lock(dataMutex_);
    // Nothing happens when a module is already open or no factory was supplied (an empty
    // std::function).
    if (data_ || !options_.createDataModule)
        return;
    try {
        // Before start-up has run, the factory gets the default worker count of a plain
        // ServerConfig.
        data_ = options_.createDataModule(startup_ ? startup_->config.requestWorkers : session::ServerConfig{}.requestWorkers);
    } catch (const std::exception& e) {
        // The server still starts; the login page reports the database failure.
        logError("Error-Unable to connect DB Session Manager", e.what());
    } catch (...) {
        // On failure data_ stays null, so a later ensureDataModule call, such as one from the
        // timers, tries again.
        logError("Error-Unable to connect DB Session Manager", "unknown error");
    }
}

// Returns 0 before start or after destroy. Otherwise it returns the port the server actually
// bound, which matters with --port 0.
int TIWServerController::port() const { return http_ ? http_->port() : 0; }

bool TIWServerController::CookiesEnabled() const
{
    // The file is read on every call, so a change applies to the next new session without a
    // restart.
    return Ini(zorvwebIniPath()).readBool("Program", "cookies", false);
}

void TIWServerController::IWServerControllerBaseNewSession(web::WebSession& session)
{
    auto user = std::make_unique<session::TUserSession>([this] { return dataModule(); });
    // A reference is taken before the move, because user is empty afterwards while the session
    // keeps the object alive.
    session::TUserSession& state = *user;
    session.setData(std::move(user));
    // The start page opens before the cookie sign-in, so CookieLogin works on a session that
    // already shows a page.
    openStartPage(session);
    if (CookiesEnabled())
        signin::CookieLogin(state, session);
}

void TIWServerController::openStartPage(web::WebSession& session)
{
#ifdef ZORV_TEST_PAGES
    // A test page stands for a page behind the sign-in (it may hold an upload).
    if (const char* start = std::getenv("ZORV_START_PAGE"); start && web::pageRegistry().open(session, start)) {
        session.setSignedIn(true);
        return;
    }
#endif
    session.open<signin::TformMain>();
}

void TIWServerController::requestFinished(web::WebSession& session)
{
    // The cast skips sessions whose data is missing or of another type.
    if (auto* user = dynamic_cast<session::TUserSession*>(session.data()))
        user->RequestFinished();
}

void TIWServerController::IWServerControllerBaseCloseSession(web::WebSession& session)
{
    auto* user = dynamic_cast<session::TUserSession*>(session.data());
    if (!user)
        return;
    // Locks are released before the data modules are freed, since releasing them goes through
    // dmMain.
    guarded([&] { releaseRecordLocks(*user); });
    user->FreeDataModules();
}

void TIWServerController::sessionException(web::WebSession& session, const std::exception& error)
{
    bool handled = false;
    // The handled flag is not used afterwards; the handler always sets it to true.
    IWServerControllerBaseException(session, error, handled);
}

void TIWServerController::IWServerControllerBaseException(web::WebSession& session, const std::exception& error,
                                                         bool& handled)
{
    handled = true;
    // For a database outage, identity and pages stay as they are. Only pending changes are
    // dropped, so the next click does not resend them.
    if (categoryOf(error) == ErrorCategory::Unavailable) {
        // The database is down or restarting: the user stays signed in on
        // the page, and the next click after it is back carries on.
        logError("Error-Database", error.what());
        guarded([&] {
            if (auto* user = dynamic_cast<session::TUserSession*>(session.data()))
                user->DropPendingChanges();
        });
        session.showMessage(std::string(categoryMessage(ErrorCategory::Unavailable)));
        return;
    }
    // The log keeps the whole message; the page shows the fixed text of its
    // category and a reference to the log entry, since the message may carry
    // SQL or what the user typed.
    const std::string reference = logErrorForUser("Error", error.what());
    // Pending changes are dropped, locks released and identity cleared, in that order: locks are
    // released while the user name is still known.
    guarded([&] {
        if (auto* user = dynamic_cast<session::TUserSession*>(session.data())) {
            user->DropPendingChanges();
            guarded([&] { releaseRecordLocks(*user); });
            user->ClearIdentity();
        }
    });
    guarded([&] {
        // All pages are closed before the login page opens, so the user cannot return to a page
        // from before the error.
        session.releaseAllPages();
        auto& login = session.open<signin::TformMain>();
        // A directory failure's text is the client library's own, fit to show.
        const bool directory = dynamic_cast<const signin::ELDAP*>(&error) != nullptr;
        // The text is kLoggedOutAfterError, then the category message, a space, the directory
        // error text plus ". " for ELDAP only, and finally "Reference: " followed by the log
        // reference.
        login.ShowErrorText(std::string(kLoggedOutAfterError) + std::string(categoryMessage(categoryOf(error))) + " " +
                            (directory ? std::string(error.what()) + ". " : "") + "Reference: " + reference);
    });
}

void TIWServerController::IWServerControllerBaseAuthRequest(const std::string&, const std::string&, bool& valid)
{
    // Every name and password is refused, whatever they are.
    valid = false;
}

} // namespace zorv::server
