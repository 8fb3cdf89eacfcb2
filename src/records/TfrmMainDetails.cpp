/*
 * Builds and runs the main page of a signed-in session: header tabs, an outlook bar of screens,
 * employee picker and search, a record region where a RecordScreen lays out the screen of the
 * current tag, an edit bar and the absence sign-off. create takes over the session's hand-overs,
 * then readSettings, reloadMainModule and the bar panels run before CreatePage, which finds the
 * screen's row, lays it out, applies rights and shows the record. Around each request, beforePost
 * drops data that has gone stale, beforeRender reopens data and shows the record, and afterRender
 * remembers the sub-record key and closes its rows. State between pages and requests lives in the
 * session user: CurrentStaffNo, CurrentScreenTag and RecordKeyField/Value.
 */
#include "records/TfrmMainDetails.h"

#include "common/DateTime.h"
#include "common/Guarded.h"
#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "common/Text.h"
#include "data/Aliases.h"
#include "data/Dataset.h"
#include "data/RecordLocks.h"
#include "data/ReferenceCache.h"
#include "data/RightTexts.h"
#include "data/TdmMain.h"
#include "data/db/Statement.h"
#include "leave/LeaveBalance.h"
#include "log/ErrorLog.h"
#include "pagekit/EditBar.h"
#include "pagekit/EditSession.h"
#include "pagekit/EmployeePicker.h"
#include "pagekit/EmployeeSearch.h"
#include "records/AbsenceSignOff.h"
#include "records/LeaveCard.h"
#include "records/MainBar.h"
#include "records/RecordChecks.h"
#include "records/RecordScreen.h"
#include "records/ScreenNames.h"
#include "records/ScreenTags.h"
#include "session/ActionRights.h"
#include "session/TUserSession.h"
#include "web/PageRegistry.h"
#include "web/WebApplication.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/ComboBox.h"
#include "web/controls/Image.h"
#include "web/controls/Label.h"
#include "web/controls/OutlookBar.h"
#include "web/controls/Region.h"
#include "web/controls/SummaryCards.h"

namespace zorv::records {

namespace {

using data::alias::kGlobal;
using data::alias::kGlobalWork;
using data::alias::kWeb;
using pagekit::HeaderTool;

// Shown when a tab, item or search is used while Save is visible.
constexpr const char* kEditing = "Unable to move when add or editing a record.";
constexpr const char* kEditingScreen = "Unable to move to another screen while in edit or insert mode";
constexpr const char* kListPage = "TfrmList";
constexpr const char* kHolidayRequestPage = "TfrmHolReq";

/// The page each tab of the header opens.
const char* pageOf(HeaderTool tool)
{
    // Details and SignOff act on this page and have no page of their own.
    switch (tool) {
    case HeaderTool::Browse: return kListPage;
    case HeaderTool::Maintenance: return "TfrmMaint";
    case HeaderTool::Holidays: return kHolidayRequestPage;
    case HeaderTool::Training: return "TfrmTrnReq";
    case HeaderTool::Administration: return "TfrmAdmin";
    case HeaderTool::FlexiTime: return "TfrmFlexi";
    case HeaderTool::PrintHolidays: return "TfrmPrintHol";
    case HeaderTool::Details:
    case HeaderTool::SignOff: break;
    }
    return nullptr; // acts on this page
}

/// The [MainButton] key that shows tool; the VIEW SELF ONLY group has keys
/// of its own. Empty for a tab without one.
const char* mainButtonKey(HeaderTool tool, bool selfOnly)
{
    switch (tool) {
    case HeaderTool::Browse: return selfOnly ? "ViewList" : "List";
    case HeaderTool::Maintenance: return selfOnly ? "ViewMaint" : "Maint";
    case HeaderTool::Holidays: return selfOnly ? "ViewHoliday" : "Holiday";
    case HeaderTool::Training: return selfOnly ? "ViewTraining" : "Training";
    default: return "";
    }
}

bool mainButtonOn(const Ini& ini, HeaderTool tool, bool selfOnly)
{
    // Every tab with a key is shown unless its key says otherwise, except Training, which is
    // hidden unless switched on. A tab without a key reads the empty key.
    return ini.readBool("MainButton", mainButtonKey(tool, selfOnly), tool != HeaderTool::Training);
}

/// The screen's own switch that hides the browse tab.
bool listHiddenOn(const Ini& ini, int tag, bool selfOnly)
{
    // The section is the screen's tag, so each screen can hide the browse tab on its own.
    return ini.readBool(std::to_string(tag), selfOnly ? "ListSelf" : "List", false);
}

} // namespace

TfrmMainDetails::TfrmMainDetails(web::WebSession& session) : AppPage(session, std::string(pagekit::kMainPage))
{
    using namespace web;
    registerRecordRules();
    setTitle("ZorvWeb");
    buildHeader();

    auto* body = add<Region>("regBody");
    body->setCssClass("zw-work");
    OutMain_ = header_->navigation().add<OutlookBar>("OutMain");
    // The bar offers only pages this server has registered.
    bar_ = std::make_unique<MainBar>(*OutMain_, [](std::string_view page) { return hasPage(page); });
    OutMain_->onItemClick = [this](int panel, int item) { OutMainItemClick(panel, item); };
    // Only what the bar shows can be opened: anything else is a forged post.
    OutMain_->onRefusedItem = [this](int panel, int item) { refuseItem(panel, item); };

    auto* work = body->add<Region>("regWork");
    buildRecordRegion(*work);
    regSignoff_ = work->add<AbsenceSignOff>();
    // Undoes imgSignOffClick, which hid the record region while the sign-off is open.
    regSignoff_->onClosed = [this] { regedit_->setVisible(true); };
    regSignoff_->mayUse = [this] { return signOffOffered(); };
}

void TfrmMainDetails::buildHeader()
{
    header_ = &addHeader({HeaderTool::Details, HeaderTool::Browse, HeaderTool::Maintenance, HeaderTool::Holidays,
                          HeaderTool::Training, HeaderTool::Administration, HeaderTool::FlexiTime,
                          HeaderTool::PrintHolidays, HeaderTool::SignOff},
                         pagekit::HeaderHome::None);
    // Every tab is shown by a rule; its click checks the rule again, so a
    // click on a tab the user was not offered is refused.
    auto onOffered = [this](HeaderTool tool, std::function<void()> handler) {
        // tabOffered is checked at click time, not when the tab was shown, so a tab whose rule has
        // since turned false is refused.
        header_->onClick(tool, [this, tool, handler = std::move(handler)] {
            if (tabOffered(tool))
                handler();
            else
                refuse("Main Screen: refused tab " + header_->image(tool).id());
        });
    };
    onOffered(HeaderTool::Details, [this] {
        if (!refuseWhileEditing())
            Redisplay();
    });
    for (HeaderTool tool : {HeaderTool::Browse, HeaderTool::Maintenance, HeaderTool::Training}) {
        onOffered(tool, [this, tool] {
            if (!refuseWhileEditing())
                openNamedPage(pageOf(tool));
        });
    }
    onOffered(HeaderTool::Holidays, [this] {
        if (refuseWhileEditing())
            return;
        // The holiday request page returns to the details screen.
        user().CurrentScreenTag = kDetailsScreen;
        openNamedPage(kHolidayRequestPage);
    });
    onOffered(HeaderTool::Administration, [this] {
        if (!refuseWhileEditing())
            openNamedPage(pageOf(HeaderTool::Administration));
    });
    // Passing false keeps this page rather than releasing it. FlexiTime, PrintHolidays and SignOff
    // are not refused while editing.
    onOffered(HeaderTool::FlexiTime, [this] { openNamedPage(pageOf(HeaderTool::FlexiTime), false); });
    onOffered(HeaderTool::PrintHolidays, [this] { imgCalClick(); });
    onOffered(HeaderTool::SignOff, [this] { imgSignOffClick(); });
    header_->onLogout = [this] { cmdLogoutClick(); };
}

bool TfrmMainDetails::tabOffered(HeaderTool tool)
{
    const char* page = pageOf(tool);
    if (page && !hasPage(page))
        return false;
    // The ini is read again at each click, so a changed switch applies to the next click.
    const Ini ini(zorvwebIniPath());
    const bool selfOnly = data::isViewSelfOnlyGroup(user().Group);
    const bool screenDenied = screen_ && screen_->denied();
    switch (tool) {
    case HeaderTool::Details: return !screenDenied;
    case HeaderTool::Browse:
        return !screenDenied && mainButtonOn(ini, tool, selfOnly) && !listHiddenOn(ini, screenTag_, selfOnly);
    case HeaderTool::Maintenance:
    case HeaderTool::Holidays:
    case HeaderTool::Training: return mainButtonOn(ini, tool, selfOnly);
    case HeaderTool::Administration: return session::holds(user(), session::ActionRight::administrator());
    // Offered only on the details screen and only when zorvtime is 1.
    case HeaderTool::FlexiTime: return screenTag_ == kDetailsScreen && ini.readInteger("Program", "zorvtime", 0) == 1;
    case HeaderTool::PrintHolidays: return screenTag_ == kAbsenceScreen;
    case HeaderTool::SignOff: return signOffOffered();
    }
    return false;
}

void TfrmMainDetails::buildRecordRegion(web::Region& work)
{
    using namespace web;
    regCards_ = work.add<SummaryCards>("regCards");
    // The leave card leads to the holiday requests, as the Holidays tab does.
    regCards_->onCardClick = [this](const std::string&) { header_->image(HeaderTool::Holidays).onClick(); };
    regedit_ = work.add<Region>("regedit");
    regedit_->setCssClass("zw-record card card-body");
    // Only employees the user may see are reachable.
    regWho_ = regedit_->add<pagekit::EmployeePicker>("regWho", [this]() -> data::TdmMain& { return *user().dmMain; });
    regWho_->onChange = [this](const std::string& staffNo) { employeeChanged(staffNo); };
    // A found employee is chosen through the picker, which moves as a step does.
    regFind_ = regedit_->add<pagekit::EmployeeSearch>("regFind", *regWho_);
    regFind_->mayChoose = [this] { return !refuseWhileEditing(); };

    buildRecordButtons(*regedit_);
    cboHolScheme_ = regedit_->add<ComboBox>("cboHolScheme");
    cboHolScheme_->setVisible(false);
    cboHolScheme_->setAccessibleName("Holiday scheme");
    cboHolScheme_->setHint("Holiday scheme");
    rulDetails_ = regedit_->add<Rule>("rulDetails");
    regScreen_ = regedit_->add<Region>("regScreen");
    regScreen_->setCssClass("zw-screen");
}

void TfrmMainDetails::buildRecordButtons(web::Region& record)
{
    using namespace web;
    auto* records = record.add<Region>("regRecordButtons");
    records->setCssClass("zw-record-buttons d-flex flex-wrap align-items-center gap-1 mb-2");
    cmdFirstRec_ = records->add<Button>("cmdFirstRec", "|<");
    cmdPriorRec_ = records->add<Button>("cmdPriorRec", "<");
    lblRecordCount_ = records->add<Label>("lblRecordCount");
    lblRecordCount_->setCssClass("small text-muted");
    cmdNextRec_ = records->add<Button>("cmdNextRec", ">");
    cmdLastRec_ = records->add<Button>("cmdLastRec", ">|");
    cmdFirstRec_->onClick = [this] { stepRecord(RecordStep::First); };
    cmdPriorRec_->onClick = [this] { stepRecord(RecordStep::Prior); };
    cmdNextRec_->onClick = [this] { stepRecord(RecordStep::Next); };
    cmdLastRec_->onClick = [this] { stepRecord(RecordStep::Last); };
    const std::pair<Button*, const char*> named[] = {{cmdFirstRec_, "First record"},
                                                     {cmdPriorRec_, "Previous record"},
                                                     {cmdNextRec_, "Next record"},
                                                     {cmdLastRec_, "Last record"}};
    for (auto [b, name] : named) {
        b->setVariant("outline-secondary");
        b->setAccessibleName(name);
        b->setHint(name);
    }
    using pagekit::EditAction;
    editBar_ = records->add<pagekit::EditBar>("regEditBar");
    cmdAdd_ = &editBar_->button(EditAction::Add);
    cmdEdit_ = &editBar_->button(EditAction::Edit);
    cmdSave_ = &editBar_->button(EditAction::Save);
    cmdCancel_ = &editBar_->button(EditAction::Cancel);
    cmdDelete_ = &editBar_->button(EditAction::Delete);
    editBar_->onAdd = [this] { cmdAddClick(); };
    editBar_->onEdit = [this] { cmdEditClick(); };
    editBar_->onSave = [this] { cmdSaveClick(); };
    editBar_->onCancel = [this] { cmdCancelClick(); };
    editBar_->onDelete = [this] { cmdDeleteClick(); };
    // The services read dmMain, the user name and the language at each call rather than keeping
    // them.
    edit_ = std::make_unique<pagekit::EditSession>(pagekit::EditSession::Services{
        [this]() -> data::TdmMain& { return *user().dmMain; }, [this] { return user().UserName; },
        [] { return DateTime::now().date; }, [this] { return user().language(); }});
}

TfrmMainDetails::~TfrmMainDetails()
{
    // The end of the page within a request releases the user's record locks
    // (at the end of the session the server does).
    if (web::WebSession::current() != &session())
        return;
    if (auto* user = findUser(); user && user->dmMain && !user->UserName.empty())
        guarded([&] { user->dmMain->UnlockAllForUser(); });
}

// --- creation -------------------------------------------------------------------------

void TfrmMainDetails::create()
{
    auto& u = user();
    // A session without a user name is sent to the login page, or to the start page when the login
    // page cannot be opened.
    if (u.UserName.empty()) {
        // Only a signed-in session has a main page.
        release();
        if (!web::pageRegistry().open(session(), pagekit::kLoginPage))
            session().application().openStartPage(session());
        return;
    }
    takeHandOvers();
    // Kept because CreatePage can move CurrentStaffNo through openEmployees; an empty value is not
    // written back.
    const std::string returnStaffNo = u.CurrentStaffNo;
    header_->applySiteLook();
    buildNavigation();
    if (!returnStaffNo.empty())
        u.CurrentStaffNo = returnStaffNo;
    u.NavigationBusy = false;
    reopenAbsenceScreen();
}

void TfrmMainDetails::takeHandOvers()
{
    auto& u = user();
    u.ReturnToQuickEdit = false;
    // Zero or a negative tag (a fixed item) falls back to the details screen.
    if (u.CurrentScreenTag <= 0)
        u.CurrentScreenTag = kDetailsScreen;
    u.BreakStaffNo.clear();
    u.BreakFrom = DateTime{kZeroDate};
    u.BreakTo = DateTime{kZeroDate};
}

void TfrmMainDetails::buildNavigation()
{
    auto& u = user();
    // The inner catches let the bar panels and the screen fail on their own; the outer one covers
    // settings, module reload and the later panels.
    try {
        readSettings();
        reloadMainModule();
        try {
            bar_->buildProfilePanels(u);
        } catch (const std::exception& e) {
            logError("Error-outlookBar2", e.what());
        }
        try {
            CreatePage(u.CurrentScreenTag);
        } catch (const std::exception& e) {
            logError("Error-CreatePage", e.what());
        }
        showSignOffImage(screenTag_);
        bar_->addReportsPanel(u);
        bar_->addTimePanel(u);
        showTab(HeaderTool::Administration, u.IsAdministrator);
    } catch (const std::exception& e) {
        logError("Error-outlookBar", e.what());
    }
}

void TfrmMainDetails::reopenAbsenceScreen()
{
    // Back from the holiday print: the absence screen opens again.
    auto& u = user();
    if (!u.HolidayPrintFromMain)
        return;
    // Cleared before the click so the absence screen reopens once. Every bar item carrying the
    // absence tag is clicked.
    u.HolidayPrintFromMain = false;
    for (int p = 0; p < OutMain_->panelCount(); ++p)
        for (size_t i = 0; i < OutMain_->panel(p).items.size(); ++i)
            if (OutMain_->item(p, static_cast<int>(i)).tag == kAbsenceScreen)
                OutMainItemClick(p, static_cast<int>(i));
}

void TfrmMainDetails::readSettings()
{
    auto& u = user();
    const Ini ini(zorvwebIniPath());
    workTimeTag_ = ini.readInteger("Program", "zorvtime", 0);
    // Hidden here; finishScreen shows it again on the details screen when zorvtime is 1.
    showTab(HeaderTool::FlexiTime, false);

    const bool selfOnly = data::isViewSelfOnlyGroup(u.Group);
    regFind_->setVisible(!selfOnly); // one employee: nothing to search
    const bool list = mainButtonOn(ini, HeaderTool::Browse, selfOnly);
    showTab(HeaderTool::Browse, list);
    // Stops applyScreenSwitches from showing the browse tab again for a screen.
    browseSuppressed_ = !list;
    for (HeaderTool tool : {HeaderTool::Maintenance, HeaderTool::Holidays, HeaderTool::Training})
        showTab(tool, mainButtonOn(ini, tool, selfOnly));

    u.WorkModuleOn = ini.readBool("Program", "zorvWorkOn", false);
    u.NchdModuleOn = u.WorkModuleOn && ini.readBool("Program", "zorvNCHD", false);
    const char* alias = u.WorkModuleOn ? kGlobalWork : kGlobal;
    // These datasets follow the work module's alias; reloadMainModule calls this again for a new
    // data module.
    for (const char* name : {"qryButtons", "qryBars", "qryMessages", "tblLabels", "tblTables"})
        u.dmMain->dataset(name).setDatabaseName(alias);
}

void TfrmMainDetails::reloadMainModule()
{
    auto& u = user();
    if (u.ReloadMainModule) {
        // The new module's datasets need their database names set again, which readSettings does.
        u.RecreateMainModule();
        u.ReloadMainModule = false;
        regWho_->reset(); // its statements were made for the data module just replaced
        readSettings();
    }
    try {
        u.dmMain->ConnectEmployeeDatabase(u.DatabaseName);
    } catch (const std::exception& e) {
        logError("Error-ConnectEmp", e.what());
    }
}

// --- the bar ----------------------------------------------------------------------------

void TfrmMainDetails::refuseItem(int panel, int item)
{
    refuse("Main Screen: refused item " + std::to_string(panel) + ":" + std::to_string(item));
}

// --- the record screen ------------------------------------------------------------------

data::Dataset& TfrmMainDetails::employees() { return user().dmMain->dataset("qryEmpDts"); }

// Compares by address with the employees dataset.
bool TfrmMainDetails::isEmployeeScreen() const { return pageData_ == &user().dmMain->dataset("qryEmpDts"); }

bool TfrmMainDetails::isEditing() const { return edit_->editing(); }

void TfrmMainDetails::openEmployees()
{
    auto& u = user();
    data::Dataset& set = employees();
    // The select list follows the field rights of the details screen.
    const std::string select = screen_ ? screen_->employeeSelect() : std::string(kEmployeeSelect);
    // Reopened only when closed or when field rights changed the select list, e.g. after moving to
    // a screen with other field rights.
    if (set.active() && employeesSelect_ == select)
        return;
    // A position outside the employees the user may see falls back to the first one.
    u.CurrentStaffNo = regWho_->open(set, select, u.CurrentStaffNo);
    employeesSelect_ = select;
}

void TfrmMainDetails::openPageData()
{
    auto& u = user();
    // The employees open first because the sub-record set's parameters take CurrentStaffNo, which
    // openEmployees may correct.
    openEmployees();
    if (!pageData_ || isEmployeeScreen() || pageData_->active())
        return;
    pageData_->setParam("EmpNo", u.CurrentStaffNo);
    pageData_->setParam("StaffNo", u.CurrentStaffNo);
    u.dmMain->open(*pageData_);
    // After reopening, the set moves back to the remembered sub-record, if the set has that key
    // field.
    if (!u.RecordKeyField.empty() && pageData_->hasField(u.RecordKeyField) && !u.RecordKeyValue.empty())
        pageData_->locate({{u.RecordKeyField, u.RecordKeyValue}});
}

void TfrmMainDetails::CreatePage(int tag)
{
    showTab(HeaderTool::Administration, user().IsAdministrator);
    leaveSubRecords();
    try {
        const std::optional<ScreenEntry> entry = findScreen(tag);
        if (!entry)
            return;
        // pageData_ and screenTag_ are set before the layout, since layOutScreen and the tab rules
        // read them. A denied screen skips Redisplay and finishScreen.
        pageData_ = entry->dataset;
        screenTag_ = tag;
        if (!layOutScreen(*entry, tag))
            return;
        Redisplay();
        finishScreen(tag);
    } catch (const std::exception& e) {
        session().showMessage(std::string("An error has occured while creating the page, ") + e.what());
        logError("Error-CreatePage", e.what());
    }
}

void TfrmMainDetails::leaveSubRecords()
{
    if (!pageData_ || !pageData_->active() || isEmployeeScreen())
        return;
    // A pending change is cancelled before the close, so it is not carried to the next screen.
    if (isEditing())
        pageData_->cancel();
    pageData_->close();
}

std::optional<TfrmMainDetails::ScreenEntry> TfrmMainDetails::findScreen(int tag)
{
    auto& u = user();
    // The row comes from the reference cache under TTAGEVTS; only the first row for the tag is
    // used.
    auto rows = data::ReferenceCache::instance().rows(u.dmMain->connection(kWeb), "select * from ttagevts where itag = ?",
                                                      {tag}, {"TTAGEVTS"});
    if (rows->empty()) {
        session().showMessage("Unable to find load Page, this page is unavaible via the web.");
        return std::nullopt;
    }
    const auto& row = rows->first();
    // The data source names the dataset the screen edits ("dsEmpAbs" for qryEmpAbs).
    if (trim(row["ADATASET"].asString()).empty()) {
        session().showMessage("Unable to locate Dataset.");
        return std::nullopt;
    }
    try {
        return ScreenEntry{row["ADESC"].asString(), row["ATABLENAME"].asString(),
                           &u.dmMain->dataset(trim(row["AQUERY"].asString()))};
    } catch (const std::logic_error&) {
        session().showMessage("Unable to locate query.");
        return std::nullopt;
    }
}

bool TfrmMainDetails::openScreenData()
{
    try {
        openPageData();
        return true;
    } catch (const std::exception& e) {
        logError("Error-CreatePage", e.what());
        return false;
    }
}

bool TfrmMainDetails::layOutScreen(const ScreenEntry& entry, int tag)
{
    // One RecordScreen serves every screen of the page and is built at the first layout; rest()
    // drops it.
    if (!screen_)
        screen_ = std::make_unique<RecordScreen>(
            ScreenHost{*regScreen_, regedit_, cmdAdd_, cmdEdit_, cmdDelete_, cmdSave_, cmdCancel_,
                       &header_->image(HeaderTool::Browse), &header_->image(HeaderTool::Details)},
            ScreenUser{[this]() -> data::TdmMain& { return *user().dmMain; },
                       [this]() -> const std::string& { return user().CurrentStaffNo; }, user()});
    screen_->onPayGradeChange = [this](const FieldControl& field) { fieldChanged(field); };
    const bool opened = openScreenData();
    for (web::Button* b : {cmdAdd_, cmdEdit_, cmdDelete_})
        b->setTag(opened ? 0 : kTagSuppressed);
    if (opened)
        screen_->SetDisplayLabels(*pageData_);
    header_->setCaption(entry.caption);
    // Laid out before rights are applied, because the rights act on the fields the layout made.
    screen_->LayoutScreen(entry.table, tag, *pageData_);
    return screen_->ApplyScreenRights(*pageData_, isEmployeeScreen());
}

void TfrmMainDetails::finishScreen(int tag)
{
    // A screen always opens browsing. The tab order is set after the switches, once the controls
    // are final.
    screen_->makeReadOnly();
    applyScreenSwitches(tag);
    // Employee records cannot be deleted here.
    if (isEmployeeScreen())
        cmdDelete_->setTag(kTagSuppressed);
    showRecordButtons();
    showTab(HeaderTool::FlexiTime, workTimeTag_ == 1 && tag == kDetailsScreen);
    screen_->SetTabOrder(tag);
    if (tag == kDetailsScreen)
        fillHolidaySchemes();
}

void TfrmMainDetails::applyScreenSwitches(int tag)
{
    const Ini ini(zorvwebIniPath());
    const std::string section = std::to_string(tag);
    const std::pair<const char*, web::Button*> switches[] = {{"Add", cmdAdd_}, {"Edit", cmdEdit_}, {"Delete", cmdDelete_}};
    // A true Add, Edit or Delete key in the tag's section suppresses that button on top of the
    // rights.
    for (const auto& [key, button] : switches)
        if (ini.readBool(section, key, false))
            button->setTag(kTagSuppressed);
    if (browseSuppressed_)
        return;
    showTab(HeaderTool::Browse, !listHiddenOn(ini, tag, data::isViewSelfOnlyGroup(user().Group)));
}

void TfrmMainDetails::fillHolidaySchemes()
{
    cboHolScheme_->clearItems();
    for (const auto& scheme : user().dmMain->connection(kGlobal).query("Select ASCHEME from TcmpHSch"))
        cboHolScheme_->addItem(scheme[0].asString());
}

void TfrmMainDetails::showRecordButtons()
{
    using pagekit::EditAction;
    // Edit and Delete are withheld while the set is closed or empty.
    const bool noRecord = !pageData_ || !pageData_->active() || pageData_->isEmpty();
    editBar_->withhold(EditAction::Edit, noRecord);
    editBar_->withhold(EditAction::Delete, noRecord);
    editBar_->setMode(isEditing() ? pagekit::EditMode::Edit : pagekit::EditMode::Browse);
    const bool subRecords = pageData_ && !isEmployeeScreen();
    for (web::Button* b : {cmdFirstRec_, cmdPriorRec_, cmdNextRec_, cmdLastRec_})
        b->setVisible(subRecords);
    lblRecordCount_->setVisible(subRecords);
    showAttachmentTools();
}

void TfrmMainDetails::showPosition()
{
    regWho_->show(employees());
    if (pageData_ && !isEmployeeScreen() && pageData_->active()) {
        const auto count = pageData_->recordCount();
        // recNo counts from 0; recNo 2 of 5 rows shows "3 of 5".
        lblRecordCount_->setCaption(count == 0 ? std::string("No records")
                                               : std::to_string(pageData_->recNo() + 1) + " of " +
                                                     std::to_string(count));
    }
}

void TfrmMainDetails::showRecord()
{
    openPageData();
    screen_->showRecord(*pageData_);
    showPosition();
}

void TfrmMainDetails::Redisplay()
{
    if (!pageData_ || !screen_)
        return;
    openPageData();
    auto& u = user();
    data::Dataset& set = employees();
    if (set.active() && !set.isEmpty()) {
        // The employee shown follows the employee set's current row.
        u.CurrentStaffNo = set.fieldText("STAFFNO");
        // Writes only when the figures changed; the shown row is then read again.
        const leave::BalanceResult balance = leave::RecalcLeaveBalance(*u.dmMain, u.CurrentStaffNo, &set);
        // After a write the set is closed, so the second openPageData reads the new figures.
        if (balance.outcome == leave::BalanceOutcome::Updated)
            set.close();
        showOwnLeaveCard(*regCards_, *u.dmMain,
                         {u.StaffNo, u.CurrentStaffNo, header_->toolVisible(HeaderTool::Holidays)}, balance);
    }
    // The record is shown when the page is rendered, which follows every post.
    openPageData();
    showRecordButtons();
}

void TfrmMainDetails::beforePost()
{
    if (pageData_ && screen_)
        dropStaleData(false);
}

void TfrmMainDetails::beforeRender()
{
    if (!pageData_ || !screen_)
        return;
    try {
        // The fetch after a post shows what the post left; any other shows the database as it is.
        dropStaleData(!session().renderFollowsPost());
        // While a record is added or edited the controls keep what was typed.
        if (isEditing())
            showPosition();
        else
            showRecord();
    } catch (const std::exception& e) {
        logError("Error-Render", e.what());
    }
}

bool TfrmMainDetails::rest()
{
    // A record being added or edited keeps what was typed; the screen is
    // otherwise laid out again from its rows and the remembered position.
    if (!screen_ || screenTag_ == 0 || isEditing())
        return false;
    closeData();
    screen_->removeScreenControls();
    screen_.reset();
    return true;
}

void TfrmMainDetails::wake() { CreatePage(screenTag_); }

bool TfrmMainDetails::reopensAfterRest() const { return !isEditing(); }

void TfrmMainDetails::rememberSubRecordPosition()
{
    auto& u = user();
    u.RecordKeyField.clear();
    u.RecordKeyValue.clear();
    if (!pageData_ || isEmployeeScreen() || !pageData_->active() || pageData_->isEmpty())
        return;
    // qryEmpEdu rows are found again by iestabno, other sets by ikey.
    const std::string field = pageData_->name() == "qryEmpEdu" ? "iestabno" : "ikey";
    if (!pageData_->hasField(field) || pageData_->field(field).isNull())
        return;
    u.RecordKeyField = field;
    u.RecordKeyValue = pageData_->fieldText(field);
}

void TfrmMainDetails::closeData()
{
    if (pageData_ && !isEmployeeScreen())
        pageData_->close();
    employees().close();
    if (screen_)
        screen_->forgetComputedCaptions();
    // Whatever is read from now on was read after this count.
    dataClosedAt_ = db::changingStatementsRun();
}

void TfrmMainDetails::dropStaleData(bool always)
{
    // The record being added or edited, and its employee, stay in memory
    // with their pending change until it is saved or cancelled.
    if (isEditing() || (!always && dataClosedAt_ == db::changingStatementsRun()))
        return;
    guarded([&] {
        rememberSubRecordPosition();
        closeData();
    });
}

void TfrmMainDetails::afterRender()
{
    // The employee stays for the post that may follow; the next request reads
    // it again when it is stale (dropStaleData). A sub-record screen's rows
    // are read again at every render.
    if (isEditing())
        return;
    guarded([&] {
        rememberSubRecordPosition();
        // Only the sub-record rows are closed; the employee set stays open for the next request.
        if (pageData_ && !isEmployeeScreen())
            pageData_->close();
    });
}

void TfrmMainDetails::employeeChanged(const std::string& staffNo)
{
    auto& u = user();
    if (pageData_ && !isEmployeeScreen())
        pageData_->close();
    u.CurrentStaffNo = staffNo;
    // The remembered key belongs to the previous employee, so it is cleared.
    u.RecordKeyField.clear();
    u.RecordKeyValue.clear();
    employees().close();
    Redisplay();
}

void TfrmMainDetails::stepRecord(RecordStep step)
{
    if (!pageData_ || isEmployeeScreen())
        return;
    openPageData();
    switch (step) {
    case RecordStep::First: pageData_->first(); break;
    case RecordStep::Prior: pageData_->prior(); break;
    case RecordStep::Next: pageData_->next(); break;
    case RecordStep::Last: pageData_->last(); break;
    }
    // Remembered so the next reopen lands on the stepped-to row.
    rememberSubRecordPosition();
    Redisplay();
}

// --- tabs and bar items -----------------------------------------------------------------

void TfrmMainDetails::showTab(HeaderTool tool, bool wanted)
{
    const char* page = pageOf(tool);
    // A tab with a page shows only where this server has that page.
    header_->setToolVisible(tool, wanted && (!page || hasPage(page)));
}

bool TfrmMainDetails::refuseWhileEditing()
{
    // A visible Save button is taken to mean that a record is being added or edited.
    if (!cmdSave_->visible())
        return false;
    session().showMessage(kEditing);
    return true;
}

void TfrmMainDetails::OutMainItemClick(int panel, int item)
{
    auto& u = user();
    if (refuseWhileEditing())
        return;
    const web::OutlookItem& clicked = OutMain_->item(panel, item);
    // The rights that put the item on the bar may have been withdrawn since.
    if (!MainBar::stillGranted(u, clicked.tag)) {
        refuseItem(panel, item);
        return;
    }
    u.RecordKeyField.clear();
    u.RecordKeyValue.clear();
    if (employees().active() && !employees().isEmpty())
        u.CurrentStaffNo = employees().fieldText("STAFFNO");
    if (clicked.tag == kAppraisalScreen) {
        openNamedPage(kAppraisalPage);
        return;
    }
    u.CurrentScreenTag = clicked.tag;
    u.dmMain->wcLogFile.LogText(u.UserName, "Main Screen: " + clicked.caption, "", u.StaffNo);
    guarded([&] { u.dmMain->wcLogFile.Flush(); });

    // A screen configured as a list opens the list page; without one on this
    // server the record screen stands in for it.
    if (Ini(zorvwebIniPath()).readBool(std::to_string(clicked.tag), "useList", false) && openPage(kListPage))
        return;
    // openItem sets NavigationBusy and clears it again on every path, so a click during navigation
    // does not open a second screen.
    if (!u.NavigationBusy)
        openItem(clicked.tag);
    showSignOffImage(clicked.tag);
    Redisplay();
}

void TfrmMainDetails::openItem(int tag)
{
    auto& u = user();
    u.NavigationBusy = true;
    try {
        if (isEditing()) {
            session().showMessage(kEditingScreen);
            u.NavigationBusy = false;
            return;
        }
        openEmployees();
        // Tags of zero or below are fixed items, above zero are record screens.
        if (tag <= 0)
            openFixedPage(tag);
        else
            CreatePage(tag);
    } catch (const std::exception& e) {
        session().showMessage(e.what());
    }
    u.NavigationBusy = false;
}

bool TfrmMainDetails::openFixedPage(int tag)
{
    const std::optional<std::string> page = MainBar::fixedItemPage(tag);
    if (!page)
        return false; // the "Main" item of an empty bar
    if (tag == tagOf(FixedItemTag::Nchd)) {
        auto& u = user();
        // The NCHD page starts on the user's own staff number in mode 0.
        u.NchdStaffNo = u.StaffNo;
        u.NchdMode = 0;
    }
    openNamedPage(*page);
    return true;
}

void TfrmMainDetails::openNamedPage(std::string_view className, bool releaseThis)
{
    // Only pages this server has are offered.
    rememberSubRecordPosition();
    openPage(className, releaseThis);
}

void TfrmMainDetails::showSignOffImage(int tag)
{
    showTab(HeaderTool::SignOff, false);
    showTab(HeaderTool::PrintHolidays, tag == kAbsenceScreen);
    // The sign-off tab shows only on the absence screen, and there only when a sign-off is due.
    if (tag == kAbsenceScreen)
        showTab(HeaderTool::SignOff, AbsenceSignOff::due(user()));
}

void TfrmMainDetails::imgCalClick()
{
    // Its tab checked that the absence screen is shown.
    user().HolidayPrintFromMain = true;
    openNamedPage(pageOf(HeaderTool::PrintHolidays));
}

void TfrmMainDetails::cmdLogoutClick()
{
    if (refuseWhileEditing())
        return;
    // Data is closed before logging out.
    closeData();
    logout();
}

bool TfrmMainDetails::signOffOffered() { return screenTag_ == kAbsenceScreen && AbsenceSignOff::due(user()); }

void TfrmMainDetails::imgSignOffClick()
{
    // The image shows only where the sign-off is offered; a forged click is refused.
    if (!signOffOffered()) {
        refuse("Main Screen: refused absence sign-off");
        return;
    }
    regedit_->setVisible(false);
    regSignoff_->open();
}

} // namespace zorv::records
