#include "nchd/TfrmPrintAdmin.h"

#include "common/CsvFile.h"
#include "log/ErrorLog.h"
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

std::string TfrmPrintAdmin::csvText() const
{
    const web::Grid& g = *grdApprove_;
    std::vector<std::string> fields;
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.column(c).visible)
            fields.push_back(csvTitle(g.column(c).title));
    std::string text = csvLine(fields);
    for (int r = 0; r < g.rowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < g.columnCount(); ++c)
            if (g.column(c).visible)
                fields.push_back(csvField(g.cell(r, c)));
        text += csvLine(fields);
    }
    return text;
}

void TfrmPrintAdmin::cmdCsvClick()
{
    try {
        const NumberedCsv file = writeNumberedCsv(csvFolder(), csvText());
        removeOldCsvFiles(csvFolder(), csvKeepHours());
        session().sendFile(file.path.string(), file.name);
    } catch (const std::exception& e) {
        const std::string ref = logErrorForUser("TfrmPrintAdmin CSV", e.what());
        session().showMessage("The CSV file could not be written (reference " + ref + ").");
    }
}

void TfrmPrintAdmin::cmdHideClick()
{
    if (owner())
        session().returnToOwner(*this);
}

} // namespace zorv::nchd
