/*
 * Hands the date code one shared set of calendar units, used for instance to split a distance
 * between dates, and the application's main bundle.
 */
#include "dates/Constants.h"

namespace Kasels {

const std::set<Calendrical::CalendarComponent>& Constants::allCalendarComponents()
{
    using C = Calendrical::CalendarComponent;
    static const std::set<C> components { C::year, C::quarter, C::month, C::weekOfYear, C::weekOfMonth,
        C::day, C::hour, C::minute, C::second, C::era, C::weekday, C::weekdayOrdinal };
    return components;
}

std::shared_ptr<Foundation::Bundle> Constants::bundle()
{
    return Foundation::Bundle::main();
}

} // namespace Kasels
