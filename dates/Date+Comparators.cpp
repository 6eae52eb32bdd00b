/*
 * Orders dates and measures the distance between them. The signed "from" functions do the
 * measuring, by calendar for days and longer units and by elapsed seconds for shorter ones. The
 * "before" and "after" functions each keep one sign of that result and turn the other into 0, and
 * "ago" and "until" apply them to the present moment. A change to how a unit is counted therefore
 * belongs in its "from" function.
 */
#include "dates/Date+Comparators.h"

#include "dates/Constants.h"
#include "dates/SaturatingArithmetic.h"

namespace Kasels {

using Calendrical::Calendar;
using Foundation::Date;
using C = Calendrical::CalendarComponent;

namespace {

// The calendar's count of one unit from the earlier to the later date, negative when the date comes
// first.
std::int64_t signedCalendarCount(
    const Date& date, const Date& other, const std::optional<Calendar>& calendar, C unit)
{
    // The "before" and "after" functions pass no calendar, so they count by the user's current
    // one.
    auto chosen = calendar.value_or(Calendar::autoupdatingCurrent());
    bool dateIsEarlier = date.timeIntervalSince1970() <= other.timeIntervalSince1970();
    // Counting runs from the earlier date whichever way the arguments come, so swapping two dates
    // changes the sign of the result and not its size. Equal dates give 0.
    auto earlier = dateIsEarlier ? date : other;
    auto later = dateIsEarlier ? other : date;
    std::int64_t count;
    if (unit == C::month) {
        // The distance is split into years and remaining months, then joined again: from 15
        // January 2020 to 20 March 2021 is 1 year and 2 months, so 12 * 1 + 2 = 14, returned as
        // -14 when `date` is the January one.
        auto difference = chosen.dateComponents(Constants::allCalendarComponents(), earlier, later);
        count = Saturating::add(
            Saturating::multiply(12, difference.year.value_or(0)), difference.month.value_or(0));
    } else {
        // A unit asked for alone receives the whole distance: 17 days apart counts as 17 days, or
        // as 2 weeks.
        count = chosen.dateComponents({ unit }, earlier, later).value(unit).value_or(0);
    }
    return dateIsEarlier ? Saturating::negate(count) : count;
}

// Divides the seconds between the dates by the unit's length and drops the unfinished part: 5400
// seconds at 3600 an hour is 1.5, so 1.
std::int64_t signedElapsedCount(const Date& date, const Date& other, double unitSeconds)
{
    return Saturating::truncated(date.timeIntervalSince(other) / unitSeconds);
}

// Turns -3 into 3, and 0 or 3 into 0. The negation saturates because the lowest 64-bit value has
// no positive counterpart.
std::int64_t partBefore(std::int64_t signedCount)
{
    return signedCount < 0 ? Saturating::negate(signedCount) : 0;
}
std::int64_t partAfter(std::int64_t signedCount)
{
    return signedCount > 0 ? signedCount : 0;
}

} // namespace

bool isBefore(const Date& date, const Date& other)
{
    return date < other;
}
bool isAfter(const Date& date, const Date& other)
{
    return date > other;
}
bool isSameInstant(const Date& date, const Date& other)
{
    return date == other;
}
bool isBeforeOrSame(const Date& date, const Date& other)
{
    return date <= other;
}
bool isAfterOrSame(const Date& date, const Date& other)
{
    return date >= other;
}

bool isOnSameDay(const Date& date, const Date& other)
{
    // Both dates are reduced to their day in the user's calendar, so 23:59 and 00:01 two minutes
    // later are different days. The era is included so that equal year numbers in different eras
    // stay apart.
    auto calendar = Calendar::autoupdatingCurrent();
    auto startOfDay = [&](const Date& of) {
        auto fields = calendar.dateComponents({ C::era, C::year, C::month, C::day }, of);
        return calendar.date(fields);
    };
    auto first = startOfDay(date);
    auto second = startOfDay(other);
    // A day the calendar cannot place is the same day as nothing.
    return first && second && *first == *second;
}

Date earlierOf(const Date& date, const Date& other)
{
    return date.timeIntervalSince1970() <= other.timeIntervalSince1970() ? date : other;
}

// Equal instants give the first date here too, because the comparison includes equality.
Date laterOf(const Date& date, const Date& other)
{
    return date.timeIntervalSince1970() >= other.timeIntervalSince1970() ? date : other;
}

// Counts completed years: 1 March 2024 from 1 June 2020 is 3, since the fourth year ends in June.
std::int64_t yearsFrom(const Date& date, const Date& other, const std::optional<Calendar>& calendar)
{
    return signedCalendarCount(date, other, calendar, C::year);
}
std::int64_t monthsFrom(const Date& date, const Date& other, const std::optional<Calendar>& calendar)
{
    return signedCalendarCount(date, other, calendar, C::month);
}
std::int64_t weeksFrom(const Date& date, const Date& other, const std::optional<Calendar>& calendar)
{
    return signedCalendarCount(date, other, calendar, C::weekOfYear);
}
std::int64_t daysFrom(const Date& date, const Date& other, const std::optional<Calendar>& calendar)
{
    return signedCalendarCount(date, other, calendar, C::day);
}
// An hour is 3600 elapsed seconds whatever the calendar says: across a daylight-saving change that
// shortens the day to 23 hours, the same clock time a day later is one day by daysFrom but 23
// hours here.
std::int64_t hoursFrom(const Date& date, const Date& other)
{
    return signedElapsedCount(date, other, 3600);
}
std::int64_t minutesFrom(const Date& date, const Date& other)
{
    return signedElapsedCount(date, other, 60);
}
std::int64_t secondsFrom(const Date& date, const Date& other)
{
    return signedElapsedCount(date, other, 1);
}

// For a date that lies after `other`, or less than a full year before it, the answer is 0.
std::int64_t yearsBefore(const Date& date, const Date& other)
{
    return partBefore(yearsFrom(date, other));
}
std::int64_t monthsBefore(const Date& date, const Date& other)
{
    return partBefore(monthsFrom(date, other));
}
std::int64_t weeksBefore(const Date& date, const Date& other)
{
    return partBefore(weeksFrom(date, other));
}
std::int64_t daysBefore(const Date& date, const Date& other)
{
    return partBefore(daysFrom(date, other));
}
std::int64_t hoursBefore(const Date& date, const Date& other)
{
    return partBefore(hoursFrom(date, other));
}
std::int64_t minutesBefore(const Date& date, const Date& other)
{
    return partBefore(minutesFrom(date, other));
}
std::int64_t secondsBefore(const Date& date, const Date& other)
{
    return partBefore(secondsFrom(date, other));
}

// Mirrors yearsBefore: of the two, at most one is above 0 for the same pair of dates.
std::int64_t yearsAfter(const Date& date, const Date& other)
{
    return partAfter(yearsFrom(date, other));
}
std::int64_t monthsAfter(const Date& date, const Date& other)
{
    return partAfter(monthsFrom(date, other));
}
std::int64_t weeksAfter(const Date& date, const Date& other)
{
    return partAfter(weeksFrom(date, other));
}
std::int64_t daysAfter(const Date& date, const Date& other)
{
    return partAfter(daysFrom(date, other));
}
std::int64_t hoursAfter(const Date& date, const Date& other)
{
    return partAfter(hoursFrom(date, other));
}
std::int64_t minutesAfter(const Date& date, const Date& other)
{
    return partAfter(minutesFrom(date, other));
}
std::int64_t secondsAfter(const Date& date, const Date& other)
{
    return partAfter(secondsFrom(date, other));
}

// The current time is read anew at each call, and a future date gives 0.
std::int64_t yearsAgo(const Date& date)
{
    return yearsBefore(date, Date::now());
}
std::int64_t monthsAgo(const Date& date)
{
    return monthsBefore(date, Date::now());
}
std::int64_t weeksAgo(const Date& date)
{
    return weeksBefore(date, Date::now());
}
std::int64_t daysAgo(const Date& date)
{
    return daysBefore(date, Date::now());
}
std::int64_t hoursAgo(const Date& date)
{
    return hoursBefore(date, Date::now());
}
std::int64_t minutesAgo(const Date& date)
{
    return minutesBefore(date, Date::now());
}
std::int64_t secondsAgo(const Date& date)
{
    return secondsBefore(date, Date::now());
}

// The counterpart of yearsAgo: a past date gives 0.
std::int64_t yearsUntil(const Date& date)
{
    return yearsAfter(date, Date::now());
}
std::int64_t monthsUntil(const Date& date)
{
    return monthsAfter(date, Date::now());
}
std::int64_t weeksUntil(const Date& date)
{
    return weeksAfter(date, Date::now());
}
std::int64_t daysUntil(const Date& date)
{
    return daysAfter(date, Date::now());
}
std::int64_t hoursUntil(const Date& date)
{
    return hoursAfter(date, Date::now());
}
std::int64_t minutesUntil(const Date& date)
{
    return minutesAfter(date, Date::now());
}
std::int64_t secondsUntil(const Date& date)
{
    return secondsAfter(date, Date::now());
}

// The sign runs opposite to the "from" functions: fields are positive when `other` is the later
// date. The dates go to the calendar in the order given, not sorted first.
TimeChunk chunkTo(const Date& date, const Date& other)
{
    // Weeks are not asked for, so they stay within the days: 10 days apart gives `days` 10, not a
    // week and 3 days.
    auto difference = Calendar::autoupdatingCurrent().dateComponents(
        { C::year, C::month, C::day, C::hour, C::minute, C::second }, date, other);
    TimeChunk chunk;
    chunk.years = difference.year.value_or(0);
    chunk.months = difference.month.value_or(0);
    chunk.days = difference.day.value_or(0);
    chunk.hours = difference.hour.value_or(0);
    chunk.minutes = difference.minute.value_or(0);
    chunk.seconds = difference.second.value_or(0);
    return chunk;
}

} // namespace Kasels
