/*
 * Checks coordinates and measures the distance between them along a sphere.
 */
#include "platform/location/CLLocation.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace Location {

bool CLLocationCoordinate2DIsValid(const CLLocationCoordinate2D& coordinate)
{
    return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude)
        && coordinate.latitude >= -90 && coordinate.latitude <= 90 && coordinate.longitude >= -180
        && coordinate.longitude <= 180;
}

CLLocation::CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude)
    : coordinate { latitude, longitude }
    , timestamp(Foundation::Date::now())
{ }

CLLocation::CLLocation(
    CLLocationCoordinate2D coordinate, std::optional<CLLocationDistance> altitude, Foundation::Date timestamp)
    : coordinate(coordinate)
    , altitude(altitude)
    , timestamp(timestamp)
{ }

// The NaN for invalid input makes both `distance <= limit` and `distance > limit` false, so a
// caller using the second form must check validity first.
double greatCircleDistance(const CLLocationCoordinate2D& a, const CLLocationCoordinate2D& b)
{
    if (!CLLocationCoordinate2DIsValid(a) || !CLLocationCoordinate2DIsValid(b))
        return std::numeric_limits<double>::quiet_NaN();
    constexpr double radians = std::numbers::pi / 180;
    // Haversine: well conditioned for the short distances that matter most here.
    double sinLatitude = std::sin((b.latitude - a.latitude) * radians / 2);
    // Needs no special case at the 180th meridian: from 179 to -179 the half difference is -179
    // degrees, whose squared sine equals that of 1 degree, so the points count as 2 degrees apart.
    double sinLongitude = std::sin((b.longitude - a.longitude) * radians / 2);
    double h = sinLatitude * sinLatitude
        + std::cos(a.latitude * radians) * std::cos(b.latitude * radians) * sinLongitude * sinLongitude;
    // Rounding can lift `h` just above 1 for opposite points, where `asin` would return NaN.
    return 2 * earthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}

CLLocationDistance CLLocation::distance(const CLLocation& from) const
{
    return greatCircleDistance(coordinate, from.coordinate);
}

} // namespace Location
