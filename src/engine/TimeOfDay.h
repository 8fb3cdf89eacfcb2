#pragma once

#include "engine/Minutes.h"

#include <cmath>
#include <compare>

namespace zorv::engine {

inline constexpr int kMinutesPerDay = 1440;
inline constexpr int kSecondsPerDay = 86400;

/// A time of day as the stored time columns hold it: a fraction of a day
/// (00:00 = 0, 12:00 = 0.5, 24:00 = 1.0), possibly with a whole day in front
/// for a time past midnight (01:00 of the next day = 1 + 1/24). Only the type
/// is new: the value and its arithmetic are those of the stored fraction.
class TimeOfDay {
public:
    constexpr TimeOfDay() = default;
    static constexpr TimeOfDay fromDayFraction(double fraction) { return TimeOfDay(fraction); }
    /// The time minutes after 00:00 of the first day (1440 is 24:00).
    static constexpr TimeOfDay fromMinutes(double minutes) { return TimeOfDay(minutes / kMinutesPerDay); }
    /// 24:00: the midnight that ends the first day.
    static constexpr TimeOfDay endOfDay() { return TimeOfDay(1.0); }

    /// The stored value: the fraction of a day, whole days in front included.
    constexpr double dayFraction() const { return fraction_; }
    /// The time within its day: the whole days in front dropped.
    TimeOfDay withinDay() const { return TimeOfDay(fraction_ - std::floor(fraction_)); }

    /// The time minutes later (earlier for negative minutes).
    friend constexpr TimeOfDay operator+(TimeOfDay t, Minutes m)
    {
        return TimeOfDay(t.fraction_ + m.count() / kMinutesPerDay);
    }
    /// The time minutes earlier.
    friend constexpr TimeOfDay operator-(TimeOfDay t, Minutes m)
    {
        return TimeOfDay(t.fraction_ - m.count() / kMinutesPerDay);
    }
    friend constexpr bool operator==(TimeOfDay, TimeOfDay) = default;
    friend constexpr auto operator<=>(TimeOfDay, TimeOfDay) = default;

private:
    constexpr explicit TimeOfDay(double fraction) : fraction_(fraction) {}
    double fraction_ = 0;
};

/// The minutes from a to b exactly as the fractions give them: not rounded,
/// negative when b is before a, and no end read as 24:00 (see minutesBetween).
constexpr Minutes exactMinutesBetween(TimeOfDay a, TimeOfDay b)
{
    return Minutes((b.dayFraction() - a.dayFraction()) * kMinutesPerDay);
}

} // namespace zorv::engine
