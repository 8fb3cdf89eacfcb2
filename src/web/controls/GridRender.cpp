// Grid: the HTML of the table, its inputs and its page buttons.
#include "web/controls/Grid.h"

namespace zorv::web {

namespace {
// A colour that safeCssValue turns into an empty string is left out. An all-default style gives an
// empty string, and renderCell then writes no style attribute.
std::string cellStyleText(const CellStyle& s)
{
    std::string style;
    if (auto bg = safeCssValue(s.background); !bg.empty())
        style += "background-color:" + bg + ';';
    if (auto fg = safeCssValue(s.color); !fg.empty())
        style += "color:" + fg + ';';
    if (s.bold)
        style += "font-weight:bold;";
    return style;
}

/// A column title on one line.
std::string flatTitle(const GridColumn& c)
{
    std::string title = c.title;
    // Each CR and each LF becomes a space, so "Net\r\npay" becomes "Net  pay" with two spaces.
    for (char& ch : title)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    return title;
}

/// Text for screen readers naming an input of a cell: "Title, row 3".
std::string cellLabel(const GridColumn& c, int row) { return flatTitle(c) + ", row " + std::to_string(row + 1); }

void writeOption(HtmlWriter& w, std::string_view value, const std::string& text, bool chosen)
{
    // The value is the item's index as text, or empty for a cell text that matches no item.
    w.open("option").attr("value", value).flag("selected", chosen).end().text(text).close("option");
}

void writeText(HtmlWriter& w, const GridColumn& c, const std::string& text)
{
    if (c.multiline)
        w.markup(Markup::fromTextWithBreaks(text));
    else
        w.text(text);
}

void openSubmit(HtmlWriter& w, const std::string& eventValue)
{
    // The tag is left open so that callers can add a class and flags before calling end().
    w.open("button").attr("type", "submit").attr("name", "__event").attr("value", eventValue);
}
} // namespace

void Grid::render(HtmlWriter& w) const
{
    w.open("div");
    writeCommonAttributes(w, "zw-grid");
    w.end();
    // A hidden field named markerName() with value "1" is written on each render of the grid.
    w.open("input").attr("type", "hidden").attr("name", markerName()).attr("value", "1").end();
    w.open("div").cls("table-responsive").end();
    w.open("table").cls(cardsOnNarrow_
                            ? "table table-sm table-bordered table-hover align-middle zw-grid-table zw-grid-cards"
                            : "table table-sm table-bordered table-hover align-middle zw-grid-table");
    w.end();
    renderHeader(w);
    w.open("tbody").end();
    // Only the shown page's rows are written, and they keep their whole-grid indexes.
    for (int r = firstRowOnPage(); r < endRowOnPage(); ++r)
        renderRow(w, r);
    w.close("tbody");
    if (hasFooter())
        renderFooter(w);
    w.close("table").close("div");
    renderSharedItems(w);
    // The pager appears only when there is more than one page.
    if (pageCount() > 1)
        renderPager(w);
    w.close("div");
}

void Grid::renderHeader(HtmlWriter& w) const
{
    w.open("thead").end().open("tr").end();
    if (rowSelect_) {
        w.open("th").attr("scope", "col").cls("zw-grid-select").end();
        w.element("span", "visually-hidden", "Select").close("th");
    }
    for (const auto& c : columns_) {
        if (!c.visible)
            continue;
        w.open("th").attr("scope", "col");
        // Only a positive width is written. The default -1 leaves the width to the browser.
        if (c.width > 0)
            w.attr("style", "width:" + std::to_string(c.width) + "px");
        w.end().markup(Markup::fromTextWithBreaks(c.title)).close("th");
    }
    w.close("tr").close("thead");
}

void Grid::renderRow(HtmlWriter& w, int row) const
{
    std::string classes = "zw-grid-row";
    if (row == activeRow_)
        classes += " table-active zw-grid-active";
    if (rowAt(row).selected)
        classes += " zw-grid-selected";
    w.open("tr").cls(classes).end();
    if (rowSelect_) {
        w.open("td").cls("zw-grid-select");
        if (cardsOnNarrow_)
            w.attr("data-label", "Select");
        w.end();
        // Every row's tick box shares selectName() and carries its row index as the value, so the
        // post lists the chosen row numbers.
        w.open("input").attr("type", "checkbox").attr("name", selectName()).attr("value", row);
        w.cls("form-check-input").attr("aria-label", "Select row " + std::to_string(row + 1));
        w.flag("checked", rowAt(row).selected).flag("disabled", !enabled()).end();
        w.close("td");
    }
    for (int c = 0; c < columnCount(); ++c)
        if (column(c).visible)
            renderCell(w, row, c);
    w.close("tr");
}

void Grid::renderCell(HtmlWriter& w, int row, int col) const
{
    const bool input = isInputCell(row, col);
    w.open("td");
    // For an input cell, renderInput puts cellName on the input, so the td gets no id and the id
    // is not repeated.
    if (!input)
        w.attr("id", cellName(row, col));
    if (cardsOnNarrow_)
        w.attr("data-label", flatTitle(column(col)));
    if (auto style = cellStyle ? cellStyleText(cellStyle(row, col)) : std::string(); !style.empty())
        w.attr("style", style);
    w.end();
    if (input)
        renderInput(w, row, col);
    else
        renderCellContent(w, row, col);
    w.close("td");
}

void Grid::renderInput(HtmlWriter& w, int row, int col) const
{
    const GridColumn& c = column(col);
    if (c.kind == GridColumnKind::Combo) {
        renderComboInput(w, row, col);
        return;
    }
    const bool tickBox = c.kind == GridColumnKind::CheckBox;
    const bool invalid = cellInvalid(row, col);
    const std::string name = cellName(row, col);
    // The name and the id are both cellName(row, col).
    w.open("input").attr("type", tickBox ? "checkbox" : "text").attr("name", name).attr("id", name);
    if (tickBox) {
        // A ticked box posts "1", which isTickedText reads as ticked. The cell's text itself is
        // not written.
        w.attr("value", "1").cls("form-check-input").flag("checked", cellChecked(row, col));
    } else {
        w.attr("value", cell(row, col));
        // cellInvalid adds the is-invalid class here and aria-invalid below. The value shown is
        // the cell's current text.
        w.cls(invalid ? "form-control form-control-sm zw-grid-input is-invalid"
                      : "form-control form-control-sm zw-grid-input");
        if (c.kind == GridColumnKind::Integer)
            w.attr("inputmode", "numeric");
        else if (c.kind == GridColumnKind::Decimal)
            w.attr("inputmode", "decimal");
        if (invalid)
            w.attr("aria-invalid", "true");
    }
    w.attr("aria-label", cellLabel(c, row));
    if (onCellChange)
        w.attr("data-zw-post", Event::encode(id(), "change", row, col));
    w.flag("disabled", !enabled()).end();
}

void Grid::renderComboInput(HtmlWriter& w, int row, int col) const
{
    const GridColumn& c = column(col);
    const std::string& current = cell(row, col);
    w.open("select").attr("name", cellName(row, col)).attr("id", cellName(row, col));
    w.cls("form-select form-select-sm zw-grid-input").attr("aria-label", cellLabel(c, row));
    if (onCellChange)
        w.attr("data-zw-post", Event::encode(id(), "change", row, col));
    if (c.sharedItems)
        w.attr("data-zw-items", sharedItemsId(col));
    w.flag("disabled", !enabled()).end();
    bool found = false;
    for (size_t i = 0; i < c.items.size(); ++i) {
        // Only the first item equal to the cell text is chosen: with items {"A","B","A"} and text
        // "A", option 0 is selected and the second "A" is not.
        const bool chosen = !found && c.items[i] == current;
        found = found || chosen;
        // With shared items only the chosen one is written here; the rest are
        // copied in from the grid's list when the drop-down takes the focus.
        if (chosen || !c.sharedItems)
            writeOption(w, std::to_string(i), c.items[i], chosen);
    }
    // A text that is not one of the items stays as it is unless another item is chosen.
    if (!found)
        writeOption(w, "", current, true);
    w.close("select");
}

void Grid::renderSharedItems(HtmlWriter& w) const
{
    for (int col = 0; col < columnCount(); ++col) {
        // Only visible Combo columns with sharedItems get a list.
        if (!isColumnOfKind(col, GridColumnKind::Combo) || !column(col).sharedItems)
            continue;
        bool shown = false;
        // The list is written only if some row on this page renders the column as an input. The
        // loop stops at the first such row.
        for (int r = firstRowOnPage(); r < endRowOnPage() && !shown; ++r)
            shown = isInputCell(r, col);
        if (!shown)
            continue;
        // The id is sharedItemsId(col), the same value renderComboInput puts in data-zw-items.
        w.open("template").attr("id", sharedItemsId(col)).end();
        const auto& items = column(col).items;
        // Option values are item indexes, as in renderComboInput, so a copied option posts the
        // same value.
        for (size_t i = 0; i < items.size(); ++i)
            writeOption(w, std::to_string(i), items[i], false);
        w.close("template");
    }
}

void Grid::renderCellContent(HtmlWriter& w, int row, int col) const
{
    const GridColumn& c = column(col);
    const std::string& text = cell(row, col);
    switch (c.kind) {
    case GridColumnKind::Button:
        openSubmit(w, Event::encode(id(), "button", row, col));
        w.cls("btn btn-sm btn-outline-primary zw-grid-button").flag("disabled", !enabled()).end();
        // When the column's caption is empty, each button shows its own cell's text.
        w.text(c.caption.empty() ? text : c.caption).close("button");
        return;
    case GridColumnKind::CheckBox:
        w.open("input").attr("type", "checkbox").cls("form-check-input").attr("aria-label", cellLabel(c, row));
        // A tick box in a non-input cell is always disabled and has no name, so it posts nothing.
        w.flag("checked", cellChecked(row, col)).flag("disabled").end();
        return;
    default:
        break;
    }
    // Every non-input cell that is not a Button or CheckBox arrives here. Only a Text cell can be
    // clickable, and it is wrapped in a submit button that carries the cell event.
    if (!isClickableCell(row, col)) {
        writeText(w, c, text);
        return;
    }
    openSubmit(w, Event::encode(id(), "cell", row, col));
    w.cls("btn btn-link btn-sm p-0 text-start zw-grid-cell-button").flag("disabled", !enabled()).end();
    writeText(w, c, text);
    w.close("button");
}

bool Grid::hasFooter() const
{
    // A hidden column's footer does not turn on the footer row.
    for (const auto& c : columns_)
        if (c.visible && !c.footer.empty())
            return true;
    return false;
}

void Grid::renderFooter(HtmlWriter& w) const
{
    w.open("tfoot").end().open("tr").end();
    // An empty cell keeps the footers aligned under their columns when the selection column is
    // shown.
    if (rowSelect_)
        w.open("td").end().close("td");
    for (const auto& c : columns_) {
        if (!c.visible)
            continue;
        w.open("td").cls("zw-grid-footer");
        if (cardsOnNarrow_ && !c.footer.empty())
            w.attr("data-label", flatTitle(c));
        w.end().text(c.footer).close("td");
    }
    w.close("tr").close("tfoot");
}

void Grid::renderPager(HtmlWriter& w) const
{
    const int current = pageIndex();
    const int last = pageCount() - 1;
    auto pageButton = [&](int target, const char* label, const char* symbol) {
        // The button for the current page is off, and so is every button when the grid is
        // disabled. On page 0, First and Previous both target 0 and are therefore off.
        const bool off = target == current || !enabled();
        w.open("li").cls(off ? "page-item disabled" : "page-item").end();
        openSubmit(w, Event::encode(id(), "page", target));
        w.cls("page-link").attr("aria-label", label).attr("title", label).flag("disabled", off).end();
        w.text(symbol).close("button");
        w.close("li");
    };
    w.open("nav").attr("aria-label", "Pages").end();
    w.open("ul").cls("pagination pagination-sm flex-wrap zw-grid-pager").end();
    pageButton(0, "First page", "\u00AB");
    // Previous and Next are clamped to the first and last pages, so at either end they target the
    // current page and are off.
    pageButton(std::max(current - 1, 0), "Previous page", "\u2039");
    w.open("li").cls("page-item active").attr("aria-current", "page").end();
    w.element("span", "page-link", "Page " + std::to_string(current + 1) + " of " + std::to_string(last + 1));
    w.close("li");
    pageButton(std::min(current + 1, last), "Next page", "\u203A");
    pageButton(last, "Last page", "\u00BB");
    w.close("ul").close("nav");
}

} // namespace zorv::web
