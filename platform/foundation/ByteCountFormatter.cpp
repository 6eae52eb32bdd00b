/*
 * Formats a byte count as text, writing sizes below 1024 as whole bytes and dividing larger ones
 * by 1024 until they fit a unit.
 */
#include "platform/foundation/ByteCountFormatter.h"

#include <cmath>
#include <fmt/format.h>

namespace Foundation {

std::string byteCountText(long long bytes)
{
    if (bytes == 0)
        return "Zero KB";
    long long magnitude = bytes < 0 ? -bytes : bytes;
    if (magnitude == 1)
        return fmt::format("{} byte", bytes);
    if (magnitude < 1024)
        return fmt::format("{} bytes", bytes);

    static constexpr const char* units[] = { "KB", "MB", "GB", "TB", "PB", "EB" };
    double value = static_cast<double>(bytes) / 1024.0;
    size_t unit = 0;
    while (std::fabs(value) >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    // Larger units show more fraction digits; trailing zeros are dropped.
    int fractionDigits = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    // 1572864 bytes is 1536 KB, then 1.5 MB, written "1.5 MB".
    auto text = fmt::format("{:.{}f}", value, fractionDigits);
    // Zeros are stripped only after a decimal point; otherwise "100" KB would shrink to "1".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text + " " + units[unit];
}

} // namespace Foundation
