/*
 * Holds one browser session's user state and the data modules that serve it. The constructor
 * builds five modules, and each gets a data context carrying the shared-module getter, the
 * session's request connections and the session itself. The database connections are given back in
 * three places: at the end of each request, when pending changes are dropped, and before the
 * modules are freed. ClearIdentity turns the browser session anonymous again and resets the user's
 * fields. The free functions find the TUserSession of the current request through
 * WebSession::current and hand out its modules.
 */
#include "session/TUserSession.h"

#include "common/Guarded.h"
#include "data/SessionModules.h"
#include "data/Tdmdata.h"
#include "web/WebSession.h"

namespace zorv::session {

TUserSession::TUserSession(std::function<data::Tdmdata*()> app)
    : app_(std::move(app)), connections_([this]() -> db::Pools* {
          // The pools are looked up each time this lambda runs, not once here. A session built
          // while app_ is empty or the databases are down therefore still constructs, and gets
          // nullptr for the pools until the shared module appears.
          data::Tdmdata* shared = app_ ? app_() : nullptr;
          return shared ? &shared->pools() : nullptr;
      })
{
    // The modules are created in this order, not in the order of the fields.
    dmMain = std::make_unique<data::TdmMain>(dataContext());
    dmWork = std::make_unique<data::TdmWork>(dataContext());
    dmEmpCom = std::make_unique<data::TdmEmpCom>(dataContext());
    dmEmpDts = std::make_unique<data::TdmEmpDts>(dataContext());
    dmGlobal = std::make_unique<data::TdmGlobal>(dataContext());
    // Linking needs all five modules to exist, so it comes after the last make_unique.
    data::linkSessionModules(*dmMain, *dmWork, *dmEmpCom, *dmEmpDts, *dmGlobal);
}

// Every module receives the same app_ getter and the same connections_, and sees this session
// through its SessionView base.
data::DataContext TUserSession::dataContext() { return data::DataContext{app_, &connections_, this}; }

void TUserSession::RequestFinished() noexcept { connections_.releaseAll(); }

void TUserSession::DropPendingChanges() noexcept
{
    // Giving the connections back rolls back their open transactions.
    connections_.releaseAll();
    for (data::DataModule* module : std::initializer_list<data::DataModule*>{
             dmMain.get(), dmWork.get(), dmEmpCom.get(), dmEmpDts.get(), dmGlobal.get()}) {
        // FreeDataModules may already have reset some modules, so null ones are skipped.
        if (!module)
            continue;
        // Datasets not made yet hold no changes.
        for (data::Dataset* dataset : module->createdDatasets())
            guarded([&] { dataset->cancelUpdates(); });
    }
}

void TUserSession::RecreateMainModule()
{
    // The old dmMain is destroyed before the new one is built. linkSessionModules then runs again
    // so the other four modules point at the replacement.
    dmMain.reset();
    dmMain = std::make_unique<data::TdmMain>(dataContext());
    data::linkSessionModules(*dmMain, *dmWork, *dmEmpCom, *dmEmpDts, *dmGlobal);
}

void TUserSession::showMessage(const std::string& text)
{
    if (auto* web = web::WebSession::current())
        web->showMessage(text);
}

TUserSession::~TUserSession() { FreeDataModules(); }

void TUserSession::FreeDataModules()
{
    // Connections are released before any module is destroyed.
    connections_.releaseAll();
    guarded([&] { dmMain.reset(); });
    guarded([&] { dmWork.reset(); });
    guarded([&] { dmEmpCom.reset(); });
    guarded([&] { dmEmpDts.reset(); });
    guarded([&] { dmGlobal.reset(); });
}

void TUserSession::ClearIdentity()
{
    // The browser's session becomes anonymous again (see web::SessionManager).
    if (auto* web = web::WebSession::current())
        web->setSignedIn(false);
    Profile.clear();
    UserName.clear();
    StaffNo.clear();
    NchdMasterField.clear();
    SecurityCode.clear();
    UserCode.clear();
    SupervisedRights.clear();
    Group.clear();
    DatabaseName.clear();
    IsAdministrator = false;
    Language.clear();
    NchdStaffNo.clear();
    NchdPeriod.clear();
    FlexiStaffNo.clear();
    NavigationBusy = false;
    CurrentScreenTag = 0;
    CurrentStaffNo.clear();
    NchdMode = 0;
    NchdStaffList.clear();
    NchdStaffIndex = 0;
    RecordKeyField.clear();
    RecordKeyValue.clear();
    HolidayPrintFromMain = false;
    BreakStaffNo.clear();
    BreakFrom = DateTime{kZeroDate};
    BreakTo = DateTime{kZeroDate};
    ReturnToQuickEdit = false;
}

TUserSession* UserSession()
{
    try {
        web::WebSession* web = web::WebSession::current();
        // dynamic_cast yields nullptr when the web session carries some other SessionData.
        // Exceptions also give nullptr, so callers only have to check for null.
        return web ? dynamic_cast<TUserSession*>(web->data()) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

data::TdmMain* CurrentDmMain()
{
    // Each Current* accessor returns nullptr when there is no user session.
    auto* s = UserSession();
    return s ? s->dmMain.get() : nullptr;
}

data::TdmEmpCom* CurrentDmEmpCom()
{
    auto* s = UserSession();
    return s ? s->dmEmpCom.get() : nullptr;
}

data::TdmWork* CurrentDmWork()
{
    auto* s = UserSession();
    return s ? s->dmWork.get() : nullptr;
}

data::TdmEmpDts* CurrentDmEmpDts()
{
    auto* s = UserSession();
    return s ? s->dmEmpDts.get() : nullptr;
}

data::TdmGlobal* CurrentDmGlobal()
{
    auto* s = UserSession();
    return s ? s->dmGlobal.get() : nullptr;
}

} // namespace zorv::session
