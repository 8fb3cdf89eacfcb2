#pragma once

#include "web/Control.h"

#include <string>

namespace zorv::nchd {

/// A part of a page that folds away behind its title (details/summary):
/// open by default on a wide window, a page may start it closed.
class Fold : public web::Container {
public:
    Fold(std::string id, std::string title, bool open = true)
        : Container(std::move(id)), title_(std::move(title)), open_(open)
    {}
    void render(web::HtmlWriter& w) const override
    {
        w.open("details");
        writeCommonAttributes(w, "zw-fold");
        w.flag("open", open_).end();
        w.element("summary", "zw-fold-title", title_);
        renderChildren(w);
        w.close("details");
    }

private:
    std::string title_;
    bool open_;
};

} // namespace zorv::nchd
