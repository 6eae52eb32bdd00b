#pragma once

// The tags of a picture the library indexes, as the platform's property groups show them: texts
// trimmed of trailing spaces, coordinates in degrees, the GPS time as "HH:MM:SS.ss". Each is
// absent when the file does not state it in that form.
#include "platform/imageio/JPEGLayout.h"
#include "platform/imageio/PropertyValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Photos {

struct PictureTags {
    std::optional<std::int64_t> orientation;
    // {Exif}
    std::optional<std::string> dateTimeOriginal;
    std::optional<std::string> dateTimeDigitized;
    std::optional<std::string> offsetTimeOriginal;
    // {TIFF}
    std::optional<std::string> dateTime;
    // {GPS}
    std::optional<double> latitude;
    std::optional<std::string> latitudeRef;
    std::optional<double> longitude;
    std::optional<std::string> longitudeRef;
    std::optional<double> altitude;
    std::optional<std::int64_t> altitudeRef;
    std::optional<std::string> dateStamp;
    std::optional<std::string> timeStamp;

    bool operator==(const PictureTags&) const = default;
};

// The tags as the full metadata reader shows them in a picture's properties.
PictureTags pictureTags(const ImageIO::PropertyDictionary&);

// Reads the tags straight from the JPEG's Exif block, without decoding the rest of its metadata.
// None when the block holds anything it cannot read exactly as the full metadata reader would
// (an unusual type or count, a value outside the block, a damaged directory): that reader decides.
std::optional<PictureTags> readPictureTags(const ImageIO::JPEGLayout&);

} // namespace Photos
