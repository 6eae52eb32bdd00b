#pragma once

// The part of the map that is shown: a centre and a span in degrees.
#include "platform/location/CLLocation.h"

#include <optional>
#include <vector>

namespace Location {

struct MKCoordinateSpan {
    CLLocationDegrees latitudeDelta { 0 };
    CLLocationDegrees longitudeDelta { 0 };

    bool operator==(const MKCoordinateSpan&) const = default;
};

struct MKCoordinateRegion {
    CLLocationCoordinate2D center;
    MKCoordinateSpan span;

    bool operator==(const MKCoordinateRegion&) const = default;
};

// The platform's marker for "no coordinate".
inline constexpr CLLocationCoordinate2D kCLLocationCoordinate2DInvalid { -180, -180 };

// A region around a centre spanning the given distances north-south and east-west, in metres.
MKCoordinateRegion MKCoordinateRegionMakeWithDistance(CLLocationCoordinate2D center,
    CLLocationDistance latitudinalMeters, CLLocationDistance longitudinalMeters);

// A valid centre and a finite span within 0...180 by 0...360 degrees.
bool isValidRegion(const MKCoordinateRegion&);

// The smallest region that shows every valid coordinate with a margin, taking the short way across
// the 180th meridian; a lone coordinate gets a neighbourhood of `minimumMeters` around it. None
// without a valid coordinate.
std::optional<MKCoordinateRegion> regionShowing(
    const std::vector<CLLocationCoordinate2D>&, CLLocationDistance minimumMeters = 1000);

} // namespace Location
