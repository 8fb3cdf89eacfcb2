/*
 * Builds and renders a page's header band and its menu panel. The band holds the logos, the site
 * picture and the caption label; the tools and navigation regions are written after the closing
 * header tag, inside a separate offcanvas panel. The constructor looks up each requested tool in
 * kTools, and the tool's click goes through handlers_, so onClick() can attach behaviour later.
 * applySiteLook() then swaps icons for picture files found in the program folder and reads the
 * band colour and logo choice from the ini file.
 */
#include "pagekit/PageHeader.h"

#include "common/Ini.h"
#include "common/ProgramFolder.h"
#include "web/Colour.h"
#include "web/Page.h"
#include "web/controls/Icon.h"
#include "web/controls/Image.h"
#include "web/controls/Label.h"

#include <filesystem>
#include <stdexcept>

namespace zorv::pagekit {

namespace {

// One row per tool. It ties the enum value to the control id, the icon, the texts and an optional
// site picture.
struct ToolLook {
    HeaderTool tool;
    const char* id;
    const char* icon;
    const char* text;    // what screen readers and the tooltip say
    const char* label;   // the short label beside the icon
    const char* picture; // file in the program folder; nullptr: icon only
};

// Order is free, since lookOf searches by tool. Every HeaderTool the constructor, image() or
// pictures() meets needs a row here, or lookOf throws.
constexpr ToolLook kTools[] = {
    {HeaderTool::Details, "imgEdit", "person-vcard", "Details", "Details", "imgEdit.jpg"},
    {HeaderTool::Browse, "imgBrowse", "list-ul", "Browse", "Browse", "imgBrowse.jpg"},
    {HeaderTool::Maintenance, "imgMaint", "key", "Password and database", "Password", "imgMaint.jpg"},
    {HeaderTool::Holidays, "imgHoliday", "calendar-week", "Holidays", "Holidays", "imgHoliday.jpg"},
    {HeaderTool::Training, "imgTrnReq", "mortarboard", "Training requests", "Training", "imgTraining.jpg"},
    {HeaderTool::Administration, "cmdAdmin", "gear", "Administration", "Admin", "imgadmin.jpg"},
    {HeaderTool::FlexiTime, "imgWorkTime", "stopwatch", "Flexi time", "Flexi", nullptr},
    {HeaderTool::PrintHolidays, "imgCal", "printer", "Print holidays", "Print", nullptr},
    {HeaderTool::SignOff, "imgSignOff", "check2-square", "Sign off absences", "Sign off", nullptr},
};

const ToolLook& lookOf(HeaderTool tool)
{
    for (const ToolLook& look : kTools)
        if (look.tool == tool)
            return look;
    // Reached only for a HeaderTool value that has no row in kTools.
    throw std::logic_error("no header tool " + std::to_string(static_cast<int>(tool)));
}

constexpr const char* kProjectLogo = "/assets/img/logo.svg";
// The menu panel and its button belong to the page's frame, not to a page:
// their ids cannot clash with the ids of controls.
constexpr const char* kMenuId = "zwMenu";
constexpr const char* kMenuTarget = "#zwMenu";

} // namespace

PageHeader::PageHeader(std::vector<HeaderTool> tools, HeaderHome home) : Region("recBG")
{
    using web::Image;
    setCssClass("d-flex align-items-center gap-2 px-3 py-2");
    imgLogo_ = add<Image>("imgLogo");
    imgLogo_->setSource(kProjectLogo);
    imgLogo_->setAltText("Logo");
    imgLogo_->setCssClass("zw-header-logo");
    imglogoZorv_ = add<Image>("imglogoZorv");
    imglogoZorv_->setSource(kProjectLogo);
    imglogoZorv_->setAltText("ZorvWeb");
    imglogoZorv_->setCssClass("zw-header-logo");
    imgHeader_ = add<Image>("imgHeader");
    imgHeader_->setCssClass("zw-header-picture");
    imgHeader_->setVisible(false);
    lblForm_ = add<web::Label>("lblForm");
    lblForm_->setCssClass("zw-form-caption h5 mb-0 me-auto");
    lblForm_->setHeadingLevel(1); // the page's one h1
    regTools_ = add<web::Region>("regTools");
    regTools_->setCssClass("zw-tools");
    regNav_ = add<web::Region>("regNav");
    regNav_->setCssClass("zw-nav");

    for (HeaderTool tool : tools) {
        const ToolLook& look = lookOf(tool);
        // The lambda captures the tool, not a handler, so a handler set later through onClick is
        // found at click time; with none set, a click does nothing.
        tools_[tool] = addImage(look.id, look.icon, look.text, look.label, [this, tool] {
            if (auto it = handlers_.find(tool); it != handlers_.end() && it->second)
                it->second();
        });
    }
    // The home image is added after the chosen tools and the logout image last, so these two
    // always end the tools region.
    if (home == HeaderHome::Shown)
        imghome1_ = addImage("imghome1", "house", "Home", "Home", [this] {
            if (onHome)
                onHome();
        });
    imglogout1_ = addImage("imglogout1", "box-arrow-right", "Log out", "Log out", [this] {
        if (onLogout)
            onLogout();
    });
}

web::Image* PageHeader::addImage(const char* id, const char* icon, const char* text, const char* label,
                                 std::function<void()> click)
{
    // Every image goes into regTools_, not the band. That is how the tools end up inside the menu
    // panel.
    auto* image = regTools_->add<web::Image>(id);
    image->setIcon(icon);
    image->setAltText(text);
    image->setHint(text);
    image->setCaption(label);
    image->setCssClass("zw-tab");
    image->onClick = std::move(click);
    return image;
}

void PageHeader::render(web::HtmlWriter& w) const
{
    w.open("header");
    writeCommonAttributes(w, "zw-header");
    w.end();
    // Only the visible band parts are written. imgHeader_ stays hidden until applySiteLook finds
    // the site's header picture.
    const web::Control* const band[] = {imgLogo_, imglogoZorv_, imgHeader_, lblForm_};
    for (const web::Control* part : band)
        if (part->visible())
            part->render(w);
    // A link to the panel: without scripts the browser shows the panel as the
    // link's target; with them the panel slides in.
    w.open("a").attr("id", "zwMenuButton").attr("href", kMenuTarget).attr("role", "button");
    w.cls("btn zw-menu-toggle").attr("data-bs-toggle", "offcanvas").attr("data-bs-target", kMenuTarget);
    w.attr("aria-controls", kMenuId).attr("aria-expanded", "false").end();
    web::writeIcon(w, "list");
    w.text(" Menu").close("a");
    w.close("header");
    renderMenu(w);
}

void PageHeader::renderMenu(web::HtmlWriter& w) const
{
    // This id is the one kMenuTarget points at, so the button's href and data-bs-target both reach
    // this panel.
    w.open("div").attr("id", kMenuId).cls("zw-menu offcanvas-md offcanvas-start").attr("tabindex", -1).end();
    w.open("div").cls("offcanvas-header").end();
    w.open("h2").attr("id", "zwMenuTitle").cls("offcanvas-title h5").end().text("Menu").close("h2");
    w.open("a").attr("href", "#").attr("role", "button").cls("btn-close").attr("data-bs-dismiss", "offcanvas");
    w.attr("data-bs-target", kMenuTarget).attr("aria-label", "Close the menu").end().close("a");
    w.close("div");
    w.open("div").cls("offcanvas-body").end();
    if (regTools_->visible())
        regTools_->render(w);
    // A navigation region with no children writes nothing, so no empty wrapper appears in the
    // menu.
    if (regNav_->visible() && !regNav_->children().empty())
        regNav_->render(w);
    w.close("div").close("div");
}

std::vector<PageHeader::Picture> PageHeader::pictures() const
{
    // Home is listed only when the header was built with HeaderHome::Shown. Tools whose kTools
    // picture is nullptr (FlexiTime, PrintHolidays, SignOff) are never listed and keep their
    // icons.
    std::vector<Picture> result{{"imgHeader.jpg", imgHeader_}, {"imgLogo.jpg", imgLogo_}, {"imgLogout.jpg", imglogout1_}};
    if (imghome1_)
        result.push_back({"imgHome1.jpg", imghome1_});
    for (const auto& [tool, image] : tools_)
        if (const char* file = lookOf(tool).picture)
            result.push_back({file, image});
    return result;
}

void PageHeader::applySiteLook()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const Picture& picture : pictures()) {
        // With the error_code overload, a missing or unreadable file just makes the test false; it
        // is skipped without throwing.
        if (!fs::is_regular_file(programFolder() / picture.file, ec))
            continue;
        // The file is served under /media/ by its own name. The icon is cleared so only the
        // picture shows.
        picture.image->setSource(std::string("/media/") + picture.file);
        picture.image->setIcon({});
        if (picture.image == imgHeader_)
            imgHeader_->setVisible(true);
    }
    const Ini ini(zorvwebIniPath());
    // "clBlack" is used when [Program] bgColour is absent.
    setBackgroundColor(web::colourToCss(ini.readString("Program", "bgColour", "clBlack")));
    // On a wide window the tools continue the band.
    regTools_->setBackgroundColor(backgroundColor());
    const bool leftLogo = ini.readBool("Program", "leftlogo", true);
    imgLogo_->setVisible(leftLogo);
    // For example, leftlogo=false with Imglogozorv=true shows only imglogoZorv. When both are
    // false, neither logo shows.
    imglogoZorv_->setVisible(ini.readBool("Program", "Imglogozorv", true) && !leftLogo);
}

void PageHeader::setCaption(std::string caption)
{
    // The caption names the page in the browser's tab too.
    if (web::Page* shownOn = page())
        shownOn->setTitle(caption);
    lblForm_->setCaption(std::move(caption));
}

const std::string& PageHeader::caption() const { return lblForm_->caption(); }

web::Image& PageHeader::image(HeaderTool tool) const
{
    auto it = tools_.find(tool);
    // The message names the tool's control id from kTools.
    if (it == tools_.end())
        throw std::logic_error(std::string("the header has no ") + lookOf(tool).id);
    return *it->second;
}

void PageHeader::onClick(HeaderTool tool, std::function<void()> handler)
{
    // Called for its throw alone: a tool the header was not built with raises logic_error before
    // handlers_ changes.
    image(tool); // only a tool the header shows takes a handler
    handlers_[tool] = std::move(handler);
}

void PageHeader::setToolVisible(HeaderTool tool, bool visible) { image(tool).setVisible(visible); }

bool PageHeader::toolVisible(HeaderTool tool) const { return image(tool).visible(); }

} // namespace zorv::pagekit
