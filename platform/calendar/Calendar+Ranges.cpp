/*
 * Answers two questions about a pair of units at a date: which values the smaller can take within
 * the larger, and which place the date holds in it, counted from 1. Both load the date into a
 * fresh ICU calendar and then go through the supported pairs one by one. A pair not listed, or a
 * date ICU can't take, gives nullopt.
 */
#include "platform/calendar/Calendar.h"

#include "platform/calendar/ICUSupport.h"

namespace Calendrical {

using Foundation::Date;

std::optional<Calendar::Range> Calendar::range(Component smaller, Component larger, const Date& date) const
{
    using C = Component;
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    if (!ICUSupport::setDate(*calendar, date))
        return std::nullopt;
    // Reads limits that depend on the loaded date. The upper bound is exclusive: a February of 28
    // days gives 1 and 29. The maximum is widened before 1 is added, so the sum can't overflow 32
    // bits.
    auto actual = [&](UCalendarDateFields field) -> std::optional<Range> {
        UErrorCode status = U_ZERO_ERROR;
        auto minimum = calendar->getActualMinimum(field, status);
        auto maximum = calendar->getActualMaximum(field, status);
        if (U_FAILURE(status))
            return std::nullopt;
        return Range { minimum, static_cast<long long>(maximum) + 1 };
    };
    // Uses the calendar's general limits for the year, not those at the given date.
    if (smaller == C::year && larger == C::era)
        return Range { calendar->getMinimum(UCAL_YEAR),
            static_cast<long long>(calendar->getMaximum(UCAL_YEAR)) + 1 };
    // Months count from 1 here, unlike ICU's, which start at 0; 13 is the excluded end.
    if (smaller == C::month && larger == C::year)
        return Range { 1, 13 };
    if (smaller == C::day && larger == C::month)
        return actual(UCAL_DATE);
    if (smaller == C::day && larger == C::year)
        return actual(UCAL_DAY_OF_YEAR);
    if (smaller == C::weekday && (larger == C::weekOfYear || larger == C::weekOfMonth))
        return Range { 1, 8 };
    // Every day has hours 0 to 23 here, also when the clocks change on it.
    if (smaller == C::hour && larger == C::day)
        return Range { 0, 24 };
    if ((smaller == C::minute && larger == C::hour) || (smaller == C::second && larger == C::minute))
        return Range { 0, 60 };
    return std::nullopt;
}

std::optional<long long> Calendar::ordinality(Component smaller, Component larger, const Date& date) const
{
    using C = Component;
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    if (!ICUSupport::setDate(*calendar, date))
        return std::nullopt;
    // The offset turns ICU's value into a place counted from 1: it is 1 for fields that start at 0
    // (month, hour, minute, second) and 0 for those that already start at 1. March is 2 in ICU and
    // gives 3; the hour from 0:00 gives 1.
    auto field = [&](UCalendarDateFields field, long long offset) -> std::optional<long long> {
        UErrorCode status = U_ZERO_ERROR;
        auto value = calendar->get(field, status);
        return U_SUCCESS(status) ? std::optional<long long>(value + offset) : std::nullopt;
    };
    if (smaller == C::year && larger == C::era)
        return field(UCAL_YEAR, 0);
    if (smaller == C::month && larger == C::year)
        return field(UCAL_MONTH, 1);
    if (smaller == C::weekOfYear && larger == C::year)
        return field(UCAL_WEEK_OF_YEAR, 0);
    if (smaller == C::weekOfMonth && larger == C::month)
        return field(UCAL_WEEK_OF_MONTH, 0);
    if (smaller == C::day && larger == C::year)
        return field(UCAL_DAY_OF_YEAR, 0);
    if (smaller == C::day && larger == C::month)
        return field(UCAL_DATE, 0);
    if (smaller == C::weekday && (larger == C::weekOfYear || larger == C::weekOfMonth)) {
        auto weekday = field(UCAL_DAY_OF_WEEK, 0);
        UErrorCode status = U_ZERO_ERROR;
        long long first = calendar->getFirstDayOfWeek(status);
        if (!weekday || U_FAILURE(status))
            return std::nullopt;
        // Counts from the calendar's first weekday, with Sunday as 1 in ICU. In a week starting on
        // Monday (2), Sunday gives (1 - 2 + 7) % 7 + 1 = 7 and Monday gives 1. Adding 7 keeps the
        // remainder from going negative.
        return (*weekday - first + 7) % 7 + 1;
    }
    if (smaller == C::hour && larger == C::day)
        return field(UCAL_HOUR_OF_DAY, 1);
    if (smaller == C::minute && larger == C::hour)
        return field(UCAL_MINUTE, 1);
    if (smaller == C::second && larger == C::minute)
        return field(UCAL_SECOND, 1);
    return std::nullopt;
}

} // namespace Calendrical
