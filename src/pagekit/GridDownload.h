#pragma once

#include <string>

namespace zorv::web {
class Grid;
class WebSession;
} // namespace zorv::web

namespace zorv::pagekit {

/// Writes grid.toCsv() to a file of its own in the export folder, removes
/// the exports older than [Program] CsvKeepHours and hands the file to the
/// browser as downloadName (the file's own "n.csv" when empty). A file that
/// cannot be written is logged under context and reported to the user;
/// nothing is sent.
void downloadGridCsv(web::WebSession& session, const web::Grid& grid, const std::string& context,
                     const std::string& downloadName = {});

} // namespace zorv::pagekit
