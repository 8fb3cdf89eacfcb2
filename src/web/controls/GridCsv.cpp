// Grid: export of the shown columns as CSV.
#include "web/controls/Grid.h"

#include "common/CsvFile.h"

namespace zorv::web {

std::string Grid::toCsv() const
{
    std::vector<int> cols;
    // Same columns as the CSV header: visible ones that are not buttons. Hidden columns are
    // skipped, though cell indexes still count them.
    for (int c = 0; c < columnCount(); ++c)
        if (column(c).visible && column(c).kind != GridColumnKind::Button)
            cols.push_back(c);

    std::vector<std::string> fields;
    for (int c : cols)
        fields.push_back(csvTitle(column(c).title));
    std::string out = csvLine(fields);
    // Every row of the grid is written, not only the rows of the shown page.
    for (int r = 0; r < rowCount(); ++r) {
        fields.clear();
        for (int c : cols)
            fields.push_back(csvField(cell(r, c)));
        out += csvLine(fields);
    }
    return out;
}

} // namespace zorv::web
