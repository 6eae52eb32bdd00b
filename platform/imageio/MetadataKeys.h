#pragma once

// How the platform's property names map onto exiv2's tag keys.
#include <optional>
#include <string>
#include <string_view>

namespace ImageIO::MetadataKeys {

enum class ExifGroup {
    tiff,
    exif,
    gps,
};
inline constexpr ExifGroup exifGroups[] = { ExifGroup::tiff, ExifGroup::exif, ExifGroup::gps };

std::string_view groupProperty(ExifGroup);
// The group of an exiv2 Exif group name ("Image", "Photo", "GPSInfo"); none for the others.
std::optional<ExifGroup> exifGroup(const std::string& exiv2GroupName);
// The property name of an exiv2 tag name, or none when the tag is not shown in the dictionary
// (unnamed tags, IFD pointers, embedded blobs).
std::optional<std::string> propertyName(ExifGroup, const std::string& tagName);
// "Exif.Photo.FocalLengthIn35mmFilm" for {Exif} "FocalLenIn35mmFilm".
std::string exiv2Key(ExifGroup, std::string_view propertyName);
// Keys the platform always gives as lists, even with one element.
bool isAlwaysArray(ExifGroup, std::string_view propertyName);

std::optional<std::string> iptcPropertyName(const std::string& datasetName);
// "Iptc.Application2.Caption" for "CaptionAbstract"; none for a name the platform does not have.
std::optional<std::string> iptcKey(std::string_view propertyName);

} // namespace ImageIO::MetadataKeys
