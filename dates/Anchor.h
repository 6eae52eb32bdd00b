#pragma once

namespace Kasels {

// The point of a period that stays where it is when the period is lengthened or shortened.
enum class Anchor {
    beginning,
    center,
    end,
};

} // namespace Kasels
