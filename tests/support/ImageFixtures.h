#pragma once

// Small image files with chosen metadata, made at test time, and readers that check written files
// with tools other than the ones that wrote them.
#include "platform/foundation/Data.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Exiv2 {
class ExifData;
}

namespace TestSupport {

struct FixtureColor {
    std::uint8_t red { 0 };
    std::uint8_t green { 0 };
    std::uint8_t blue { 0 };
};

struct GPSPosition {
    // Signed degrees (south and west negative) and metres (below sea level negative).
    double latitude { 0 };
    double longitude { 0 };
    double altitude { 0 };
};

struct ImageFixture {
    int width { 64 };
    int height { 48 };
    // One flat colour per quadrant, so a test can tell where each corner went: top left, top right,
    // bottom left, bottom right.
    std::array<FixtureColor, 4> quadrants { { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 },
        { 255, 255, 255 } } };
    // When set, equal vertical bands of these colours, left to right, in place of the quadrants.
    std::vector<FixtureColor> bands;
    int quality { 95 };
    // exiv2 keys with values in exiv2's text form, e.g. {"Exif.Photo.ExposureTime", "1/250"}.
    std::vector<std::pair<std::string, std::string>> exif;
    // A key given more than once makes a repeated dataset (keywords).
    std::vector<std::pair<std::string, std::string>> iptc;
    // Marks the IPTC data as UTF-8; otherwise its texts are written as Latin-1 without a marker.
    bool iptcUTF8 { true };
    std::vector<std::pair<std::string, std::string>> xmp;
    // A whole XMP packet written as it stands (another writer's toolkit name and namespaces), in
    // place of `xmp`.
    std::string xmpPacket;
    std::optional<GPSPosition> gps;
    // Embeds a small Exif thumbnail.
    bool thumbnail { false };
};

// A phone photo's usual metadata: TIFF, Exif (with an ISO list and a 35 mm focal length), GPS and
// IPTC (title, caption, three keywords), orientation 1 and an embedded thumbnail.
ImageFixture cameraPhoto();

Foundation::Data makeJPEG(const ImageFixture&);
// A PNG of the fixture's quadrants; with alpha, the right half is half transparent.
Foundation::Data makePNG(const ImageFixture&, bool withAlpha);
// A HEIF file (HEVC) of the fixture's quadrants, with an embedded thumbnail of another picture when
// one is given (scaled to half its size: libheif makes no thumbnail as large as its picture) and the
// TIFF-structured Exif block when one is given, as phones write them.
Foundation::Data makeHEIF(const ImageFixture&, std::optional<ImageFixture> thumbnail = std::nullopt,
    const Foundation::Data& exifBlock = {});
// Whether libheif can encode and decode HEVC here.
bool canCodeHEVC();
// The file with its Exif tags changed through exiv2, the way another program would write them.
Foundation::Data withExif(const Foundation::Data& file, const std::function<void(Exiv2::ExifData&)>& change);

// Writes into the test's sandbox and returns the path.
std::filesystem::path writeFixture(const std::string& name, const Foundation::Data&);

// exiftool's reading of a file (-j -G1 -n): keys like "IPTC:ObjectName", "ExifIFD:UserComment", and
// "File:CurrentIPTCDigest" (Photoshop's digest of the IPTC data as it is) for a file with IPTC data.
nlohmann::json exiftool(const std::filesystem::path&);

// A JPEG file decoded to packed RGB by TurboJPEG, with its size; empty when it cannot be decoded.
std::vector<unsigned char> decodedRGB(const std::uint8_t* bytes, std::size_t size, int& width, int& height);
// exiftool's list of values for a key (a single value becomes a list of one).
std::vector<std::string> exiftoolList(const nlohmann::json&, const std::string& key);

} // namespace TestSupport
