#include "dates/Date+Manipulations.h"

#include "dates/Date+Components.h"
#include "dates/SaturatingArithmetic.h"
#include "platform/dates/Calendar.h"

namespace Kasels {

using Foundation::Date;

namespace {

Date adding(const Date& date, std::int64_t years, std::int64_t months, std::int64_t days, std::int64_t hours,
    std::int64_t minutes, std::int64_t seconds)
{
    auto result = Dates::Calendar::autoupdatingCurrent().dateByAdding(
        { .year = years, .month = months, .day = days, .hour = hours, .minute = minutes, .second = seconds },
        date);
    return result.value_or(date);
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

Date startOfUnit(const Date& date, Component unit)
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

Date endOfUnit(const Date& date, Component unit)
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
