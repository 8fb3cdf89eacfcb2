// The page driver posts what a browser would: typed values reach their
// controls before the handler runs, a list that reacts to a change posts at
// once, and a test cannot use a control the user could not.

#include "PageDriver.h"
#include "PageFixture.h"

#include "web/controls/CheckBox.h"
#include "web/controls/ComboBox.h"
#include "web/controls/ListBox.h"

#include <functional>
#include <stdexcept>

namespace zorv::web::testing {
namespace {

using test::PageDriver;

/// A page with lists and a check box; each change handler notes what it saw.
class ChoicePage : public Page {
public:
    // Combo box, list box and check box get items or a caption before any post. Only the combo box
    // has a change handler, and the Save click reports the list and check box as the handler sees
    // them.
    explicit ChoicePage(WebSession& s) : Page(s, "ChoicePage")
    {
        cboPlace = add<ComboBox>("cboPlace");
        cboPlace->setItems({"Cork", "Galway"});
        // The combo box's handler records the value at the moment of the change, before any later
        // click.
        cboPlace->onChange = [this] { seen.push_back("place " + cboPlace->text()); };
        lstDays = add<ListBox>("lstDays");
        lstDays->setItems({"Mon", "Tue"});
        chkLate = add<CheckBox>("chkLate", "Late");
        auto* cmdSave = add<Button>("cmdSave", "Save");
        cmdSave->onClick = [this] {
            seen.push_back("save " + lstDays->text() + (chkLate->checked() ? " late" : " on time"));
        };
    }
    ComboBox* cboPlace;
    ListBox* lstDays;
    CheckBox* chkLate;
    std::vector<std::string> seen;
};

// Same session and start page as SessionFixture, with a driver bound to that session.
struct PageDriverTest : SessionFixture {
    PageDriver driver{session};
};

TEST_F(PageDriverTest, TypedValuesReachTheHandlerOfTheClick)
{
    // type holds the value until the click posts it together with the event.
    driver.type("edtName", "Ann");
    driver.click("cmdGo");
    EXPECT_EQ(form().clicks, 1);
    EXPECT_EQ(driver.text("lblOut"), "Hello Ann");
    EXPECT_NE(driver.lastBody().find("Hello Ann"), std::string::npos);
}

TEST_F(PageDriverTest, ChoicesAndTicksArePostedAsTheBrowserPostsThem)
{
    session.open<ChoicePage>();
    auto* page = driver.pageAs<ChoicePage>();
    ASSERT_NE(page, nullptr);

    // The combo box reacts to a change, so choosing posts at once and runs onChange. The list
    // choice and the tick are carried by the next click.
    driver.choose("cboPlace", "Galway");
    driver.choose("lstDays", "Tue");
    driver.tick("chkLate", true);
    driver.click("cmdSave");
    driver.tick("chkLate", false);
    driver.click("cmdSave");

    // The first save sees the tick and the second sees it cleared, while the list keeps "Tue"
    // across both posts.
    EXPECT_EQ(page->seen, (std::vector<std::string>{"place Galway", "save Tue late", "save Tue on time"}));
    EXPECT_EQ(driver.text("cboPlace"), "Galway");
}

TEST_F(PageDriverTest, UsingWhatTheUserCannotUseFailsTheTest)
{
    struct Case {
        const char* name;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"hidden button", [this] { driver.click("cmdHidden"); }},
        {"unknown control", [this] { driver.click("cmdNope"); }},
        {"typing into a button", [this] { driver.type("cmdGo", "x"); }},
        {"choosing from an edit", [this] { driver.choose("edtName", "x"); }},
        {"reading an unknown control", [this] { driver.text("lblNope"); }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(c.use(), std::logic_error) << c.name;
    EXPECT_EQ(form().clicks, 0);

    session.open<ChoicePage>();
    // A value that is not among the combo box's items cannot be chosen.
    EXPECT_THROW(driver.choose("cboPlace", "Dublin"), std::logic_error);
}

TEST_F(PageDriverTest, MessagesComeBackAsTheTextShown)
{
    driver.click("cmdMove");
    // Messages come back as the text shown, unescaped, and in the order they were shown.
    EXPECT_EQ(driver.messages(), (std::vector<std::string>{"first <b>message</b>", "second message"}));
    EXPECT_NE(driver.pageAs<OtherPage>(), nullptr);

    driver.get();
    // After a further GET there are none, since messages are shown once.
    EXPECT_TRUE(driver.messages().empty());
}

} // namespace
} // namespace zorv::web::testing
