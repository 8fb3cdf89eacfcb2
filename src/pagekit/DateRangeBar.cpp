/*
 * Implements a two-date period bar. The constructor adds a caption and a date box for each end,
 * setDefaults stores named choices, and applyDefaults resolves them against the page's context.
 * setRange sets both boxes or neither. Posted values reach the boxes only through applyPosted,
 * because the boxes themselves decline input. When a change handler is set, a change in either box
 * calls changed(), which passes the range on only while both boxes hold a date.
 */
#include "pagekit/DateRangeBar.h"

namespace zorv::pagekit {

namespace {
/// A box of the bar: the bar reads its post, so the page must not.
class BarDatePicker final : public web::DatePicker {
public:
    using DatePicker::DatePicker;
    // Declining input keeps the page's own form reading from applying the post to these boxes;
    // DateRangeBar::applyPosted does it instead.
    bool acceptsInput() const override { return false; }
};

constexpr const char* kCaptionSuffix = "Caption";

/// Copies a posted date into box when the box takes input now; an empty or
/// unusable value leaves the box as it was.
void applyPostedDate(web::DatePicker& box, const web::PostedForm& form)
{
    // Anything posted for a box the user cannot see or change is ignored.
    if (!box.visible() || !box.enabled())
        return;
    const std::optional<std::string> posted = form.get(box.id());
    if (!posted || posted->empty())
        return;
    box.setText(*posted);
}
} // namespace

DateRangeBar::DateRangeBar(std::string id) : DateRangeBar(std::move(id), Names{}) {}

DateRangeBar::DateRangeBar(std::string id, Names names) : Container(std::move(id))
{
    // A caption's id is its box's id plus "Caption"; with the default names that gives
    // "dtpStartCaption".
    lblStart_ = add<web::Label>(names.startId + kCaptionSuffix, names.startCaption);
    dtpStart_ = add<BarDatePicker>(names.startId);
    dtpStart_->setLabelledBy(lblStart_->id());
    lblEnd_ = add<web::Label>(names.endId + kCaptionSuffix, names.endCaption);
    dtpEnd_ = add<BarDatePicker>(names.endId);
    dtpEnd_->setLabelledBy(lblEnd_->id());
}

void DateRangeBar::setDefaults(DateChoice start, DateChoice end)
{
    startDefault_ = start;
    endDefault_ = end;
}

void DateRangeBar::applyDefaults(const DateContext& context)
{
    // Each box is resolved on its own. Example: weekAgo with today on the 10th gives the 3rd. A
    // leave-year choice with no leave year in the context resolves to nothing, and a date setDate
    // rejects also clears the box.
    for (auto [box, choice] : {std::pair{dtpStart_, startDefault_}, std::pair{dtpEnd_, endDefault_}}) {
        const std::optional<Date> date = choice.resolve(context);
        if (!date || !box->setDate(*date))
            box->clear();
    }
}

std::optional<DateRange> DateRangeBar::range() const
{
    if (!start() || !end())
        return std::nullopt;
    return DateRange{*start(), *end()};
}

bool DateRangeBar::setRange(const DateRange& range)
{
    // Copied by value, because start() returns a reference to the box's own date, which the next
    // setDate overwrites.
    const std::optional<Date> oldStart = start();
    if (!dtpStart_->setDate(range.start))
        return false;
    if (dtpEnd_->setDate(range.end))
        return true;
    // The end was rejected, so the start goes back to what it was (or to empty), leaving both
    // boxes as before the call.
    if (oldStart)
        dtpStart_->setDate(*oldStart);
    else
        dtpStart_->clear();
    return false;
}

void DateRangeBar::setYearRange(int minYear, int maxYear)
{
    dtpStart_->setYearRange(minYear, maxYear);
    dtpEnd_->setYearRange(minYear, maxYear);
}

void DateRangeBar::setInputEnabled(bool enabled)
{
    setEnabled(enabled);
    dtpStart_->setEnabled(enabled);
    dtpEnd_->setEnabled(enabled);
}

void DateRangeBar::setOnChange(std::function<void(const DateRange&)> handler)
{
    onChange_ = std::move(handler);
    std::function<void()> post;
    // Without a handler both boxes get an empty callback, so no change triggers the immediate
    // post.
    if (onChange_)
        post = [this] { changed(); };
    dtpStart_->onChange = post;
    dtpEnd_->onChange = post;
}

void DateRangeBar::changed() const
{
    // A change that leaves either box empty calls nothing.
    if (const std::optional<DateRange> now = range())
        onChange_(*now);
}

void DateRangeBar::render(web::HtmlWriter& w) const
{
    w.open("div");
    writeCommonAttributes(w, "zw-daterange d-flex flex-wrap gap-3 align-items-end");
    w.end();
    renderPart(w, *lblStart_, *dtpStart_);
    renderPart(w, *lblEnd_, *dtpEnd_);
    w.close("div");
}

void DateRangeBar::renderPart(web::HtmlWriter& w, const web::Label& caption, const web::DatePicker& box) const
{
    // A hidden box hides its caption too; a hidden caption alone still shows its box.
    if (!box.visible())
        return;
    w.open("div").cls("zw-daterange-part").end();
    if (caption.visible())
        caption.render(w);
    box.render(w);
    w.close("div");
}

void DateRangeBar::applyPosted(const web::PostedForm& form)
{
    applyPostedDate(*dtpStart_, form);
    applyPostedDate(*dtpEnd_, form);
}

} // namespace zorv::pagekit
