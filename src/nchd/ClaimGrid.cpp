/*
 * Renders a claim's days as an HTML table that shows one week at a time and writes posted hour
 * codes back into those days. setDays keeps two copies of the days: the working copy and the codes
 * as loaded, which acceptable uses. It then fills totals_ through recalculate. render writes the
 * shared code list, the header and the rows from firstRow to endRow. applyPosted reads only the
 * shown week's inputs, records refused cells in invalid_ and recalculates. dispatch takes a row's
 * recalculate button event.
 */
#include "nchd/ClaimGrid.h"

#include "common/Text.h"

#include <fmt/format.h>

namespace zorv::nchd {

namespace {

constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// Eight headings in the same order as totalTexts: absence days come before annual leave, and
// calledIn has no column.
constexpr const char* kTotalTitles[] = {"On Site", "Off Site", "Total", "UR", "Leave", "SL", "Abs. Days", "AL"};
// A posted value longer than this is compared and stored untrimmed; shorter values are trimmed
// first.
constexpr size_t kMaxCodeBytes = 16;

std::vector<std::string> totalTexts(const DayTotals& t)
{
    return {formatHours(t.onSite), formatHours(t.offSite), formatHours(t.total),          formatHours(t.unrostered),
            formatHours(t.leave),  formatHours(t.study),   std::to_string(t.absenceDays), formatHours(t.annual)};
}

} // namespace

ClaimGrid::ClaimGrid(std::string id) : Control(std::move(id)) {}

void ClaimGrid::setDays(std::vector<ClaimDay> days)
{
    days_ = std::move(days);
    // The snapshot lets acceptable take back a code that is not offered but that the cell held at
    // load.
    loaded_ = days_;
    invalid_.clear();
    week_ = 0;
    recalculate();
}

void ClaimGrid::recalculate() { totals_ = recalcClaimTotals(days_); }

// A week out of range falls back to week 0, and so does any week when there are no days (weekCount
// is 0).
void ClaimGrid::setWeek(int week) { week_ = week >= 0 && week < weekCount() ? week : 0; }

// Clamps the last week, e.g. 31 days at week 4: firstRow 28, endRow min(31, 35) = 31, so three
// rows.
int ClaimGrid::endRow() const { return std::min(static_cast<int>(days_.size()), firstRow() + kDaysPerWeek); }

// The row is the index into days_, not a position within the week, e.g. id "g", row 9, hour 14
// gives "g_9_14".
std::string ClaimGrid::inputName(int row, int hour) const { return fmt::format("{}_{}_{}", id(), row, hour); }

void ClaimGrid::render(web::HtmlWriter& w) const
{
    // The datalist is written once and every input points to it through listId; a read-only grid
    // has no inputs, so it gets no list.
    if (!readOnly_)
        renderCodeList(w);
    w.open("div").cls("zw-claim-wrap").end();
    w.open("table");
    writeCommonAttributes(w, "table table-sm table-bordered zw-claim");
    w.end();
    renderHead(w);
    w.open("tbody").end();
    for (int row = firstRow(); row < endRow(); ++row)
        renderRow(w, row);
    w.close("tbody").close("table").close("div");
}

void ClaimGrid::renderCodeList(web::HtmlWriter& w) const
{
    w.open("datalist").attr("id", listId()).end();
    for (const std::string& code : offeredCodes()) {
        const HourCode* known = findHourCode(code);
        w.open("option").attr("value", code).end().text(known ? known->legend : "(none)").close("option");
    }
    w.close("datalist");
}

void ClaimGrid::renderHead(web::HtmlWriter& w) const
{
    w.open("thead").end().open("tr").end();
    w.open("th").attr("scope", "col").cls("zw-claim-btn").end().open("span").cls("visually-hidden").end();
    w.text("Recalculate").close("span").close("th");
    w.element("th", "zw-claim-date", "Date").element("th", "zw-claim-dow", "Day");
    for (int h = 0; h < kHoursPerDay; ++h) {
        w.open("th").attr("scope", "col").end();
        // The upper bound wraps through the modulo, so the last column reads "23 -" over "00".
        w.text(fmt::format("{:02} -", h)).open("br").selfClose().text(fmt::format("{:02}", (h + 1) % kHoursPerDay));
        w.close("th");
    }
    for (const char* title : kTotalTitles)
        w.element("th", "zw-claim-total", title);
    w.close("tr").close("thead");
}

void ClaimGrid::renderRow(web::HtmlWriter& w, int row) const
{
    const ClaimDay& day = days_[static_cast<size_t>(row)];
    w.open("tr").end();
    renderButton(w, row);
    w.open("td").cls("zw-claim-date").attr("data-label", "Date").end();
    // A row past the period has no date, so its date and day cells stay empty.
    w.text(day.date ? day.date->format() : "").close("td");
    w.open("td").cls("zw-claim-dow").attr("data-label", "Day").end();
    w.text(day.date ? kDayNames[day.date->weekday()] : "").close("td");
    for (int h = 0; h < kHoursPerDay; ++h)
        renderHour(w, row, h);
    renderTotals(w, row);
    w.close("tr");
}

void ClaimGrid::renderButton(web::HtmlWriter& w, int row) const
{
    w.open("td").cls("zw-claim-btn").end();
    if (!readOnly_) {
        const ClaimDay& day = days_[static_cast<size_t>(row)];
        w.open("button").attr("type", "submit").attr("name", "__event");
        // The event carries the absolute row, which dispatch checks against the shown week.
        w.attr("value", web::Event::encode(id(), "recalc", row)).cls("btn btn-outline-secondary btn-sm");
        w.attr("aria-label", "Recalculate " + (day.date ? day.date->format() : std::string())).end();
        w.text("↻").close("button");
    }
    w.close("td");
}

void ClaimGrid::renderHour(web::HtmlWriter& w, int row, int hour) const
{
    // 168 cells a week: each is kept small. The hour labels of the card
    // layout come from the style sheet, the input's look from its table.
    const ClaimDay& day = days_[static_cast<size_t>(row)];
    // A day without a date is never marked as rostered.
    const bool rostered = day.date && insideRoster(day.date->weekday(), hour);
    const bool invalid = invalid_.contains({row, hour});
    w.open("td");
    if (rostered)
        w.cls("zw-r");
    w.end();
    const std::string& code = day.codes[static_cast<size_t>(hour)];
    if (readOnly_) {
        w.text(code).close("td");
        return;
    }
    w.open("input").attr("name", inputName(row, hour));
    // An empty code writes no value attribute at all.
    if (!code.empty())
        w.attr("value", code);
    w.attr("list", listId());
    w.attr("aria-label", fmt::format("{} {:02}:00", day.date ? kDayNames[day.date->weekday()] : "", hour));
    if (invalid)
        w.cls("is-invalid").attr("aria-invalid", "true");
    w.selfClose().close("td");
}

void ClaimGrid::renderTotals(web::HtmlWriter& w, int row) const
{
    // Relies on totals_ having an entry for each row, which recalculate gives after setDays and
    // applyPosted.
    const std::vector<std::string> texts = totalTexts(totals_[static_cast<size_t>(row)]);
    for (size_t i = 0; i < texts.size(); ++i) {
        w.open("td").cls("zw-claim-total").end();
        w.text(texts[i]).close("td");
    }
}

bool ClaimGrid::acceptable(int row, int hour, const std::string& code) const
{
    // A code that is not offered passes only when it equals the code loaded at the same row and
    // hour. For example, a loaded "Q" can be changed away and later posted back.
    if (isOfferedCode(code))
        return true;
    const auto r = static_cast<size_t>(row);
    return r < loaded_.size() && loaded_[r].codes[static_cast<size_t>(hour)] == code;
}

void ClaimGrid::applyPosted(const web::PostedForm& form)
{
    if (readOnly_)
        return;
    invalid_.clear();
    for (int row = firstRow(); row < endRow(); ++row) {
        for (int h = 0; h < kHoursPerDay; ++h) {
            const auto posted = form.get(inputName(row, h));
            // A cell missing from the form keeps its code.
            if (!posted)
                continue;
            const std::string code = posted->size() > kMaxCodeBytes ? *posted : trim(*posted);
            std::string& cell = days_[static_cast<size_t>(row)].codes[static_cast<size_t>(h)];
            // An unchanged value is skipped, so a code that is not offered and already sits in the
            // cell is never marked.
            if (code == cell)
                continue;
            if (acceptable(row, h, code))
                cell = code;
            else
                invalid_.insert({row, h});
        }
    }
    recalculate();
}

bool ClaimGrid::dispatch(const web::Event& e)
{
    // Events with another name, events on a read-only grid and rows outside the shown week are not
    // handled.
    if (e.name != "recalc" || readOnly_ || e.row < firstRow() || e.row >= endRow())
        return false;
    // Every day is recalculated, not just the clicked row, before onRecalc gets the row.
    recalculate();
    if (onRecalc)
        onRecalc(e.row);
    return true;
}

} // namespace zorv::nchd
