#pragma once

#include "web/Control.h"

#include <map>
#include <string>
#include <vector>

namespace zorv::records {

/// Where a designer put a part of a record screen, in design pixels.
struct DesignPosition {
    int left = 0;
    int top = 0;
    int width = 0; ///< 0: not given
};

/// Fields whose tops differ by at most this many pixels form one row.
inline constexpr int kRowTolerance = 8;
/// Parts whose left edges differ by at most this many pixels form one column.
inline constexpr int kColumnTolerance = 8;

/// The positions grouped into rows: rows ordered by their top, the
/// positions of a row (indexes into positions) by left, then top. A row
/// starts at the highest position not yet placed and takes every position
/// whose top lies within kRowTolerance of it.
std::vector<std::vector<size_t>> designRows(const std::vector<DesignPosition>& positions);

/// The grid a form's parts are placed in: the proportions of its columns and,
/// per part, its row, column and the columns it spans (all counted from 1).
struct DesignGrid {
    struct Cell {
        int row = 1;
        int column = 1;
        int span = 1;
        bool operator==(const Cell&) const = default;
    };
    std::vector<int> columnWidths; ///< in design pixels, used as proportions
    std::vector<Cell> cells;       ///< one per position
};

/// Rows are those of designRows; columns start at the left edges of the
/// parts (within kColumnTolerance). A column that holds only parts running
/// into the next column (a heading or a memo across the form) starts
/// nothing: its parts begin in the next column. A part spans the columns
/// that start before its right edge.
DesignGrid designGrid(const std::vector<DesignPosition>& positions);

/// What a part of a record form is.
enum class PartRole {
    Text,     ///< a caption or a heading
    Field,    ///< a data control, with its label
    Computed, ///< a caption computed from the database, the value of the text next to it
};

/// A part as its order sees it.
struct PartPlace {
    DesignPosition position;
    PartRole role = PartRole::Text;
    int tabPosition = -1; ///< of a field: its place in the keyboard order (-1: after the others)
};

/// The order a form's parts are written in, which is the order of the
/// keyboard, of a screen reader and of a phone's single column: column by
/// column, top to bottom; the fields among them follow their tab positions
/// (those without one after the others), and a computed value comes right
/// after its caption, the text left of it on its row or else above it.
/// Returns indexes into parts; caption is set to the index of the caption
/// of each computed value that has one (else -1).
std::vector<size_t> readingOrder(const std::vector<PartPlace>& parts, std::vector<int>* caption = nullptr);

/// Font of a label or data control as the layout rows give it; each part is
/// applied only when set.
struct DesignFont {
    std::string name; ///< a font family; characters other than letters, digits, blank and '-' drop it
    bool bold = false;
    int sizePt = 0; ///< 0: the default size
};

/// The CSS declarations of font (empty when it sets nothing). Safe to put in
/// a style attribute: a font name is kept only when made of plain characters.
std::string fontStyle(const DesignFont& font);

/// The controls of one record screen, rendered as a responsive form: the
/// parts are written in readingOrder, so the keyboard needs no tabindex, and
/// placed on the designGrid by CSS grid positions; on a narrow screen they
/// stack in that order, a computed value beside its caption. The controls
/// are children of the form; a part groups a label with its data control so
/// that they stay together, and a part none of whose controls is visible is
/// not written at all.
class RecordForm : public web::Container {
public:
    explicit RecordForm(std::string id);

    /// Adds a part at position: controls (children of this form, in the
    /// order they are shown) and the font of each (same length, or empty),
    /// which becomes the control's font style. The tab position of a field
    /// is that of its last control (the data control), read at each render.
    void place(DesignPosition position, std::vector<web::Control*> controls, std::vector<DesignFont> fonts = {},
               PartRole role = PartRole::Text);
    /// Forgets the parts and controls created after the first count parts
    /// (a layout that failed half way).
    size_t partCount() const { return parts_.size(); }
    void truncate(size_t count);

    void render(web::HtmlWriter& w) const override;

private:
    struct Part {
        DesignPosition position;
        std::vector<web::Control*> controls;
        PartRole role;
    };
    bool shown(const Part& part) const;
    /// The number of each grid row among the rows with a shown part.
    std::map<int, int> shownRows(const DesignGrid& grid) const;
    /// The classes of part index; captions as readingOrder gives them.
    const char* partClasses(size_t index, const std::vector<int>& captions) const;

    std::vector<Part> parts_;
};

} // namespace zorv::records
