/*
 * Exports a grid as CSV. grid.toCsv() is written to a newly numbered file in the CSV folder, old
 * exports are pruned, and the file is then sent to the browser. Any std::exception along the way,
 * cleanup included, is logged and reported instead, and nothing is sent.
 */
#include "pagekit/GridDownload.h"

#include "common/CsvFile.h"
#include "log/ErrorLog.h"
#include "web/WebSession.h"
#include "web/controls/Grid.h"

namespace zorv::pagekit {

void downloadGridCsv(web::WebSession& session, const web::Grid& grid, const std::string& context,
                     const std::string& downloadName)
{
    try {
        const NumberedCsv file = writeNumberedCsv(csvFolder(), grid.toCsv());
        removeOldCsvFiles(csvFolder(), csvKeepHours());
        session.sendFile(file.path.string(), downloadName.empty() ? file.name : downloadName);
    } catch (const std::exception& e) {
        const std::string ref = logErrorForUser(context, e.what());
        session.showMessage("The CSV file could not be written (reference " + ref + ").");
    }
}

} // namespace zorv::pagekit
