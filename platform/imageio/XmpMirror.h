#pragma once

// Keeps a file's XMP packet from contradicting what a rewrite changed in its Exif and IPTC tags
// (many photo tools read XMP first): title, description, keywords, orientation, the GPS position
// and the panorama viewer's geometry. The packet keeps its toolkit name and the namespace
// addresses it declared, whatever exiv2 would write in their place.
#include "platform/imageio/PropertyValue.h"

#include <optional>
#include <string>
#include <vector>

namespace ImageIO::XmpMirror {

// What a file's Exif and IPTC tags say that an XMP packet may say too.
struct Description {
    std::optional<std::string> title;
    std::optional<std::string> caption;
    std::vector<std::string> keywords;
    std::optional<int> orientation;
    // The {GPS} group as shown; none when the file has no GPS tags.
    std::optional<PropertyDictionary> gps;
    bool operator==(const Description&) const = default;
};

// `packet` with what differs from `before` to `after` written into it. `removePosition` takes the
// XMP position out even when neither description has one (a file that states it in XMP only);
// `dropPanorama` takes the panorama viewer's tags out. The packet comes back as it was when nothing
// needs changing or it cannot be read.
std::string mirrored(const std::string& packet, const Description& before, const Description& after,
    bool removePosition, bool dropPanorama);

// The XMP form of a coordinate, "48,51.2046N"; `positive` and `negative` are the reference letters.
std::string coordinateText(double degrees, char positive, char negative);

} // namespace ImageIO::XmpMirror
