#pragma once

// 64-bit arithmetic for amounts of time that stops at the limits of the type instead of overflowing.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kasels::Saturating {

inline std::int64_t add(std::int64_t a, std::int64_t b)
{
    std::int64_t result;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

inline std::int64_t subtract(std::int64_t a, std::int64_t b)
{
    std::int64_t result;
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

inline std::int64_t multiply(std::int64_t a, std::int64_t b)
{
    std::int64_t result;
    if (__builtin_mul_overflow(a, b, &result))
        return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                                  : std::numeric_limits<std::int64_t>::min();
    return result;
}

inline std::int64_t negate(std::int64_t a)
{
    return subtract(0, a);
}

// Drops the fraction (toward zero); beyond the range gives the nearest limit, and not-a-number 0.
inline std::int64_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace Kasels::Saturating
