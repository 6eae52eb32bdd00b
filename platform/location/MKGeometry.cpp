/*
 * Converts distances in metres to spans in degrees, checks regions, and fits a region around a set
 * of coordinates. The fitting works on latitudes and longitudes separately, because only
 * longitudes wrap around, and uses the metre conversion for its smallest span.
 */
#include "platform/location/MKGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Location {

namespace {

constexpr double metresPerDegree = earthRadius * std::numbers::pi / 180;
// Share of the span left free on each side, so pins do not sit on the edge.
constexpr double margin = 0.1;

// Degrees of longitude shrink with the cosine of the latitude: at 60 degrees the same distance
// spans twice as many as at the equator.
double longitudeDegreesFor(double metres, double latitude)
{
    double scale = std::cos(latitude * std::numbers::pi / 180);
    // Next to a pole the divisor approaches zero, so the full circle is taken instead.
    if (scale < 1e-6)
        return 360;
    return std::min(360.0, metres / (metresPerDegree * scale));
}

} // namespace

MKCoordinateRegion MKCoordinateRegionMakeWithDistance(CLLocationCoordinate2D center,
    CLLocationDistance latitudinalMeters, CLLocationDistance longitudinalMeters)
{
    return { center,
        { std::min(180.0, latitudinalMeters / metresPerDegree),
            longitudeDegreesFor(longitudinalMeters, center.latitude) } };
}

bool isValidRegion(const MKCoordinateRegion& region)
{
    const auto& span = region.span;
    return CLLocationCoordinate2DIsValid(region.center) && std::isfinite(span.latitudeDelta)
        && std::isfinite(span.longitudeDelta) && span.latitudeDelta >= 0 && span.latitudeDelta <= 180
        && span.longitudeDelta >= 0 && span.longitudeDelta <= 360;
}

std::optional<MKCoordinateRegion> regionShowing(
    const std::vector<CLLocationCoordinate2D>& coordinates, CLLocationDistance minimumMeters)
{
    std::vector<double> latitudes, longitudes;
    for (const auto& coordinate : coordinates) {
        if (!CLLocationCoordinate2DIsValid(coordinate))
            continue;
        latitudes.push_back(coordinate.latitude);
        longitudes.push_back(coordinate.longitude);
    }
    if (latitudes.empty())
        return std::nullopt;

    auto [south, north] = std::ranges::minmax(latitudes);
    // Longitudes: the covering arc is the circle minus its widest gap between neighbours.
    std::ranges::sort(longitudes);
    double west = longitudes.front(), east = longitudes.back();
    // Starts with the gap that runs across the 180th meridian; a lone longitude keeps it and gets
    // an arc of zero width.
    double widestGap = 360 - (east - west);
    for (size_t i = 1; i < longitudes.size(); ++i) {
        double gap = longitudes[i] - longitudes[i - 1];
        if (gap > widestGap) {
            widestGap = gap;
            west = longitudes[i];
            // East may pass 180 so that it stays above west. For 170 and -160 the arc runs from
            // 170 to 200, and its centre 185 becomes -175 below.
            east = longitudes[i - 1] + 360;
        }
    }
    double latitudeCenter = (south + north) / 2;
    double longitudeCenter = (west + east) / 2;
    if (longitudeCenter > 180)
        longitudeCenter -= 360;

    auto minimum = MKCoordinateRegionMakeWithDistance(
        { latitudeCenter, longitudeCenter }, minimumMeters, minimumMeters);
    // The minimum spans are already capped at 180 and 360, so the lower bound of each clamp cannot
    // exceed the upper. A 30 degree arc becomes 36 with both margins.
    MKCoordinateSpan span {
        std::clamp((north - south) * (1 + 2 * margin), minimum.span.latitudeDelta, 180.0),
        std::clamp((east - west) * (1 + 2 * margin), minimum.span.longitudeDelta, 360.0),
    };
    return MKCoordinateRegion { { latitudeCenter, longitudeCenter }, span };
}

} // namespace Location
