#pragma once

#include "web/Page.h"

namespace zorv::web {
class Grid;
}

namespace zorv::nchd {

/// The printable list of logins: its owner fills grdApprove (one row per
/// login) and shows it; "Excel" downloads the visible columns as a CSV file
/// and "Close" returns to the owner.
class TfrmPrintAdmin : public web::Page {
public:
    explicit TfrmPrintAdmin(web::WebSession& session);

    web::Grid& grid() const { return *grdApprove_; }

private:
    void cmdCsvClick();
    void cmdHideClick();

    web::Grid* grdApprove_ = nullptr;
};

} // namespace zorv::nchd
