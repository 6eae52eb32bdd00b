#pragma once

// The forms the platform shows GPS coordinates and time stamps in, whoever read the tags.
#include "platform/imageio/PropertyValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace ImageIO::GPSValues {

// Degrees, minutes and seconds (at most three unsigned fractions) as degrees: the double nearest
// to what the file states. None when a denominator is zero.
std::optional<double> sexagesimalDegrees(std::span<const std::pair<std::uint32_t, std::uint32_t>> parts);
// The same for signed fractions, which some phones write; a negative part counts against the rest.
std::optional<double> sexagesimalDegrees(std::span<const std::pair<std::int32_t, std::int32_t>> parts);

// The signed degrees of a {GPS} group's coordinate `key`, negative when its reference `refKey`
// reads `negativeRef`; none when the coordinate is missing or not a finite number.
std::optional<double> signedDegrees(
    const PropertyDictionary& gps, std::string_view key, std::string_view refKey, std::string_view negativeRef);

// "HH:MM:SS.ss"; none when a part is missing, negative or huge, so no value out of an integer's
// range is ever converted to one.
std::optional<std::string> timeStampText(
    std::optional<double> hours, std::optional<double> minutes, std::optional<double> seconds);

} // namespace ImageIO::GPSValues
