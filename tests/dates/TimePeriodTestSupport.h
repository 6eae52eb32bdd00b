#pragma once

#include "dates/TimePeriod.h"
#include "tests/platform/calendar/CalendarTestSupport.h"

namespace DatesTest {

// A time of day on one fixed day, and a period between two of them.
inline Foundation::Date clock(int hour, int minute = 0, double second = 0)
{
    return CalendarTest::utc(2024, 3, 17, hour, minute, second);
}

inline std::shared_ptr<Kasels::TimePeriod> period(int beginHour, int beginMinute, int endHour, int endMinute)
{
    return Kasels::TimePeriod::create(clock(beginHour, beginMinute), clock(endHour, endMinute));
}

inline std::shared_ptr<Kasels::TimePeriod> period(int beginHour, int endHour)
{
    return period(beginHour, 0, endHour, 0);
}

} // namespace DatesTest
