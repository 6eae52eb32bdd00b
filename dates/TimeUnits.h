#pragma once

namespace Kasels {

// The unit a time chunk is converted into; months have no fixed length and are left out.
enum class TimeUnits {
    years,
    weeks,
    days,
    hours,
    minutes,
    seconds,
};

} // namespace Kasels
