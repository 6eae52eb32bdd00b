#pragma once

// The units of a calendar date, as the calendar reads, compares and adds them.
namespace Calendrical {

enum class CalendarComponent {
    era,
    year,
    yearForWeekOfYear,
    quarter,
    month,
    weekOfYear,
    weekOfMonth,
    day,
    weekday,
    weekdayOrdinal,
    hour,
    minute,
    second,
};

} // namespace Calendrical
