#pragma once

// A set of calendar fields, each present or absent: what the calendar reads from a date, the
// difference between two dates, an amount to add, or the fields to make a date from.
#include "platform/calendar/CalendarComponent.h"

#include <optional>

namespace Calendrical {

struct DateComponents {
    std::optional<long long> era {};
    std::optional<long long> year {};
    std::optional<long long> yearForWeekOfYear {};
    std::optional<long long> quarter {};
    std::optional<long long> month {};
    std::optional<long long> weekOfYear {};
    std::optional<long long> weekOfMonth {};
    std::optional<long long> day {};
    std::optional<long long> weekday {};
    std::optional<long long> weekdayOrdinal {};
    std::optional<long long> hour {};
    std::optional<long long> minute {};
    std::optional<long long> second {};

    std::optional<long long> value(CalendarComponent) const;
    void setValue(std::optional<long long>, CalendarComponent);

    bool operator==(const DateComponents&) const = default;
};

} // namespace Calendrical
