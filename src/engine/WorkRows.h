#pragma once

#include "common/DateTime.h"
#include "common/Text.h"
#include "engine/Minutes.h"
#include "engine/TimeOfDay.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace zorv::engine {

// The rows of an employee week as the calculation sees them: times of day as
// TimeOfDay, working-time quantities as Minutes.

/// One event of an employee day (a TEMPHRS row).
struct Event {
    int key = 0;       ///< IKEY; 0 for a piece cut off in this run
    int splitFrom = 0; ///< for a new piece: the key of the event it was cut from
    Date date;         ///< DEVENT
    Date weekDate;     ///< DWEEKDATE
    std::string dayName; ///< ADAYOFWEEK
    TimeOfDay start;    ///< TEVENTTIMESTART
    TimeOfDay end;      ///< TEVENTTIMEEND
    Minutes minutes;    ///< IEVENTMINS
    Minutes adjustment; ///< IDAYNO: counts with minutes in every band sum
    std::string name;      ///< AEVENT
    std::string eventClass;
    std::string payCode;
    int code = 0;
    int area = 0;
    std::string paidText; ///< LPAID as stored
    std::string breakText;
    std::string holidayText;
    bool deleted = false; ///< removed in this run

    bool paid() const { return isTrueText(paidText); }
    bool holiday() const { return isTrueText(holidayText); }
};

/// One employee day row (TTPLWEEK of the employee database).
struct DayRow {
    int key = 0;
    Date weekDate;       ///< DWEEKDATE
    Date date;           ///< DDAYOFWEEK
    std::string dayName; ///< ADAYOFWEEK
    std::string templateName;
    TimeOfDay start; ///< TSTART
    TimeOfDay end;   ///< TEND
    Minutes hours;   ///< IHOURS: expected, after a calculation normal minutes
    Minutes actualHours; ///< IACTUALHOURS
    Minutes holiday;     ///< IHOLIDAY
    Minutes morningOt;   ///< NMORNINGOT
    Minutes ot1;
    Minutes ot2;
    Minutes ot3;
};

/// The week header (TEMPWORK).
struct WeekHeader {
    int key = 0;
    Date date; ///< the week start
    std::string useSchemeText; ///< LUSESCHEME as stored
    Minutes weekHours; ///< NWEEKHOURS
    Minutes actualHours;
    Minutes ot1;
    Minutes ot2;
    Minutes ot3;
    Minutes morningOt;

    bool useScheme() const { return isTrueText(useSchemeText); }
};

/// Whether two weekday names are the same day (case-insensitive).
bool sameDayName(std::string_view a, std::string_view b);

/// Indexes of events, held inline up to a day's worth (no allocation in the
/// common case), in the heap beyond.
class EventIndexes {
public:
    void push_back(std::size_t index)
    {
        if (heap_.empty() && size_ < kInline) {
            inline_[size_++] = index;
            return;
        }
        if (heap_.empty())
            heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
        heap_.push_back(index);
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t* begin() { return heap_.empty() ? inline_.data() : heap_.data(); }
    std::size_t* end() { return begin() + size_; }
    const std::size_t* begin() const { return heap_.empty() ? inline_.data() : heap_.data(); }
    const std::size_t* end() const { return begin() + size_; }
    std::reverse_iterator<const std::size_t*> rbegin() const { return std::reverse_iterator<const std::size_t*>(end()); }
    std::reverse_iterator<const std::size_t*> rend() const { return std::reverse_iterator<const std::size_t*>(begin()); }
    std::size_t& operator[](std::size_t i) { return begin()[i]; }
    std::size_t operator[](std::size_t i) const { return begin()[i]; }
    std::size_t front() const { return begin()[0]; }
    std::size_t back() const { return begin()[size_ - 1]; }

private:
    static constexpr std::size_t kInline = 24;
    std::array<std::size_t, kInline> inline_; // only the first size_ are set
    std::size_t size_ = 0;
    std::vector<std::size_t> heap_;
};

/// Sorts a few indexes stably by less (insertion sort: the lists are a
/// day's or a week's events, and this allocates nothing).
template <class Indexes, class Less>
void sortIndexes(Indexes& indexes, Less less)
{
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        const std::size_t moving = indexes[i];
        std::size_t j = i;
        for (; j > 0 && less(moving, indexes[j - 1]); --j)
            indexes[j] = indexes[j - 1];
        indexes[j] = moving;
    }
}

/// Header, seven day rows and every event of one employee week.
struct WeekRows {
    std::string staffNo;
    WeekHeader header;
    std::vector<DayRow> days;
    std::vector<Event> events;

    /// The day row of dayName (case-insensitive); nothing when there is none.
    DayRow* day(std::string_view dayName);
    /// Whether the week day dayName has live events.
    bool hasDayEvents(std::string_view dayName) const;
    /// Indexes of the live events of the week day dayName, in start order.
    EventIndexes dayEvents(std::string_view dayName) const;
};

} // namespace zorv::engine
