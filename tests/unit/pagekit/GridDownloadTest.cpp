// A grid's CSV download: the shown columns only, every field quoted and
// guarded so that a spreadsheet never takes a cell for a formula.

#include "pagekit/GridDownload.h"

#include "web/controls/Grid.h"

#include <gtest/gtest.h>

namespace zorv::pagekit {
namespace {

TEST(GridDownload, ShownColumnsAsGuardedCsv)
{
    web::Grid grid("grdList");
    grid.addButtonColumn("Open", "Open");
    for (const char* title : {"Emp. No.", "Hidden", "Forename", "Surname<br>name"})
        grid.addColumn(title);
    grid.setColumnVisible(2, false);
    const char* rows[][5] = {{"", "1001", "secret", "Anne", "O\"Neill"},
                             {"", "1002", "secret", "=HYPERLINK(\"x\")", "-Smith"},
                             {"", "-3", "secret", "+1", "@SUM(A1)"}};
    grid.setRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            grid.setCell(r, c, rows[r][c]);
    EXPECT_EQ(grid.toCsv(), "\"Emp. No.\",\"Forename\",\"Surnamename\"\r\n"
                            "\"1001\",\"Anne\",\"O\"\"Neill\"\r\n"
                            "\"1002\",\"'=HYPERLINK(\"\"x\"\")\",\"'-Smith\"\r\n"
                            "\"-3\",\"'+1\",\"'@SUM(A1)\"\r\n");
}

} // namespace
} // namespace zorv::pagekit
