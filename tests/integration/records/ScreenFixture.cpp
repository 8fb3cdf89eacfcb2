/*
 * Builds the record-screen test fixture: a page with the region, record buttons and tabs that a
 * RecordScreen drives, and a signed-in clerk session on the Hospital employee database whose
 * screen is built from those controls. Helpers write layout, label, rectangle and employee rows
 * through the fixture's own connections. showScreen and openFor then repeat the page's steps: lay
 * out the screen, apply the rights, and open a sub-record dataset. The reference cache is cleared
 * on construction and on destruction, so rows cached by one test never reach the next.
 */
#include "ScreenFixture.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Dataset.h"
#include "data/ReferenceCache.h"
#include "data/TdmMain.h"
#include "web/Html.h"
#include "web/controls/Button.h"
#include "web/controls/Region.h"

namespace zorv::test {

ScreenPage::ScreenPage(web::WebSession& session) : Page(session, "ScreenPage")
{
    // The record buttons and the screen container go inside regedit, while the browse and details
    // tabs are added to the page itself, so each can be checked on its own.
    regedit = add<web::Region>("regedit");
    cmdAdd = regedit->add<web::Button>("cmdAdd", "Add");
    cmdEdit = regedit->add<web::Button>("cmdEdit", "Edit");
    cmdDelete = regedit->add<web::Button>("cmdDelete", "Delete");
    cmdSave = regedit->add<web::Button>("cmdSave", "Save");
    cmdCancel = regedit->add<web::Button>("cmdCancel", "Cancel");
    regScreen = regedit->add<web::Region>("regScreen");
    imgBrowse = add<web::Button>("imgBrowse", "Browse");
    imgEdit = add<web::Button>("imgEdit", "Details");
}

ScreenTest::ScreenTest()
{
    // Cleared before any row is read, so layout and label rows cached by an earlier test are not
    // reused.
    data::ReferenceCache::instance().clear();
    user.UserName = "ann";
    user.Language = "EN";
    user.SecurityCode = "clerk";
    // The session's data module connects to Hospital, the one database the installation member is
    // created with.
    user.dmMain->ConnectEmployeeDatabase("Hospital");
    page = &session.open<ScreenPage>();
    // The host hands the screen the container it lays controls into and every button and tab it
    // shows, hides or tags.
    records::ScreenHost host{*page->regScreen, page->regedit,   page->cmdAdd,    page->cmdEdit, page->cmdDelete,
                             page->cmdSave,    page->cmdCancel, page->imgBrowse, page->imgEdit};
    // The user is reached through callbacks that return references, so each call sees the current
    // value; a later change of CurrentStaffNo, as openFor makes, is seen by the screen.
    screen = std::make_unique<records::RecordScreen>(
        host, records::ScreenUser{[this]() -> data::TdmMain& { return *user.dmMain; },
                                  [this]() -> const std::string& { return user.CurrentStaffNo; }, user});
}

ScreenTest::~ScreenTest()
{
    // The screen is destroyed first, while the page and user session it refers to still exist;
    // then the request is finished and the cache cleared for the next test.
    screen.reset();
    user.RequestFinished();
    data::ReferenceCache::instance().clear();
}

void ScreenTest::addLayout(int tag, const std::vector<LayoutRow>& rows)
{
    for (const LayoutRow& row : rows) {
        // The label left is fixed at 10 and the label top equals the data top, so each label sits
        // on its field's line; every row is stored as visible.
        web.execute("insert into TUSRSCR (ITAG, AFIELDNAME, ACOMTYPE, LVISIBLE, IDATALEFT, IDATATOP, ILABELLEFT, "
                    "ILABELTOP) values (?, ?, ?, 'TRUE', ?, ?, 10, ?)",
                    {tag, row.field, row.kind, row.left, row.top, row.top});
        // Extra columns are set after the insert, with one update per pair keyed by tag and field
        // name.
        for (const auto& [column, value] : row.more)
            // The column names are the test's own constants.
            web.execute("update TUSRSCR set " + column + " = ? where ITAG = ? and AFIELDNAME = ?",
                        {value, tag, row.field});
    }
}

void ScreenTest::addLabel(const std::string& table, const std::string& field, const std::string& caption,
                          const std::string& captionGa)
{
    reference.execute("insert into LABEL (TABLENAME, FIELDNAME, CAPTION, CAPTIONGA) values (?, ?, ?, ?)",
                      {table, field, caption, captionGa});
}

void ScreenTest::addRectangle(int tag, int id, const std::string& caption, int top)
{
    web.execute("insert into TUSRREC (ITAG, IID, ACAPTION, ILABELLEFT, ILABELTOP) values (?, ?, ?, 10, ?)",
                {tag, id, caption, top});
}

void ScreenTest::addEmployee(const std::string& staffNo, const std::string& surname)
{
    // The absence class of the profile's current employees, which the employee set lists.
    employee.execute("insert into MASTER (STAFFNO, SURNAME, ABSCLASS) values (?, ?, 'Current')", {staffNo, surname});
}

void ScreenTest::openFor(data::Dataset& set, const std::string& staffNo)
{
    // Set before the open, so the screen's staff-number callback and the EmpNo parameter name the
    // same employee.
    user.CurrentStaffNo = staffNo;
    set.close();
    set.setParam("EmpNo", staffNo);
    user.dmMain->open(set);
}

bool ScreenTest::showScreen(const std::string& table, int tag, data::Dataset& set, bool isEmployeeSet)
{
    // Rights act on the controls the layout created, so they come second; read-only mode is
    // entered only when the screen is allowed.
    screen->LayoutScreen(table, tag, set);
    const bool allowed = screen->ApplyScreenRights(set, isEmployeeSet);
    if (allowed)
        screen->makeReadOnly();
    return allowed;
}

std::string ScreenTest::renderScreen() const
{
    // Only the screen container is rendered, not the whole page.
    web::HtmlWriter w;
    page->regScreen->render(w);
    return w.str();
}

std::vector<std::string> ScreenTest::loggedContexts() const
{
    // Each key of each section of the error log counts as one context, in section order.
    const Ini log(errorIniPath());
    std::vector<std::string> contexts;
    for (const std::string& section : log.sections())
        for (const std::string& key : log.keys(section))
            contexts.push_back(key);
    return contexts;
}

} // namespace zorv::test
