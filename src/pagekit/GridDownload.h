#pragma once

#include <string>

namespace zorv::web {
class Grid;
class WebSession;
} // namespace zorv::web

namespace zorv::pagekit {

/// The shown columns of grid (button columns left out) as CSV text for a
/// spreadsheet: the titles ("<br>" removed), then one line per row, every
/// field quoted and guarded against being read as a formula.
std::string gridCsv(const web::Grid& grid);

/// Writes gridCsv(grid) to a file of its own in the export folder, removes
/// the exports older than [Program] CsvKeepHours and hands the file to the
/// browser as downloadName (the file's own "n.csv" when empty). A file that
/// cannot be written is logged under context and reported to the user;
/// nothing is sent.
void downloadGridCsv(web::WebSession& session, const web::Grid& grid, const std::string& context,
                     const std::string& downloadName = {});

} // namespace zorv::pagekit
