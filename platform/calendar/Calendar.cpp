/*
 * Converts between instants and calendar fields, and moves dates by calendar units, with ICU doing
 * the arithmetic. Methods that need ICU build a fresh calendar from timeZone() and locale(), so no
 * ICU state carries over from one call to the next. Most then load a date first, and a date ICU
 * refuses ends the call with an empty, zero, false or unchanged result. The day tests build on one
 * another: today, tomorrow and yesterday shift the present by whole days and compare the result
 * through dateComponents().
 */
#include "platform/calendar/Calendar.h"

#include "platform/calendar/ICUSupport.h"

#include <climits>
#include <cmath>

namespace Calendrical {

using Foundation::Date;

namespace {

// ICU takes field values and amounts as int32_t, so callers check here before they narrow a long
// long.
bool fitsInt32(long long value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

// Largest unit first: the order in which a date is built from its fields.
constexpr CalendarComponent settableComponents[] = {
    CalendarComponent::era,
    CalendarComponent::year,
    CalendarComponent::yearForWeekOfYear,
    CalendarComponent::month,
    CalendarComponent::weekOfYear,
    CalendarComponent::weekOfMonth,
    CalendarComponent::day,
    CalendarComponent::weekday,
    CalendarComponent::weekdayOrdinal,
    CalendarComponent::hour,
    CalendarComponent::minute,
    CalendarComponent::second,
};

constexpr double millisecondsPerDay = 86400000.0;
// The mean length of a Gregorian year: 97 leap days in 400 years.
constexpr double daysPerYear = 365.2425;

// Roughly where fields would take a date, to refuse amounts that leave the calendar's range before ICU
// wraps them around; the margin of a year covers the roughness.
bool staysWithinLimits(double startMilliseconds, double years, double months, double days)
{
    // A month counts as a twelfth of a year, about 30.44 days. One year and two months from 0 come
    // to 365.2425 + 60.87, about 426.1 days.
    auto estimate
        = startMilliseconds + (years * daysPerYear + months * daysPerYear / 12.0 + days) * millisecondsPerDay;
    auto margin = daysPerYear * millisecondsPerDay;
    // Both ends of the margin must lie within the limits, so dates less than about a year from
    // either limit are refused too.
    return ICUSupport::isWithinLimits(estimate - margin) && ICUSupport::isWithinLimits(estimate + margin);
}

} // namespace

Calendar Calendar::autoupdatingCurrent()
{
    return Calendar();
}

Calendar Calendar::current()
{
    return Calendar(TimeZone::current(), Locale::current());
}

Calendar::Calendar(TimeZone zone, Locale locale)
    : m_timeZone(std::move(zone))
    , m_locale(std::move(locale))
{ }

TimeZone Calendar::timeZone() const
{
    // Without a zone of its own the calendar asks for the current one at each call and so follows
    // a change; a zone given to the constructor stays. locale() works the same way.
    return m_timeZone ? *m_timeZone : TimeZone::current();
}

Locale Calendar::locale() const
{
    return m_locale ? *m_locale : Locale::current();
}

int Calendar::firstWeekday() const
{
    UErrorCode status = U_ZERO_ERROR;
    auto weekday = ICUSupport::makeCalendar(timeZone(), locale())->getFirstDayOfWeek(status);
    // Falls back to 1, which is Sunday in ICU's numbering.
    return U_SUCCESS(status) ? static_cast<int>(weekday) : 1;
}

int Calendar::minimumDaysInFirstWeek() const
{
    return ICUSupport::makeCalendar(timeZone(), locale())->getMinimalDaysInFirstWeek();
}

long long Calendar::component(Component component, const Date& date) const
{
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    if (!ICUSupport::setDate(*calendar, date))
        return 0;
    // 0 stands for a failed read as well as for a real 0, such as the hour at midnight;
    // dateComponents() passes the missing value on instead.
    return ICUSupport::read(*calendar, component).value_or(0);
}

DateComponents Calendar::dateComponents(const std::set<Component>& components, const Date& date) const
{
    DateComponents result;
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    if (!ICUSupport::setDate(*calendar, date))
        return result;
    for (auto component : components)
        result.setValue(ICUSupport::read(*calendar, component), component);
    return result;
}

std::optional<Date> Calendar::date(const DateComponents& components) const
{
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    // Drops the present time that a new ICU calendar starts with, so fields not given take ICU's
    // defaults, counted from the start of 1970.
    calendar->clear();
    // The order of setting matters: where fields contradict each other, ICU follows those set
    // last.
    for (auto component : settableComponents) {
        auto value = components.value(component);
        if (!value)
            continue;
        // ICU's months start at 0, so January goes in as 0. Only the local copy changes; the
        // estimate below reads the month from components again.
        if (component == Component::month)
            *value -= 1;
        if (!fitsInt32(*value))
            return std::nullopt;
        // The field lookup is dereferenced unchecked, so each entry of settableComponents needs an
        // ICU field.
        calendar->set(*ICUSupport::fieldOf(component), static_cast<int32_t>(*value));
    }
    auto value = [&](CalendarComponent component, long long absent) {
        return static_cast<double>(components.value(component).value_or(absent));
    };
    auto weeks = value(Component::weekOfYear, 0) + value(Component::weekOfMonth, 0);
    // Estimates the distance from the start of 1970, with defaults that match the cleared
    // calendar. Year 2000, month 3, day 2 counts as 30 years, 2 months and 1 day.
    if (!staysWithinLimits(0, value(Component::year, 1970) - 1970, value(Component::month, 1) - 1,
            value(Component::day, 1) - 1 + weeks * 7 + value(Component::hour, 0) / 24))
        return std::nullopt;
    return ICUSupport::dateOf(*calendar);
}

// Moves by calendar units first and adds hours, minutes and seconds afterwards as plain elapsed
// time. Across a clock change a day therefore keeps the time of day, while 24 hours are exactly
// 86400 seconds. With no calendar units given, ICU isn't used to move the date.
std::optional<Date> Calendar::dateByAdding(const DateComponents& components, const Date& date) const
{
    auto elapsed = static_cast<double>(components.hour.value_or(0)) * 3600.0
        + static_cast<double>(components.minute.value_or(0)) * 60.0
        + static_cast<double>(components.second.value_or(0));
    auto start = date;
    if (components.year || components.month || components.weekOfYear || components.weekOfMonth
        || components.day) {
        auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
        if (!ICUSupport::setDate(*calendar, date))
            return std::nullopt;
        // ICU works on whole milliseconds here; the fraction cut off is kept and put back after
        // the steps.
        auto subMillisecond = date.timeIntervalSince1970() * 1000.0 - ICUSupport::toUDate(date);
        auto value = [&](CalendarComponent component) {
            return static_cast<double>(components.value(component).value_or(0));
        };
        auto weeks = value(Component::weekOfYear) + value(Component::weekOfMonth);
        if (!staysWithinLimits(ICUSupport::toUDate(date), value(Component::year), value(Component::month),
                value(Component::day) + weeks * 7))
            return std::nullopt;
        // Larger units go first because ICU pins a day the new month lacks. 30 January 2023 plus a
        // month and a day goes to 28 February and then 1 March; with the day first it would end on
        // 28 February.
        std::pair<UCalendarDateFields, long long> steps[] = {
            { UCAL_YEAR, components.year.value_or(0) },
            { UCAL_MONTH, components.month.value_or(0) },
            { UCAL_WEEK_OF_YEAR, static_cast<long long>(weeks) },
            { UCAL_DATE, components.day.value_or(0) },
        };
        for (auto [field, amount] : steps) {
            if (amount == 0)
                continue;
            if (!fitsInt32(amount))
                return std::nullopt;
            UErrorCode status = U_ZERO_ERROR;
            calendar->add(field, static_cast<int32_t>(amount), status);
            if (U_FAILURE(status))
                return std::nullopt;
        }
        UErrorCode status = U_ZERO_ERROR;
        auto milliseconds = calendar->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
        start = ICUSupport::fromUDate(milliseconds + subMillisecond);
    }
    auto result = start.addingTimeInterval(elapsed);
    // Seconds, minutes and hours move the instant itself, so it is their sum that must stay inside
    // the calendar, as the larger units' must.
    if (elapsed != 0 && !ICUSupport::isWithinLimits(result.timeIntervalSince1970() * 1000.0))
        return std::nullopt;
    return result;
}

// Rebuilds the date from its year, month and day alone, so the time falls to the day's start in
// the calendar's zone. On failure the date comes back as given.
Date Calendar::startOfDay(const Date& date) const
{
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    if (!ICUSupport::setDate(*calendar, date))
        return date;
    UErrorCode status = U_ZERO_ERROR;
    // The extended year is one running number across eras (1 BC is 0), so the era needn't be set
    // again after clear().
    auto year = calendar->get(UCAL_EXTENDED_YEAR, status);
    auto month = calendar->get(UCAL_MONTH, status);
    auto day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return date;
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month);
    calendar->set(UCAL_DATE, day);
    return ICUSupport::dateOf(*calendar).value_or(date);
}

bool Calendar::isDateInSameDayAs(const Date& first, const Date& second) const
{
    // The era is included because the same year number occurs both before and after year 1.
    const std::set<Component> dayComponents { Component::era, Component::year, Component::month,
        Component::day };
    auto a = dateComponents(dayComponents, first);
    auto b = dateComponents(dayComponents, second);
    // Dates that can't be loaded give empty components, and two of those would compare equal;
    // requiring a day makes the answer false.
    return a.day && a == b;
}

bool Calendar::isDateOnDayOffsetFromNow(const Date& date, int dayOffset) const
{
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    if (!ICUSupport::setDate(*calendar, Date::now()))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Steps by calendar day rather than by 86400 seconds, so days of 23 or 25 hours at a clock
    // change still count as one.
    calendar->add(UCAL_DATE, dayOffset, status);
    auto reference = ICUSupport::dateOf(*calendar);
    return U_SUCCESS(status) && reference && isDateInSameDayAs(date, *reference);
}

bool Calendar::isDateInToday(const Date& date) const
{
    return isDateOnDayOffsetFromNow(date, 0);
}
bool Calendar::isDateInTomorrow(const Date& date) const
{
    return isDateOnDayOffsetFromNow(date, 1);
}
bool Calendar::isDateInYesterday(const Date& date) const
{
    return isDateOnDayOffsetFromNow(date, -1);
}

} // namespace Calendrical
