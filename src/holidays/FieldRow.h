#pragma once

#include "web/controls/Label.h"
#include "web/controls/Region.h"

#include <string>

namespace zorv::holidays {

/// Adds a labelled field to parent: a row holding the caption label lblId
/// and the control, which the label names for assistive technology. Returns
/// the control; the label is found through label().
template <class T, class... Args>
T* addField(web::Region& parent, const std::string& lblId, const std::string& caption, Args&&... args)
{
    auto* row = parent.add<web::Region>(lblId + "Row");
    row->setCssClass("zw-hol-field");
    auto* label = row->template add<web::Label>(lblId, caption);
    label->setCssClass("zw-field-label");
    T* control = row->template add<T>(std::forward<Args>(args)...);
    control->setLabelledBy(lblId);
    return control;
}

} // namespace zorv::holidays
