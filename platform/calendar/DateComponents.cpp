/*
 * Maps each calendar unit to the optional field of the same name, so that code can loop over a set
 * of units instead of naming fields. value and setValue both go through one switch and so cannot
 * disagree on the mapping.
 */
#include "platform/calendar/DateComponents.h"

namespace Calendrical {

namespace {

// A template so that one switch serves both a const object (value) and a mutable one (setValue);
// auto& keeps the constness. A unit without a case of its own would end up at second, so a new
// enumerator needs a case here.
template <typename Components> auto& field(Components& components, CalendarComponent component)
{
    switch (component) {
    case CalendarComponent::era:
        return components.era;
    case CalendarComponent::year:
        return components.year;
    case CalendarComponent::yearForWeekOfYear:
        return components.yearForWeekOfYear;
    case CalendarComponent::quarter:
        return components.quarter;
    case CalendarComponent::month:
        return components.month;
    case CalendarComponent::weekOfYear:
        return components.weekOfYear;
    case CalendarComponent::weekOfMonth:
        return components.weekOfMonth;
    case CalendarComponent::day:
        return components.day;
    case CalendarComponent::weekday:
        return components.weekday;
    case CalendarComponent::weekdayOrdinal:
        return components.weekdayOrdinal;
    case CalendarComponent::hour:
        return components.hour;
    case CalendarComponent::minute:
        return components.minute;
    case CalendarComponent::second:
        break;
    }
    return components.second;
}

} // namespace

std::optional<long long> DateComponents::value(CalendarComponent component) const
{
    return field(*this, component);
}

// nullopt clears the field, which is not the same as setting it to 0.
void DateComponents::setValue(std::optional<long long> value, CalendarComponent component)
{
    field(*this, component) = value;
}

} // namespace Calendrical
