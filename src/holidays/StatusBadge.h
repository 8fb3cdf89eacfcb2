#pragma once

#include "web/controls/GridColumn.h"

#include <string_view>

namespace zorv::holidays {

/// The look of a status cell: a coloured badge per request status (white
/// or black text, whichever reads on the colour); none for other texts.
web::CellStyle statusStyle(std::string_view status);

/// Stored text as a multi-line cell shows it: the stored "\n\r" breaks as
/// LF, CR dropped.
std::string shownText(std::string_view stored);

} // namespace zorv::holidays
