#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

/// CSV text for exports that people open in spreadsheet programs.

/// text with a leading ' when a spreadsheet would take it for a formula: it
/// starts with '=', '+', '@', a tab or a carriage return, or with '-' not
/// followed by a digit (so negative numbers stay numbers).
std::string csvGuard(std::string_view text);
/// One field: guarded, enclosed in double quotes, inner quotes doubled.
std::string csvField(std::string_view text);
/// A title field: "<br>" (any case) removed, then as csvField.
std::string csvTitle(std::string_view title);
/// The fields joined by commas, ending with CR LF.
std::string csvLine(const std::vector<std::string>& fields);

/// A file written by writeNumberedCsv.
struct NumberedCsv {
    std::filesystem::path path;
    std::string name; ///< "n.csv"
};

/// Writes content to the smallest free "n.csv" (n = 0, 1, …) of folder,
/// creating the folder when missing. The name is taken with an exclusive
/// create, so two exports at once never share a file. Throws
/// std::system_error when nothing can be written.
NumberedCsv writeNumberedCsv(const std::filesystem::path& folder, std::string_view content);

/// Removes the ".csv" files of folder last written more than keepHours
/// before now; returns how many went. Errors are skipped.
int removeOldCsvFiles(const std::filesystem::path& folder, int keepHours,
                      std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now());

/// The export folder "csv" of the program folder.
std::filesystem::path csvFolder();
/// [Program] CsvKeepHours of zorvweb.ini (24; below 1 reads as 24).
int csvKeepHours();

} // namespace zorv
