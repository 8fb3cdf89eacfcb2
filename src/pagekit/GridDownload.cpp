#include "pagekit/GridDownload.h"

#include "common/CsvFile.h"
#include "log/ErrorLog.h"
#include "web/WebSession.h"
#include "web/controls/Grid.h"

#include <vector>

namespace zorv::pagekit {

namespace {

std::vector<int> exportedColumns(const web::Grid& grid)
{
    std::vector<int> cols;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).visible && grid.column(c).kind != web::GridColumnKind::Button)
            cols.push_back(c);
    return cols;
}

} // namespace

std::string gridCsv(const web::Grid& grid)
{
    const std::vector<int> cols = exportedColumns(grid);
    std::vector<std::string> fields;
    for (int c : cols)
        fields.push_back(csvTitle(grid.column(c).title));
    std::string text = csvLine(fields);
    for (int r = 0; r < grid.rowCount(); ++r) {
        fields.clear();
        for (int c : cols)
            fields.push_back(csvField(grid.cell(r, c)));
        text += csvLine(fields);
    }
    return text;
}

void downloadGridCsv(web::WebSession& session, const web::Grid& grid, const std::string& context,
                     const std::string& downloadName)
{
    try {
        const NumberedCsv file = writeNumberedCsv(csvFolder(), gridCsv(grid));
        removeOldCsvFiles(csvFolder(), csvKeepHours());
        session.sendFile(file.path.string(), downloadName.empty() ? file.name : downloadName);
    } catch (const std::exception& e) {
        const std::string ref = logErrorForUser(context, e.what());
        session.showMessage("The CSV file could not be written (reference " + ref + ").");
    }
}

} // namespace zorv::pagekit
