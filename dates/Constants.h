#pragma once

// The fixed values of the date utilities, and the anchor by which they find their resources.
#include "platform/calendar/CalendarComponent.h"
#include "platform/foundation/Bundle.h"

#include <memory>
#include <set>

namespace Kasels {

class Constants {
public:
    static constexpr double secondsInYear = 31536000;
    static constexpr double secondsInLeapYear = 31622400;
    static constexpr double secondsInMonth28 = 2419200;
    static constexpr double secondsInMonth29 = 2505600;
    static constexpr double secondsInMonth30 = 2592000;
    static constexpr double secondsInMonth31 = 2678400;
    static constexpr double secondsInWeek = 604800;
    static constexpr double secondsInDay = 86400;
    static constexpr double secondsInHour = 3600;
    static constexpr double secondsInMinute = 60;
    static constexpr double millisecondsInDay = 86400000;

    // era, year, quarter, month, weekOfYear, weekOfMonth, day, hour, minute, second, weekday,
    // weekdayOrdinal; built once and shared.
    static const std::set<Calendrical::CalendarComponent>& allCalendarComponents();

    // The bundle these utilities ship in: the application's own.
    static std::shared_ptr<Foundation::Bundle> bundle();
};

} // namespace Kasels
