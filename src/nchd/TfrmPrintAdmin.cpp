/*
 * Shows a login list in a six-column grid, with an Excel button that downloads the grid as a CSV
 * file and a Close button that returns to the owning page. The page builds only the columns; it
 * does not fill the rows itself.
 */
#include "nchd/TfrmPrintAdmin.h"

#include "pagekit/GridDownload.h"
#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/Grid.h"

namespace zorv::nchd {

TfrmPrintAdmin::TfrmPrintAdmin(web::WebSession& session) : Page(session, "TfrmPrintAdmin")
{
    setTitle("Logins");
    auto* csv = add<web::Button>("cmdCsv", "Excel");
    csv->setHint("Print as CSV File");
    csv->onClick = [this] { cmdCsvClick(); };
    auto* hide = add<web::Button>("cmdHide", "Close");
    hide->setVariant("outline-secondary");
    hide->onClick = [this] { cmdHideClick(); };
    grdApprove_ = add<web::Grid>("grdApprove");
    for (const char* title : {"Emp. No.", "Forename", "Surname", "Login", "Profile", "Group"})
        grdApprove_->addColumn(title);
}

// Downloads the grid's current contents as CSV.
void TfrmPrintAdmin::cmdCsvClick() { pagekit::downloadGridCsv(session(), *grdApprove_, "TfrmPrintAdmin CSV"); }

void TfrmPrintAdmin::cmdHideClick()
{
    // Closes only when there is an owner to return to.
    if (owner())
        session().returnToOwner(*this);
}

} // namespace zorv::nchd
