#pragma once

namespace Kasels {

// The unit whose start or end a date is moved to.
enum class Component {
    year,
    month,
    day,
    hour,
    minute,
    second,
};

} // namespace Kasels
