#pragma once

// A geographic position: a coordinate on the WGS 84 sphere, an optional altitude and the time it was
// taken. Values hold whatever they are given; `CLLocationCoordinate2DIsValid` tells whether the
// coordinate can be used, and operations on an invalid one fail instead of guessing.
#include "platform/foundation/Date.h"

#include <optional>

namespace Location {

using CLLocationDegrees = double;
using CLLocationDistance = double; // metres

struct CLLocationCoordinate2D {
    CLLocationDegrees latitude { 0 };
    CLLocationDegrees longitude { 0 };

    bool operator==(const CLLocationCoordinate2D&) const = default;
};

// Finite, latitude within -90...90 and longitude within -180...180.
bool CLLocationCoordinate2DIsValid(const CLLocationCoordinate2D&);

class CLLocation {
public:
    CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude);
    CLLocation(CLLocationCoordinate2D coordinate, std::optional<CLLocationDistance> altitude,
        Foundation::Date timestamp);

    CLLocationCoordinate2D coordinate;
    // Metres above sea level, when known.
    std::optional<CLLocationDistance> altitude;
    Foundation::Date timestamp;

    // Great-circle distance in metres over a sphere of the Earth's mean radius; NaN when either
    // coordinate is invalid.
    CLLocationDistance distance(const CLLocation& from) const;
};

// The mean Earth radius (IUGG), in metres.
inline constexpr double earthRadius = 6371008.8;

double greatCircleDistance(const CLLocationCoordinate2D&, const CLLocationCoordinate2D&);

} // namespace Location
