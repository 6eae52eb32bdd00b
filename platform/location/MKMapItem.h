#pragma once

// A place found by a map search.
#include "platform/location/MKPlacemark.h"

#include <optional>
#include <string>

namespace Location {

struct MKMapItem {
    MKPlacemark placemark;
    std::optional<std::string> name;
};

} // namespace Location
