/*
 * Builds the GPS group for one position and applies it in two ways: directly to a property
 * dictionary, or as a list of changes to a library photo. Both ways first compare the position
 * already there and leave a match alone. Otherwise both take their values from the same builder,
 * so they write equal groups.
 */
#include "core/Metadata/GPSPosition.h"

#include "platform/imageio/GPSValues.h"
#include "platform/imageio/ImageProperties.h"

#include <cmath>
#include <string>

namespace Kasels::GPSPosition {

using namespace ImageIO;

namespace {

// A file keeps seconds of arc to a ten-thousandth: 2.8e-8 degrees.
constexpr double samePlaceTolerance = 1e-7;

} // namespace

PropertyDictionary group(const Photos::PHLocationCoordinate& place)
{
    // The sign moves into the reference letter: latitude -33.5 becomes 33.5 with "S", while 0 gets
    // "N" or "E".
    return PropertyDictionary {
        { kCGImagePropertyGPSVersion, PropertyValue(PropertyValue::Array { 2, 2, 0, 0 }) },
        { kCGImagePropertyGPSLatitudeRef, PropertyValue(place.latitude < 0 ? "S" : "N") },
        { kCGImagePropertyGPSLatitude, PropertyValue(std::fabs(place.latitude)) },
        { kCGImagePropertyGPSLongitudeRef, PropertyValue(place.longitude < 0 ? "W" : "E") },
        { kCGImagePropertyGPSLongitude, PropertyValue(std::fabs(place.longitude)) },
    };
}

bool isSamePlace(const Photos::PHLocationCoordinate& current, const Photos::PHLocationCoordinate& place)
{
    // The tolerance is about 3.6 ten-thousandths of a second, so a coordinate rounded when stored
    // still matches.
    return std::fabs(current.latitude - place.latitude) < samePlaceTolerance
        && std::fabs(current.longitude - place.longitude) < samePlaceTolerance;
}

void applyPlace(PropertyDictionary& properties, const std::optional<Photos::PHLocationCoordinate>& place)
{
    if (!place) {
        properties.remove(kCGImagePropertyGPSDictionary);
        return;
    }
    if (auto* gps = properties.dictionary(kCGImagePropertyGPSDictionary)) {
        auto latitude = GPSValues::signedDegrees(*gps, kCGImagePropertyGPSLatitude, kCGImagePropertyGPSLatitudeRef, "S");
        auto longitude = GPSValues::signedDegrees(*gps, kCGImagePropertyGPSLongitude, kCGImagePropertyGPSLongitudeRef, "W");
        // A group from which either coordinate can't be read falls through and is replaced.
        if (latitude && longitude && isSamePlace({ *latitude, *longitude }, *place))
            return;
    }
    properties.set(kCGImagePropertyGPSDictionary, group(*place));
}

std::vector<std::shared_ptr<PHAssetMetadataChange>> placeChanges(
    const std::optional<Photos::PHLocationCoordinate>& place, const std::optional<Photos::PHLocation>& current)
{
    if (place && current && isSamePlace(current->coordinate, *place))
        return {};
    std::string gpsGroup(kCGImagePropertyGPSDictionary);
    // The removal must come first: applyProperties works in order, so a later one would erase the
    // new values. Without a place it is the only change.
    std::vector<std::shared_ptr<PHAssetMetadataChange>> changes {
        PHAssetMetadataChange::create(gpsGroup, std::nullopt, std::nullopt),
    };
    if (place) {
        for (auto& [key, value] : group(*place))
            changes.push_back(PHAssetMetadataChange::create(gpsGroup, key, value));
    }
    return changes;
}

} // namespace Kasels::GPSPosition
