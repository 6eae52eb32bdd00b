#pragma once

// An amount of calendar time in seven independent units: 90 minutes stay 90 minutes, and adding a
// month to a date follows the calendar. Sums and products stop at the limits of 64 bits.
#include "dates/TimeUnits.h"
#include "platform/foundation/Date.h"

#include <cstdint>

namespace Kasels {

struct TimeChunk {
    std::int64_t seconds { 0 };
    std::int64_t minutes { 0 };
    std::int64_t hours { 0 };
    std::int64_t days { 0 };
    std::int64_t weeks { 0 };
    std::int64_t months { 0 };
    std::int64_t years { 0 };

    TimeChunk() = default;
    TimeChunk(std::int64_t seconds, std::int64_t minutes, std::int64_t hours, std::int64_t days,
        std::int64_t weeks, std::int64_t months, std::int64_t years);

    bool operator==(const TimeChunk&) const = default;
    bool equals(const TimeChunk& other) const { return *this == other; }

    TimeChunk operator-() const;
    TimeChunk plus(const TimeChunk&) const;
    TimeChunk minus(const TimeChunk&) const;
    void increase(const TimeChunk& by);
    void decrease(const TimeChunk& by);

    // The whole number of one unit, a year counting 365 days (52 weeks when counting weeks). A chunk with
    // months cannot be converted: it prints why and gives 0.
    std::int64_t count(TimeUnits in) const;

    Foundation::Date dateBeforeNow() const;
    Foundation::Date dateAfterNow() const;
    Foundation::Date dateBefore(const Foundation::Date&) const;
    Foundation::Date dateAfter(const Foundation::Date&) const;
};

TimeChunk operator+(const TimeChunk&, const TimeChunk&);
TimeChunk operator-(const TimeChunk&, const TimeChunk&);

} // namespace Kasels
