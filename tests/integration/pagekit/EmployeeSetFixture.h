#pragma once
// A page with the employee picker and its search box on a test installation
// with one employee database, and the helpers that fill and drive it.

#include "TestInstallation.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "data/Dataset.h"
#include "data/ReferenceCache.h"
#include "data/TdmMain.h"
#include "pagekit/EmployeePicker.h"
#include "pagekit/EmployeeSearch.h"
#include "session/TUserSession.h"
#include "web/Page.h"
#include "web/WebApplication.h"
#include "web/WebSession.h"
#include "web/controls/Label.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zorv::pagekit {
namespace {

constexpr const char* kSelect = "select * from master a";
constexpr int kMaxSteps = 100;

/// A page with the picker and its search box; it records the changes the picker reports.
class PickerPage : public web::Page {
public:
    PickerPage(web::WebSession& session, EmployeePicker::DataModule dataModule, EmployeePicker::Form form)
        : Page(session, "PickerPage")
    {
        picker = add<EmployeePicker>("regWho", std::move(dataModule), form);
        picker->onChange = [this](const std::string& staffNo) { changes.push_back(staffNo); };
        search = add<EmployeeSearch>("regFind", *picker);
    }
    EmployeePicker* picker;
    EmployeeSearch* search;
    std::vector<std::string> changes;
};

class NullApplication : public web::WebApplication {
    void sessionStarted(web::WebSession&) override {}
    void sessionClosed(web::WebSession&) override {}
    void sessionException(web::WebSession&, const std::exception&) override {}
    void openStartPage(web::WebSession&) override {}
};

struct Employee {
    std::string staffNo;
    std::optional<std::string> forenames;
    std::optional<std::string> surname;
};

class EmployeeSetFixture : public ::testing::Test {
protected:
    EmployeeSetFixture()
    {
        data::ReferenceCache::instance().clear();
        user.UserName = "ann";
        user.Language = "EN";
        user.SecurityCode = "clerk";
        user.StaffNo = "30";
        user.dmMain->ConnectEmployeeDatabase("Hospital");
    }
    ~EmployeeSetFixture() override
    {
        user.RequestFinished();
        data::ReferenceCache::instance().clear();
    }

    void setSort(const std::string& sort) { Ini(zorvwebIniPath()).writeString("master", "sort", sort); }
    void addEmployees(const std::vector<Employee>& rows)
    {
        // The absence class of the profile's current employees, which the set lists.
        for (const Employee& e : rows)
            employee.execute("insert into MASTER (STAFFNO, FORENAMES, SURNAME, ABSCLASS) values (?, ?, ?, 'Current')",
                             {e.staffNo, db::Value(e.forenames), db::Value(e.surname)});
    }
    void addToGroup(const std::string& group, const std::vector<std::string>& staffNos)
    {
        for (const std::string& staffNo : staffNos)
            employee.execute("insert into GROUPS (GROUPNAME, STAFFNO) values (?, ?)", {group, staffNo});
    }

    PickerPage& openPage(EmployeePicker::Form form = EmployeePicker::Form::Buttons)
    {
        page = &session.open<PickerPage>([this]() -> data::TdmMain& { return *user.dmMain; }, form);
        show("");
        return *page;
    }
    /// What the page does with a staff number: open its employee set through the picker.
    std::string show(const std::string& staffNo)
    {
        return page->picker->open(user.dmMain->dataset("qryEmpDts"), kSelect, staffNo);
    }
    /// A click as a post runs it; the page then opens the employee the picker moved to.
    void click(const std::string& button)
    {
        ASSERT_TRUE(page->dispatch(web::Event{button, "click"})) << button;
        show(page->picker->staffNo());
    }
    /// The staff numbers a run of one button reaches from where the picker is, until it stays.
    std::vector<std::string> run(const std::string& button)
    {
        std::vector<std::string> seen{page->picker->staffNo()};
        for (int i = 0; i < kMaxSteps; ++i) {
            const std::size_t changes = page->changes.size();
            click(button);
            if (page->picker->staffNo() == seen.back()) {
                EXPECT_EQ(page->changes.size(), changes) << "a step that stays reports no change";
                break;
            }
            seen.push_back(page->picker->staffNo());
        }
        return seen;
    }
    std::string shownLabel(const char* id) const { return page->findAs<web::Label>(id)->caption(); }

    test::TestInstallation installation{{"Hospital"}};
    data::Tdmdata& shared = installation.open();
    db::Connection employee = installation.attach(installation.path("data/Hospital.fdb"));
    db::Connection central = installation.attach(installation.databaseFile("central"));
    db::Connection web = installation.attach(installation.databaseFile("web"));
    NullApplication application;
    web::WebSession session{"picker-test", application};
    web::CurrentSessionScope scope{&session};
    session::TUserSession user{[this] { return &shared; }};
    PickerPage* page = nullptr;
};

} // namespace
} // namespace zorv::pagekit
