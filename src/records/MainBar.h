#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::session {
class TUserSession;
}
namespace zorv::web {
class OutlookBar;
}

namespace zorv::records {

/// The class name of the page that the appraisal screen's bar item opens.
inline constexpr const char* kAppraisalPage = "TfrmApprais";

/// Fills the main page's navigation bar: the panels of the user's profile
/// (TBars and TButtons, screens the server has), the reports panel and the
/// time panel that the user's screen rights add. Items whose page this
/// server does not have are left out. The bar is owned by the page.
class MainBar {
public:
    /// hasPage says whether the server has a page of that class name.
    MainBar(web::OutlookBar& bar, std::function<bool(std::string_view)> hasPage);

    /// Clears the bar and adds the panels of the user's profile; an empty
    /// profile gets one "Main" item. Throws when the tables cannot be read.
    void buildProfilePanels(const session::TUserSession& user);
    /// Adds the reports panel when [Reports] MainUsers (viewself for a VIEW
    /// SELF ONLY user) is on.
    void addReportsPanel(const session::TUserSession& user);
    /// Adds the fixed items the user's screen rights grant, to a "Time
    /// Report" panel (Hours Entry to the first panel with [Zorvweb] ZorvwebAll).
    void addTimePanel(const session::TUserSession& user);

    /// The page a fixed item opens, by the tag it carries on the bar; nothing
    /// for a screen tag or the "Main" item of an empty bar.
    static std::optional<std::string> fixedItemPage(int tag);
    /// Whether the rule that put the fixed item of tag on the bar (the
    /// screen rights, the reports switch) still holds; true for a screen.
    static bool stillGranted(const session::TUserSession& user, int tag);

private:
    void addFixedItem(int panel, const char* name);

    web::OutlookBar& bar_;
    std::function<bool(std::string_view)> hasPage_;
};

} // namespace zorv::records
