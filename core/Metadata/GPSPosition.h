#pragma once

// The place a split or a re-edit writes into a photo's file: the {GPS} group states that one
// position and nothing of another (no altitude, time, direction or satellites of an old one).
#include "core/Metadata/PHAssetMetadataChange.h"
#include "platform/imageio/PropertyValue.h"
#include "platform/photos/PHLocation.h"

#include <memory>
#include <optional>
#include <vector>

namespace Kasels::GPSPosition {

// {GPS} holding the version, the latitude and the longitude with their references.
ImageIO::PropertyDictionary group(const Photos::PHLocationCoordinate&);

// Whether `current` is `place` to the precision a file keeps (a ten-thousandth of a second of arc).
bool isSamePlace(const Photos::PHLocationCoordinate& current, const Photos::PHLocationCoordinate& place);

// `properties` carrying `place`: none removes {GPS}; a group that already states the place is kept
// whole, with what else it says of that place; any other is replaced by `group(place)`.
void applyPlace(ImageIO::PropertyDictionary& properties, const std::optional<Photos::PHLocationCoordinate>& place);

// The same as changes to a photo whose library location is `current`: nothing when it is the place
// already, else the group removed and, for a place, made again holding only `group(place)`.
std::vector<std::shared_ptr<PHAssetMetadataChange>> placeChanges(
    const std::optional<Photos::PHLocationCoordinate>& place, const std::optional<Photos::PHLocation>& current);

} // namespace Kasels::GPSPosition
