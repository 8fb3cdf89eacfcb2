/*
 * Builds one demo installation per test program in a temporary folder through admin::runDemo and
 * remembers whether the build succeeded. Each test then points the program folder at that home,
 * empties the reference cache, and opens a fresh session driver and a connection to the hospital
 * database. SetUpTestSuite must run before SetUp, and SetUp fails every test with the demo's error
 * text when the build failed. openBarItem drives the signed-in main page through its navigation
 * bar, and count and messages read results back for assertions.
 */
#include "TimePagesDemo.h"

#include "TestFolder.h"

#include "common/ProgramFolder.h"
#include "data/ReferenceCache.h"
#include "records/TfrmMainDetails.h"
#include "tools/InstallCommands.h"
#include "web/controls/OutlookBar.h"

#include <sstream>

namespace zorv::timepages {

namespace {

test::TestFolder* folder = nullptr; // kept to the end of the program
bool built = false;
std::string whyNot;

} // namespace

const Date TimePagesDemo::kDemoToday{2025, 6, 11};

void TimePagesDemo::SetUpTestSuite()
{
    // The folder and flags are file-level statics, so a second suite deriving from this fixture
    // reuses the first build instead of building again.
    if (folder)
        return;
    folder = new test::TestFolder();
    std::ostringstream out, err;
    // Only ExitCode::Ok counts as built; standard output is discarded and the error stream is kept
    // for SetUp to report.
    built =
        admin::runDemo({"--home", home().string(), "--employees", "30", "--seed", "1", "--today", kDemoToday.format()},
                       out, err) == admin::ExitCode::Ok;
    whyNot = err.str();
}

void TimePagesDemo::SetUp()
{
    ASSERT_TRUE(built) << whyNot;
    setProgramFolder(home());
    // The cache is a process-wide instance, so it is emptied here to keep one test's cached
    // references out of the next.
    data::ReferenceCache::instance().clear();
    driver_ = std::make_unique<test::SessionDriver>(home());
    employees_ = std::make_unique<db::Connection>(attach(home() / "data/hospital.fdb"));
}

// Only the driver is released here; the database connection lives until the fixture object goes.
void TimePagesDemo::TearDown() { driver_.reset(); }

std::filesystem::path TimePagesDemo::home() { return folder->path() / "home"; }

db::Connection TimePagesDemo::attach(const std::filesystem::path& file)
{
    db::ConnectionTarget target;
    target.path = file.string();
    return db::Connection::attach(target);
}

void TimePagesDemo::openBarItem(const std::string& login, const std::string& staffNo, int tag)
{
    ASSERT_TRUE(driver_->signIn(login, staffNo, login));
    const auto* main = driver_->pageAs<records::TfrmMainDetails>();
    ASSERT_NE(main, nullptr);
    const web::OutlookBar& bar = main->bar();
    // Panels and items are scanned in order, so the first item carrying the tag is used; its panel
    // is posted before the item itself.
    for (int p = 0; p < bar.panelCount(); ++p)
        for (int i = 0; i < static_cast<int>(bar.panel(p).items.size()); ++i)
            if (bar.item(p, i).tag == tag) {
                driver_->post("OutMain:panel:" + std::to_string(p));
                driver_->post("OutMain:item:" + std::to_string(p) + ":" + std::to_string(i));
                ASSERT_NE(driver_->page(), nullptr);
                // Still being on TfrmMainDetails after the click counts as a failure, explained by
                // the first page message if there is one.
                EXPECT_NE(driver_->page()->className(), "TfrmMainDetails")
                    << (messages().empty() ? std::string("no message") : messages().front());
                return;
            }
    FAIL() << "no item tagged " << tag << " for " << login;
}

std::vector<std::string> TimePagesDemo::messages() { return driver_->pages().messages(); }

long long TimePagesDemo::count(const std::string& sql, const db::Params& params)
{
    // sql is expected to yield a row whose first column holds the count.
    return employees_->query(sql, params).first()[0].asInt();
}

} // namespace zorv::timepages
