#include "records/RecordForm.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>

namespace zorv::records {

namespace {

constexpr size_t kMaxFontName = 64;
constexpr int kMaxFontSize = 72;

bool isPlainFontName(const std::string& name)
{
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
    bool wordStart = true;
    for (char c : name) {
        if (c == ' ') {
            if (wordStart)
                return true;
            wordStart = true;
            continue;
        }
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
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return positions[a].top < positions[b].top; });
    std::vector<std::vector<size_t>> rows;
    int rowTop = 0;
    for (size_t index : order) {
        if (rows.empty() || positions[index].top - rowTop > kRowTolerance) {
            rows.emplace_back();
            rowTop = positions[index].top;
        }
        rows.back().push_back(index);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(), [&](size_t a, size_t b) {
            if (positions[a].left != positions[b].left)
                return positions[a].left < positions[b].left;
            return positions[a].top < positions[b].top;
        });
    return rows;
}

std::string fontStyle(const DesignFont& font)
{
    std::string style;
    if (isPlainFontName(font.name))
        style += needsQuotes(font.name) ? "font-family:'" + font.name + "';" : "font-family:" + font.name + ';';
    if (font.bold)
        style += "font-weight:bold;";
    if (font.sizePt > 0 && font.sizePt <= kMaxFontSize)
        style += "font-size:" + std::to_string(font.sizePt) + "pt;";
    return style;
}

RecordForm::RecordForm(std::string id) : Container(std::move(id)) {}

void RecordForm::place(DesignPosition position, std::vector<web::Control*> controls, std::vector<DesignFont> fonts)
{
    if (std::find(controls.begin(), controls.end(), nullptr) != controls.end())
        throw std::logic_error("a part of record form " + id() + " has no control");
    for (size_t i = 0; i < controls.size() && i < fonts.size(); ++i)
        controls[i]->setFontStyle(records::fontStyle(fonts[i]));
    parts_.push_back(Part{position, std::move(controls)});
    rows_.clear();
}

void RecordForm::truncate(size_t count)
{
    if (count >= parts_.size())
        return;
    std::set<const web::Control*> dropped;
    for (size_t i = count; i < parts_.size(); ++i)
        dropped.insert(parts_[i].controls.begin(), parts_[i].controls.end());
    parts_.resize(count);
    rows_.clear();
    removeChildren([&](const web::Control& child) { return dropped.count(&child) > 0; });
}

void RecordForm::render(web::HtmlWriter& w) const
{
    w.open("div");
    writeCommonAttributes(w, "zw-record-screen");
    w.end();
    if (rows_.empty()) {
        std::vector<DesignPosition> positions;
        for (const Part& part : parts_)
            positions.push_back(part.position);
        rows_ = designRows(positions);
    }
    for (const auto& row : rows_) {
        const bool anyShown = std::any_of(row.begin(), row.end(), [&](size_t i) {
            const auto& controls = parts_[i].controls;
            return std::any_of(controls.begin(), controls.end(), [](const web::Control* c) { return c->visible(); });
        });
        if (!anyShown)
            continue;
        w.open("div").cls("row g-2 mb-2 zw-record-row").end();
        for (size_t i : row)
            renderPart(w, parts_[i]);
        w.close("div");
    }
    w.close("div");
}

void RecordForm::renderPart(web::HtmlWriter& w, const Part& part) const
{
    if (std::none_of(part.controls.begin(), part.controls.end(), [](const web::Control* c) { return c->visible(); }))
        return;
    w.open("div").cls("col-12 col-md zw-record-part").end();
    for (const web::Control* control : part.controls)
        if (control->visible())
            control->render(w);
    w.close("div");
}

} // namespace zorv::records
