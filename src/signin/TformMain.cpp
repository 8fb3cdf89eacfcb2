/*
 * Builds and drives the login page. The constructor creates the controls, hides every optional
 * button and wires each click handler. create() then applies the one-off setup and the zorvweb.ini
 * [Program] keys, picks the logo, prepares the session folders and pre-fills the edits from
 * cookies. Each button checks that its ini key is on, logs on through LogonCheck, and leaves for
 * its page with leaveFor(). When that page cannot be opened, leaveFor() either tries the main page
 * or signs out and reopens the login page. One label, lblerror_, shows both errors and notices.
 */
#include "signin/TformMain.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/SessionAudit.h"
#include "data/TdmEmpCom.h"
#include "data/TdmEmpDts.h"
#include "data/TdmGlobal.h"
#include "data/TdmMain.h"
#include "data/Tdmdata.h"
#include "data/db/Catalogue.h"
#include "session/ActionRights.h"
#include "log/ErrorLog.h"
#include "session/ServerConfig.h"
#include "session/TUserSession.h"
#include "signin/Logon.h"
#include "web/Colour.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Edit.h"
#include "web/controls/Image.h"
#include "web/controls/Label.h"
#include "web/controls/Link.h"
#include "web/controls/Region.h"

#include <filesystem>

namespace zorv::signin {

namespace {
constexpr const char* kDefaultSupportAnchor = "<A Href=mailto:support@zorvweb.example>support@zorvweb.example</a>";
constexpr const char* kCouncilSupportAnchor =
    "<A Href=mailto:servicedesk@council.example>servicedesk@council.example</a>";
constexpr const char* kDefaultCopyright = "ZorvWeb: HR and time and attendance for your staff";
constexpr int kErrorWidth = 1000;
constexpr int kDatabaseErrorWidth = 2000;
// Shown when leaveFor() finds no page to open, or when timesheet clocking is unset.
constexpr const char* kPageUnavailable = "This function is not available on this server.";
// The pages the buttons lead to.
constexpr std::string_view kQuickEditPage = "TfrmQEdit";
constexpr std::string_view kExpensesPage = "TfrmExpSheet";
constexpr std::string_view kClockPage = "TfrmClock";
constexpr std::string_view kSupervisorClockingPage = "TfrmMoveLoc";
constexpr std::string_view kImportPage = "TfrmImport";
constexpr std::string_view kUploadPage = "TfrmUpload";
constexpr const char* kSessionEnded = "Your session has ended. Please sign in again.";
constexpr const char* kErrorLook = "zw-error alert alert-danger";
constexpr const char* kNoticeLook = "zw-error alert alert-info";
// Shown on the page for the login button; every other button throws it instead.
constexpr const char* kDatabaseDown =
    "Unable to connect to database, please try again. If this problem persist, contact your IT Dept.";
} // namespace

// Worked example: "<A Href=X>Y</a>" gives target "X", taken between character 8 and the first '>',
// and caption "Y". The closing tag is found without regard to case, and without one the caption is
// everything after the '>'. Text too short, or a '>' before character 8, gives an empty link.
SupportLink parseSupportAnchor(const std::string& anchor)
{
    // The target starts at the ninth character, after "<A Href=".
    constexpr size_t kTargetStart = 8;
    SupportLink link;
    if (anchor.size() <= kTargetStart)
        return link;
    size_t close = anchor.find('>');
    if (close == std::string::npos || close < kTargetStart)
        return link;
    link.target = trim(anchor.substr(kTargetStart, close - kTargetStart));
    std::string rest = anchor.substr(close + 1);
    size_t end = toUpper(rest).find("</A>");
    link.caption = rest.substr(0, end);
    return link;
}

// The optional buttons start hidden; only applyProgramKeys() shows them. The support link gets the
// default anchor here so that it is filled even before create() runs.
TformMain::TformMain(web::WebSession& session) : AppPage(session, std::string(pagekit::kLoginPage))
{
    using namespace web;
    setTitle("ZorvWeb");
    regLogin_ = add<Region>("regLogin");
    regLogin_->setCssClass("zw-login card shadow-sm");
    imgback_ = regLogin_->add<Image>("imgback");
    imgback_->setSource("/assets/img/logo.svg");
    imgback_->setAltText("Logo");
    imgback_->setCssClass("zw-logo");
    lblWelcome_ = regLogin_->add<Label>("lblWelcome", "Welcome to Quennel");
    lblWelcome_->setCssClass("zw-welcome h4");
    lblWelcome_->setHeadingLevel(1); // the page's one h1

    lblLogin_ = regLogin_->add<Label>("lblLogin", "Login");
    edtLogin_ = regLogin_->add<Edit>("edtLogin");
    edtLogin_->setLabelledBy("lblLogin");
    lblStaffno_ = regLogin_->add<Label>("lblStaffno", "Employee No");
    edtStaffno_ = regLogin_->add<Edit>("edtStaffno");
    edtStaffno_->setLabelledBy("lblStaffno");
    LblPassword_ = regLogin_->add<Label>("LblPassword", "Password");
    edtPassword_ = regLogin_->add<Edit>("edtPassword", Edit::Kind::Password);
    edtPassword_->setLabelledBy("LblPassword");
    for (Label* caption : {lblLogin_, lblStaffno_, LblPassword_})
        caption->setCssClass("zw-field-label");

    cmdLogin_ = regLogin_->add<Button>("cmdLogin", "Login");
    cmdLogin_->setIcon("box-arrow-in-right");
    cmdClock_ = regLogin_->add<Button>("cmdClock", "Clock");
    cmdTSLogin_ = regLogin_->add<Button>("cmdTSLogin", "Timesheet");
    cmdMoveLoc_ = regLogin_->add<Button>("cmdMoveLoc", "Supervisor  Clocking Screen");
    cmdMoveEmp_ = regLogin_->add<Button>("cmdMoveEmp", "Employee Clocking Screen");
    cmdImport_ = regLogin_->add<Button>("cmdImport", "iMPORT");
    cmdUpload_ = regLogin_->add<Button>("cmdUpload", "Upload");
    for (Button* b : {cmdClock_, cmdTSLogin_, cmdMoveLoc_, cmdMoveEmp_, cmdImport_, cmdUpload_}) {
        b->setVariant("outline-secondary");
        b->setVisible(false);
    }

    lblerror_ = regLogin_->add<Label>("lblerror");
    lblerror_->setCssClass(kErrorLook);
    lblCopy_ = regLogin_->add<Label>("lblCopy", kDefaultCopyright);
    lblCopy_->setCssClass("zw-copy small");
    lblemail1_ = regLogin_->add<Label>("lblemail1", "Please report any problems to:");
    lblemail1_->setCssClass("zw-support small");
    lblemail_ = regLogin_->add<Link>("lblemail");
    lblemail_->setCssClass("zw-support small");

    setDefaultButton("cmdLogin");
    cmdLogin_->onClick = [this] { cmdLoginClick(); };
    cmdClock_->onClick = [this] { cmdClockClick(); };
    cmdTSLogin_->onClick = [this] { cmdTSLoginClick(); };
    cmdMoveLoc_->onClick = [this] { cmdMoveLocClick(); };
    cmdMoveEmp_->onClick = [this] { cmdMoveEmpClick(); };
    cmdImport_->onClick = [this] { cmdImportClick(); };
    cmdUpload_->onClick = [this] { cmdUploadClick(); };
    // The same defaults as applyProgramKeys() uses when the ini has no Email key.
    auto support = parseSupportAnchor(kDefaultSupportAnchor);
    lblemail_->setTarget(support.target);
    lblemail_->setCaption(support.caption);
}

// The order matters. oneOffCustomerSetUp() writes [Program] keys to zorvweb.ini, and
// applyProgramKeys() reads them in the same call.
void TformMain::create()
{
    hideError();
    oneOffCustomerSetUp();
    applyProgramKeys();
    loadLogo();
    prepareSessionFolders();
    // The login cookies only fill in the edits; they log nobody in.
    const auto& cookies = session().requestCookies();
    // Blanks in these cookie values arrive as '+' and are put back before filling the edits.
    edtLogin_->setText(replaceAll(cookies.get("username"), "+", " "));
    edtStaffno_->setText(replaceAll(cookies.get("staffno"), "+", " "));
    // The browser's last session timed out or was closed by the server.
    if (session().followsEndedSession())
        showNotice(kSessionEnded);
}

// Runs only while update.ini has [Update] Council set and a user session exists. The flag is
// cleared last, so an exception from the database work leaves it set and the setup runs again on
// the next page.
void TformMain::oneOffCustomerSetUp()
{
    Ini update((programFolder() / "update.ini").string());
    if (!update.readBool("Update", "Council", false))
        return;
    auto* user = findUser();
    if (!user)
        return;
    {
        // The inner block ends this Ini object before the database work begins.
        Ini zorvweb(zorvwebIniPath());
        zorvweb.writeString("Program", "Email", kCouncilSupportAnchor);
        zorvweb.writeString("Master", "Sort", "Surname");
        zorvweb.writeBool("Program", "ShowallEmployee", true);
    }
    auto& web = user->dmMain->connection(data::alias::kWeb);
    // The priority field of the emergency contacts screen, placed as the customer's layout has it.
    // NOLINTBEGIN(readability-magic-numbers)
    if (web.query("select ITAG from TUSRSCR where ITAG = ? and upper(AFIELDNAME) = upper(?)", {580, "iPriority"})
            .empty())
        web.execute("insert into TUSRSCR (ITAG, AFIELDNAME, ILABELLEFT, ILABELTOP, ILABELHEIGHT, ILABELWIDTH, "
                    "IDATALEFT, IDATATOP, IDATAHEIGHT, IDATAWIDTH, ACOMTYPE, LVISIBLE, ALOOKUP, ACAPTION, IZINDEX, "
                    "ALABELFONT, ALABELCOLOUR, LLABELBOLD, ILABELFONTSIZE, ADATAFONT, ADATACOLOUR, LDATABOLD, "
                    "IDATAFONTSIZE, LLABELVIS) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?)",
                    {580, "iPriority", 20, 260, 21, 100, 20, 280, 21, 100, "Edit Box", "True", db::Value(),
                     "Priority", db::Value(), "Tahoma", "$00FF6666", "true", 10, "Tahoma", db::Value(), "false", 10,
                     "TRUE"});
    // NOLINTEND(readability-magic-numbers)
    update.writeBool("Update", "Council", false);
}

void TformMain::prepareSessionFolders()
{
    auto* user = findUser();
    if (!user)
        return;
    std::error_code ec;
    const auto timeData = std::filesystem::path(data::workGlobalFolder()) / "TimeData";
    // A TimeData folder that cannot be created is only logged; the page still opens.
    std::filesystem::create_directories(timeData, ec);
    if (ec)
        logError("Error-TimeData", "Cannot create " + timeData.string() + ": " + ec.message());
    data::useWebAuditFolder(user->dmMain->wcLogFile);
    user->dmMain->MapDesignDatabaseNames(*user->dmEmpCom);
    user->dmMain->MapDesignDatabaseNames(*user->dmEmpDts);
    user->dmMain->MapDesignDatabaseNames(*user->dmGlobal);
    // Both the in-memory flag and the ini key are cleared after the attempt, even when creation
    // failed, so TUSERSEC is tried once only.
    if (session::serverSettings().createUserSec()) {
        try {
            auto& web = user->dmMain->connection(data::alias::kWeb);
            if (!db::tableExists(web, "TUSERSEC"))
                web.execute("create table tuserSec (AUSER VARCHAR(30), AScreen varchar(30), Arights varchar(30))");
        } catch (const std::exception& e) {
            logError("Error-CreateUserSec", e.what());
        }
        session::setCreateUserSec(false);
        Ini(zorvwebIniPath()).writeBool("web", "CreateUserSec", false);
    }
}

// Each caption key falls back to the current caption, so a missing key keeps the constructor's
// text. LabellblWelcome is read after Title and so overrides it; LabellblEmail likewise overrides
// the caption parsed from Email.
void TformMain::applyProgramKeys()
{
    Ini ini(zorvwebIniPath());
    const char* program = "Program";
    cmdClock_->setVisible(ini.readBool(program, "clockButton", false));
    cmdTSLogin_->setVisible(ini.readBool(program, "TSLoginButton", false));
    cmdImport_->setVisible(ini.readBool(program, "Import", false));
    bool moveLoc = ini.readBool(program, "MoveLoc", false);
    cmdMoveLoc_->setVisible(moveLoc);
    // The employee clocking demonstration page is not part of this server.
    cmdMoveEmp_->setVisible(false);
    cmdUpload_->setVisible(ini.readBool(program, "Upload", false));

    // The timesheet button's caption and position come from TStext, TSLeft, TStop and TSwidth; a
    // missing key keeps the button's current value.
    cmdTSLogin_->setCaption(ini.readString(program, "TStext", cmdTSLogin_->caption()));
    auto& ts = cmdTSLogin_->geometry();
    ts.left = ini.readInteger(program, "TSLeft", ts.left);
    ts.top = ini.readInteger(program, "TStop", ts.top);
    ts.width = ini.readInteger(program, "TSwidth", ts.width);

    lblWelcome_->setCaption(ini.readString(program, "Title", "Welcome to Quennel"));
    auto support = parseSupportAnchor(ini.readString(program, "Email", kDefaultSupportAnchor));
    lblemail_->setTarget(support.target);
    lblemail_->setCaption(support.caption);
    lblCopy_->setCaption(ini.readString(program, "CopyRight", lblCopy_->caption()));
    auto& copy = lblCopy_->geometry();
    copy.top = ini.readInteger(program, "TopCopy", copy.top);
    copy.left = ini.readInteger(program, "LeftCopy", copy.left);
    lblerror_->geometry().top = ini.readInteger(program, "TopError", lblerror_->geometry().top);

    // One colour is applied to every caption and the support link; it is white when labelcolour is
    // unset.
    std::string colour = web::colourToCss(ini.readString(program, "labelcolour", "white"));
    for (web::Control* c : std::initializer_list<web::Control*>{lblLogin_, lblStaffno_, LblPassword_, lblWelcome_,
                                                               lblemail1_, lblemail_, lblCopy_})
        c->setFontColor(colour);

    lblLogin_->setCaption(ini.readString(program, "Labellbllogin", lblLogin_->caption()));
    lblStaffno_->setCaption(ini.readString(program, "Labellblstaffno", lblStaffno_->caption()));
    LblPassword_->setCaption(ini.readString(program, "LabellblPassword", LblPassword_->caption()));
    lblWelcome_->setCaption(ini.readString(program, "LabellblWelcome", lblWelcome_->caption()));
    lblemail1_->setCaption(ini.readString(program, "LabellblEmail1", lblemail1_->caption()));
    lblemail_->setCaption(ini.readString(program, "LabellblEmail", lblemail_->caption()));
    setBackgroundColor(web::colourToCss(ini.readString(program, "BackgroundColour", "white")));
}

// A jpg takes precedence over a bmp. With neither file, or when checking the folder fails, the
// constructor's svg stays.
void TformMain::loadLogo()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(programFolder() / "weblogo.jpg", ec))
        imgback_->setSource("/media/weblogo.jpg");
    else if (fs::is_regular_file(programFolder() / "weblogo.bmp", ec))
        imgback_->setSource("/media/weblogo.bmp");
}

void TformMain::hideError() { lblerror_->setVisible(false); }

// The same label serves notices and errors; only the CSS class differs, so each caller sets its
// class every time.
void TformMain::showNotice(const std::string& text)
{
    lblerror_->setCaption(text);
    lblerror_->setCssClass(kNoticeLook);
    lblerror_->setVisible(true);
}

void TformMain::ShowErrorText(const std::string& text)
{
    lblerror_->setCaption(text);
    lblerror_->setCssClass(kErrorLook);
    lblerror_->setWidth(kErrorWidth);
    lblerror_->setWordWrap(false);
    lblerror_->setVisible(true);
}

// Without a user session the attempt counts as refused and LogonCheck is never run. On
// DatabaseDown only the login button shows the message and asks the shared data to reconnect. A
// sign-in renews the session id after the request.
LogonOutcome TformMain::logon(LogonButton button)
{
    hideError();
    auto* user = findUser();
    if (!user)
        return LogonOutcome::Refused;
    LogonCheck check(*user, session());
    const LogonAttempt attempt{edtLogin_->text(), edtStaffno_->text(), edtPassword_->text()};
    const LogonOutcome outcome = check.run(attempt, button);
    if (outcome == LogonOutcome::DatabaseDown) {
        if (button != LogonButton::Login)
            throw std::runtime_error(kDatabaseDown);
        ShowErrorText(kDatabaseDown);
        lblerror_->setWidth(kDatabaseErrorWidth);
        if (auto* shared = user->SharedData())
            shared->ReconnectDatabases();
    }
    if (outcome == LogonOutcome::SignedIn)
        session().renewIdAfterRequest();
    return outcome;
}

// Rechecks the ini key on the server, so a click from a hidden button is refused and passed to
// refuse() with the key named.
bool TformMain::buttonOffered(const char* key)
{
    hideError();
    if (Ini(zorvwebIniPath()).readBool("Program", key, false))
        return true;
    refuse(std::string("Login page: refused ") + key);
    return false;
}

// release() runs before any page is opened. With no fallback, or when the main page cannot be
// opened either, the user is signed out and a fresh login page shows kPageUnavailable.
void TformMain::leaveFor(std::string_view className, Fallback fallback)
{
    release();
    if (openPage(className, false))
        return;
    if (fallback == Fallback::MainPage && openPage(pagekit::kMainPage, false))
        return;
    // The page is not part of this server: stay on the login page, signed out.
    if (auto* user = findUser())
        user->ClearIdentity();
    session().open<TformMain>();
    session().showMessage(kPageUnavailable);
}

void TformMain::cmdLoginClick()
{
    if (logon(LogonButton::Login) != LogonOutcome::SignedIn)
        return;
    // Cookies are set only after a successful logon. Qedit takes precedence over Expenses, and
    // both fall back to the main page if their own page cannot be opened.
    auto& user = this->user();
    const Ini ini(zorvwebIniPath());
    if (ini.readBool("Program", "cookies", false))
        SetLoginCookies(user, session());
    user.HolidayPrintFromMain = false;
    user.CurrentScreenTag = session::kFirstScreen;
    // The user starts on their own record.
    user.CurrentStaffNo = user.StaffNo;
    if (ini.readBool("program", "Qedit", false))
        leaveFor(kQuickEditPage, Fallback::MainPage);
    else if (ini.readBool("program", "Expenses", false))
        leaveFor(kExpensesPage, Fallback::MainPage);
    else
        leaveFor(pagekit::kMainPage);
}

void TformMain::cmdClockClick()
{
    if (!buttonOffered("clockButton"))
        return;
    if (logon(LogonButton::Clock) != LogonOutcome::SignedIn)
        return;
    auto& user = this->user();
    // The remember-me cookies follow the same cookies key as for the login button.
    if (Ini(zorvwebIniPath()).readBool("Program", "cookies", false))
        SetLoginCookies(user, session());
    user.CurrentScreenTag = session::kFirstScreen;
    leaveFor(kClockPage, Fallback::MainPage);
}

void TformMain::cmdTSLoginClick()
{
    if (!buttonOffered("TSLoginButton"))
        return;
    if (logon(LogonButton::Timesheet) != LogonOutcome::SignedIn)
        return;
    auto& user = this->user();
    const TimesheetClocking& clocking = timesheetClocking();
    // The clocking is all this button does: the user does not stay signed in.
    const std::string staffNo = user.StaffNo;
    if (!clocking) {
        user.ClearIdentity();
        session().showMessage(kPageUnavailable);
        return;
    }
    // The employee database is connected before clocking. Afterwards the identity and all three
    // edits are cleared so the next person starts empty.
    user.dmMain->ConnectEmployeeDatabase(user.DatabaseName);
    const std::string outcome = clocking(user, staffNo);
    user.ClearIdentity();
    for (web::Edit* edit : {edtLogin_, edtStaffno_, edtPassword_})
        edit->setText("");
    session().showMessage(outcome);
}

void TformMain::cmdMoveLocClick()
{
    if (!buttonOffered("MoveLoc"))
        return;
    // A site may run the supervisor board as an open kiosk on purpose.
    if (!Ini(zorvwebIniPath()).readBool("Program", "MoveLocNoLogin", false) &&
        logon(LogonButton::Login) != LogonOutcome::SignedIn)
        return;
    leaveFor(kSupervisorClockingPage);
}

void TformMain::cmdMoveEmpClick()
{
    // The employee clocking demonstration is not part of this server.
    hideError();
}

// A user who signs in without the administrator right is signed out again and stays on the login
// page with no message.
void TformMain::openAdministrationPage(std::string_view className)
{
    if (logon(LogonButton::Login) != LogonOutcome::SignedIn)
        return;
    auto& user = this->user();
    if (!allowed(session::ActionRight::administrator())) {
        user.ClearIdentity();
        return;
    }
    leaveFor(className);
}

void TformMain::cmdImportClick()
{
    if (buttonOffered("Import"))
        openAdministrationPage(kImportPage);
}

void TformMain::cmdUploadClick()
{
    if (buttonOffered("Upload"))
        openAdministrationPage(kUploadPage);
}

} // namespace zorv::signin
