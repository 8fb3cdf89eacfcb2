#pragma once

#include "engine/OvertimeScheme.h"
#include "engine/WorkRows.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace zorv::engine {

// The pay codes on the events of a day or week: the default code, the band
// codes (events split where a band boundary falls inside them), joining
// what a split left contiguous, and the rounding adjustments.

/// "Rounding" events of the day that other products add are removed when
/// paid and become ordinary paid events when not; every adjustment becomes 0.
void ResetRoundingEvents(WeekRows& week, std::string_view dayName);
/// Every event of the day gets the default pay code and adjustment 0.
void ResetPayCodes(WeekRows& week, std::string_view dayName, const std::string& defaultCode);
/// The band codes already given in one pass of SetOvertimeEvents (at most
/// the three before OT1).
struct GivenCodes {
    std::array<std::string_view, 4> codes;
    std::size_t count = 0;

    void add(std::string_view code) { codes[count++] = code; }
    bool contains(std::string_view code) const
    {
        return std::find(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(count), code) !=
               codes.begin() + static_cast<std::ptrdiff_t>(count);
    }
};

/// Gives code to n minutes of the band events (indexes in date and start
/// order), from the first or from the last, skipping events that carry a
/// code of given; the event a boundary falls in is split.
void AssignBandCode(WeekRows& week, const EventIndexes& band, const std::string& code, const GivenCodes& given,
                    bool fromStart, Minutes n);

/// Band codes on the paid events dated from … to: pre-overtime from the
/// earliest minutes, OT3, OT2 then OT1 from the latest ones backwards, each
/// skipping events already given a band of this pass. An event a band
/// boundary falls in is split in two. Minutes that find no event are dropped.
void SetOvertimeEvents(WeekRows& week, const OvertimeScheme& scheme, const Date& from, const Date& to, Minutes pre,
                       Minutes ot1, Minutes ot2, Minutes ot3);

/// Joins each event of the day that starts where the one before it ends and
/// has the same attributes (and pay code, when comparePayCodes).
void MergeAdjacentEvents(WeekRows& week, std::string_view dayName, bool comparePayCodes);

/// Writes the difference between target and the minutes of the paid events
/// of the day that carry no band code into their adjustments (IDAYNO): a
/// surplus on the first, a shortfall taken from the events in turn.
void DistributeNormalAdjustment(WeekRows& week, std::string_view dayName, const OvertimeScheme& scheme,
                                Minutes target);
/// The same over the paid events that carry the OT1 code.
void DistributeOT1Adjustment(WeekRows& week, std::string_view dayName, const OvertimeScheme& scheme, Minutes target);

} // namespace zorv::engine
