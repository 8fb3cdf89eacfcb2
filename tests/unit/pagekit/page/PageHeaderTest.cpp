#include "KitSession.h"
#include "TestFolder.h"

#include "common/ProgramFolder.h"
#include "pagekit/PageHeader.h"
#include "web/Colour.h"
#include "web/controls/Image.h"
#include "web/controls/Label.h"
#include "web/controls/Region.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zorv::pagekit {
namespace {

using testing::KitApp;
using testing::StandInPage;

struct HeaderFixture : ::testing::Test {
    test::TestFolder home;
    KitApp app;
    web::WebSession session{"s", app};
    StandInPage* page = nullptr;
    PageHeader* header = nullptr;

    // The program folder is set first, so that the pictures and ini read by applySiteLook come
    // from this test's own folder.
    void SetUp() override
    {
        setProgramFolder(home.path());
        page = &session.open<StandInPage>("TfrmKit");
        header = page->add<PageHeader>(std::vector<HeaderTool>{HeaderTool::Browse, HeaderTool::Holidays,
                                                                HeaderTool::SignOff},
                                       HeaderHome::Shown);
    }
    // The default content is only filler, since the tests check whether a picture file exists, not
    // what it holds.
    void write(const std::string& file, const std::string& text = "picture")
    {
        std::ofstream(home.path() / file) << text;
    }
    web::Image& imageOf(const char* id) { return *page->findAs<web::Image>(id); }
};

// Returns child ids in container order, so a comparison checks layout order as well as membership.
std::vector<std::string> childIds(const web::Container& box)
{
    std::vector<std::string> ids;
    for (const auto& child : box.children())
        ids.push_back(child->id());
    return ids;
}

TEST_F(HeaderFixture, ChosenToolsInOrderThenHomeAndLogout)
{
    // The band holds the logos, the header picture, the caption label, then the tools region and
    // the navigation region. Tools keep the order they were given, and home and logout follow
    // them.
    EXPECT_EQ(childIds(*header),
              (std::vector<std::string>{"imgLogo", "imglogoZorv", "imgHeader", "lblForm", "regTools", "regNav"}));
    EXPECT_EQ(childIds(*page->findAs<web::Region>("regTools")),
              (std::vector<std::string>{"imgBrowse", "imgHoliday", "imgSignOff", "imghome1", "imglogout1"}));
    EXPECT_EQ(header->id(), "recBG");
    // A tool not chosen for this header is absent, and asking for its image or giving it a handler
    // throws logic_error.
    EXPECT_FALSE(header->has(HeaderTool::Training));
    EXPECT_THROW(header->image(HeaderTool::Training), std::logic_error);
    EXPECT_THROW(header->onClick(HeaderTool::Training, [] {}), std::logic_error);
}

TEST_F(HeaderFixture, SitePicturesReplaceTheIconsAndTheIniSetsTheLook)
{
    // Picture names need not match control ids in case or suffix: imgHome1.jpg feeds imghome1 and
    // imgLogout.jpg feeds imglogout1.
    for (const char* file : {"imgBrowse.jpg", "imgHeader.jpg", "imgHome1.jpg", "imgLogout.jpg", "imgLogo.jpg"})
        write(file);
    write("imgTraining.jpg"); // a tool this header does not have
    write("zorvweb.ini", "[Program]\nbgColour=clNavy\nleftlogo=0\n");

    header->applySiteLook();

    struct Case {
        const char* id;
        const char* source;
    };
    // Each picture found replaces its control's source with a /media/ path. Holidays and SignOff
    // have no picture, so their source stays empty, and imgTraining changes nothing because the
    // header has no such tool.
    for (const Case& c : {Case{"imgBrowse", "/media/imgBrowse.jpg"}, Case{"imgHeader", "/media/imgHeader.jpg"},
                          Case{"imghome1", "/media/imgHome1.jpg"}, Case{"imglogout1", "/media/imgLogout.jpg"},
                          Case{"imgLogo", "/media/imgLogo.jpg"}, Case{"imgHoliday", ""}, Case{"imgSignOff", ""}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(imageOf(c.id).source(), c.source);
    }
    EXPECT_TRUE(imageOf("imgHeader").visible());
    // The colour name from bgColour goes through colourToCss to become the background.
    EXPECT_EQ(header->backgroundColor(), web::colourToCss("clNavy"));
    EXPECT_FALSE(imageOf("imgLogo").visible()) << "leftlogo=0 shows the product logo instead";
    EXPECT_TRUE(imageOf("imglogoZorv").visible());
}

TEST_F(HeaderFixture, ProjectLookWithoutSitePictures)
{
    // With no pictures and no ini, the header picture is hidden, the logo falls back to the
    // bundled SVG and the background to clBlack.
    header->applySiteLook();
    EXPECT_FALSE(imageOf("imgHeader").visible());
    EXPECT_EQ(imageOf("imgLogo").source(), "/assets/img/logo.svg");
    EXPECT_TRUE(imageOf("imgLogo").visible());
    EXPECT_FALSE(imageOf("imglogoZorv").visible());
    EXPECT_EQ(header->backgroundColor(), web::colourToCss("clBlack"));
}

TEST_F(HeaderFixture, ClicksReachTheToolsHandlerOnly)
{
    std::vector<std::string> clicks;
    header->onClick(HeaderTool::Browse, [&] { clicks.push_back("browse"); });
    header->onHome = [&] { clicks.push_back("home"); };
    header->onLogout = [&] { clicks.push_back("logout"); };
    // Holidays has no handler yet its dispatch still returns true. Only handled controls add an
    // entry, so four clicks give three entries.
    for (const char* id : {"imgBrowse", "imgHoliday", "imghome1", "imglogout1"})
        EXPECT_TRUE(page->dispatch({id, "click"})) << id;
    EXPECT_EQ(clicks, (std::vector<std::string>{"browse", "home", "logout"}));

    // Hiding a tool makes dispatch return false and skips its handler, so the count stays at
    // three.
    header->setToolVisible(HeaderTool::Browse, false);
    EXPECT_FALSE(page->dispatch({"imgBrowse", "click"})) << "a hidden tool takes no click";
    EXPECT_EQ(clicks.size(), 3U);
}

TEST_F(HeaderFixture, MenuHoldsTheLabelledToolsAndThePagesNavigation)
{
    const auto html = [&] {
        web::HtmlWriter w;
        header->render(w);
        return w.take();
    };
    std::string text = html();
    // Positions in the rendered HTML stand in for structure: text before </header> is in the band,
    // and text after the zwMenu div is in the menu.
    const size_t bandEnd = text.find("</header>");
    const size_t menu = text.find(R"(<div id="zwMenu")");
    ASSERT_NE(bandEnd, std::string::npos);
    ASSERT_NE(menu, std::string::npos);
    EXPECT_LT(text.find(R"(<header id="recBG")"), text.find("lblForm"));
    const size_t button = text.find(R"(<a id="zwMenuButton" href="#zwMenu" role="button")");
    EXPECT_LT(button, bandEnd) << "the Menu button is in the band";
    EXPECT_NE(text.find(R"(aria-controls="zwMenu" aria-expanded="false")", button), std::string::npos);
    EXPECT_GT(text.find(R"(id="imgBrowse")"), menu) << "the tools are in the menu";
    EXPECT_EQ(text.find(R"(id="regNav")"), std::string::npos) << "no navigation: no empty region";

    struct Label {
        const char* id;
        const char* caption;
    };
    // Each tool image, and the home and logout images, carries a readable caption for the menu.
    for (const Label& l : {Label{"imgBrowse", "Browse"}, Label{"imgHoliday", "Holidays"},
                           Label{"imgSignOff", "Sign off"}, Label{"imghome1", "Home"}, Label{"imglogout1", "Log out"}})
        EXPECT_EQ(imageOf(l.id).caption(), l.caption) << l.id;

    // Once the navigation region has a child it is rendered, and it comes after the last tool
    // image.
    header->navigation().add<web::Label>("lblNav", "Navigation");
    text = html();
    EXPECT_GT(text.find(R"(id="regNav")"), text.find(R"(id="imglogout1")")) << "the navigation follows the tools";
}

TEST_F(HeaderFixture, CaptionIsTheFormLabel)
{
    // setCaption writes through to the lblForm label, so caption() and the label agree.
    header->setCaption("Absence");
    EXPECT_EQ(header->caption(), "Absence");
    EXPECT_EQ(page->findAs<web::Label>("lblForm")->caption(), "Absence");
}

} // namespace
} // namespace zorv::pagekit
