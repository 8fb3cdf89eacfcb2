#pragma once

#include "web/controls/GridColumn.h"

#include <string>
#include <vector>

namespace zorv::web {

/// Rows of cell texts that a grid copies in with Grid::fill(): an adapter over
/// a dataset or a list, so that pages declare their columns once and do not
/// fill cells in loops.
class GridModel {
public:
    virtual ~GridModel() = default;
    virtual int rowCount() const = 0;
    /// Text of a cell; col is the grid's column index (hidden columns count).
    virtual std::string text(int row, int col) const = 0;
    /// The columns of the model, in order. When not empty, fill() makes them
    /// the grid's columns; empty (the default) keeps the grid's own columns.
    virtual std::vector<GridColumn> columns() const { return {}; }
    /// The key of a row (such as its IKEY), kept by the grid on the server
    /// and never rendered or posted; empty by default.
    virtual std::string rowKey(int /*row*/) const { return {}; }
};

} // namespace zorv::web
