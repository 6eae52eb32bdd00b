/*
 * Carries zones, locales, dates and fields between this layer and ICU, and evens out their
 * differences: seconds against milliseconds, months from 1 against months from 0, and a quarter
 * that has to be computed. The usual path is makeCalendar, then setDate, then read for fields or
 * dateOf for the resulting date. ICU's status codes stay inside: callers see false or nullopt, and
 * makeCalendar falls back to the root locale.
 */
#include "platform/calendar/ICUSupport.h"

#include <cmath>

namespace Calendrical::ICUSupport {

std::string toUTF8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

// floor rounds towards the past on both sides of 1970: 1.2345 s gives 1234 ms, and -0.0005 s gives
// -1 ms, where truncation would give 0. A date that is not finite stays so, and callers have to
// test for it.
UDate toUDate(const Foundation::Date& date)
{
    return std::floor(date.timeIntervalSince1970() * 1000.0);
}

Foundation::Date fromUDate(UDate milliseconds)
{
    return Foundation::Date::fromTimeIntervalSince1970(milliseconds / 1000.0);
}

// For an identifier it does not know, ICU returns its unknown zone, which behaves as GMT, and not
// null.
std::unique_ptr<icu::TimeZone> makeTimeZone(const TimeZone& zone)
{
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.identifier())));
}

icu::Locale makeLocale(const Locale& locale)
{
    return icu::Locale::createFromName(locale.identifier().c_str());
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const TimeZone& zone, const Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar
        = std::make_unique<icu::GregorianCalendar>(makeTimeZone(zone).release(), makeLocale(locale), status);
    // The root locale's week rules stand in when ICU refuses the locale. The status must be reset,
    // because ICU calls do nothing while it holds a failure, and a second zone is needed because
    // the first constructor took ownership of the one it was given.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(
            makeTimeZone(zone).release(), icu::Locale::getRoot(), status);
    }
    // Leniency lets fields outside their usual range carry into larger units: month 14 becomes
    // February of the next year.
    calendar->setLenient(true);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

bool isWithinLimits(double milliseconds)
{
    // ICU's own limits, about 5.8 million years either way; a lenient calendar quietly clamps to them,
    // and field arithmetic beyond them wraps around.
    constexpr double earliest = -184303902528000000.0;
    constexpr double latest = 183882168921600000.0;
    return std::isfinite(milliseconds) && milliseconds >= earliest && milliseconds <= latest;
}

// On an instant out of range the calendar keeps the time it had, so the result must be checked
// before any field is read.
bool setDate(icu::Calendar& calendar, const Foundation::Date& date)
{
    auto milliseconds = toUDate(date);
    if (!isWithinLimits(milliseconds))
        return false;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(milliseconds, status);
    return U_SUCCESS(status);
}

std::optional<Foundation::Date> dateOf(const icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    auto milliseconds = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(milliseconds);
}

// For months this gives ICU's field, which counts from 0: code that sets it has to take one off
// the platform's number, as read adds one.
std::optional<UCalendarDateFields> fieldOf(CalendarComponent component)
{
    switch (component) {
    case CalendarComponent::era:
        return UCAL_ERA;
    case CalendarComponent::year:
        return UCAL_YEAR;
    // The year that the week belongs to, which can differ from the calendar year near New Year: by
    // ISO week rules 30 December 2024 lies in week 1 of 2025.
    case CalendarComponent::yearForWeekOfYear:
        return UCAL_YEAR_WOY;
    case CalendarComponent::quarter:
        return std::nullopt;
    case CalendarComponent::month:
        return UCAL_MONTH;
    case CalendarComponent::weekOfYear:
        return UCAL_WEEK_OF_YEAR;
    case CalendarComponent::weekOfMonth:
        return UCAL_WEEK_OF_MONTH;
    case CalendarComponent::day:
        return UCAL_DATE;
    case CalendarComponent::weekday:
        return UCAL_DAY_OF_WEEK;
    case CalendarComponent::weekdayOrdinal:
        return UCAL_DAY_OF_WEEK_IN_MONTH;
    // The 24-hour field; UCAL_HOUR would count within half a day.
    case CalendarComponent::hour:
        return UCAL_HOUR_OF_DAY;
    case CalendarComponent::minute:
        return UCAL_MINUTE;
    case CalendarComponent::second:
        return UCAL_SECOND;
    }
    return std::nullopt;
}

std::optional<long long> read(const icu::Calendar& calendar, CalendarComponent component)
{
    UErrorCode status = U_ZERO_ERROR;
    // Handled first because fieldOf has no field for a quarter and its result is dereferenced
    // below. ICU's November is 10, and 10 / 3 + 1 gives quarter 4.
    if (component == CalendarComponent::quarter) {
        auto month = calendar.get(UCAL_MONTH, status);
        return U_SUCCESS(status) ? std::optional<long long>(month / 3 + 1) : std::nullopt;
    }
    auto value = calendar.get(*fieldOf(component), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return component == CalendarComponent::month ? value + 1 : value;
}

} // namespace Calendrical::ICUSupport
