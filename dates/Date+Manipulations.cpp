#include "dates/Date+Manipulations.h"

#include "dates/Date+Components.h"
#include "dates/SaturatingArithmetic.h"
#include "platform/calendar/Calendar.h"
#include "platform/foundation/Console.h"

namespace Kasels {

using Foundation::Date;

namespace {

Date adding(const Date& date, std::int64_t years, std::int64_t months, std::int64_t days, std::int64_t hours,
    std::int64_t minutes, std::int64_t seconds)
{
    auto result = Calendrical::Calendar::autoupdatingCurrent().dateByAdding(
        { .year = years, .month = months, .day = days, .hour = hours, .minute = minutes, .second = seconds },
        date);
    if (!result)
        Foundation::print("The amount is beyond the calendar's range; the date is left unchanged.");
    return result.value_or(date);
}

bool sameWallClock(const Date& one, const Date& other)
{
    using C = Calendrical::CalendarComponent;
    for (auto unit : { C::year, C::month, C::day, C::hour, C::minute, C::second }) {
        if (component(one, unit) != component(other, unit))
            return false;
    }
    return true;
}

// The setters rebuild a date from its wall-clock fields, which in a repeated hour gives the first
// occurrence. When `date` lies in the second one, the same wall-clock time there lies later by the
// clock change: a start takes the latest such instant not after `date`, an end the earliest not
// before it, so that a unit's start and end always enclose the date they were taken from.
Date inOccurrenceOf(const Date& rebuilt, const Date& date, bool isStart)
{
    auto zone = Calendrical::Calendar::autoupdatingCurrent().timeZone();
    auto change = zone.secondsFromGMT(rebuilt) - zone.secondsFromGMT(date);
    if (change <= 0)
        return rebuilt;
    auto later = rebuilt.addingTimeInterval(change);
    if (!sameWallClock(later, rebuilt))
        return rebuilt;
    bool fits = isStart ? later <= date : rebuilt < date && date <= later;
    return fits ? later : rebuilt;
}

std::int64_t dayAmount(const TimeChunk& chunk)
{
    return Saturating::add(Saturating::multiply(chunk.weeks, 7), chunk.days);
}

} // namespace

Date addingChunk(const Date& date, const TimeChunk& chunk)
{
    return adding(
        date, chunk.years, chunk.months, dayAmount(chunk), chunk.hours, chunk.minutes, chunk.seconds);
}

Date subtractingChunk(const Date& date, const TimeChunk& chunk)
{
    using Saturating::negate;
    return adding(date, negate(chunk.years), negate(chunk.months), negate(dayAmount(chunk)),
        negate(chunk.hours), negate(chunk.minutes), negate(chunk.seconds));
}

Date operator+(const Date& date, const TimeChunk& chunk)
{
    return addingChunk(date, chunk);
}
Date operator-(const Date& date, const TimeChunk& chunk)
{
    return subtractingChunk(date, chunk);
}

namespace {

Date wallClockStart(const Date& date, Component unit)
{
    auto result = date;
    switch (unit) {
    case Component::year:
        setSecond(result, 0);
        setMinute(result, 0);
        setHour(result, 0);
        setDay(result, 1);
        setMonth(result, 1);
        break;
    case Component::month:
        setSecond(result, 0);
        setMinute(result, 0);
        setHour(result, 0);
        setDay(result, 1);
        break;
    case Component::day:
        setSecond(result, 0);
        setMinute(result, 0);
        setHour(result, 0);
        break;
    case Component::hour:
        setSecond(result, 0);
        setMinute(result, 0);
        break;
    case Component::minute:
        setSecond(result, 0);
        break;
    case Component::second:
        setSecond(result, second(result));
        break;
    }
    return result;
}

Date wallClockEnd(const Date& date, Component unit)
{
    auto result = date;
    // Second 60 carries into the next minute; a millisecond back is the end of this one. The setters
    // after that rebuild from whole seconds.
    if (unit == Component::second)
        setSecond(result, second(result) + 1);
    else
        setSecond(result, 60);
    result = result.addingTimeInterval(-0.001);
    switch (unit) {
    case Component::year:
        setMinute(result, 59);
        setHour(result, 23);
        setMonth(result, 12);
        setDay(result, 31);
        break;
    case Component::month:
        setMinute(result, 59);
        setHour(result, 23);
        setDay(result, daysInMonthCount(result));
        break;
    case Component::day:
        setMinute(result, 59);
        setHour(result, 23);
        break;
    case Component::hour:
        setMinute(result, 59);
        break;
    case Component::minute:
    case Component::second:
        break;
    }
    return result;
}

} // namespace

Date startOfUnit(const Date& date, Component unit)
{
    auto start = wallClockStart(date, unit);
    // On a day whose midnight does not exist, hour 0 turns into the first hour after the gap, and a
    // later setter would carry that hour to another day; a day begins at its first instant.
    if (unit == Component::year || unit == Component::month || unit == Component::day)
        start = Calendrical::Calendar::autoupdatingCurrent().startOfDay(start);
    return inOccurrenceOf(start, date, true);
}

Date endOfUnit(const Date& date, Component unit)
{
    return inOccurrenceOf(wallClockEnd(date, unit), date, false);
}

std::int64_t daysInMonthCount(const Date& date)
{
    switch (month(date)) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 2:
        return isLeapYear(date) ? 29 : 28;
    default:
        return 30;
    }
}

Date operator+(const Date& date, std::int64_t seconds)
{
    return date.addingTimeInterval(static_cast<double>(seconds));
}
Date operator-(const Date& date, std::int64_t seconds)
{
    return date.addingTimeInterval(-static_cast<double>(seconds));
}

} // namespace Kasels
