#pragma once

#include "web/controls/Region.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zorv::web {
class Image;
class Label;
} // namespace zorv::web

namespace zorv::pagekit {

/// The tool images a page may put in its header band, each with its control
/// id, its icon and its picture file in the program folder.
enum class HeaderTool {
    Details,        ///< imgEdit
    Browse,         ///< imgBrowse
    Maintenance,    ///< imgMaint
    Holidays,       ///< imgHoliday
    Training,       ///< imgTrnReq
    Administration, ///< cmdAdmin
    FlexiTime,      ///< imgWorkTime
    PrintHolidays,  ///< imgCal
    SignOff,        ///< imgSignOff
};

/// Whether the header carries the home image (every page but the main page).
enum class HeaderHome { Shown, None };

/// The header band of a page (region recBG) and its menu. The band holds the
/// logos and the site's header picture, the caption lblForm and, on a narrow
/// window, the "Menu" button. The menu (regMenu) holds the tools (regTools:
/// the chosen tool images in the order given, then the home image imghome1
/// and the logout image imglogout1, each with a short label) and the page's
/// navigation (regNav, empty until the page fills it). On a wide window the
/// tools sit at the end of the band and the navigation beside the content;
/// on a narrow one both are in a panel that the Menu button opens. Each image
/// has a typed click event; an image whose event has no handler does nothing.
class PageHeader : public web::Region {
public:
    PageHeader(std::vector<HeaderTool> tools, HeaderHome home);

    /// Where the page puts its navigation (an outlook bar, say).
    web::Region& navigation() const { return *regNav_; }

    /// Applies the site's look: the pictures found in the program folder
    /// replace the project's icons (the header picture shows only when the
    /// site has one), [Program] bgColour (clBlack) colours the band,
    /// [Program] leftlogo (true) and Imglogozorv (true) choose the logo.
    void applySiteLook();

    /// The page caption (lblForm); also the title of the browser tab.
    void setCaption(std::string caption);
    const std::string& caption() const;

    /// Whether the header was built with tool.
    bool has(HeaderTool tool) const { return tools_.contains(tool); }
    /// The image of a tool the header was built with; throws std::logic_error otherwise.
    web::Image& image(HeaderTool tool) const;
    /// Sets what a click on tool does.
    void onClick(HeaderTool tool, std::function<void()> handler);
    void setToolVisible(HeaderTool tool, bool visible);
    bool toolVisible(HeaderTool tool) const;

    /// What the home and logout images do.
    std::function<void()> onHome;
    std::function<void()> onLogout;

    void render(web::HtmlWriter& w) const override;

private:
    web::Image* addImage(const char* id, const char* icon, const char* text, const char* label,
                         std::function<void()> click);
    void renderMenu(web::HtmlWriter& w) const;
    struct Picture {
        const char* file;
        web::Image* image;
    };
    std::vector<Picture> pictures() const;

    web::Image* imgLogo_;
    web::Image* imglogoZorv_;
    web::Image* imgHeader_;
    web::Label* lblForm_;
    web::Region* regTools_;
    web::Region* regNav_;
    web::Image* imghome1_ = nullptr;
    web::Image* imglogout1_;
    std::map<HeaderTool, web::Image*> tools_;
    std::map<HeaderTool, std::function<void()>> handlers_;
};

} // namespace zorv::pagekit
