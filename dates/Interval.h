#pragma once

namespace Kasels {

// Whether a period's own beginning and end count as inside it when a date is tested against it.
enum class Interval {
    open,
    closed,
};

} // namespace Kasels
