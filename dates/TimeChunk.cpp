/*
 * Does arithmetic on amounts of calendar time, converts them to a single unit and applies them to
 * dates. Sums, differences and negation work field by field with saturating helpers and carry
 * nothing between units; only the conversion relates one unit to another. Moving a date is left to
 * the calendar functions, which also accept the months that the conversion refuses.
 */
#include "dates/TimeChunk.h"

#include "dates/Date+Manipulations.h"
#include "dates/SaturatingArithmetic.h"
#include "platform/foundation/Console.h"

namespace Kasels {

namespace S = Saturating;

TimeChunk::TimeChunk(std::int64_t seconds, std::int64_t minutes, std::int64_t hours, std::int64_t days,
    std::int64_t weeks, std::int64_t months, std::int64_t years)
    : seconds(seconds)
    , minutes(minutes)
    , hours(hours)
    , days(days)
    , weeks(weeks)
    , months(months)
    , years(years)
{ }

// The lowest 64-bit value has no positive twin, so it becomes the highest one.
TimeChunk TimeChunk::operator-() const
{
    return { S::negate(seconds), S::negate(minutes), S::negate(hours), S::negate(days), S::negate(weeks),
        S::negate(months), S::negate(years) };
}

TimeChunk TimeChunk::plus(const TimeChunk& other) const
{
    return { S::add(seconds, other.seconds), S::add(minutes, other.minutes), S::add(hours, other.hours),
        S::add(days, other.days), S::add(weeks, other.weeks), S::add(months, other.months),
        S::add(years, other.years) };
}

TimeChunk TimeChunk::minus(const TimeChunk& other) const
{
    return { S::subtract(seconds, other.seconds), S::subtract(minutes, other.minutes),
        S::subtract(hours, other.hours), S::subtract(days, other.days), S::subtract(weeks, other.weeks),
        S::subtract(months, other.months), S::subtract(years, other.years) };
}

// The whole sum is built before it is assigned, so a chunk can be increased by itself.
void TimeChunk::increase(const TimeChunk& by)
{
    *this = plus(by);
}
void TimeChunk::decrease(const TimeChunk& by)
{
    *this = minus(by);
}

TimeChunk operator+(const TimeChunk& a, const TimeChunk& b)
{
    return a.plus(b);
}
TimeChunk operator-(const TimeChunk& a, const TimeChunk& b)
{
    return a.minus(b);
}

std::int64_t TimeChunk::count(TimeUnits unit) const
{
    if (months != 0) {
        Foundation::print("Months are not supported for conversion due to their uncertain number of days.");
        return 0;
    }
    // Smaller units carry upward whole, larger ones multiply down.
    auto wholeMinutes = S::add(minutes, seconds / 60);
    // Each division drops its remainder toward zero, so the carry must run from seconds up: 23
    // hours, 59 minutes and 60 seconds give 60 minutes, then 24 hours, then 1 day.
    auto wholeHours = S::add(wholeMinutes / 60, hours);
    auto wholeDays = S::add(wholeHours / 24, days);
    switch (unit) {
    case TimeUnits::years:
        // Weeks and days are pooled before the division, so 52 weeks and 1 day make 365 days, one
        // year.
        return S::add(years, S::add(wholeDays, S::multiply(7, weeks)) / 365);
    case TimeUnits::weeks:
        return S::add(S::add(weeks, wholeDays / 7), S::multiply(52, years));
    case TimeUnits::days:
        return S::add(S::add(wholeDays, S::multiply(7, weeks)), S::multiply(365, years));
    case TimeUnits::hours:
        // Takes the days field, not wholeDays, which already contains the carried hours and would
        // count them twice: 1 day and 90 minutes are 24 + 1 = 25 hours.
        return S::add(S::add(S::add(wholeHours, S::multiply(24, days)), S::multiply(168, weeks)),
            S::multiply(8760, years));
    case TimeUnits::minutes:
        return S::add(S::add(S::add(S::add(wholeMinutes, S::multiply(60, hours)), S::multiply(1440, days)),
                          S::multiply(10080, weeks)),
            S::multiply(525600, years));
    case TimeUnits::seconds:
        // Nothing is divided here, so no remainder is lost.
        return S::add(
            S::add(S::add(S::add(S::add(seconds, S::multiply(60, minutes)), S::multiply(3600, hours)),
                       S::multiply(86400, days)),
                S::multiply(604800, weeks)),
            S::multiply(31536000, years));
    }
    return 0;
}

// A negative chunk moves the date forward instead.
Foundation::Date TimeChunk::dateBeforeNow() const
{
    return subtractingChunk(Foundation::Date::now(), *this);
}
Foundation::Date TimeChunk::dateAfterNow() const
{
    return addingChunk(Foundation::Date::now(), *this);
}
Foundation::Date TimeChunk::dateBefore(const Foundation::Date& date) const
{
    return subtractingChunk(date, *this);
}
Foundation::Date TimeChunk::dateAfter(const Foundation::Date& date) const
{
    return addingChunk(date, *this);
}

} // namespace Kasels
