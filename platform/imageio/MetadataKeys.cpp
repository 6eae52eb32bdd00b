/*
 * Translates names between the platform's metadata dictionaries and exiv2's tags, in both
 * directions and by text alone. The tables hold pairs of names, and one linear search serves
 * either direction. A name with no entry is treated by its kind: an Exif or TIFF name passes
 * through as it is, a GPS name loses or gains its prefix, and an IPTC name has no counterpart.
 * There is no state besides the constant tables, so the functions can be called in any order.
 */
#include "platform/imageio/MetadataKeys.h"

#include "platform/imageio/ImageProperties.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ImageIO::MetadataKeys {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// {Exif} names that differ from exiv2's: platform name, exiv2 tag name.
constexpr std::array exifRenames = {
    Pair { "FocalLenIn35mmFilm", "FocalLengthIn35mmFilm" },
    Pair { "SubjectDistRange", "SubjectDistanceRange" },
    Pair { "SubsecTime", "SubSecTime" },
    Pair { "SubsecTimeOriginal", "SubSecTimeOriginal" },
    Pair { "SubsecTimeDigitized", "SubSecTimeDigitized" },
    Pair { "FlashPixVersion", "FlashpixVersion" },
};

// {GPS} names that are not exiv2's name without its "GPS" prefix.
constexpr std::array gpsRenames = {
    Pair { "Version", "GPSVersionID" },
    Pair { "Differental", "GPSDifferential" },
};

// {IPTC}: platform name, exiv2 dataset name (record 2).
constexpr std::array iptcNames = {
    Pair { "ObjectTypeReference", "ObjectType" },
    Pair { "ObjectAttributeReference", "ObjectAttribute" },
    Pair { "ObjectName", "ObjectName" },
    Pair { "EditStatus", "EditStatus" },
    Pair { "EditorialUpdate", "EditorialUpdate" },
    Pair { "Urgency", "Urgency" },
    Pair { "SubjectReference", "Subject" },
    Pair { "Category", "Category" },
    Pair { "SupplementalCategory", "SuppCategory" },
    Pair { "FixtureIdentifier", "FixtureId" },
    Pair { "Keywords", "Keywords" },
    Pair { "ContentLocationCode", "LocationCode" },
    Pair { "ContentLocationName", "LocationName" },
    Pair { "ReleaseDate", "ReleaseDate" },
    Pair { "ReleaseTime", "ReleaseTime" },
    Pair { "ExpirationDate", "ExpirationDate" },
    Pair { "ExpirationTime", "ExpirationTime" },
    Pair { "SpecialInstructions", "SpecialInstructions" },
    Pair { "ActionAdvised", "ActionAdvised" },
    Pair { "ReferenceService", "ReferenceService" },
    Pair { "ReferenceDate", "ReferenceDate" },
    Pair { "ReferenceNumber", "ReferenceNumber" },
    Pair { "DateCreated", "DateCreated" },
    Pair { "TimeCreated", "TimeCreated" },
    Pair { "DigitalCreationDate", "DigitizationDate" },
    Pair { "DigitalCreationTime", "DigitizationTime" },
    Pair { "OriginatingProgram", "Program" },
    Pair { "ProgramVersion", "ProgramVersion" },
    Pair { "ObjectCycle", "ObjectCycle" },
    Pair { "Byline", "Byline" },
    Pair { "BylineTitle", "BylineTitle" },
    Pair { "City", "City" },
    Pair { "SubLocation", "SubLocation" },
    Pair { "ProvinceState", "ProvinceState" },
    Pair { "CountryPrimaryLocationCode", "CountryCode" },
    Pair { "CountryPrimaryLocationName", "CountryName" },
    Pair { "OriginalTransmissionReference", "TransmissionReference" },
    Pair { "Headline", "Headline" },
    Pair { "Credit", "Credit" },
    Pair { "Source", "Source" },
    Pair { "CopyrightNotice", "Copyright" },
    Pair { "Contact", "Contact" },
    Pair { "CaptionAbstract", "Caption" },
    Pair { "WriterEditor", "Writer" },
    Pair { "ImageType", "ImageType" },
    Pair { "ImageOrientation", "ImageOrientation" },
    Pair { "LanguageIdentifier", "Language" },
};

// Tags that are structure or embedded blobs, not properties.
constexpr std::array hiddenTags = {
    std::string_view { "ExifTag" },
    std::string_view { "GPSTag" },
    std::string_view { "InteroperabilityTag" },
    std::string_view { "MakerNote" },
    std::string_view { "XMLPacket" },
    std::string_view { "IPTCNAA" },
    std::string_view { "ImageResources" },
    std::string_view { "InterColorProfile" },
    std::string_view { "PrintImageMatching" },
    std::string_view { "JPEGInterchangeFormat" },
    std::string_view { "JPEGInterchangeFormatLength" },
    std::string_view { "StripOffsets" },
    std::string_view { "StripByteCounts" },
    std::string_view { "TileOffsets" },
    std::string_view { "TileByteCounts" },
    std::string_view { "SubIFDs" },
    std::string_view { "DNGPrivateData" },
};

// Returns the other half of the first pair whose chosen side equals the name, compared exactly and
// with case. A name must therefore occur only once on each side of a table, or the two directions
// stop undoing each other. With `fromPlatform` true, "CaptionAbstract" gives "Caption"; with
// false, "Caption" gives "CaptionAbstract". The result views a string literal in the table, so it
// outlives the call.
template <std::size_t N>
std::optional<std::string_view> lookUp(
    const std::array<Pair, N>& table, std::string_view name, bool fromPlatform)
{
    for (auto& [platform, exiv2] : table) {
        if ((fromPlatform ? platform : exiv2) == name)
            return fromPlatform ? exiv2 : platform;
    }
    // Not an error by itself: the Exif and GPS callers fall back to a rule, the IPTC callers pass
    // the absence on.
    return std::nullopt;
}

} // namespace

std::string_view groupProperty(ExifGroup group)
{
    switch (group) {
    case ExifGroup::tiff:
        return kCGImagePropertyTIFFDictionary;
    case ExifGroup::exif:
        return kCGImagePropertyExifDictionary;
    case ExifGroup::gps:
        return kCGImagePropertyGPSDictionary;
    }
    // Reached only with a value that has no case above; a group added to the enumeration needs its
    // own case, or its dictionary name comes out empty.
    return {};
}

// Matches exactly, so the tags of exiv2's other groups, such as "Thumbnail", are not taken for
// those of the main picture.
std::optional<ExifGroup> exifGroup(const std::string& name)
{
    if (name == "Image")
        return ExifGroup::tiff;
    if (name == "Photo")
        return ExifGroup::exif;
    if (name == "GPSInfo")
        return ExifGroup::gps;
    return std::nullopt;
}

std::optional<std::string> propertyName(ExifGroup group, const std::string& tagName)
{
    // exiv2 names a tag it does not know by its number in hexadecimal, which begins with "0x".
    if (tagName.empty() || tagName.starts_with("0x"))
        return std::nullopt;
    // The hidden names are in exiv2's spelling, so they are compared before any renaming, and for
    // all three groups alike.
    if (std::find(hiddenTags.begin(), hiddenTags.end(), tagName) != hiddenTags.end())
        return std::nullopt;
    switch (group) {
    case ExifGroup::tiff:
        return tagName;
    case ExifGroup::exif:
        // "FocalLengthIn35mmFilm" comes out as "FocalLenIn35mmFilm", while "FNumber" has no entry
        // and stays. The string is built here because the chosen view may point into the caller's
        // `tagName`.
        return std::string(lookUp(exifRenames, tagName, false).value_or(tagName));
    case ExifGroup::gps:
        // The table has to come before the prefix rule, which would turn "GPSVersionID" into
        // "VersionID" instead of "Version".
        if (auto renamed = lookUp(gpsRenames, tagName, false))
            return std::string(*renamed);
        // "GPSLatitude" becomes "Latitude"; a name without the prefix is kept whole.
        return tagName.starts_with("GPS") ? tagName.substr(3) : tagName;
    }
    return std::nullopt;
}

// The inverse of `propertyName` for the names it shortens or renames. The key is only put together
// as text: a name in no table is used as given and hidden tags are not refused, so a result does
// not show that exiv2 knows the tag.
std::string exiv2Key(ExifGroup group, std::string_view name)
{
    switch (group) {
    case ExifGroup::tiff:
        return "Exif.Image." + std::string(name);
    case ExifGroup::exif:
        return "Exif.Photo." + std::string(lookUp(exifRenames, name, true).value_or(name));
    case ExifGroup::gps:
        if (auto renamed = lookUp(gpsRenames, name, true))
            return "Exif.GPSInfo." + std::string(*renamed);
        // Puts back the prefix that `propertyName` removed: "Latitude" becomes
        // "Exif.GPSInfo.GPSLatitude".
        return "Exif.GPSInfo.GPS" + std::string(name);
    }
    return {};
}

bool isAlwaysArray(ExifGroup group, std::string_view name)
{
    // Settles the other two groups at once: no TIFF name is a list by this rule, and of the GPS
    // names only "Version" is. The names compared are the platform's, so "FlashPixVersion" below
    // is spelled as in the left column of the rename table.
    if (group != ExifGroup::exif)
        return group == ExifGroup::gps && name == "Version";
    return name == "ISOSpeedRatings" || name == "SubjectArea" || name == "LensSpecification"
        || name == "SubjectLocation" || name == "ComponentsConfiguration" || name == "ExifVersion"
        || name == "FlashPixVersion";
}

// Takes the dataset name alone, without the "Iptc.Application2." in front. A dataset missing from
// the table gives none, unlike an Exif tag, which would keep its name.
std::optional<std::string> iptcPropertyName(const std::string& datasetName)
{
    if (auto name = lookUp(iptcNames, datasetName, false))
        return std::string(*name);
    return std::nullopt;
}

std::optional<std::string> iptcKey(std::string_view name)
{
    // The prefix can be fixed because the table holds datasets of record 2 only.
    if (auto dataset = lookUp(iptcNames, name, true))
        return "Iptc.Application2." + std::string(*dataset);
    return std::nullopt;
}

} // namespace ImageIO::MetadataKeys
