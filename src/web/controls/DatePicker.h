#pragma once

#include "common/DateTime.h"
#include "web/Control.h"
#include "web/controls/ChangeEvent.h"

#include <optional>

namespace zorv::web {

/// What the page says when a typed date cannot be read.
inline constexpr const char* kUnreadableDateMessage = "Please enter a date as dd/mm/yyyy.";

/// A date box: a date or empty, shown and typed as dd/mm/yyyy whatever the
/// browser's language. Renders a text input with a calendar button (the
/// page script attaches the calendar), or plain text when read-only or
/// disabled. A post is read as Date::parseTyped reads it ("yyyy-mm-dd" is
/// accepted too); one that does not parse, or whose year lies outside the
/// year range, leaves the value as it was and queues a message once per
/// post. An empty post empties the box.
class DatePicker : public Control {
public:
    static constexpr int kDefaultMinYear = 1900;
    static constexpr int kDefaultMaxYear = 2100;

    explicit DatePicker(std::string id);

    const std::optional<Date>& date() const { return date_; }
    bool empty() const { return !date_; }
    /// Sets the date; false (value unchanged) for an invalid date or one outside the year range.
    bool setDate(const Date& date);
    void clear() { date_.reset(); }
    /// The date as "dd/mm/yyyy", or an empty string.
    std::string text() const;
    /// Sets the date from a typed form or "yyyy-mm-dd"; an empty text empties
    /// the box. False (value unchanged) for anything else.
    bool setText(std::string_view text);

    /// Years the box accepts, both included (default 1900 to 2100). A date
    /// already set is kept even when it falls outside the new range.
    void setYearRange(int minYear, int maxYear);
    int minYear() const { return minYear_; }
    int maxYear() const { return maxYear_; }
    /// A read-only box shows its date as plain text and reads no post.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }
    /// The label element that names this box for assistive technology.
    void setLabelledBy(std::string labelId) { labelledBy_ = std::move(labelId); }
    /// The name assistive technology reads when no label names the box (default "Date").
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }

    /// When set, a change of the date posts the page at once and runs this.
    ChangeEvent onChange;

    void render(HtmlWriter& w) const override;
    bool acceptsInput() const override { return !readOnly_; }
    void applyPosted(const PostedForm& form) override;
    bool dispatch(const Event& e) override;

private:
    bool inYearRange(const Date& d) const { return d.year >= minYear_ && d.year <= maxYear_; }
    void renderPlain(HtmlWriter& w) const;

    std::optional<Date> date_;
    std::string labelledBy_;
    std::string accessibleName_ = "Date";
    int minYear_ = kDefaultMinYear;
    int maxYear_ = kDefaultMaxYear;
    bool readOnly_ = false;
};

/// "yyyy-mm-dd", the order of machine-readable dates (datetime attributes).
std::string isoDateText(const Date& date);
/// Parses exactly "yyyy-mm-dd"; nothing for anything else or an invalid date.
std::optional<Date> parseIsoDate(std::string_view text);

} // namespace zorv::web
