#pragma once

// A placemark that a map can show: the place's names and its coordinate.
#include "platform/location/CLPlacemark.h"
#include "platform/location/MKGeometry.h"

namespace Location {

struct MKPlacemark : CLPlacemark {
    MKPlacemark() = default;
    explicit MKPlacemark(const CLPlacemark& placemark)
        : CLPlacemark(placemark)
        , coordinate(placemark.location ? placemark.location->coordinate : kCLLocationCoordinate2DInvalid)
    { }

    CLLocationCoordinate2D coordinate { kCLLocationCoordinate2DInvalid };
};

} // namespace Location
