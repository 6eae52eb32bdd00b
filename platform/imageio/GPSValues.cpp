#include "platform/imageio/GPSValues.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace ImageIO::GPSValues {

namespace {

__int128 greatestDivisor(__int128 a, __int128 b)
{
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

} // namespace

// The parts are summed as one exact fraction and divided once, so the result is 0.3713, not
// 0.37129999999999996.
std::optional<double> sexagesimalDegrees(std::span<const std::pair<std::uint32_t, std::uint32_t>> parts)
{
    static constexpr __int128 units[] = { 1, 60, 3600 };
    __int128 numerator = 0, denominator = 1;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, parts.size()); ++i) {
        auto [partNumerator, partDenominator] = parts[i];
        if (partDenominator == 0)
            return std::nullopt;
        __int128 partScale = static_cast<__int128>(partDenominator) * units[i];
        numerator = numerator * partScale + static_cast<__int128>(partNumerator) * denominator;
        denominator *= partScale;
        auto divisor = greatestDivisor(numerator, denominator);
        numerator /= divisor, denominator /= divisor;
    }
    constexpr __int128 exactInDouble = __int128(1) << 53;
    if (numerator < exactInDouble && denominator < exactInDouble)
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    return static_cast<double>(static_cast<long double>(numerator) / static_cast<long double>(denominator));
}

std::optional<std::string> timeStampText(
    std::optional<double> hours, std::optional<double> minutes, std::optional<double> seconds)
{
    auto within = [](std::optional<double> part) { return part && *part >= 0 && *part < 1e6; };
    if (!within(hours) || !within(minutes) || !within(seconds))
        return std::nullopt;
    return fmt::format("{:02}:{:02}:{:05.2f}", static_cast<int>(*hours), static_cast<int>(*minutes), *seconds);
}

} // namespace ImageIO::GPSValues
