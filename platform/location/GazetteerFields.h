#pragma once

// Field values of the GeoNames files as both packages write them: coordinates as decimal degrees with
// five decimals, countries as ISO 3166-1 alpha-2 codes.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Location::GazetteerFields {

// Degrees in units of 1e-5 (the data's precision), when the text is a number within ±limit.
inline std::optional<int32_t> degrees(std::string_view text, double limit)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)
        || std::fabs(value) > limit)
        return std::nullopt;
    return int32_t(std::lround(value * 1e5));
}

inline bool isCountryCode(std::string_view code)
{
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

} // namespace Location::GazetteerFields
