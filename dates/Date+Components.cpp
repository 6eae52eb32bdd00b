/*
 * Reads and replaces single calendar fields of a date, counts units within larger ones, and
 * converts dates to and from text. The getters go through `component`, and the setters through
 * `replacing`, which rebuilds the whole date from its fields. Both work in the user's current
 * calendar, so the same instant can read differently after a change of its settings. The setters
 * keep the old date when the calendar refuses a value, while the makeDate functions fall back to
 * the present moment.
 */
#include "dates/Date+Components.h"

#include "dates/SaturatingArithmetic.h"
#include "platform/calendar/Calendar.h"
#include "platform/foundation/Console.h"

namespace Kasels {

using Calendrical::Calendar;
using Foundation::Date;
using C = Calendrical::CalendarComponent;

namespace {

// The Gregorian rule: 2024 and 2000 are leap years, 1900 is not, being divisible by 100 but not by
// 400.
bool isLeapYearNumber(std::int64_t year)
{
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// Takes the date apart into six fields, swaps one and builds a new date from them: hour 9 on a
// date at 14:30:15 gives 09:30:15 of the same day. `date` is assigned only after the calendar has
// made a result.
void replacing(Date& date, C unit, std::int64_t value)
{
    auto fields = Calendar::autoupdatingCurrent().dateComponents(
        { C::year, C::month, C::day, C::hour, C::minute, C::second }, date);
    fields.setValue(value, unit);
    // makeDate would answer an impossible value with the current date and time; a setter keeps the date.
    auto made = Calendar::current().date({ .year = fields.year.value_or(0), .month = fields.month.value_or(0),
        .day = fields.day.value_or(0), .hour = fields.hour.value_or(0), .minute = fields.minute.value_or(0),
        .second = fields.second.value_or(0) });
    if (!made) {
        Foundation::print("The calendar cannot make a date of that value; the date is left unchanged.");
        return;
    }
    date = *made;
}

} // namespace

std::int64_t component(const Date& date, C unit)
{
    return Calendar::autoupdatingCurrent().component(unit, date);
}

std::int64_t era(const Date& date)
{
    return component(date, C::era);
}
std::int64_t year(const Date& date)
{
    return component(date, C::year);
}
std::int64_t month(const Date& date)
{
    return component(date, C::month);
}
std::int64_t day(const Date& date)
{
    return component(date, C::day);
}
std::int64_t hour(const Date& date)
{
    return component(date, C::hour);
}
std::int64_t minute(const Date& date)
{
    return component(date, C::minute);
}
std::int64_t second(const Date& date)
{
    return component(date, C::second);
}
std::int64_t weekday(const Date& date)
{
    return component(date, C::weekday);
}
// The same number as `weekday`, under a second name.
std::int64_t dayOfWeek(const Date& date)
{
    return weekday(date);
}

// Tells which occurrence of its weekday in the month the date is: the 15th is the third.
std::int64_t weekdayOrdinal(const Date& date)
{
    return component(date, C::weekdayOrdinal);
}
std::int64_t quarter(const Date& date)
{
    return component(date, C::quarter);
}
std::int64_t weekOfMonth(const Date& date)
{
    return component(date, C::weekOfMonth);
}
std::int64_t weekOfYear(const Date& date)
{
    return component(date, C::weekOfYear);
}
// The year that the date's week belongs to, which near New Year can differ from `year`: by ISO
// rules 1 January 2021 lies in week 53 of 2020.
std::int64_t yearForWeekOfYear(const Date& date)
{
    return component(date, C::yearForWeekOfYear);
}

void setYear(Date& date, std::int64_t value)
{
    replacing(date, C::year, value);
}
void setMonth(Date& date, std::int64_t value)
{
    replacing(date, C::month, value);
}
void setDay(Date& date, std::int64_t value)
{
    replacing(date, C::day, value);
}
void setHour(Date& date, std::int64_t value)
{
    replacing(date, C::hour, value);
}
void setMinute(Date& date, std::int64_t value)
{
    replacing(date, C::minute, value);
}
void setSecond(Date& date, std::int64_t value)
{
    replacing(date, C::second, value);
}

// Gives the position of the smaller unit within the larger, counted from 1: the day within the
// year is 32 for 1 February. It is empty when the calendar has no answer.
std::optional<std::int64_t> ordinality(const Date& date, C smaller, C larger)
{
    return Calendar::autoupdatingCurrent().ordinality(smaller, larger, date);
}

// Multiplies the sizes of the steps between the two units, for the period that holds the date.
// Hours in the year 2023 are 365 * 24 = 8760; minutes in an April are 30 * 24 * 60 = 43200.
std::optional<std::int64_t> unitCount(const Date& date, C smaller, C larger)
{
    // Ranks the units from largest to smallest; the loop below walks these ranks, so its cases
    // must keep the same numbers. Quarters and weeks have no rank and give an empty result.
    auto position = [](C unit) -> std::optional<int> {
        switch (unit) {
        case C::era:
            return 0;
        case C::year:
            return 1;
        case C::month:
            return 2;
        case C::day:
            return 3;
        case C::hour:
            return 4;
        case C::minute:
            return 5;
        case C::second:
            return 6;
        default:
            return std::nullopt;
        }
    };
    auto from = position(larger);
    auto to = position(smaller);
    // The larger unit must rank strictly above the smaller, so equal or swapped units give no
    // count.
    if (!from || !to || *from >= *to)
        return std::nullopt;
    auto calendar = Calendar::autoupdatingCurrent();
    std::int64_t count = 1;
    auto multiplyByRange = [&](C of, C in) {
        if (auto range = calendar.range(of, in, date))
            count = Saturating::multiply(count, range->count());
    };
    for (int step = *from; step < *to; ++step) {
        switch (step) {
        case 0:
            multiplyByRange(C::year, C::era);
            break;
        case 1:
            // Without a month step the next step counts the days of the whole year.
            if (smaller == C::month)
                multiplyByRange(C::month, C::year);
            break;
        case 2:
            // Starting from a month, the days are those of the date's own month. Starting higher
            // up, the step from year to month was skipped and the length of the whole year is used
            // instead.
            if (larger == C::month)
                multiplyByRange(C::day, C::month);
            else
                count = Saturating::multiply(count, isLeapYearNumber(year(date)) ? 366 : 365);
            break;
        case 3:
            multiplyByRange(C::hour, C::day);
            break;
        case 4:
            multiplyByRange(C::minute, C::hour);
            break;
        case 5:
            multiplyByRange(C::second, C::minute);
            break;
        }
    }
    return count;
}

std::int64_t calendarDaysInMonth(const Date& date)
{
    if (auto range = Calendar::autoupdatingCurrent().range(C::day, C::month, date))
        return range->count();
    // Only a date the calendar cannot represent has no range; the month's rule is the next best answer.
    auto number = month(date);
    // February 2024 gives 29 and February 2023 gives 28.
    if (number == 2)
        return isLeapYear(date) ? 29 : 28;
    return number == 4 || number == 6 || number == 9 || number == 11 ? 30 : 31;
}

bool isLeapYear(const Date& date)
{
    return isLeapYearNumber(year(date));
}
bool isInToday(const Date& date)
{
    return Calendar::autoupdatingCurrent().isDateInToday(date);
}
bool isInTomorrow(const Date& date)
{
    return Calendar::autoupdatingCurrent().isDateInTomorrow(date);
}
bool isInYesterday(const Date& date)
{
    return Calendar::autoupdatingCurrent().isDateInYesterday(date);
}

// Weekdays are numbered from Sunday as 1 to Saturday as 7. These two days count as the weekend
// whatever the user's region.
bool isWeekendDay(const Date& date)
{
    auto number = weekday(date);
    return number == 7 || number == 1;
}

// Uses one of the formatter's ready styles for the day. An omitted zone or locale is replaced by
// the user's current one.
std::string formattedText(const Date& date, Calendrical::DateFormatter::Style dateStyle,
    const std::optional<Calendrical::TimeZone>& zone, const std::optional<Calendrical::Locale>& locale)
{
    Calendrical::DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeZone(zone.value_or(Calendrical::TimeZone::current()));
    formatter.setLocale(locale.value_or(Calendrical::Locale::current()));
    return formatter.string(date);
}

// Takes a format pattern in place of a style; the pattern fixes the order and form of the fields,
// the locale the words such as month names.
std::string formattedText(const Date& date, const std::string& format,
    const std::optional<Calendrical::TimeZone>& zone, const std::optional<Calendrical::Locale>& locale)
{
    Calendrical::DateFormatter formatter;
    formatter.setDateFormat(format);
    formatter.setTimeZone(zone.value_or(Calendrical::TimeZone::current()));
    formatter.setLocale(locale.value_or(Calendrical::Locale::current()));
    return formatter.string(date);
}

// When the calendar cannot make a date of these fields, the result is the current time, so callers
// that need to notice this must check the fields themselves.
Date makeDate(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour, std::int64_t minute,
    std::int64_t second)
{
    auto made = Calendar::current().date(
        { .year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second });
    return made.value_or(Date::now());
}

// Text that does not match the format also gives the current time. The zone applies to text that
// names none of its own.
Date makeDate(
    const std::string& string, const std::string& format, const std::optional<Calendrical::TimeZone>& zone)
{
    Calendrical::DateFormatter formatter;
    formatter.setDateFormat(format);
    formatter.setTimeZone(zone.value_or(Calendrical::TimeZone::current()));
    return formatter.date(string).value_or(Date::now());
}

} // namespace Kasels
