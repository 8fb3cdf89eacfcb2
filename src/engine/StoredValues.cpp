/*
 * Converts between database values and the engine's times and dates, where a time is a day
 * fraction counted from kZeroDate. Dataset fields are written only when the value differs, and a
 * browsing row is put into edit first.
 */
#include "engine/StoredValues.h"

#include "common/Text.h"
#include "engine/TimeValue.h"

#include <cmath>

namespace zorv::engine::detail {

namespace {
constexpr double kSameNumber = 1e-9;
} // namespace

TimeOfDay timeOf(const db::Value& value)
{
    if (value.isNull())
        return {};
    if (value.kind() == db::ValueKind::Time)
        return TimeOfDay::fromDayFraction(value.asTime().fraction());
    // A date-time value carries its whole days past kZeroDate into the fraction, so 1 day and
    // 06:00 gives 1.25.
    const DateTime t = value.asDateTime();
    const double days = static_cast<double>(t.date.dayNumber() - kZeroDate.dayNumber());
    return TimeOfDay::fromDayFraction(days + (t.hour * 3600 + t.minute * 60 + t.second) /
                                                 static_cast<double>(kSecondsPerDay));
}

db::Value timeValue(TimeOfDay value)
{
    // Rounds to whole seconds, then splits them into days past kZeroDate and a time of day,
    // reversing timeOf.
    const long long seconds = std::llround(value.dayFraction() * kSecondsPerDay);
    const long long days = seconds / kSecondsPerDay;
    const long long rest = seconds % kSecondsPerDay;
    return DateTime{kZeroDate.addDays(days), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                    static_cast<int>(rest % 60)};
}

Date dateOf(const db::Value& value)
{
    if (value.isNull())
        return kZeroDate;
    return value.asDate();
}

db::Value dateValue(const Date& date) { return DateTime{date}; }

bool setIfChanged(data::Dataset& d, std::string_view field, const db::Value& value)
{
    if (d.field(field) == value)
        return false;
    if (d.state() == data::DatasetState::Browse)
        d.edit();
    d.setField(field, value);
    return true;
}

bool setNumberIfChanged(data::Dataset& d, std::string_view field, double value)
{
    const db::Value& old = d.field(field);
    // Numbers within 1e-9 count as unchanged, so floating-point noise does not mark a row edited;
    // a null field is always written.
    if (!old.isNull() && std::fabs(old.asDouble() - value) < kSameNumber)
        return false;
    if (d.state() == data::DatasetState::Browse)
        d.edit();
    d.setField(field, value);
    return true;
}

std::string textOf(const data::Dataset& d, std::string_view field)
{
    if (!d.hasField(field))
        return {};
    return trim(d.field(field).asString());
}

} // namespace zorv::engine::detail
