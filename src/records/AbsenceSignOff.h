#pragma once

#include "web/controls/Region.h"

#include <functional>

namespace zorv::session {
class TUserSession;
}
namespace zorv::web {
class ComboBox;
class Grid;
class Image;
} // namespace zorv::web

namespace zorv::records {

/// The columns of the sign-off grid grdUser1, by grid column index.
enum class SignOffColumn : int {
    Delete = 0, ///< the delete button of the row
    UserName,   ///< AUSER
    Period,     ///< IPERIOD/IYEAR
    SignedOn,   ///< DSIGNOFF as dd/mm/yyyy
    Key,        ///< IKEY (hidden)
};

/// The absence sign-off panel of the main page (region regSignoff): the user
/// confirms that every absence of a month was entered. One sign-off per user
/// and month (table absSign); the user's own sign-offs are listed, newest
/// first, each with a delete button. Must sit on a pagekit::AppPage.
class AbsenceSignOff : public web::Region {
public:
    AbsenceSignOff();

    /// Whether user must sign off absences today: [settings] AbsSignOff is on
    /// and an ABSSignUser row of the user covers today (an empty end date
    /// means open-ended).
    static bool due(session::TUserSession& user);

    /// Shows the panel: the twelve months, four years starting two years
    /// back, the current month and year chosen, and the user's sign-offs.
    void open();
    /// Runs when the panel hides again (signed or cancelled).
    std::function<void()> onClosed;

private:
    session::TUserSession& user() const;
    void fillMonthAndYear();
    void fillGrid();
    void ImgSignSaveClick();
    void ImgSignCancelClick();
    void grdUser1ButtonClick(int row);

    web::ComboBox* cboMonth_;
    web::ComboBox* cboYear_;
    web::Image* ImgSignSave_;
    web::Image* ImgSignCancel_;
    web::Grid* grdUser1_;
};

} // namespace zorv::records
