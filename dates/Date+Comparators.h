#pragma once

// Comparing two dates and measuring the distance between them in whole units: years to days by the
// calendar, hours to seconds by passing time. Counts "from" are signed (positive when the date lies
// after the other); "before", "after", "ago" and "until" are never negative.
#include "dates/TimeChunk.h"
#include "platform/calendar/Calendar.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>

namespace Kasels {

bool isBefore(const Foundation::Date&, const Foundation::Date& other);
bool isAfter(const Foundation::Date&, const Foundation::Date& other);
bool isSameInstant(const Foundation::Date&, const Foundation::Date& other);
bool isBeforeOrSame(const Foundation::Date&, const Foundation::Date& other);
bool isAfterOrSame(const Foundation::Date&, const Foundation::Date& other);
bool isOnSameDay(const Foundation::Date&, const Foundation::Date& other);
// For equal instants, the first date.
Foundation::Date earlierOf(const Foundation::Date&, const Foundation::Date& other);
Foundation::Date laterOf(const Foundation::Date&, const Foundation::Date& other);

std::int64_t yearsFrom(const Foundation::Date&, const Foundation::Date& other,
    const std::optional<Calendrical::Calendar>& = std::nullopt);
std::int64_t monthsFrom(const Foundation::Date&, const Foundation::Date& other,
    const std::optional<Calendrical::Calendar>& = std::nullopt);
std::int64_t weeksFrom(const Foundation::Date&, const Foundation::Date& other,
    const std::optional<Calendrical::Calendar>& = std::nullopt);
std::int64_t daysFrom(const Foundation::Date&, const Foundation::Date& other,
    const std::optional<Calendrical::Calendar>& = std::nullopt);
std::int64_t hoursFrom(const Foundation::Date&, const Foundation::Date& other);
std::int64_t minutesFrom(const Foundation::Date&, const Foundation::Date& other);
std::int64_t secondsFrom(const Foundation::Date&, const Foundation::Date& other);

std::int64_t yearsBefore(const Foundation::Date&, const Foundation::Date& other);
std::int64_t monthsBefore(const Foundation::Date&, const Foundation::Date& other);
std::int64_t weeksBefore(const Foundation::Date&, const Foundation::Date& other);
std::int64_t daysBefore(const Foundation::Date&, const Foundation::Date& other);
std::int64_t hoursBefore(const Foundation::Date&, const Foundation::Date& other);
std::int64_t minutesBefore(const Foundation::Date&, const Foundation::Date& other);
std::int64_t secondsBefore(const Foundation::Date&, const Foundation::Date& other);

std::int64_t yearsAfter(const Foundation::Date&, const Foundation::Date& other);
std::int64_t monthsAfter(const Foundation::Date&, const Foundation::Date& other);
std::int64_t weeksAfter(const Foundation::Date&, const Foundation::Date& other);
std::int64_t daysAfter(const Foundation::Date&, const Foundation::Date& other);
std::int64_t hoursAfter(const Foundation::Date&, const Foundation::Date& other);
std::int64_t minutesAfter(const Foundation::Date&, const Foundation::Date& other);
std::int64_t secondsAfter(const Foundation::Date&, const Foundation::Date& other);

std::int64_t yearsAgo(const Foundation::Date&);
std::int64_t monthsAgo(const Foundation::Date&);
std::int64_t weeksAgo(const Foundation::Date&);
std::int64_t daysAgo(const Foundation::Date&);
std::int64_t hoursAgo(const Foundation::Date&);
std::int64_t minutesAgo(const Foundation::Date&);
std::int64_t secondsAgo(const Foundation::Date&);

std::int64_t yearsUntil(const Foundation::Date&);
std::int64_t monthsUntil(const Foundation::Date&);
std::int64_t weeksUntil(const Foundation::Date&);
std::int64_t daysUntil(const Foundation::Date&);
std::int64_t hoursUntil(const Foundation::Date&);
std::int64_t minutesUntil(const Foundation::Date&);
std::int64_t secondsUntil(const Foundation::Date&);

// Years, months, days, hours, minutes and seconds from the date to the other (weeks 0); every field
// is negative or zero when the other date is earlier.
TimeChunk chunkTo(const Foundation::Date&, const Foundation::Date& other);

} // namespace Kasels
