// The logon of the login page end to end: a real installation, the server's
// session handling, and a real directory server for the directory logon.

#include "LocalProcess.h"
#include "SessionDriver.h"
#include "SlapdServer.h"
#include "TestInstallation.h"

#include "common/Ini.h"
#include "common/Posix.h"
#include "common/ProgramFolder.h"
#include "data/Tdmdata.h"
#include "data/db/Transaction.h"
#include "records/TfrmMainDetails.h"
#include "server/TIWServerController.h"
#include "session/ServerConfig.h"
#include "session/TUserSession.h"
#include "signin/Logon.h"
#include "signin/LogonThrottle.h"
#include "signin/PasswordColumn.h"
#include "signin/Passwords.h"
#include "signin/RememberStore.h"
#include "signin/RememberToken.h"
#include "signin/TformMain.h"
#include "web/PageRegistry.h"
#include "web/WebSession.h"
#include "web/controls/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv::signin {
namespace {

using test::SlapdServer;
using test::TestInstallation;

// Prefix of the failure message; some failures add their reason after it, as in "Failed to login.
// Blank Password".
constexpr const char* kFailed = "Failed to login. ";
// Shown when the throttle refuses an attempt.
constexpr const char* kThrottled = "Too many failed attempts. Please wait 15 minutes and try again.";
// Shown on the login page only to a browser that carries the session-ended cookie.
constexpr const char* kSessionEnded = "Your session has ended. Please sign in again.";
// Set as the directory prefix and suffix of the server settings whenever useDirectory switches
// directory logon on.
constexpr const char* kDirectoryPrefix = "uid=";
constexpr const char* kDirectorySuffix = ",ou=people,dc=zorv,dc=test";

/// One installation and one directory server for the whole suite; every test
/// starts from the same logins, HR links and profiles.
class LogonTest : public ::testing::Test {
protected:
    // Created once for the suite: the installation with two employee databases and, if one starts,
    // a directory server. When none starts, directory_ stays null and the reason is kept in
    // whyNoDirectory_ for the skip message.
    static void SetUpTestSuite()
    {
        installation_ = new TestInstallation({"Hospital", "Council"});
        directory_ = SlapdServer::start(whyNoDirectory_).release();
    }
    // Deleting a null directory_ does nothing, so teardown also works when no server started.
    static void TearDownTestSuite()
    {
        delete directory_;
        delete installation_;
    }

    // Each test starts with the tables reset, directory logon off, a fresh session driver and no
    // password mailer.
    void SetUp() override
    {
        // Set first, so the ini files and the error log that the code under test writes are in the
        // installation's home, where the helpers read them.
        setProgramFolder(home());
        resetTables();
        useDirectory(std::nullopt);
        driver_ = std::make_unique<test::SessionDriver>(home());
        setPasswordMailer({});
        // Logins made from the HR link get this profile.
        ini().writeString("autoProfile", "default", "CLERK");
    }

    // Undoes every ini key and file that a test may set, so the next test starts from the suite's
    // settings.
    void TearDown() override
    {
        driver_.reset();
        setPasswordMailer({});
        for (const char* key : {"cookies", "AutoCreateLogin"})
            ini().deleteKey("Program", key);
        ini().deleteKey("Windows", "AutoCreate");
        ini().deleteKey("Security", "LogonThrottle");
        ini().deleteKey("autoProfile", "default");
        std::filesystem::remove(home() / "dbSec.ini");
        std::filesystem::remove(home() / "zorvwebdebug.ini");
    }

    static const std::filesystem::path& home() { return installation_->home(); }
    static Ini ini() { return Ini((home() / "zorvweb.ini").string()); }
    static db::Connection web() { return installation_->attach(installation_->databaseFile("web")); }

    // Throttling is switched off here, and the tables of logins, audit rows, tokens and screen
    // rights are emptied before the fixed rows are written.
    void resetTables()
    {
        // Failed attempts of earlier tests must not throttle this one.
        ini().writeBool("Security", "LogonThrottle", false);
        auto w = web();
        for (const char* table : {"TLOGIN", "LOGIP", "TREMEMBER", "TUSERSEC"})
            w.execute(std::string("delete from ") + table);
        // Every stored password is a hash except the legacy login's plain AbC; one login names a
        // profile that is missing from USERS.
        const std::vector<std::vector<std::string>> logins = {
            // login, staff no, stored password, profile, last database
            {"mary", "100", hashPassword("Secret"), "CLERK", "Hospital"},
            {"Legacy", "101", "AbC", "CLERK", "Hospital"},
            {"ghost", "102", hashPassword("pw"), "NOSUCH", "Hospital"},
            {"jsmith", "200", hashPassword("not the directory one"), "CLERK", "Council"},
            {"other", "300", hashPassword("pw"), "CLERK", "Hospital"},
            {"boss", "400", hashPassword("pw"), "ADMIN", "Hospital"},
        };
        for (const auto& l : logins)
            w.execute("insert into TLOGIN (AUSER, ASTAFFNO, APASSWORD, APROFILE, AGROUP, LASTDB) values (?, ?, ?, ?, "
                      "'', ?)",
                      {l[0], l[1], l[2], l[3], l[4]});
        auto central = installation_->attach(installation_->databaseFile("central"));
        central.execute("delete from USERS");
        // Only CLERK and ADMIN exist. The security code is the profile name followed by SEC, so
        // ADMIN gives ADMINSEC, and only ADMIN is an administrator.
        for (const char* profile : {"CLERK", "ADMIN"})
            central.execute("insert into USERS (ASYSTEM, CUSERCODE, ASECURITYCODE, LADMINISTRATOR) values (?, ?, ?, ?)",
                            {session::serverSettings().systemName(), profile, std::string(profile) + "SEC",
                             std::string(profile) == "ADMIN" ? "TRUE" : "FALSE"});
        // Every HR link points at the Council database.
        auto global = installation_->attach(installation_->databaseFile("global"));
        global.execute("delete from T_HRLNK");
        // 500: Nora Byrne (no login); 300 belongs to "other"; 600: for the directory's second account.
        for (const auto& [staffNo, forenames, surname] :
             {std::tuple{"500", "Nora", "Byrne"}, std::tuple{"300", "Other", "Person"}, std::tuple{"600", "Anna", "Doe"}})
            global.execute("insert into T_HRLNK (STAFFNO, AFORENAMES, ASURNAME, ADATABASE) values (?, ?, ?, 'Council')",
                           {staffNo, forenames, surname});
    }

    /// Directory logon on (with the suite's server, or url) or off.
    void useDirectory(std::optional<std::string> url)
    {
        // A default config leaves the directory fields empty, which turns directory logon off;
        // publishing replaces the server settings for every later logon.
        session::ServerConfig config;
        if (url) {
            config.activeDirectory = *url;
            config.activePrefix = kDirectoryPrefix;
            config.activeSuffix = kDirectorySuffix;
        }
        session::publishServerSettings(config);
    }
    // True only when the suite's directory server started; it then switches directory logon on
    // with that server's address.
    bool needDirectory()
    {
        if (!directory_)
            return false;
        useDirectory(directory_->url());
        return true;
    }

    // Opens a new browser session with the given cookies and keeps the body of its first page for
    // the message checks.
    web::WebSession& newSession(const test::SessionDriver::Cookies& cookies = {})
    {
        auto& session = driver_->newSession(cookies);
        lastBody_ = driver_->lastBody();
        return session;
    }
    // Fills the three edits, presses the button, and keeps the response body for the message
    // checks.
    web::WebResponse press(const std::string& login, const std::string& staffNo, const std::string& password,
                           const std::string& button = "cmdLogin", const test::SessionDriver::Cookies& cookies = {})
    {
        auto response = driver_->press(login, staffNo, password, button, cookies);
        lastBody_ = driver_->lastBody();
        return response;
    }
    std::string cookieSet(const std::string& name) const { return driver_->cookieSet(name); }

    // The user session of the driver's current session.
    session::TUserSession& user() { return driver_->user(); }
    bool onMainPage() { return driver_->pageAs<records::TfrmMainDetails>() != nullptr; }
    bool onLoginPage() { return driver_->pageAs<TformMain>() != nullptr; }

    /// The reasons of the LOGIP rows, oldest first.
    static std::vector<std::string> reasons()
    {
        // Sorted by log time and then by the row's database key, so rows logged at the same time
        // still come in a fixed order.
        std::vector<std::string> result;
        for (const auto& row : web().query("select AREASON from LOGIP order by DLOGGED, RDB$DB_KEY"))
            result.push_back(row[0].asString());
        return result;
    }
    static std::string storedPassword(const std::string& login)
    {
        auto rows = web().query("select APASSWORD from TLOGIN where AUSER = ?", {login});
        return rows.empty() ? std::string("<none>") : rows.first()[0].asString();
    }

    static TestInstallation* installation_;
    static SlapdServer* directory_;
    static std::string whyNoDirectory_;
    std::unique_ptr<test::SessionDriver> driver_;
    std::string lastBody_;
};

// Filled by SetUpTestSuite and cleared by TearDownTestSuite.
TestInstallation* LogonTest::installation_ = nullptr;
SlapdServer* LogonTest::directory_ = nullptr;
std::string LogonTest::whyNoDirectory_;

// One password logon: what is typed, whether it signs in, the LOGIP reasons expected, and any
// message box text.
struct PasswordCase {
    const char* name;
    const char* login;
    const char* staffNo;
    const char* password;
    bool signedIn;
    std::vector<std::string> reasons;
    const char* message; // shown in a message box; nullptr: none
};

TEST_F(LogonTest, PasswordLogonMatrix)
{
    // Login and password match regardless of case, for the hashed and the plain stored password
    // alike, and the staff number must be the login's own. The last case types quotes, comment
    // marks and tags into every edit.
    const PasswordCase cases[] = {
        {"right password, other case everywhere", "MARY", "100", "sECRET", true, {"Login successful"}, nullptr},
        {"wrong password", "mary", "100", "secrets", false, {"Failed Logon - Incorrect Password"}, kFailed},
        {"right password, wrong staff number", "mary", "101", "Secret", false,
         {"Failed Logon - Incorrect Password"}, kFailed},
        {"blank password of an existing login", "mary", "100", "", false, {"Failed Logon - blank password"}, kFailed},
        {"legacy plain password, any case", "legacy", "101", "abc", true, {"Login successful"}, nullptr},
        {"profile missing from Users", "ghost", "102", "pw", false, {"Failed Logon - unknown Profile"},
         "Unable to locate user profile please contact your system administrator "},
        {"unknown login", "nobody", "1", "x", false, {"Failed Logon - Incorrect Password"}, kFailed},
        {"SQL and HTML characters", "a\"b'--<x>", "1' or '1'='1", "' or 1=1 --", false,
         {"Failed Logon - Incorrect Password"}, kFailed},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables are reset for each case, so each case leaves only its own LOGIP rows.
        resetTables();
        newSession();
        press(c.login, c.staffNo, c.password);
        EXPECT_EQ(onMainPage(), c.signedIn);
        // A user name is set exactly when the logon succeeds.
        EXPECT_EQ(user().UserName.empty(), !c.signedIn);
        EXPECT_EQ(reasons(), c.reasons);
        if (c.message) {
            EXPECT_NE(lastBody_.find(c.message), std::string::npos);
        }
    }
    // The audit row keeps the name as logons are counted (trimmed, capitals);
    // the page escapes it.
    auto rows = web().query("select AUSERNAME, ASTAFFNO, IPADDRESS from LOGIP");
    // Only the last case's row is left. Its name is stored trimmed and in capitals, its staff
    // number as typed, and its address as the one the driver reports.
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows.first()[0].asString(), "A\"B'--<X>");
    EXPECT_EQ(rows.first()[1].asString(), "1' or '1'='1");
    EXPECT_EQ(rows.first()[2].asString(), "10.1.2.3");
    // The tag typed into the name never appears unescaped in the page.
    EXPECT_EQ(lastBody_.find("<x>"), std::string::npos);
}

TEST_F(LogonTest, ASignedInSessionCarriesTheStoredLoginNotItsTypedSpelling)
{
    // Surrounding blanks and tabs are dropped and case is ignored; the session and the audit row
    // take the login's stored spelling.
    press(" MARY\t", "100", "Secret");
    ASSERT_TRUE(onMainPage());
    EXPECT_EQ(user().UserName, "mary");
    auto rows = web().query("select AUSERNAME from LOGIP where AREASON = 'Login successful'");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows.first()[0].asString(), "mary");

    // Names no login can have are ordinary failures, counted as such.
    for (const std::string& name : {std::string("ma\try"), std::string("\xCE\xA9mega"), std::string(31, 'm')}) {
        newSession();
        press(name, "100", "Secret");
        EXPECT_FALSE(onMainPage()) << name;
        EXPECT_NE(lastBody_.find("Failed to login."), std::string::npos) << name;
    }
    // Three failures, one for each name, each counted as an incorrect password.
    EXPECT_EQ(web()
                  .query("select count(*) from LOGIP where AREASON = 'Failed Logon - Incorrect Password'")
                  .first()[0]
                  .asInt(),
              3);
}

TEST_F(LogonTest, SignedInSessionHoldsTheProfile)
{
    // The password is typed in capitals and still signs in.
    press("boss", "400", "PW");
    ASSERT_TRUE(onMainPage());
    EXPECT_EQ(user().UserName, "boss");
    EXPECT_EQ(user().StaffNo, "400");
    // The security code and the administrator flag come from the profile's USERS row; the staff
    // number, the current staff number and the database come from the login.
    EXPECT_EQ(user().SecurityCode, "ADMINSEC");
    EXPECT_TRUE(user().IsAdministrator);
    EXPECT_EQ(user().DatabaseName, "Hospital");
    EXPECT_EQ(user().CurrentScreenTag, 590);
    EXPECT_EQ(user().CurrentStaffNo, "400");
}

TEST_F(LogonTest, LegacyPasswordIsReplacedByAHashThatStillIgnoresCase)
{
    // The first logon with the plain password stores a hash in its place; the second, typed in
    // other case, shows that the hash still ignores case.
    press("Legacy", "101", "ABC");
    ASSERT_TRUE(onMainPage());
    EXPECT_TRUE(isHashedPassword(storedPassword("Legacy")));
    newSession();
    press("legacy", "101", "abc");
    EXPECT_TRUE(onMainPage());
}

TEST_F(LogonTest, APasswordColumnTooNarrowForAHashKeepsThePlainPasswordAndSaysSoOnce)
{
    // As many customers' databases have it; a column cannot be narrowed in place.
    auto w = web();
    // The recreated column is empty, so the legacy password is written into it again below.
    w.execute("alter table TLOGIN drop APASSWORD");
    w.execute("alter table TLOGIN add APASSWORD varchar(20)");
    // Puts back the 128-character column when the test leaves its scope, whatever the assertions
    // did.
    struct Widen {
        db::Connection& w;
        ~Widen()
        {
            w.execute("alter table TLOGIN drop APASSWORD");
            w.execute("alter table TLOGIN add APASSWORD varchar(128)");
        }
    } widen{w};
    w.execute("update TLOGIN set APASSWORD = 'AbC' where AUSER = 'Legacy'");

    // Two logons, and neither may replace the plain password; the warning must not be logged a
    // second time.
    for (int logon = 0; logon < 2; ++logon) {
        newSession();
        press("Legacy", "101", "abc");
        EXPECT_TRUE(onMainPage());
    }

    EXPECT_EQ(storedPassword("Legacy"), "AbC");
    EXPECT_EQ(signin::passwordColumnProblem(w),
              "TLOGIN.APASSWORD is VARCHAR(20); widen it to 128 to store password hashes");
    const std::string log = readFileIfExists((home() / "ZorvError.ini").string()).value_or("");
    const std::size_t first = log.find("Warning-PasswordColumn = TLOGIN.APASSWORD is VARCHAR(20)");
    EXPECT_NE(first, std::string::npos) << log;
    // A second search, started after the first hit, finds no further warning line.
    EXPECT_EQ(log.find("Warning-PasswordColumn", first + 1), std::string::npos) << "once per process";
}

TEST_F(LogonTest, ALastDatabaseThatCannotBeWrittenForALockIsLoggedUnderItsOwnKey)
{
    press("mary", "100", "Secret");
    ASSERT_TRUE(onMainPage());
    // Another logout of the login is writing the row and does not finish.
    auto other = web();
    db::Transaction writing(other);
    writing.execute("update TLOGIN set LASTDB = 'Council' where AUSER = 'mary'");

    // Returns while the other write is still open; the rollback afterwards leaves the row as it
    // was.
    SaveLastDatabase(user(), "Hospital");
    writing.rollback();

    const std::string log = readFileIfExists((home() / "ZorvError.ini").string()).value_or("");
    EXPECT_NE(log.find("Error-SaveLastDatabase = "), std::string::npos) << log;
    // The error is logged under its own key and not under the plain Error key.
    EXPECT_EQ(log.find("\nError = "), std::string::npos) << log;
}

TEST_F(LogonTest, ADeniedLastDatabaseGivesWayToTheFirstAllowedOne)
{
    // A dbSec.ini section is the staff number followed by the login, and a false value denies that
    // database to it.
    Ini((home() / "dbSec.ini").string()).writeBool("100mary", "Hospital", false);
    press("mary", "100", "Secret");
    ASSERT_TRUE(onMainPage());
    // The last database, Hospital, is denied, so the logon moves on to Council.
    EXPECT_EQ(user().DatabaseName, "Council");

    // Nothing allowed: no logon into a database the user may not use.
    Ini((home() / "dbSec.ini").string()).writeBool("100mary", "Council", false);
    newSession();
    press("mary", "100", "Secret");
    EXPECT_TRUE(onLoginPage());
    EXPECT_TRUE(user().UserName.empty());
}

TEST_F(LogonTest, SelfServiceLoginCreationNeverShowsThePassword)
{
    // Without a way to send the password, nothing is created.
    press("nora byrne", "500", "");
    EXPECT_TRUE(onLoginPage());
    EXPECT_EQ(storedPassword("nora byrne"), "<none>");
    EXPECT_NE(lastBody_.find("Please contact your system administrator to receive your password."),
              std::string::npos);

    // The mailer gets the staff number and the generated password, and reports success by
    // returning true.
    std::string mailed;
    setPasswordMailer([&](session::TUserSession&, const std::string& staffNo, const std::string& password) {
        EXPECT_EQ(staffNo, "500");
        mailed = password;
        return true;
    });
    // Reset again so that the first attempt's rows are gone before the creation is counted.
    resetTables();
    press("Nora Byrne", "500", "");
    // Creating the login does not sign in; the login page stays.
    EXPECT_TRUE(onLoginPage()) << "the user logs in with the mailed password";
    EXPECT_EQ(reasons(), std::vector<std::string>{"Auto Create successful"});
    ASSERT_EQ(mailed.size(), kGeneratedPasswordLength);
    // The generated password, of the fixed length, never appears in the page.
    EXPECT_EQ(lastBody_.find(mailed), std::string::npos);
    EXPECT_NE(lastBody_.find("A password has been sent to your registered e-mail address"), std::string::npos);
    auto row = web().query("select AGROUP, LASTDB, APASSWORD from TLOGIN where AUSER = 'Nora Byrne'");
    ASSERT_EQ(row.size(), 1U);
    // The created login gets the group VIEW SELF ONLY, the HR link's database, a hash of the
    // mailed password, and a No Access right on Quick Edit.
    EXPECT_EQ(row.first()[0].asString(), "VIEW SELF ONLY");
    EXPECT_EQ(row.first()[1].asString(), "Council");
    EXPECT_TRUE(verifyPassword(row.first()[2].asString(), mailed).ok);
    EXPECT_FALSE(web().query("select * from TUSERSEC where AUSER = 'Nora Byrne' and ASCREEN = 'Quick Edit' and "
                             "ARIGHTS = 'No Access'")
                     .empty());
    newSession();
    // The mailed password then signs in, with the name typed in other case.
    press("nora byrne", "500", mailed);
    EXPECT_TRUE(onMainPage());

    struct Refusal {
        const char* name;
        const char* login;
        const char* staffNo;
        bool featureOn;
    };
    // Refused are a staff number that already has a login, a name that does not match the HR link,
    // and the feature switched off; each logs only Failed Logon and creates nothing.
    for (const Refusal& r : {Refusal{"the staff number has a login already", "Other Person", "300", true},
                             Refusal{"the name does not match the HR link", "Nora Smith", "500", true},
                             Refusal{"feature switched off", "Nora Byrne", "500", false}}) {
        SCOPED_TRACE(r.name);
        resetTables();
        ini().writeBool("Program", "AutoCreateLogin", r.featureOn);
        newSession();
        press(r.login, r.staffNo, "");
        EXPECT_EQ(reasons(), std::vector<std::string>{"Failed Logon"});
        // Compared in upper case, so a row in any spelling would be found.
        EXPECT_TRUE(web().query("select * from TLOGIN where upper(AUSER) = upper(?)", {r.login}).empty());
    }
}

TEST_F(LogonTest, TooManyFailuresAreRefusedWithoutCheckingThePassword)
{
    // Throttling is on for this test only, since resetTables switches it off again; the process id
    // makes the login differ from every fixture login.
    ini().writeBool("Security", "LogonThrottle", true);
    const std::string login = "throttled-" + std::to_string(::getpid());
    web().execute("insert into TLOGIN (AUSER, ASTAFFNO, APASSWORD, APROFILE) values (?, '900', ?, 'CLERK')",
                  {login, hashPassword("right")});
    // Every wrong password counts; only the attempt that reaches kMaxFailuresPerLogin shows the
    // throttle message.
    for (int i = 1; i <= LogonThrottle::kMaxFailuresPerLogin; ++i) {
        press(login, "900", "wrong");
        // The attempt that trips the throttle says so at once.
        EXPECT_EQ(lastBody_.find(kThrottled) != std::string::npos, i == LogonThrottle::kMaxFailuresPerLogin) << i;
    }
    // The right password is then refused as well, with Throttled as the logged reason.
    press(login, "900", "right");
    EXPECT_TRUE(onLoginPage());
    EXPECT_EQ(reasons().back(), "Failed Logon - Throttled");
    EXPECT_NE(lastBody_.find(kThrottled), std::string::npos);
    EXPECT_EQ(lastBody_.find(kFailed), std::string::npos) << "the refusal says why, not that the password was wrong";
}

TEST_F(LogonTest, OnlyABrowserWhoseSessionEndedIsToldSo)
{
    struct Case {
        const char* name;
        test::SessionDriver::Cookies cookies;
        bool told;
    };
    // Only the session-ended cookie makes the notice show; login cookies alone do not.
    const Case cases[] = {
        {"first visit", {}, false},
        {"login cookies only", {{"username", "mary"}}, false},
        {"after the last session ended", {{web::kSessionEndedCookie, "1"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newSession(c.cookies);
        ASSERT_TRUE(onLoginPage());
        EXPECT_EQ(lastBody_.find(kSessionEnded) != std::string::npos, c.told);
        const web::Label* notice = driver_->pageAs<TformMain>()->lblerror();
        EXPECT_EQ(notice->visible(), c.told);
        // Signing in again hides the notice; a failed attempt says only what failed.
        press("mary", "100", "wrong");
        // After the failed press the notice is gone, and only the failure message shows.
        EXPECT_EQ(lastBody_.find(kSessionEnded), std::string::npos);
        EXPECT_NE(lastBody_.find(kFailed), std::string::npos);
    }
}

// Like PasswordCase, plus the button that is pressed.
struct DirectoryCase {
    const char* name;
    const char* button;
    const char* login;
    const char* staffNo;
    const char* password;
    bool signedIn;
    std::vector<std::string> reasons;
    const char* message;
};

TEST_F(LogonTest, DirectoryLogonMatrix)
{
    // When no directory server runs, the test is skipped with the start-up failure as the reason.
    if (!needDirectory())
        GTEST_SKIP() << whyNoDirectory_;
    const std::string user = SlapdServer::kUser; // jsmith, login 200 in tLogin
    const std::string right = SlapdServer::kUserPassword;
    // The directory decides the password, and the login's stored one is not used. A blank password
    // gets its own reason, a staff number other than the login's counts as a name in use, and a
    // name holding directory separators fails as an authentication failure.
    const DirectoryCase cases[] = {
        {"directory accepts, login exists (stored password not used)", "cmdLogin", "JSMITH", "200", right.c_str(),
         true, {"Login successful"}, nullptr},
        {"wrong directory password", "cmdLogin", "jsmith", "200", "not the directory one", false,
         {"Failed Active Directory Logon - Authenticate"}, kFailed},
        {"unknown directory user", "cmdLogin", "nobody", "200", right.c_str(), false,
         {"Failed Active Directory Logon - Authenticate"}, kFailed},
        {"blank password on the login button", "cmdLogin", "jsmith", "200", "", false,
         {"Failed Logon - Blank Password"}, "Failed to login. Blank Password"},
        {"login name in use with another staff number", "cmdLogin", "jsmith", "999", right.c_str(), false,
         {"Failed Active Directory Logon - Username in use"}, "Failed to login. Username in use"},
        {"name characters refused before the server", "cmdLogin", "jsmith,ou=people", "200", right.c_str(), false,
         {"Failed Active Directory Logon - Authenticate"}, kFailed},
    };
    for (const DirectoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetTables();
        newSession();
        press(c.login, c.staffNo, c.password, c.button);
        EXPECT_EQ(onMainPage(), c.signedIn);
        EXPECT_EQ(reasons(), c.reasons);
        if (c.message) {
            EXPECT_NE(lastBody_.find(c.message), std::string::npos);
        }
    }
}

TEST_F(LogonTest, DirectoryLogonCreatesMissingLogins)
{
    if (!needDirectory())
        GTEST_SKIP() << whyNoDirectory_;
    const std::string anna = SlapdServer::kOtherUser;
    const std::string password = SlapdServer::kOtherPassword;

    // Staff number 300 belongs to "other".
    press(anna, "300", password);
    // The directory account's staff number belongs to another login, so the page reports an
    // incorrect employee number.
    EXPECT_EQ(reasons(), std::vector<std::string>{"Failed Active Directory Logon - Staff number in use"});
    EXPECT_NE(lastBody_.find("Failed to login. Incorrect Employee Number"), std::string::npos);

    // With Windows AutoCreate false, no login is created even though the staff number has an HR
    // link.
    ini().writeBool("Windows", "AutoCreate", false);
    resetTables();
    newSession();
    press(anna, "600", password);
    EXPECT_EQ(reasons(), std::vector<std::string>{"Failed Active Directory Logon - Auto Create"});
    EXPECT_EQ(storedPassword(anna), "<none>");

    // Any HR link row of the staff number qualifies: the directory proved who it is.
    ini().deleteKey("Windows", "AutoCreate");
    // With the key removed, creation is on: the login is created, then signed in, into the HR
    // link's database.
    resetTables();
    newSession();
    press(anna, "600", password);
    EXPECT_TRUE(onMainPage());
    EXPECT_EQ(reasons(), (std::vector<std::string>{"Auto Create (directory)", "Login successful"}));
    EXPECT_EQ(user().DatabaseName, "Council");

    // An HR link into a database the user may not use creates nothing.
    resetTables();
    // Denying Council to the staff number and login in dbSec.ini makes the creation fail.
    Ini((home() / "dbSec.ini").string()).writeBool("600" + anna, "Council", false);
    newSession();
    press(anna, "600", password);
    EXPECT_EQ(reasons(), std::vector<std::string>{"Failed Active Directory Logon - Auto Create"});
}

TEST_F(LogonTest, BypassKeyExemptsAUserFromTheDirectoryOnTheLoginButtonOnly)
{
    if (!needDirectory())
        GTEST_SKIP() << whyNoDirectory_;
    // With this bypass entry the login button checks the stored password, which is the one typed
    // here, so the logon succeeds.
    Ini((home() / "zorvwebdebug.ini").string()).writeBool("bypass", "allowjsmith", false);
    press("jsmith", "200", "not the directory one");
    EXPECT_TRUE(onMainPage()) << "the stored password is checked instead";

    // The clock button does not honour the bypass: the same password fails as an authentication
    // failure.
    ini().writeBool("Program", "clockButton", true);
    resetTables();
    newSession();
    press("jsmith", "200", "not the directory one", "cmdClock");
    EXPECT_EQ(reasons(), std::vector<std::string>{"Failed Logon - Authenticate"});
    ini().deleteKey("Program", "clockButton");
}

TEST_F(LogonTest, UnreachableDirectoryShowsTheErrorPage)
{
    // A free loopback port, so the connection to the directory fails.
    const std::string url = "ldap://127.0.0.1:" + std::to_string(test::freeLoopbackPort()) + "/";
    useDirectory(url);
    press("jsmith", "200", "whatever");
    EXPECT_TRUE(onLoginPage());
    // The connection error is shown in place of the failed-logon message.
    EXPECT_NE(lastBody_.find("Error Opening Connection to Server"), std::string::npos);
    EXPECT_EQ(lastBody_.find(kFailed), std::string::npos);
}

TEST_F(LogonTest, RememberMeTokenSignsInOnceAndBareCookiesSignInNobody)
{
    ini().writeBool("Program", "cookies", true);
    press("mary", "100", "Secret");
    ASSERT_TRUE(onMainPage());
    // The token comes in a cookie of its own; the username cookie is still set for the login page.
    const std::string token = cookieSet(kRememberCookie);
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(cookieSet("Username"), "mary") << "it still fills in the login page";

    // The old username/staffno cookies alone log nobody in.
    newSession({{"Username", "boss"}, {"staffno", "400"}});
    // Username and staff-number cookies, even of an existing administrator, do not sign in.
    EXPECT_TRUE(onLoginPage());

    // A valid token does, once, and is replaced by a fresh one.
    newSession({{"ZWREMEMBER", token}});
    EXPECT_TRUE(onMainPage());
    EXPECT_FALSE(cookieSet(kRememberCookie).empty());
    // A fresh token replaces the used one, and the logon is logged as AutoLogin.
    EXPECT_NE(cookieSet(kRememberCookie), token);
    EXPECT_EQ(user().UserName, "mary");
    EXPECT_EQ(reasons().back(), "AutoLogin");
    newSession({{"zwremember", token}});
    // The used token no longer signs in.
    EXPECT_TRUE(onLoginPage()) << "a used token is revoked";

    struct TokenCase {
        const char* name;
        std::string token;
    };
    auto w = web();
    // Tokens issued directly: one issued 48 hours back, now expired; one revoked at once; one for
    // a login that does not exist.
    const auto now = std::chrono::system_clock::now();
    const auto expired = remember::issue(w, "mary", "100", 1, now - std::chrono::hours(48)).token;
    const auto revoked = remember::issue(w, "mary", "100", 30, now).token;
    remember::revoke(w, revoked, now);
    const auto orphan = remember::issue(w, "gone", "1", 30, now).token;
    // Each of these, plus a well-formed token that was never issued and a string with quotes, must
    // leave the browser on the login page.
    for (const TokenCase& c : {TokenCase{"expired", expired}, TokenCase{"revoked", revoked},
                               TokenCase{"login deleted", orphan}, TokenCase{"forged", remember::newToken()},
                               TokenCase{"malformed", "x' or '1'='1"}}) {
        SCOPED_TRACE(c.name);
        newSession({{"zwremember", c.token}});
        EXPECT_TRUE(onLoginPage());
    }
    ini().deleteKey("Program", "cookies");
}

TEST_F(LogonTest, AdministrationButtonsAskForAnAdministratorsLogon)
{
    // TfrmImport is registered to record that it opened, without building a page.
    ini().writeBool("Program", "Import", true);
    bool opened = false;
    web::pageRegistry().add("TfrmImport", [&](web::WebSession&) { opened = true; });
    struct Case {
        const char* name;
        const char* login;
        const char* staffNo;
        const char* password;
        bool opens;
        const char* message;
    };
    // A wrong password and a non-administrator both leave the user signed out; only an
    // administrator's logon opens the page.
    for (const Case& c : {Case{"wrong password", "boss", "400", "nope", false, kFailed},
                          Case{"not an administrator", "mary", "100", "Secret", false,
                               "You do not have rights for this action."},
                          Case{"administrator", "boss", "400", "pw", true, nullptr}}) {
        SCOPED_TRACE(c.name);
        opened = false;
        newSession();
        press(c.login, c.staffNo, c.password, "cmdImport");
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(user().UserName.empty(), !c.opens);
        if (c.message) {
            EXPECT_NE(lastBody_.find(c.message), std::string::npos);
        }
    }
    // The registration and the ini key are removed so later tests see neither.
    web::pageRegistry().remove("TfrmImport");
    ini().deleteKey("Program", "Import");
}

/// Stands in for a page that this server does not have yet.
class StandInPage : public web::Page {
public:
    // Takes the name of the page it stands for, so className() reports that name.
    StandInPage(web::WebSession& session, std::string className) : Page(session, std::move(className)) {}
};

TEST_F(LogonTest, ButtonsLeadToTheirPagesOrTheDocumentedFallback)
{
    struct Case {
        const char* name;
        const char* key; // [Program] key switched on
        const char* button;
        const char* standIn; // page registered for the case; nullptr: none
        const char* expectedPage;
        bool signedIn;
    };
    // Quick edit, expenses and clock fall back to the main page when their page is not registered.
    // Supervisor clocking has no fallback: the user stays signed out and sees the not-available
    // message.
    const Case cases[] = {
        {"quick edit first, the page exists", "Qedit", "cmdLogin", "TfrmQEdit", "TfrmQEdit", true},
        {"quick edit first, no such page: the main page", "Qedit", "cmdLogin", nullptr, "TfrmMainDetails", true},
        {"expenses first, no such page: the main page", "Expenses", "cmdLogin", nullptr, "TfrmMainDetails", true},
        {"clock, no clock page: the main page", "clockButton", "cmdClock", nullptr, "TfrmMainDetails", true},
        {"clock, the clock page exists", "clockButton", "cmdClock", "TfrmClock", "TfrmClock", true},
        {"supervisor clocking has no fallback", "MoveLoc", "cmdMoveLoc", nullptr, "TformMain", false},
    };
    // The cases are about pages a server lacks: take out the clock pages this one has.
    for (const char* page : {"TfrmClock", "TfrmMoveLoc"})
        web::pageRegistry().remove(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ini().writeBool("Program", c.key, true);
        if (c.standIn)
            web::pageRegistry().add(c.standIn, [name = std::string(c.standIn)](web::WebSession& s) {
                s.open<StandInPage>(name);
            });
        newSession();
        press("mary", "100", "Secret", c.button);
        ASSERT_NE(driver_->page(), nullptr);
        EXPECT_EQ(driver_->page()->className(), c.expectedPage);
        EXPECT_EQ(user().UserName.empty(), !c.signedIn);
        // The not-available message shows exactly when the logon is refused.
        EXPECT_EQ(lastBody_.find("This function is not available on this server.") != std::string::npos,
                  !c.signedIn);
        if (c.standIn)
            web::pageRegistry().remove(c.standIn);
        ini().deleteKey("Program", c.key);
    }
}

TEST_F(LogonTest, AButtonSwitchedOffAfterThePageOpenedIsRefused)
{
    struct Case {
        const char* key;
        const char* button;
    };
    // Each button's ini key is on when the page opens and switched off before the press.
    const Case cases[] = {{"clockButton", "cmdClock"},
                          {"TSLoginButton", "cmdTSLogin"},
                          {"MoveLoc", "cmdMoveLoc"},
                          {"Import", "cmdImport"},
                          {"Upload", "cmdUpload"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ini().writeBool("Program", c.key, true);
        newSession();
        // The button is visible on the opened page, so only the check made at the press can refuse
        // it.
        ASSERT_TRUE(driver_->page()->find(c.button)->visible());
        ini().deleteKey("Program", c.key);
        press("boss", "400", "pw", c.button);
        EXPECT_TRUE(onLoginPage());
        EXPECT_TRUE(user().UserName.empty());
        EXPECT_NE(lastBody_.find("You do not have rights for this action."), std::string::npos);
        // The refusal comes before any logon is tried, so no LOGIP row is written.
        EXPECT_TRUE(reasons().empty()) << "no logon was tried";
    }
}

TEST_F(LogonTest, CouncilSetUpRunsOnceWhenTheLoginPageOpens)
{
    // The Council flag in update.ini asks for the set-up, and the tag 580 rows are deleted so the
    // row the set-up adds can be checked.
    const auto update = (home() / "update.ini").string();
    Ini(update).writeBool("Update", "Council", true);
    web().execute("delete from TUSRSCR where ITAG = 580");
    newSession();
    // Two sessions: the first runs the set-up and clears the flag, so the second must not add
    // another row.
    newSession();
    EXPECT_FALSE(Ini(update).readBool("Update", "Council", true));
    // The set-up sorts by surname, shows all employees, and adds one layout row for tag 580.
    EXPECT_EQ(ini().readString("Master", "Sort"), "Surname");
    EXPECT_TRUE(ini().readBool("Program", "ShowallEmployee", false));
    auto rows = web().query("select ACAPTION, IDATATOP, ALABELCOLOUR from TUSRSCR where ITAG = 580");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows.first()[0].asString(), "Priority");
    EXPECT_EQ(rows.first()[1].asString(), "280");
    EXPECT_EQ(rows.first()[2].asString(), "$00FF6666");
    // Removes the ini keys and the update file so that later tests see no set-up.
    for (const char* key : {"Email", "ShowallEmployee"})
        ini().deleteKey("Program", key);
    ini().deleteKey("Master", "Sort");
    std::filesystem::remove(update);
}

TEST_F(LogonTest, LogoutRevokesTheTokenAndClearsTheUser)
{
    ini().writeBool("Program", "cookies", true);
    press("mary", "100", "Secret");
    const std::string token = cookieSet(kRememberCookie);
    ASSERT_TRUE(onMainPage());

    // Pressed with the token cookie; afterwards no token row is left unrevoked and the user is
    // cleared.
    press("", "", "", "imglogout1", {{"zwremember", token}});
    EXPECT_TRUE(onLoginPage());
    EXPECT_TRUE(user().UserName.empty());
    EXPECT_TRUE(web().query("select * from TREMEMBER where DREVOKEDUTC is null").empty());
    newSession({{"zwremember", token}});
    ASSERT_TRUE(onLoginPage());
    // The revoked token does not sign in, and the login page shows no session-ended notice.
    EXPECT_EQ(driver_->pageAs<TformMain>()->lblerror()->visible(), false);
}

TEST_F(LogonTest, BareLoginCookiesOnlyFillInTheEdits)
{
    ini().writeBool("Program", "cookies", true);
    // The plus in the username cookie is shown as a space in the edit, and no logon is tried.
    newSession({{"username", "Mary+Smith"}, {"STAFFNO", "100"}});
    EXPECT_TRUE(onLoginPage());
    EXPECT_NE(lastBody_.find("value=\"Mary Smith\""), std::string::npos);
    EXPECT_TRUE(reasons().empty());
}

} // namespace
} // namespace zorv::signin
