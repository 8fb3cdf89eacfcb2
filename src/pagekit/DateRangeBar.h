#pragma once

#include "pagekit/DateRange.h"
#include "web/Control.h"
#include "web/controls/DatePicker.h"
#include "web/controls/Label.h"

#include <functional>
#include <optional>
#include <string>

namespace zorv::pagekit {

/// A start and an end date box side by side, each with its caption, as the
/// pages with a period choice show them (dates dd/mm/yyyy).
///
/// The bar reads its own post: a date that is not valid, outside the boxes'
/// years, or left empty keeps the date the box had. Its defaults are named
/// choices worked out for a context the page passes in (today is never read
/// from the clock here). Place it on a page with Container::add; the page
/// owns it, the bar owns its boxes and captions.
class DateRangeBar : public web::Container {
public:
    /// Control ids and captions; the ids are the page's own names of the
    /// boxes and must be unique on the page.
    struct Names {
        std::string startId = "dtpStart";
        std::string endId = "dtpEnd";
        std::string startCaption = "Start Date";
        std::string endCaption = "End Date";
    };

    /// An empty bar whose defaults are today and today, with the names above.
    explicit DateRangeBar(std::string id);
    /// The same with the page's own ids and captions.
    DateRangeBar(std::string id, Names names);

    /// The choices applyDefaults uses from now on.
    void setDefaults(DateChoice start, DateChoice end);
    /// Sets each box to its default for context; a choice without a date in
    /// that context (no leave year), or one outside the boxes' years, empties
    /// its box rather than leave an earlier date standing.
    void applyDefaults(const DateContext& context);

    /// The date of each box; nothing while it is empty.
    const std::optional<Date>& start() const { return dtpStart_->date(); }
    const std::optional<Date>& end() const { return dtpEnd_->date(); }
    /// Both dates; nothing while either box is empty.
    std::optional<DateRange> range() const;
    /// Sets both boxes; false, and neither changed, when either date is not
    /// valid or lies outside the boxes' years.
    bool setRange(const DateRange& range);
    /// Years both boxes accept, both included (default 1900 to 2100).
    void setYearRange(int minYear, int maxYear);
    /// Enables or disables the bar together with its two boxes.
    void setInputEnabled(bool enabled);

    /// Runs handler with both dates whenever the user changes either box (the
    /// page is posted at once); not while either box is empty. An empty
    /// handler turns the immediate post off again.
    void setOnChange(std::function<void(const DateRange&)> handler);

    /// The boxes themselves, for settings the bar does not cover (a hint, a
    /// tab position). Their values belong to the bar: set them through it.
    web::DatePicker& startPicker() { return *dtpStart_; }
    web::DatePicker& endPicker() { return *dtpEnd_; }

    void render(web::HtmlWriter& w) const override;
    bool acceptsInput() const override { return true; }
    /// Reads both boxes' posted values: each visible, enabled box whose post
    /// holds a valid date in its years takes it; anything else leaves it.
    void applyPosted(const web::PostedForm& form) override;

private:
    void renderPart(web::HtmlWriter& w, const web::Label& caption, const web::DatePicker& box) const;
    void changed() const;

    web::Label* lblStart_;
    web::DatePicker* dtpStart_;
    web::Label* lblEnd_;
    web::DatePicker* dtpEnd_;
    DateChoice startDefault_ = DateChoice::today();
    DateChoice endDefault_ = DateChoice::today();
    std::function<void(const DateRange&)> onChange_;
};

} // namespace zorv::pagekit
