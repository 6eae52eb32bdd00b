#include "platform/calendar/Calendar.h"

#include "platform/calendar/ICUSupport.h"

#include <cmath>

namespace Calendrical {

using Foundation::Date;

namespace {

// Largest first; each difference moves the calendar on by what it counted, so the next one counts only
// the remainder.
constexpr CalendarComponent differenceOrder[] = {
    CalendarComponent::era,
    CalendarComponent::year,
    CalendarComponent::yearForWeekOfYear,
    CalendarComponent::quarter,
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

} // namespace

DateComponents Calendar::dateComponents(
    const std::set<Component>& components, const Date& from, const Date& to) const
{
    DateComponents result;
    auto calendar = ICUSupport::makeCalendar(timeZone(), locale());
    auto fromMilliseconds = from.timeIntervalSince1970() * 1000.0;
    auto toMilliseconds = to.timeIntervalSince1970() * 1000.0;
    if (!ICUSupport::setDate(*calendar, from) || !std::isfinite(toMilliseconds))
        return result;
    // The start loses its fraction of a millisecond; the goal moves by the same amount so that the
    // distance between them stays exact.
    auto goal = toMilliseconds - (fromMilliseconds - ICUSupport::toUDate(from));
    for (auto component : differenceOrder) {
        if (!components.contains(component))
            continue;
        auto field = ICUSupport::fieldOf(component);
        if (!field) {
            result.setValue(0, component);
            continue;
        }
        UErrorCode status = U_ZERO_ERROR;
        auto position = calendar->getTime(status);
        auto difference = calendar->fieldDifference(goal, *field, status);
        if (U_FAILURE(status)) {
            // Forward across eras ICU finds no step (the era never changes), and a unit far too small
            // for the distance overflows: that unit counts 0 and the smaller ones go on from where the
            // calendar stood.
            status = U_ZERO_ERROR;
            calendar->setTime(position, status);
            difference = 0;
        }
        result.setValue(difference, component);
    }
    return result;
}

} // namespace Calendrical
