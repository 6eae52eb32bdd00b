#pragma once

// What is known about a place: its names from the most specific (name) to the country, and where it
// is. Each value is absent when the place data has none.
#include "platform/location/CLLocation.h"

#include <optional>
#include <string>

namespace Location {

struct CLPlacemark {
    std::optional<CLLocation> location;
    std::optional<std::string> name;
    std::optional<std::string> thoroughfare;
    std::optional<std::string> subThoroughfare;
    std::optional<std::string> locality; // city
    std::optional<std::string> subLocality; // district of the city
    std::optional<std::string> administrativeArea; // region, state
    std::optional<std::string> subAdministrativeArea; // county, district
    std::optional<std::string> postalCode;
    std::optional<std::string> isoCountryCode; // ISO 3166-1 alpha-2
    std::optional<std::string> country; // in the user's language
};

} // namespace Location
