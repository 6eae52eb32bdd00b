#pragma once

// Moving a date by chunks of calendar time, to the start or end of a unit, or by whole seconds.
#include "dates/Component.h"
#include "dates/TimeChunk.h"
#include "platform/foundation/Date.h"

#include <cstdint>

namespace Kasels {

// Through the user's calendar: years, months, then weeks and days as days, keeping the wall clock and
// pinning the day to a shorter month's end; hours, minutes and seconds as passing time. A chunk that
// takes the date beyond what the calendar can represent leaves the date as it is.
Foundation::Date addingChunk(const Foundation::Date&, const TimeChunk&);
Foundation::Date subtractingChunk(const Foundation::Date&, const TimeChunk&);
Foundation::Date operator+(const Foundation::Date&, const TimeChunk&);
Foundation::Date operator-(const Foundation::Date&, const TimeChunk&);

// The start falls on a whole second; the end of a year, month, day or hour is its last whole second,
// that of a minute or second its last millisecond.
Foundation::Date startOfUnit(const Foundation::Date&, Component);
Foundation::Date endOfUnit(const Foundation::Date&, Component);

std::int64_t daysInMonthCount(const Foundation::Date&);

Foundation::Date operator+(const Foundation::Date&, std::int64_t seconds);
Foundation::Date operator-(const Foundation::Date&, std::int64_t seconds);

} // namespace Kasels
