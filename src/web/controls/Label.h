#pragma once

#include "web/Control.h"

namespace zorv::web {

/// Text on a page. Plain text is escaped; markup is only what code built.
class Label : public Control {
public:
    explicit Label(std::string id, std::string caption = {});
    void setCaption(std::string caption);
    const std::string& caption() const { return caption_; }
    /// Shows code-built markup instead of the caption.
    void setMarkup(Markup markup);
    /// Long texts wrap unless this is off.
    void setWordWrap(bool wrap) { wordWrap_ = wrap; }
    /// Renders the label as a heading of this level (1 to 6); 0, the default, as plain text.
    void setHeadingLevel(int level) { headingLevel_ = level >= 1 && level <= 6 ? level : 0; }
    void render(HtmlWriter& w) const override;

private:
    std::string caption_;
    Markup markup_;
    bool isMarkup_ = false;
    bool wordWrap_ = true;
    int headingLevel_ = 0;
};

} // namespace zorv::web
