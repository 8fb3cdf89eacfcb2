/*
 * Lays out the parts of a record screen as a CSS grid and writes it as HTML; each part has a
 * design-time position and one or more controls. designRows groups positions into rows by their
 * top edges, and columnStarts clusters left edges into columns. designGrid keeps only the columns
 * that something starts in and gives each part a row, a column and a span. readingOrder sets the
 * order parts are written in: column by column, fields in tab order, and each computed value right
 * after its caption. render recomputes all of this on every call, renumbers rows so that hidden
 * ones take no room, and marks caption and value pairs with classes.
 */
#include "records/RecordForm.h"

#include "web/Html.h"

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>

namespace zorv::records {

namespace {

// Longer names get no font-family.
constexpr size_t kMaxFontName = 64;
constexpr int kMaxFontSize = 72;

bool isPlainFontName(const std::string& name)
{
    // Only ASCII letters, digits, spaces and hyphens are allowed, so a name placed inside single
    // quotes in the style can hold no quote or semicolon.
    if (name.empty() || name.size() > kMaxFontName)
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
    });
}

/// A family name of plain words is a valid CSS name without quotes unless a
/// word starts with a digit or a hyphen, or the spaces are not single.
bool needsQuotes(const std::string& name)
{
    // Example: "Arial Black" needs no quotes, while "Segoe  UI" (two spaces), " Arial", "Arial "
    // and "3 of 9" all need them. wordStart stays true after a space, so a trailing space returns
    // true at the end.
    bool wordStart = true;
    for (char c : name) {
        if (c == ' ') {
            if (wordStart)
                return true;
            wordStart = true;
            continue;
        }
        // A word must begin with a letter; a digit or hyphen later in the word is allowed.
        if (wordStart && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return true;
        wordStart = false;
    }
    return wordStart;
}

} // namespace

std::vector<std::vector<size_t>> designRows(const std::vector<DesignPosition>& positions)
{
    std::vector<size_t> order(positions.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps the input order of positions with equal tops.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return positions[a].top < positions[b].top; });
    std::vector<std::vector<size_t>> rows;
    int rowTop = 0;
    for (size_t index : order) {
        // A row is anchored at its first top: a position joins while it is within kRowTolerance of
        // that top, not of the previous one. With a tolerance of 5, tops 10, 14 and 16 give rows
        // {10, 14} and {16}, since 16 is 6 below 10.
        if (rows.empty() || positions[index].top - rowTop > kRowTolerance) {
            rows.emplace_back();
            rowTop = positions[index].top;
        }
        rows.back().push_back(index);
    }
    // Within a row, parts go left to right, then by top for equal lefts. The returned indices
    // refer to positions.
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [&](size_t a, size_t b) {
            if (positions[a].left != positions[b].left)
                return positions[a].left < positions[b].left;
            return positions[a].top < positions[b].top;
        });
    return rows;
}

namespace {

/// The left edges where columns start (each the first of a cluster within
/// kColumnTolerance), ascending, and the column of each position.
std::vector<int> columnStarts(const std::vector<DesignPosition>& positions, std::vector<size_t>& columnOf)
{
    std::vector<int> lefts;
    for (const DesignPosition& p : positions)
        lefts.push_back(p.left);
    // Clustering runs on the sorted lefts and is anchored at each column's first left, as rows are
    // at their first top.
    std::sort(lefts.begin(), lefts.end());
    std::vector<int> starts;
    for (int left : lefts)
        if (starts.empty() || left - starts.back() > kColumnTolerance)
            starts.push_back(left);
    columnOf.clear();
    for (const DesignPosition& p : positions) {
        // The column is the last start at or left of the part's left edge. Every left is at or
        // after the first start, so the index never falls below 0.
        auto after = std::upper_bound(starts.begin(), starts.end(), p.left);
        columnOf.push_back(static_cast<size_t>(after - starts.begin()) - 1);
    }
    return starts;
}

constexpr int kDefaultColumnWidth = 200;

} // namespace

DesignGrid designGrid(const std::vector<DesignPosition>& positions)
{
    DesignGrid grid;
    // An empty form gets no columns and no cells.
    if (positions.empty())
        return grid;
    std::vector<size_t> columnOf;
    const std::vector<int> starts = columnStarts(positions, columnOf);
    // A part with no width is treated as one unit wide. It never reaches the next start, so a
    // column holding one is always kept.
    auto right = [&](const DesignPosition& p) { return p.width > 0 ? p.left + p.width : p.left + 1; };
    // A column starts something when one of its parts ends before the next column starts.
    std::vector<int> kept;
    // A column whose parts all run past the next start is dropped, and its parts move to the next
    // kept column. Example: with starts 0, 100 and 250, and every part at 100 ending at 300, only
    // 0 and 250 are kept. The last column is always kept, so kept is never empty.
    for (size_t c = 0; c < starts.size(); ++c) {
        bool startsSomething = c + 1 == starts.size();
        for (size_t i = 0; i < positions.size() && !startsSomething; ++i)
            startsSomething = columnOf[i] == c && right(positions[i]) <= starts[c + 1];
        if (startsSomething)
            kept.push_back(starts[c]);
    }
    // The last column is at least kDefaultColumnWidth wide. It widens to the rightmost edge of any
    // sized part that starts in it.
    int lastRight = kept.back() + kDefaultColumnWidth;
    for (const DesignPosition& p : positions)
        if (p.width > 0 && p.left >= kept.back())
            lastRight = std::max(lastRight, right(p));
    // The other widths are the distances between kept starts; render turns them into fr shares.
    for (size_t c = 0; c < kept.size(); ++c)
        grid.columnWidths.push_back((c + 1 < kept.size() ? kept[c + 1] : lastRight) - kept[c]);

    grid.cells.resize(positions.size());
    const auto rows = designRows(positions);
    // Rows are numbered from 1 in designRows order.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i : rows[r])
            grid.cells[i].row = static_cast<int>(r) + 1;
    for (size_t i = 0; i < positions.size(); ++i) {
        // The first kept column at or right of the part's own (a part left of every kept column starts in the first).
        const int ownStart = starts[columnOf[i]];
        // This uses the start of the part's column cluster, not its exact left, so parts of one
        // cluster share a column.
        const auto first = std::lower_bound(kept.begin(), kept.end(), ownStart);
        const auto column = first == kept.end() ? kept.end() - 1 : first;
        // The span covers every kept column that starts before the part's right edge, and is at
        // least one. Example: with kept starts 0, 100 and 200, a part at 0 with width 150 spans 2.
        const auto end = std::max(column + 1, std::lower_bound(kept.begin(), kept.end(), right(positions[i])));
        grid.cells[i].column = static_cast<int>(column - kept.begin()) + 1;
        grid.cells[i].span = static_cast<int>(end - column);
    }
    return grid;
}

namespace {

/// The parts column by column, top to bottom; the fields among them in their tab order.
std::vector<size_t> fieldsInTabOrder(const std::vector<PartPlace>& parts, const std::vector<size_t>& columnOf)
{
    // Parts are sorted by column cluster, then top, then left.
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const DesignPosition& pa = parts[a].position;
        const DesignPosition& pb = parts[b].position;
        if (columnOf[a] != columnOf[b])
            return columnOf[a] < columnOf[b];
        return pa.top != pb.top ? pa.top < pb.top : pa.left < pb.left;
    });
    // The fields take the places of fields in their tab order.
    std::vector<size_t> fields;
    for (size_t i : order)
        if (parts[i].role == PartRole::Field)
            fields.push_back(i);
    // A negative tab position sorts after all others, and equal positions keep their spatial
    // order.
    auto tab = [&](size_t i) { return parts[i].tabPosition < 0 ? INT_MAX : parts[i].tabPosition; };
    std::stable_sort(fields.begin(), fields.end(), [&](size_t a, size_t b) { return tab(a) < tab(b); });
    auto nextField = fields.begin();
    // Non-field parts keep their slots, and each field slot in sequence takes the next field by
    // tab order. Example: if fields A and B stand in that spatial order and B has the lower tab
    // position, they swap places.
    for (size_t& slot : order)
        if (parts[slot].role == PartRole::Field)
            slot = *nextField++;
    return order;
}

/// The caption of computed value v: the nearest text left of it on its row
/// with no field between them, else the text right before it in order when
/// that is in its column; -1 when there is none.
int captionOf(size_t v, const std::vector<PartPlace>& parts, const std::vector<size_t>& row,
              const std::vector<size_t>& order, const std::vector<size_t>& columnOf)
{
    // Scanning the row left to right up to v, found holds the latest text part. Any part of
    // another role resets it, so a field or another computed value in between breaks the pairing.
    int found = -1;
    for (size_t i : row) {
        if (i == v || parts[i].position.left >= parts[v].position.left)
            break;
        found = parts[i].role == PartRole::Text ? static_cast<int>(i) : -1;
    }
    if (found >= 0)
        return found;
    // The fallback uses the reading order as built so far, which can already hold earlier computed
    // values moved beside their captions.
    const auto at = std::find(order.begin(), order.end(), v);
    if (at == order.begin())
        return -1;
    const size_t before = *(at - 1);
    return parts[before].role == PartRole::Text && columnOf[before] == columnOf[v] ? static_cast<int>(before) : -1;
}

} // namespace

std::vector<size_t> readingOrder(const std::vector<PartPlace>& parts, std::vector<int>* caption)
{
    std::vector<DesignPosition> positions;
    for (const PartPlace& part : parts)
        positions.push_back(part.position);
    std::vector<size_t> columnOf;
    // Only columnOf is needed here; the starts are discarded.
    columnStarts(positions, columnOf);
    std::vector<size_t> order = fieldsInTabOrder(parts, columnOf);

    const auto rows = designRows(positions);
    std::vector<size_t> rowOf(parts.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i : rows[r])
            rowOf[i] = r;
    std::vector<int> captions(parts.size(), -1);
    // Computed values are handled in index order. Each one is taken out and put back right after
    // its caption.
    for (size_t v = 0; v < parts.size(); ++v) {
        if (parts[v].role != PartRole::Computed)
            continue;
        const int found = captionOf(v, parts, rows[rowOf[v]], order, columnOf);
        if (found < 0)
            continue;
        captions[v] = found;
        order.erase(std::find(order.begin(), order.end(), v));
        // The caption is found after the erase, so its position is current. A caption shared by
        // two values gets the later value directly after it, ahead of the earlier one.
        order.insert(std::find(order.begin(), order.end(), static_cast<size_t>(found)) + 1, v);
    }
    // caption may be null when the caller needs only the order.
    if (caption)
        *caption = std::move(captions);
    return order;
}

std::string fontStyle(const DesignFont& font)
{
    std::string style;
    // An unusable name drops only the font-family; bold and size are still written.
    if (isPlainFontName(font.name))
        style += needsQuotes(font.name) ? "font-family:'" + font.name + "';" : "font-family:" + font.name + ';';
    if (font.bold)
        style += "font-weight:bold;";
    // Sizes outside 1 to 72 points are left out.
    if (font.sizePt > 0 && font.sizePt <= kMaxFontSize)
        style += "font-size:" + std::to_string(font.sizePt) + "pt;";
    return style;
}

RecordForm::RecordForm(std::string id) : Container(std::move(id)) {}

void RecordForm::place(DesignPosition position, std::vector<web::Control*> controls, std::vector<DesignFont> fonts,
                       PartRole role)
{
    // A null control throws before any font is set, so nothing is changed on this failure.
    if (std::find(controls.begin(), controls.end(), nullptr) != controls.end())
        throw std::logic_error("a part of record form " + id() + " has no control");
    // Fonts pair with controls by index. Extra fonts are ignored, and controls without a font keep
    // their style.
    for (size_t i = 0; i < controls.size() && i < fonts.size(); ++i)
        controls[i]->setFontStyle(records::fontStyle(fonts[i]));
    // An empty part is refused after the font step, which then had nothing to style.
    if (controls.empty())
        throw std::logic_error("a part of record form " + id() + " has no control");
    parts_.push_back(Part{position, std::move(controls), role});
}

void RecordForm::truncate(size_t count)
{
    // A count at or above the number of parts changes nothing.
    if (count >= parts_.size())
        return;
    std::set<const web::Control*> dropped;
    for (size_t i = count; i < parts_.size(); ++i)
        dropped.insert(parts_[i].controls.begin(), parts_[i].controls.end());
    parts_.resize(count);
    // Only children that were controls of dropped parts are removed; all other children stay.
    removeChildren([&](const web::Control& child) { return dropped.count(&child) > 0; });
}

bool RecordForm::shown(const Part& part) const
{
    // A part counts as shown when any one of its controls is visible.
    return std::any_of(part.controls.begin(), part.controls.end(), [](const web::Control* c) { return c->visible(); });
}

void RecordForm::render(web::HtmlWriter& w) const
{
    w.open("div");
    writeCommonAttributes(w, "zw-record-screen");
    w.end();
    // The layout is worked out again on every render from the parts as they are now.
    std::vector<DesignPosition> positions;
    std::vector<PartPlace> places;
    for (const Part& part : parts_) {
        positions.push_back(part.position);
        // A field's tab position is that of its last control.
        places.push_back(
            {part.position, part.role, part.role == PartRole::Field ? part.controls.back()->tabOrder() : -1});
    }
    const DesignGrid grid = designGrid(positions);
    std::vector<int> captions;
    const std::vector<size_t> order = readingOrder(places, &captions);
    const std::map<int, int> rows = shownRows(grid);

    w.open("div").cls("zw-record-grid").beginAttr("style").attrText("--zw-columns:");
    // Each width becomes an fr share of at least 1, so a zero or negative width still gets a
    // column.
    for (size_t c = 0; c < grid.columnWidths.size(); ++c)
        w.attrText(c ? " " : "").attrNumber(std::max(grid.columnWidths[c], 1)).attrText("fr");
    w.endAttr().end();
    for (size_t i : order) {
        const Part& part = parts_[i];
        // Hidden parts are skipped but keep their place in the grid, so the other parts keep their
        // columns.
        if (!shown(part))
            continue;
        const DesignGrid::Cell& cell = grid.cells[i];
        w.open("div").cls(partClasses(i, captions)).beginAttr("style");
        // rows.at cannot miss here, because shownRows holds the row of every shown part.
        w.attrText("--zw-row:").attrNumber(rows.at(cell.row)).attrText(";--zw-col:").attrNumber(cell.column);
        w.attrText(" / span ").attrNumber(cell.span).endAttr().end();
        for (const web::Control* control : part.controls)
            if (control->visible())
                control->render(w);
        w.close("div");
    }
    w.close("div").close("div");
}

std::map<int, int> RecordForm::shownRows(const DesignGrid& grid) const
{
    // Rows without anything shown take no room.
    std::map<int, int> rows;
    // Example: shown parts in grid rows 1, 3 and 4 map those rows to 1, 2 and 3, and row 2,
    // holding only hidden parts, takes no room.
    for (size_t i = 0; i < parts_.size(); ++i)
        if (shown(parts_[i]))
            rows.emplace(grid.cells[i].row, 0);
    int number = 0;
    for (auto& [row, shownRow] : rows)
        shownRow = ++number;
    return rows;
}

const char* RecordForm::partClasses(size_t index, const std::vector<int>& captions) const
{
    // A computed value and its caption pair up when both are shown.
    auto paired = [&](size_t value) {
        return captions[value] >= 0 && shown(parts_[value]) && shown(parts_[static_cast<size_t>(captions[value])]);
    };
    // A value whose caption is hidden, or which is hidden itself, gets the plain class, and so
    // does its caption.
    if (paired(index))
        return "zw-record-part zw-record-value";
    // Every computed value is scanned to see whether this part is the caption of a shown pair.
    for (size_t value = 0; value < captions.size(); ++value)
        if (captions[value] == static_cast<int>(index) && paired(value))
            return "zw-record-part zw-record-caption";
    return "zw-record-part";
}

} // namespace zorv::records
