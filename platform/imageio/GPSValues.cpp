/*
 * Turns the fractions of a GPS coordinate into degrees, gives stored degrees their sign and
 * formats time stamps. Both sexagesimalDegrees overloads hand their parts to exactDegrees, which
 * sums them as one 128-bit fraction and falls back to a long double sum on overflow. signedDegrees
 * works on a property group instead, so it starts from a finished number and a reference text. No
 * state is kept between calls, and input that fails a check gives none.
 */
#include "platform/imageio/GPSValues.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace ImageIO::GPSValues {

namespace {

// Euclid's algorithm. With b above zero the result is at least 1, even for a = 0, so exactDegrees
// can divide by it.
__int128 greatestDivisor(__int128 a, __int128 b)
{
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

template <typename Part> std::optional<double> approximateDegrees(std::span<const std::pair<Part, Part>> parts)
{
    long double degrees = 0, unit = 1;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, parts.size()); ++i, unit *= 60)
        degrees += static_cast<long double>(parts[i].first) / static_cast<long double>(parts[i].second) / unit;
    return static_cast<double>(degrees);
}

// The parts are summed as one exact fraction and divided once, so the result is 0.3713, not
// 0.37129999999999996.
template <typename Part> std::optional<double> exactDegrees(std::span<const std::pair<Part, Part>> parts)
{
    static constexpr __int128 units[] = { 1, 60, 3600 };
    __int128 numerator = 0, denominator = 1;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, parts.size()); ++i) {
        __int128 partNumerator = parts[i].first, partDenominator = parts[i].second;
        if (partDenominator == 0)
            return std::nullopt;
        // The sign moves to the numerator because the reduction and the size test below count on a
        // positive denominator.
        if (partDenominator < 0)
            partNumerator = -partNumerator, partDenominator = -partDenominator;
        // Example: 0/1, 22/1, 1668/100 gives 22/60, reduced to 11/30, then 4010040/10800000,
        // reduced to 3713/10000, which is 0.3713.
        __int128 partScale = partDenominator * units[i], scaledSum = 0, scaledPart = 0;
        // Fractions that no 128-bit sum holds (no camera writes them) are added as they come.
        if (__builtin_mul_overflow(numerator, partScale, &scaledSum)
            || __builtin_mul_overflow(partNumerator, denominator, &scaledPart)
            || __builtin_add_overflow(scaledSum, scaledPart, &scaledSum)
            || __builtin_mul_overflow(denominator, partScale, &denominator))
            return approximateDegrees(parts);
        numerator = scaledSum;
        auto divisor = greatestDivisor(numerator < 0 ? -numerator : numerator, denominator);
        numerator /= divisor, denominator /= divisor;
    }
    // Below 2^53 both integers convert to double exactly, so the division is the only step that
    // rounds.
    constexpr __int128 exactInDouble = __int128(1) << 53;
    if (numerator < exactInDouble && -numerator < exactInDouble && denominator < exactInDouble)
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    return static_cast<double>(static_cast<long double>(numerator) / static_cast<long double>(denominator));
}

} // namespace

std::optional<double> sexagesimalDegrees(std::span<const std::pair<std::uint32_t, std::uint32_t>> parts)
{
    return exactDegrees(parts);
}

std::optional<double> sexagesimalDegrees(std::span<const std::pair<std::int32_t, std::int32_t>> parts)
{
    return exactDegrees(parts);
}

std::optional<std::string> timeStampText(
    std::optional<double> hours, std::optional<double> minutes, std::optional<double> seconds)
{
    // NaN fails the comparisons, so it is turned away like a missing part.
    auto within = [](std::optional<double> part) { return part && *part >= 0 && *part < 1e6; };
    if (!within(hours) || !within(minutes) || !within(seconds))
        return std::nullopt;
    return fmt::format("{:02}:{:02}:{:05.2f}", static_cast<int>(*hours), static_cast<int>(*minutes), *seconds);
}

std::optional<double> signedDegrees(
    const PropertyDictionary& gps, std::string_view key, std::string_view refKey, std::string_view negativeRef)
{
    auto* value = gps.find(key);
    auto degrees = value ? value->numberValue() : std::nullopt;
    if (!degrees || !std::isfinite(*degrees))
        return std::nullopt;
    auto* ref = gps.find(refKey);
    // The reference alone decides the sign: a stored -33.5 without a matching reference comes back
    // as 33.5.
    bool negative = ref && ref->string() && *ref->string() == negativeRef;
    return negative ? -std::fabs(*degrees) : std::fabs(*degrees);
}

} // namespace ImageIO::GPSValues
