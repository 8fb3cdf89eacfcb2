/*
 * Resolves a date choice by taking an anchor from the context and adding its day offset.
 * StartOfYear with offset -1 gives the previous year's last day.
 */
#include "pagekit/DateRange.h"

namespace zorv::pagekit {

std::optional<Date> DateChoice::resolve(const DateContext& context) const
{
    std::optional<Date> anchor;
    switch (anchor_) {
    case Anchor::Today:
        anchor = context.today;
        break;
    case Anchor::StartOfYear:
        anchor = Date{context.today.year, 1, 1};
        break;
    case Anchor::LeaveYearStart:
        // Without a leave year in the context, both leave-year anchors stay empty and resolve
        // returns nothing.
        if (context.leaveYear)
            anchor = context.leaveYear->start;
        break;
    case Anchor::LeaveYearEnd:
        if (context.leaveYear)
            anchor = context.leaveYear->end;
        break;
    }
    if (!anchor)
        return std::nullopt;
    return anchor->addDays(offsetDays_);
}

} // namespace zorv::pagekit
