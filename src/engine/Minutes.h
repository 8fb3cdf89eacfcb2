#pragma once

#include <cmath>
#include <compare>

namespace zorv::engine {

inline constexpr double kMinutesPerHour = 60.0;

/// A working-time quantity in minutes (event minutes, day and band figures,
/// adjustments), held as the stored columns hold it: a double that may carry
/// a fraction or be negative. The arithmetic is the double's own, so results
/// are bit for bit those of the plain numbers.
class Minutes {
public:
    constexpr Minutes() = default;
    constexpr explicit Minutes(double count) : count_(count) {}
    /// hours * 60, as the schemes' band sizes (BOT1HOURS) are given.
    static constexpr Minutes fromHours(double hours) { return Minutes(hours * kMinutesPerHour); }

    /// The number of minutes, fraction included.
    constexpr double count() const { return count_; }

    /// Rounded half away from zero (std::round).
    Minutes rounded() const { return Minutes(std::round(count_)); }
    /// Truncated towards zero (std::trunc).
    Minutes truncated() const { return Minutes(std::trunc(count_)); }

    constexpr Minutes& operator+=(Minutes other)
    {
        count_ += other.count_;
        return *this;
    }
    constexpr Minutes& operator-=(Minutes other)
    {
        count_ -= other.count_;
        return *this;
    }
    friend constexpr Minutes operator+(Minutes a, Minutes b) { return Minutes(a.count_ + b.count_); }
    friend constexpr Minutes operator-(Minutes a, Minutes b) { return Minutes(a.count_ - b.count_); }
    friend constexpr Minutes operator-(Minutes a) { return Minutes(-a.count_); }
    friend constexpr bool operator==(Minutes, Minutes) = default;
    friend constexpr auto operator<=>(Minutes, Minutes) = default;

private:
    double count_ = 0;
};

} // namespace zorv::engine
