/*
 * Puts pay codes and rounding adjustments on a week's events. The day is reset first: rounding
 * events are removed or made ordinary, and every event gets the default code with adjustment 0.
 * SetOvertimeEvents then hands out band codes in passes, splitting an event where a band boundary
 * falls inside it. MergeAdjacentEvents rejoins pieces that a split left contiguous and alike. The
 * distribute functions then write the difference from a target minute count into the events'
 * adjustments. Splits append new pieces to week.events, so indexes taken before a split stay
 * valid.
 */
#include "engine/BandCodes.h"

#include "engine/TimeValue.h"

#include <cmath>
#include <functional>

namespace zorv::engine {

namespace {

constexpr std::string_view kRoundingEvent = "Rounding";

/// The paid events dated from … to, by date and start (the band query).
EventIndexes bandEvents(const WeekRows& week, const Date& from, const Date& to)
{
    // Holds indexes into week.events rather than references, so appended split pieces do not
    // disturb them.
    EventIndexes found;
    for (std::size_t i = 0; i < week.events.size(); ++i) {
        const Event& e = week.events[i];
        if (!e.deleted && isExactlyTrue(e.paidText) && e.date >= from && e.date <= to)
            found.push_back(i);
    }
    // Sorted by date, then start, so "first" and "last" in AssignBandCode mean the earliest and
    // latest minutes of the whole range.
    sortIndexes(found, [&](std::size_t a, std::size_t b) {
        const Event& x = week.events[a];
        const Event& y = week.events[b];
        return x.date != y.date ? x.date < y.date : x.start < y.start;
    });
    return found;
}


/// Cuts n minutes off event index: from its start (the cut-off part keeps
/// the event's row and takes code) or from its end (a new row with code).
void splitEvent(WeekRows& week, std::size_t index, const std::string& code, bool fromStart, Minutes n)
{
    Event piece = week.events[index];
    Event& e = week.events[index];
    const Minutes before = e.minutes;
    const TimeOfDay end = effectiveEnd(e.start, e.end);
    // Example: an event 09:00-12:00 (180 min) with n = 30 is cut at 09:30 from the start, or at
    // 11:30 from the end.
    const TimeOfDay at = roundToSecond(fromStart ? e.start + n : end - n);
    // A piece of an unsaved piece (key 0) points back to the stored row it came from, not to the
    // unsaved piece.
    piece.splitFrom = e.key != 0 ? e.key : e.splitFrom;
    piece.key = 0;
    piece.start = at;
    if (fromStart) {
        piece.minutes = storedMinutes(before - n);
        e.payCode = code;
        e.minutes = storedMinutes(n);
    } else {
        piece.minutes = storedMinutes(n);
        piece.payCode = code;
        e.minutes = storedMinutes(before - n);
    }
    e.end = at;
    week.events.push_back(std::move(piece)); // invalidates e
}

void distribute(WeekRows& week, std::string_view dayName, Minutes target,
                const std::function<bool(const std::string&)>& counts)
{
    EventIndexes events;
    Minutes sum;
    for (std::size_t i : week.dayEvents(dayName)) {
        const Event& e = week.events[i];
        if (e.paid() && counts(e.payCode)) {
            events.push_back(i);
            sum += e.minutes;
        }
    }
    // A positive d is added to the first event's adjustment. A negative d is taken from the events
    // in turn. Example: d = -50 over events of 30 and 40 gives adjustments -30 and -20.
    Minutes d = wholeMinutes(target) - sum;
    // Events after the one that settles d keep their adjustment. With no counted events, nothing
    // is written.
    for (std::size_t i : events) {
        Event& e = week.events[i];
        if (e.minutes < -d) {
            e.adjustment = -e.minutes;
            d += e.minutes;
        } else {
            e.adjustment = storedMinutes(d);
            d = Minutes();
        }
        if (d == Minutes())
            break;
    }
}

} // namespace

/// "Rounding" events that other products add are removed when paid and
/// become ordinary paid events when not; every adjustment starts at 0.
void ResetRoundingEvents(WeekRows& week, std::string_view dayName)
{
    for (std::size_t i : week.dayEvents(dayName)) {
        Event& e = week.events[i];
        e.adjustment = Minutes();
        // Every event's adjustment is cleared before the name test, not only the adjustments of
        // rounding events.
        if (e.name != kRoundingEvent)
            continue;
        if (e.paid()) {
            e.deleted = true;
            continue;
        }
        e.paidText = "True";
        e.name.clear();
    }
}

void ResetPayCodes(WeekRows& week, std::string_view dayName, const std::string& defaultCode)
{
    for (std::size_t i : week.dayEvents(dayName)) {
        week.events[i].payCode = defaultCode;
        week.events[i].adjustment = Minutes();
    }
}

/// Gives code to n minutes of the band events, from the first or the last.
void AssignBandCode(WeekRows& week, const EventIndexes& band, const std::string& code,
                    const GivenCodes& given, bool fromStart, Minutes n)
{
    const auto count = static_cast<long long>(band.size());
    // k is signed so that it can run down to -1 when walking from the last event. The loop ends
    // when n is used up or the band runs out, and any minutes left over are dropped.
    for (long long k = fromStart ? 0 : count - 1; n > Minutes() && k >= 0 && k < count; k += fromStart ? 1 : -1) {
        const std::size_t index = band[static_cast<std::size_t>(k)];
        Event& e = week.events[index];
        if (given.contains(e.payCode))
            continue;
        if (n == e.minutes) {
            e.payCode = code;
            n = Minutes();
        } else if (n < e.minutes) {
            // Only the split-off part gets the code, so n is now used up.
            splitEvent(week, index, code, fromStart, n);
            n = Minutes();
        } else {
            e.payCode = code;
            n -= e.minutes;
        }
    }
}

void SetOvertimeEvents(WeekRows& week, const OvertimeScheme& scheme, const Date& from, const Date& to, Minutes pre,
                       Minutes ot1, Minutes ot2, Minutes ot3)
{
    struct Pass {
        const std::string& code;
        Minutes minutes;
        bool fromStart;
    };
    // Pre-overtime runs first from the earliest minutes, then OT3, OT2 and OT1 from the latest.
    // Example: one 08:00-18:00 event, with 60 minutes of OT3 and 60 of OT2, ends as 08:00-16:00,
    // 16:00-17:00 OT2 and 17:00-18:00 OT3.
    const Pass passes[] = {{scheme.payPre, wholeMinutes(pre), true},
                           {scheme.payOt3, wholeMinutes(ot3), false},
                           {scheme.payOt2, wholeMinutes(ot2), false},
                           {scheme.payOt1, wholeMinutes(ot1), false}};
    GivenCodes given;
    for (const Pass& pass : passes) {
        // A zero pass is skipped and is not added to given, so later passes do not skip its code.
        if (pass.minutes == Minutes())
            continue;
        // The band is read again for each pass, so pieces split off by earlier passes are
        // included.
        AssignBandCode(week, bandEvents(week, from, to), pass.code, given, pass.fromStart, pass.minutes);
        // given stores views of the scheme's strings, so the scheme must outlive this loop.
        given.add(pass.code);
    }
}

void MergeAdjacentEvents(WeekRows& week, std::string_view dayName, bool comparePayCodes)
{
    // Points into week.events; nothing is appended in this loop, so the pointer stays valid.
    Event* kept = nullptr;
    for (std::size_t i : week.dayEvents(dayName)) {
        Event& e = week.events[i];
        const bool joins = kept && sameSecond(e.start, kept->end) &&
                           (!comparePayCodes || e.payCode == kept->payCode) && e.code == kept->code &&
                           e.area == kept->area && e.paidText == kept->paidText && e.breakText == kept->breakText &&
                           e.holidayText == kept->holidayText && e.name == kept->name &&
                           e.eventClass == kept->eventClass;
        // An event that does not join becomes the new base. Example: 08:00-10:00 (120 min) and
        // 10:00-12:00 (120 min) become one 08:00-12:00 event of 240 min, and the second is marked
        // deleted.
        if (!joins) {
            kept = &e;
            continue;
        }
        kept->end = e.end;
        kept->minutes = storedMinutes(kept->minutes + e.minutes);
        e.deleted = true;
    }
}

void DistributeNormalAdjustment(WeekRows& week, std::string_view dayName, const OvertimeScheme& scheme,
                                Minutes target)
{
    distribute(week, dayName, target, [&](const std::string& code) { return !scheme.isBandCode(code); });
}

void DistributeOT1Adjustment(WeekRows& week, std::string_view dayName, const OvertimeScheme& scheme, Minutes target)
{
    distribute(week, dayName, target, [&](const std::string& code) { return code == scheme.payOt1; });
}

} // namespace zorv::engine
