/*
 * Decides one login attempt, and also handles the remember-me cookie login and the logout
 * bookkeeping. LogonCheck::run clears the session's identity, reads its Rules afresh, normalises
 * the login and consults the throttle. It then probes the web database and sends the attempt down
 * either the directory path or the password path. Both paths end in signIn, and OpenUserProfile
 * fills the TUserSession from TLOGIN and the central Users table. Self-service and directory
 * auto-creation insert a TLOGIN row with a generated password through CreateLogin. The throttle
 * counts only attempts that set failedAuthentication_.
 */
#include "signin/Logon.h"
#include "data/Aliases.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/RightTexts.h"
#include "data/RightsAccess.h"
#include "data/TdmMain.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "data/db/DatabaseError.h"
#include "data/db/Transaction.h"
#include "log/ErrorLog.h"
#include "pagekit/AppPage.h"
#include "session/ServerConfig.h"
#include "session/TUserSession.h"
#include "signin/LogonThrottle.h"
#include "signin/PasswordColumn.h"
#include "signin/Passwords.h"
#include "signin/RememberStore.h"
#include "signin/RememberToken.h"
#include "signin/uLDAP.h"
#include "web/Page.h"
#include "web/PageRegistry.h"
#include "web/WebSession.h"

#include <mutex>
#include <optional>

namespace zorv::signin {

namespace {
using zorv::data::alias::kWeb;
using zorv::data::alias::kCentral;
using zorv::data::alias::kGlobal;
using zorv::data::alias::kLocal;

constexpr const char* kFailedToLogin = "Failed to login. ";
/// The answer while the throttle refuses attempts: a lock's fifteen
/// minutes, or the seconds a slowed-down login still has to wait.
std::string throttledMessage(const LogonThrottle::Decision& decision = {LogonThrottle::Verdict::Locked})
{
    // Example: Slowed with a wait of 1 reads "Please wait 1 second and try again". The default
    // argument is Locked, which quotes kLockDuration.
    if (decision.verdict == LogonThrottle::Verdict::Slowed) {
        const auto seconds = decision.wait.count();
        return "Too many failed attempts. Please wait " + std::to_string(seconds) +
               (seconds == 1 ? " second" : " seconds") + " and try again.";
    }
    return "Too many failed attempts. Please wait " + std::to_string(LogonThrottle::kLockDuration.count()) +
           " minutes and try again.";
}

/// Whether a login name can be one of TLOGIN: every character in
/// Windows-1252 and no longer than the column (when its width is known).
bool isStorableLogin(db::Connection& web, std::string_view login)
{
    // A character outside Windows-1252 does not survive the round trip, so the comparison fails.
    if (cp1252ToUtf8(utf8ToCp1252(login)) != login)
        return false;
    const std::optional<int> width = db::textColumnLength(web, "TLOGIN", "AUSER");
    // Width is counted in Windows-1252 bytes. "é" is two UTF-8 bytes but counts as one. An unknown
    // width accepts any length.
    return !width || utf8ToCp1252(login).size() <= static_cast<std::size_t>(*width);
}
constexpr const char* kNoProfile = "Unable to locate user profile please contact your system administrator ";
constexpr const char* kAskAdministrator = "Please contact your system administrator to receive your password.";
constexpr const char* kPasswordSent = "A password has been sent to your registered e-mail address";
constexpr const char* kDefaultWelcome = "Welcome to Quennel. Please note your password is ";
/// How long a logout waits for another logout of the same login that is writing its last database.
constexpr int kLastDatabaseWaitSeconds = 1;

/// A row of tLogin.
struct LoginRow {
    std::string user;
    std::string staffNo;
    std::string password;
    std::string profile;
    std::string group;
    std::string lastDb;
    std::string language;
};

/// The tLogin rows of (login, staffNo), both compared without regard to case.
std::vector<LoginRow> loginRows(db::Connection& web, const std::string& login, const std::string& staffNo)
{
    // Both columns match without regard to case, so several rows can come back. passwordLogon
    // tries each of them.
    auto rows = web.query("select * from TLOGIN where upper(AUSER) = upper(?) and upper(ASTAFFNO) = upper(?)",
                          {login, staffNo});
    std::vector<LoginRow> result;
    for (const auto& row : rows) {
        auto text = [&](const char* column) {
            auto index = row.columns().find(column);
            // A column missing from the result reads as an empty string.
            return index ? row[*index].asString() : std::string();
        };
        result.push_back({text("AUSER"), text("ASTAFFNO"), text("APASSWORD"), text("APROFILE"), text("AGROUP"),
                          text("LASTDB"), text("ALANGUAGE")});
    }
    return result;
}

bool hasRow(db::Connection& connection, const std::string& sql, const std::string& value)
{
    return !connection.query(sql, {value}).empty();
}

/// Caption language: the login's language unless it is empty or English.
std::string languageOf(const std::string& stored)
{
    std::string value = trim(stored);
    // " english " and "" both give "EN"; "French" stays as it is.
    if (value.empty() || iequals(value, "ENGLISH"))
        return "EN";
    return value;
}

/// A stored hash to verify against when the login does not exist, so that an
/// unknown login costs as much time as a wrong password.
const std::string& decoyHash()
{
    // Built once, on first use, and shared by every later unknown-login attempt.
    static const std::string hash = hashPassword(generatePassword());
    return hash;
}

struct Hooks {
    std::mutex mutex;
    PasswordMailer mailer;
    TimesheetClocking clocking;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

std::chrono::system_clock::time_point now() { return std::chrono::system_clock::now(); }

// Read from the ini file on each call, not cached.
int cookieDays() { return Ini(zorvwebIniPath()).readInteger("Program", "CookieDays", remember::kDefaultCookieDays); }

} // namespace

/// What decides the course of one attempt, read afresh each time.
struct LogonCheck::Rules {
    DirectorySettings directory;
    bool directoryConfigured = false;
    bool autoCreateLogin = true;
    bool directoryAutoCreate = true;
    bool throttle = true;

    static Rules read()
    {
        Rules rules;
        const auto& settings = session::serverSettings();
        rules.directory = {settings.activeDirectory(), settings.activePrefix(), settings.activeSuffix()};
        // A blank server name counts as no directory, whatever the prefix and suffix are.
        rules.directoryConfigured = !trim(rules.directory.server).empty();
        const Ini ini(zorvwebIniPath());
        rules.autoCreateLogin = ini.readBool("Program", "AutoCreateLogin", true);
        rules.directoryAutoCreate = ini.readBool("Windows", "AutoCreate", true);
        rules.throttle = ini.readBool("Security", "LogonThrottle", true);
        return rules;
    }
};

LogonThrottle& logonThrottle()
{
    static LogonThrottle throttle;
    return throttle;
}

void setPasswordMailer(PasswordMailer mailer)
{
    std::lock_guard lock(hooks().mutex);
    hooks().mailer = std::move(mailer);
}

void setTimesheetClocking(TimesheetClocking clocking)
{
    std::lock_guard lock(hooks().mutex);
    hooks().clocking = std::move(clocking);
}

const TimesheetClocking& timesheetClocking()
{
    std::lock_guard lock(hooks().mutex);
    return hooks().clocking;
}

std::string WelcomeText(const std::string& password)
{
    std::string text = Ini(zorvwebIniPath()).readString("Welcome", "Password", "");
    if (text.empty())
        return kDefaultWelcome + password;
    // Every "%password%", whatever its case.
    static constexpr std::string_view kMarker = "%PASSWORD%";
    std::string result;
    const std::string upper = toUpper(text);
    size_t from = 0;
    // Example: text "PW: %Password%." with password "x1" finds the marker at 4 and returns "PW:
    // x1.". The search runs on the upper-cased copy, but the pieces are cut from the original
    // text.
    for (size_t at; (at = upper.find(kMarker, from)) != std::string::npos; from = at + kMarker.size())
        result += text.substr(from, at - from) + password;
    return result + text.substr(from);
}

LogonCheck::LogonCheck(session::TUserSession& user, web::WebSession& web) : user_(user), web_(web) {}

void LogonCheck::audit(const std::string& reason, const LogonAttempt& attempt)
{
    // auditLogin_ holds the normalised or stored name once run or OpenUserProfile sets it. Until
    // then the typed login is logged.
    user_.dmMain->WriteLogonAudit(web_.clientAddress(), reason, attempt.staffNo,
                                  auditLogin_.empty() ? attempt.login : auditLogin_);
}

LogonOutcome LogonCheck::refuse(const std::string& reason, const LogonAttempt& attempt, const std::string& message)
{
    audit(reason, attempt);
    web_.showMessage(message);
    return LogonOutcome::Refused;
}

LogonOutcome LogonCheck::run(const LogonAttempt& typed, LogonButton button)
{
    // Cleared first so a failed attempt never leaves an earlier user signed in.
    user_.ClearIdentity();
    const Rules rules = Rules::read();
    const LogonAttempt attempt{std::string(trimView(typed.login)), typed.staffNo, typed.password};
    const std::optional<std::string> name = normalisedLogin(attempt.login);
    // The typed login is the fallback, so a name that cannot be normalised is still throttled and
    // audited under some key.
    auditLogin_ = name.value_or(attempt.login);
    const std::string& key = auditLogin_;
    auto& throttle = logonThrottle();
    if (rules.throttle) {
        const LogonThrottle::Decision decision = throttle.check(key, web_.clientAddress(), LogonThrottle::Clock::now());
        if (decision.verdict != LogonThrottle::Verdict::Allowed)
            return refuse("Failed Logon - Throttled", attempt, throttledMessage(decision));
    }

    LogonOutcome outcome = LogonOutcome::Refused;
    try {
        auto& web = user_.dmMain->connection(kWeb);
        // This probe makes an unreachable web database end as DatabaseDown before any audit is
        // written or the throttle is touched.
        web.query("select first 1 AUSER from TLOGIN");
        // Both cases set failedAuthentication_, so the directory and password paths below are
        // skipped.
        if (!name || !isStorableLogin(web, attempt.login))
            outcome = failAuthentication("Failed Logon - Incorrect Password", attempt, kFailedToLogin);
    } catch (const std::exception& e) {
        logError("Error-outlookBar", e.what());
        return LogonOutcome::DatabaseDown;
    }

    if (!failedAuthentication_) {
        // The login button lets a site exempt single users from the directory.
        bool directory = rules.directoryConfigured;
        if (directory && button == LogonButton::Login)
            directory = Ini(debugIniPath()).readBool("bypass", "allow" + attempt.login, true);
        outcome = directory ? directoryLogon(attempt, button, rules) : passwordLogon(attempt, rules);
    }
    if (rules.throttle) {
        if (outcome == LogonOutcome::SignedIn)
            throttle.succeeded(key, web_.clientAddress());
        else if (outcome == LogonOutcome::Refused && failedAuthentication_) {
            const auto now = LogonThrottle::Clock::now();
            throttle.failed(key, web_.clientAddress(), now);
            // The attempt that locks the throttle says so at once.
            const LogonThrottle::Decision after = throttle.check(key, web_.clientAddress(), now);
            if (after.verdict == LogonThrottle::Verdict::Locked)
                web_.showMessage(throttledMessage(after));
        }
    }
    return outcome;
}

LogonOutcome LogonCheck::failAuthentication(const std::string& reason, const LogonAttempt& attempt,
                                            const std::string& message)
{
    failedAuthentication_ = true;
    return refuse(reason, attempt, message);
}

LogonOutcome LogonCheck::passwordLogon(const LogonAttempt& attempt, const Rules& rules)
{
    auto& web = user_.dmMain->connection(kWeb);
    const auto rows = loginRows(web, attempt.login, attempt.staffNo);
    // A blank password against an existing row is a failure. With no row, it is a request to
    // create the login.
    if (attempt.password.empty()) {
        if (!rows.empty())
            return failAuthentication("Failed Logon - blank password", attempt, kFailedToLogin);
        return selfServiceCreate(attempt, rules);
    }
    for (const LoginRow& row : rows) {
        const PasswordCheck check = verifyPassword(row.password, attempt.password);
        if (!check.ok)
            continue;
        // A plain password stays as it is where the column cannot hold a hash.
        if (check.needsUpgrade && passwordColumnHoldsHashes(web)) {
            try {
                // This update matches the row's exact AUSER and ASTAFFNO, not the typed spelling.
                web.execute("update TLOGIN set APASSWORD = ? where AUSER = ? and ASTAFFNO = ?",
                            {hashPassword(attempt.password), row.user, row.staffNo});
            } catch (const std::exception& e) {
                // The logon stands; the upgrade is tried again next time.
                logError("Error-Password", e.what());
            }
        }
        return signIn(attempt);
    }
    if (rows.empty())
        verifyPassword(decoyHash(), attempt.password);
    return failAuthentication("Failed Logon - Incorrect Password", attempt, kFailedToLogin);
}

LogonOutcome LogonCheck::selfServiceCreate(const LogonAttempt& attempt, const Rules& rules)
{
    // Guessing staff numbers with an empty password counts as guessing.
    failedAuthentication_ = true;
    auto& web = user_.dmMain->connection(kWeb);
    // The attempt is refused when auto-create is off, when the staff number already has a login,
    // or when no HR link with a matching name and an allowed database exists.
    if (!rules.autoCreateLogin ||
        hasRow(web, "select first 1 AUSER from TLOGIN where upper(ASTAFFNO) = upper(?)", attempt.staffNo) ||
        !hrLinkDatabase(attempt.login, attempt.staffNo, false))
        return refuse("Failed Logon", attempt, kFailedToLogin);

    PasswordMailer mailer;
    {
        std::lock_guard lock(hooks().mutex);
        // The mailer is copied under the lock so that the mail is sent without holding it.
        mailer = hooks().mailer;
    }
    if (!mailer)
        return refuse("Failed Logon", attempt, kAskAdministrator);
    const std::string password = CreateLoginFromHrLink(attempt.login, attempt.staffNo);
    if (password.empty())
        return refuse("Failed Logon", attempt, kFailedToLogin);
    audit("Auto Create successful", attempt);
    web_.showMessage(mailer(user_, attempt.staffNo, password) ? kPasswordSent : kAskAdministrator);
    // Even a successful creation returns Refused. The user must come back with the mailed
    // password.
    return LogonOutcome::Refused;
}

LogonOutcome LogonCheck::directoryLogon(const LogonAttempt& attempt, LogonButton button, const Rules& rules)
{
    const bool loginButton = button == LogonButton::Login;
    const std::string failed = loginButton ? "Failed Active Directory Logon - " : "Failed Logon - ";
    // Only the Login button refuses a blank password here; any other button passes it to
    // DirectoryCheck.
    if (loginButton && attempt.password.empty())
        return failAuthentication("Failed Logon - Blank Password", attempt, "Failed to login. Blank Password");
    // An unreachable server throws: the session's error page reports it.
    if (!DirectoryCheck(rules.directory, attempt.login, attempt.password))
        return failAuthentication(failed + "Authenticate", attempt, kFailedToLogin);

    auto& web = user_.dmMain->connection(kWeb);
    // Once the directory accepts, an existing row signs in without its stored password being
    // checked.
    if (!loginRows(web, attempt.login, attempt.staffNo).empty())
        return signIn(attempt);
    // The login name is checked first, then the staff number. Each has its own message, and
    // neither counts as a failed authentication.
    if (hasRow(web, "select first 1 AUSER from TLOGIN where upper(AUSER) = upper(?)", attempt.login))
        return refuse(failed + "Username in use", attempt, "Failed to login. Username in use");
    if (hasRow(web, "select first 1 AUSER from TLOGIN where upper(ASTAFFNO) = upper(?)", attempt.staffNo))
        return refuse(failed + "Staff number in use", attempt, "Failed to login. Incorrect Employee Number");
    // With directory auto-create off, the password stays empty and the attempt takes the refusal
    // below.
    const std::string password =
        rules.directoryAutoCreate ? CreateLoginFromHrLink(attempt.login, attempt.staffNo) : std::string();
    if (password.empty())
        return refuse(failed + "Auto Create", attempt, "Failed to login. unable to create New login");
    audit("Auto Create (directory)", attempt);
    // The generated password is shown once, through WelcomeText, before the user is signed in.
    web_.showMessage(WelcomeText(password));
    return signIn(attempt);
}

LogonOutcome LogonCheck::signIn(const LogonAttempt& attempt)
{
    // A missing profile is refused without setting failedAuthentication_.
    if (!OpenUserProfile(attempt.login, attempt.staffNo)) {
        web_.showMessage(kNoProfile);
        return LogonOutcome::Refused;
    }
    return LogonOutcome::SignedIn;
}

std::optional<std::string> LogonCheck::hrLinkDatabase(const std::string& login, const std::string& staffNo,
                                                      bool directory)
{
    auto rows = user_.dmMain->connection(kGlobal).query("select * from t_hrlnk where upper(staffno) = upper(?)",
                                                        {staffNo});
    for (const auto& row : rows) {
        const std::string name = row["AFORENAMES"].asString() + " " + row["ASURNAME"].asString();
        // Outside the directory, "AFORENAMES ASURNAME" must equal the login without regard to
        // case. For example, rows "Ann" and "Lee" match "ANN LEE". Directory logins skip the name
        // check.
        if (!directory && toUpper(name) != toUpper(login))
            continue;
        const std::string database = row["ADATABASE"].asString();
        // The first row whose database the user may use wins. Later rows are not considered.
        if (!data::DatabaseAllowed(programFolder(), staffNo, login, database))
            continue;
        return database;
    }
    return std::nullopt;
}

std::string LogonCheck::CreateLoginFromHrLink(const std::string& login, const std::string& staffNo)
{
    // The directory flag is re-read here instead of being taken from the caller.
    auto database = hrLinkDatabase(login, staffNo, LogonCheck::Rules::read().directoryConfigured);
    if (!database)
        return {};
    return CreateLogin(login, staffNo, *database);
}

std::string LogonCheck::CreateLogin(const std::string& login, const std::string& staffNo,
                                    const std::string& database)
{
    const Ini ini(zorvwebIniPath());
    auto& web = user_.dmMain->connection(kWeb);
    auto& keys = user_.dmMain->connection(kGlobal);
    const std::string password = generatePassword();
    // The new row gets the [autoProfile] default profile, the view-self-only group and the hashed
    // password. The plain password is returned to the caller.
    web.execute("insert into TLOGIN (ASTAFFNO, AUSER, APROFILE, AGROUP, APASSWORD, LASTDB) values (?, ?, ?, ?, ?, ?)",
                {staffNo, login, ini.readString("autoProfile", "default", ""), std::string(data::kViewSelfOnly),
                 hashPassword(password), database});
    if (ini.readBool("nchdLogin", "AutoSup", false))
        data::SetScreenRight(web, keys, login, "Supervised", ini.readString("nchdLogin", "supervisor", ""));
    static constexpr std::pair<const char*, const char*> kAccess[] = {
        {"Flexi", "Flexi"},           {"empweek", "EmpWeek"}, {"Creweek", "CreWeek"},
        {"Temp", "Template"},         {"WorkSch", "Work Schedule"}, {"SignOff", "Signoff"},
        {"EWTD", "EWTD"},             {"AdvAllowance", "Hours Entry"}, {"QEDIT", "Quick Edit"}};
    // Each listed screen gets the right from [Access]. A key that is missing or empty gives no
    // access.
    for (const auto& [key, screen] : kAccess) {
        std::string rights = ini.readString("Access", key, "");
        data::SetScreenRight(web, keys, login, screen, rights.empty() ? std::string(data::kNoAccess) : rights);
    }
    return password;
}

std::string LogonCheck::allowedDatabase(const std::string& staffNo, const std::string& login,
                                        const std::string& last)
{
    auto rows = user_.dmMain->connection(kLocal).query("select NAME from DBLIST order by NAME");
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(trim(row["NAME"].asString()));
    auto allowed = [&](const std::string& name) {
        return data::DatabaseAllowed(programFolder(), staffNo, login, name);
    };
    // The last database is preferred when it is still allowed. Otherwise the first allowed name in
    // DBLIST order is used. When none is allowed the call throws, and OpenUserProfile catches it.
    for (const std::string& name : names)
        if (iequals(name, trim(last)) && allowed(name))
            return name;
    for (const std::string& name : names)
        if (allowed(name))
            return name;
    throw std::runtime_error("no employee database may be used by " + login);
}

bool LogonCheck::OpenUserProfile(const std::string& login, const std::string& staffNo)
{
    const LogonAttempt attempt{login, staffNo, {}};
    try {
        // Only the first matching row is used.
        const auto rows = loginRows(user_.dmMain->connection(kWeb), login, staffNo);
        if (rows.empty())
            throw std::runtime_error("no login " + login + " for staff number " + staffNo);
        const LoginRow& row = rows.front();
        auto profiles = user_.dmMain->connection(kCentral)
                            .query("select * from Users where upper(asystem) = upper(?) and upper(cusercode) = upper(?)",
                                   {session::serverSettings().systemName(), row.profile});
        if (profiles.empty()) {
            audit("Failed Logon - unknown Profile", attempt);
            return false;
        }
        // From here on the login is the one stored, whatever its spelling when typed.
        const std::string stored = trim(row.user);
        // This comes before the "Login successful" audit, so a user with no usable database throws
        // before that audit is written.
        const std::string database = allowedDatabase(row.staffNo, stored, row.lastDb);
        auditLogin_ = stored;
        audit("Login successful", attempt);
        const auto& profile = profiles.first();
        auto rights = user_.dmMain->connection(kWeb).query(
            "select ARIGHTS from tuserSec where upper(AUSER) = upper(?) and upper(ASCREEN) = 'SUPERVISED'", {stored});
        user_.SecurityCode = profile["ASECURITYCODE"].asString();
        user_.UserCode = profile["CUSERCODE"].asString();
        user_.Profile = row.profile;
        // With no SUPERVISED row, the rights stay empty.
        user_.SupervisedRights = rights.empty() ? std::string() : rights.first()["ARIGHTS"].asString();
        user_.IsAdministrator = iequals(trim(profile["LADMINISTRATOR"].asString()), "TRUE");
        user_.StaffNo = row.staffNo;
        user_.DatabaseName = database;
        user_.UserName = stored;
        user_.Language = languageOf(row.language);
        user_.Group = row.group;
        return true;
    } catch (const std::exception& e) {
        logError("Error-outlookBar1", e.what());
        // Fields set before the exception are cleared again.
        user_.ClearIdentity();
        return false;
    }
}

void SetLoginCookies(session::TUserSession& user, web::WebSession& web)
{
    const int days = cookieDays();
    // maxAge is remember::lifetime(days) expressed in seconds, and all three cookies share it.
    const int maxAge = static_cast<int>(std::chrono::seconds(remember::lifetime(days)).count());
    try {
        auto issued = remember::issue(user.dmMain->connection(kWeb), user.UserName, user.StaffNo, days, now());
        // If issuing the token fails, only the two name cookies below are set.
        web.setCookie({kRememberCookie, issued.token, maxAge});
    } catch (const std::exception& e) {
        logError("Error-Cookies", e.what());
    }
    // These two only fill in the login page's edits.
    web.setCookie({"Username", user.UserName, maxAge});
    web.setCookie({"staffno", user.StaffNo, maxAge});
}

bool CookieLogin(session::TUserSession& user, web::WebSession& web)
{
    const std::string token = web.requestCookies().get(kRememberCookie);
    if (token.empty())
        return false;
    std::optional<remember::Holder> holder;
    try {
        holder = remember::redeem(user.dmMain->connection(kWeb), token, now());
    } catch (const std::exception& e) {
        logError("Error-Cookies", e.what());
    }
    if (!holder) {
        // A token that did not redeem is expired at once with max age 0.
        web.setCookie({kRememberCookie, "", 0});
        return false;
    }
    LogonCheck check(user, web);
    // A refused profile leaves the cookie in place.
    if (!check.OpenUserProfile(holder->login, holder->staffNo))
        return false;
    user.dmMain->WriteLogonAudit(web.clientAddress(), "AutoLogin", holder->staffNo, holder->login);
    user.HolidayPrintFromMain = false;
    user.CurrentScreenTag = session::kFirstScreen;
    user.CurrentStaffNo = user.StaffNo;
    SetLoginCookies(user, web);
    // The current page is released before the main page opens.
    if (auto* page = web.currentPage())
        page->release();
    web::pageRegistry().open(web, pagekit::kMainPage);
    return true;
}

void SaveLastDatabase(session::TUserSession& user, const std::string& databaseName)
{
    // This flag is set before anything can fail, so it holds even when the LASTDB write is only
    // logged.
    user.ReloadMainModule = true;
    user.dmMain->UnlockAllForUser();
    const auto store = [&](int lockTimeoutSeconds) {
        db::Transaction transaction(user.dmMain->connection(kWeb), {.lockTimeoutSeconds = lockTimeoutSeconds});
        transaction.execute("update TLOGIN set LASTDB = ? where upper(AUSER) = upper(?) and upper(ASTAFFNO) = upper(?)",
                            {databaseName, user.UserName, user.StaffNo});
        transaction.commit();
    };
    try {
        try {
            // The first write does not wait for locks. Only a lock conflict retries, once, waiting
            // kLastDatabaseWaitSeconds. Any other error, or a second failure, is logged and the
            // logout continues.
            store(0);
        } catch (const db::DatabaseError& e) {
            if (!e.isLockConflict())
                throw;
            // Another logout of the same login is writing the row: wait for it once.
            store(kLastDatabaseWaitSeconds);
        }
    } catch (const std::exception& e) {
        logError("Error-SaveLastDatabase", e.what());
    }
    // With no current request there is no cookie to revoke, and this step is skipped.
    if (auto* web = web::WebSession::current()) {
        const std::string token = web->requestCookies().get(kRememberCookie);
        if (!token.empty()) {
            try {
                remember::revoke(user.dmMain->connection(kWeb), token, now());
            } catch (const std::exception& e) {
                logError("Error-Cookies", e.what());
            }
            web->setCookie({kRememberCookie, "", 0});
        }
    }
    // This comes last because the update and the revoke above still need UserName and StaffNo.
    user.ClearIdentity();
}

} // namespace zorv::signin
