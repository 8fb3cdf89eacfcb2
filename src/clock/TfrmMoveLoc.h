#pragma once

#include "pagekit/AppPage.h"

#include <string>

namespace zorv::web {
class Button;
class Grid;
} // namespace zorv::web

namespace zorv::clock {

/// The supervisor clocking board: who of the employees the supervisor may
/// see is in, where and since when; the supervisor clocks people in or out
/// and moves them. Needs a signed-in user with the "Status" screen right (not
/// "No Access") or "Time Keeper" TRUE, unless the site runs the board as an
/// open kiosk ([Program] MoveLocNoLogin), which lists everybody.
class TfrmMoveLoc : public pagekit::AppPage {
public:
    explicit TfrmMoveLoc(web::WebSession& session);

    void create() override;

    /// The most rows the board shows.
    static constexpr int kMaxRows = 21;

private:
    void grdMoveButtonClick(int row, int col);
    void cmdMoveClick();

    /// Whether the user may use the board now (checked by every handler);
    /// a refusal returns to the login page.
    bool boardAllowed();
    /// Fills the grid from the tempin rows of the employees the user may see.
    void fillGrid();
    /// Sets the location of the row's employee (the staff number the server
    /// showed in that row); false when the row no longer exists.
    bool setLocation(int row, const std::string& location);
    void backToLogin();

    pagekit::PageHeader* header_;
    web::Grid* grdMove_;
    web::Button* cmdMove_;
};

} // namespace zorv::clock
