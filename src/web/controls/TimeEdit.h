#pragma once

#include "web/Control.h"
#include "web/controls/ChangeEvent.h"

#include <optional>

namespace zorv::web {

/// What the page says when a typed time cannot be read.
inline constexpr const char* kUnreadableTimeMessage = "Please enter a time as hh:mm.";

/// A time-of-day box: minutes after midnight or empty, shown as "hh:mm" and
/// typed as "hh:mm", "h:mm" or "hhmm". A post that does not parse leaves the
/// value as it was and queues a message once per post; an empty post empties
/// the box. Plain text when read-only or disabled.
class TimeEdit : public Control {
public:
    explicit TimeEdit(std::string id);

    /// Minutes after midnight (0 to 1439), or nothing.
    const std::optional<int>& minutes() const { return minutes_; }
    bool empty() const { return !minutes_; }
    /// Sets the time; false (value unchanged) outside 0 to 1439.
    bool setMinutes(int minutes);
    void clear() { minutes_.reset(); }
    /// "hh:mm", or an empty string.
    std::string text() const;
    /// Sets the time from a typed form; an empty text empties the box. False
    /// (value unchanged) for anything else.
    bool setText(std::string_view text);

    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }
    /// The label element that names this box for assistive technology.
    void setLabelledBy(std::string labelId) { labelledBy_ = std::move(labelId); }
    /// The name assistive technology reads when no label names the box (default "Time").
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }

    /// When set, a change of the time posts the page at once and runs this.
    ChangeEvent onChange;

    void render(HtmlWriter& w) const override;
    bool acceptsInput() const override { return !readOnly_; }
    void applyPosted(const PostedForm& form) override;
    bool dispatch(const Event& e) override;

private:
    std::optional<int> minutes_;
    std::string labelledBy_;
    std::string accessibleName_ = "Time";
    bool readOnly_ = false;
};

} // namespace zorv::web
