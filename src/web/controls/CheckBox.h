#pragma once

#include "web/Control.h"
#include "web/controls/ChangeEvent.h"

#include <string>
#include <utility>

namespace zorv::web {

/// A check box with its caption. A browser posts nothing for an unticked box,
/// so the box also renders a hidden marker: without the marker a post leaves
/// the box as it is, with it a missing value means "unticked".
class CheckBox : public Control {
public:
    explicit CheckBox(std::string id, std::string caption = {});

    void setCaption(std::string caption) { caption_ = std::move(caption); }
    const std::string& caption() const { return caption_; }
    bool checked() const { return checked_; }
    void setChecked(bool checked) { checked_ = checked; }

    /// Names a box without a caption for assistive technology: the label
    /// element that names it, else the name given.
    void setLabelledBy(std::string labelId) { labelledBy_ = std::move(labelId); }
    void setAccessibleName(std::string name) { accessibleName_ = std::move(name); }
    /// A read-only box shows the text of its state as plain text (checked
    /// first, then unchecked) and reads no post.
    void setReadOnly(bool readOnly, std::pair<std::string, std::string> texts = {"Yes", "No"})
    {
        readOnly_ = readOnly;
        readOnlyTexts_ = std::move(texts);
    }
    bool readOnly() const { return readOnly_; }

    /// When set, ticking or unticking posts the page at once and runs this.
    ChangeEvent onChange;

    void render(HtmlWriter& w) const override;
    bool acceptsInput() const override { return !readOnly_; }
    void applyPosted(const PostedForm& form) override;
    bool dispatch(const Event& e) override;

private:
    std::string markerName() const { return id() + "_shown"; }

    std::string caption_;
    std::string labelledBy_;
    std::string accessibleName_;
    std::pair<std::string, std::string> readOnlyTexts_;
    bool readOnly_ = false;
    bool checked_ = false;
};

} // namespace zorv::web
