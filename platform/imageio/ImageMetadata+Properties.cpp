// The property groups the platform shows of a file's tags.
#include "platform/imageio/ImageMetadata.h"

#include "platform/imageio/GPSValues.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/MetadataKeys.h"
#include "platform/imageio/MetadataText.h"

#include <cmath>
#include <utility>

namespace ImageIO {

using MetadataKeys::ExifGroup;

namespace {

// Blobs larger than this are kept in the file but not shown as properties.
constexpr long largestShownValue = 4096;

// One number of a value, in double precision where the type allows it. None stands for a zero
// denominator; an index past the end of a rational or double value throws, so callers stay within
// count().
std::optional<double> rationalAt(const Exiv2::Value& value, long index)
{
    if (auto* unsignedValue = dynamic_cast<const Exiv2::URationalValue*>(&value)) {
        auto [numerator, denominator] = unsignedValue->value_.at(index);
        if (denominator == 0)
            return std::nullopt;
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    if (auto* signedValue = dynamic_cast<const Exiv2::RationalValue*>(&value)) {
        auto [numerator, denominator] = signedValue->value_.at(index);
        if (denominator == 0)
            return std::nullopt;
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }
    // Doubles are read directly because toFloat would narrow them to single precision.
    if (auto* doubles = dynamic_cast<const Exiv2::DoubleValue*>(&value))
        return doubles->value_.at(static_cast<std::size_t>(index));
    return static_cast<double>(value.toFloat(index));
}

// Degrees, minutes and seconds; an unsigned fraction each in the usual case, signed ones from some
// phones. Fractions are combined exactly, never through single precision.
std::optional<double> sexagesimalDegrees(const Exiv2::Value& value)
{
    // Both rational types go to the exact sum. Other types are added part by part, divided by 1,
    // 60 and 3600, and a sum that is infinite or NaN gives none.
    if (auto* signedRationals = dynamic_cast<const Exiv2::RationalValue*>(&value))
        return GPSValues::sexagesimalDegrees(signedRationals->value_);
    auto* rationals = dynamic_cast<const Exiv2::URationalValue*>(&value);
    if (!rationals) {
        double degrees = 0;
        for (long i = 0; i < std::min(3L, value.count()); ++i) {
            auto part = rationalAt(value, i);
            if (!part)
                return std::nullopt;
            degrees += *part / std::pow(60.0, static_cast<double>(i));
        }
        return std::isfinite(degrees) ? std::optional(degrees) : std::nullopt;
    }
    return GPSValues::sexagesimalDegrees(rationals->value_);
}

std::optional<PropertyValue> gpsTimeStamp(const Exiv2::Value& value)
{
    // All three parts are read below, and a shorter value would make rationalAt reach past its
    // end.
    if (value.count() < 3)
        return std::nullopt;
    auto text = GPSValues::timeStampText(rationalAt(value, 0), rationalAt(value, 1), rationalAt(value, 2));
    return text ? std::optional(PropertyValue(std::move(*text))) : std::nullopt;
}

bool isCoordinate(const std::string& name)
{
    return name == "Latitude" || name == "Longitude" || name == "DestLatitude" || name == "DestLongitude";
}

// Coordinates and the time stamp are shown in their own forms or not at all.
std::optional<PropertyValue> gpsValue(const std::string& name, const Exiv2::Value& value)
{
    if (!isCoordinate(name))
        return gpsTimeStamp(value);
    if (auto degrees = sexagesimalDegrees(value))
        return PropertyValue(*degrees);
    return std::nullopt;
}

std::optional<PropertyValue> undefinedValue(const std::string& name, const Exiv2::Value& value)
{
    auto count = value.count();
    if (name == "ExifVersion" || name == "FlashPixVersion" || name == "InteroperabilityVersion") {
        // "0232" is shown as [2, 3, 2].
        PropertyValue::Array digits;
        bool leading = true;
        for (long i = 0; i < count; ++i) {
            // The bytes are ASCII digits, so '0' is subtracted. Only zeros before the first other
            // digit are dropped: "0100" gives [1, 0, 0]. A single byte that is no digit hides the
            // whole value.
            auto digit = static_cast<int>(value.toLong(i)) - '0';
            if (digit < 0 || digit > 9)
                return std::nullopt;
            if (leading && digit == 0)
                continue;
            leading = false;
            digits.emplace_back(digit);
        }
        return PropertyValue(std::move(digits));
    }
    if (name == "ComponentsConfiguration") {
        PropertyValue::Array components;
        // These bytes are plain numbers, not ASCII digits, so they are taken as they are.
        for (long i = 0; i < count; ++i)
            components.emplace_back(value.toLong(i));
        return PropertyValue(std::move(components));
    }
    if ((name == "SceneType" || name == "FileSource") && count > 0)
        return PropertyValue(value.toLong(0));
    return std::nullopt;
}

// Picks the shown form by the value's class first, then by tag, then by TIFF type. That order
// matters, because the first two cases would otherwise fall into a branch of the switch that shows
// them wrongly or not at all.
std::optional<PropertyValue> exifValue(
    ExifGroup group, const std::string& name, const Exiv2::Exifdatum& datum)
{
    auto& value = datum.value();
    auto count = value.count();
    if (count == 0 || value.size() > largestShownValue)
        return std::nullopt;
    // exiv2 gives comment values the type `undefined`, so without this test they would reach
    // undefinedValue, which knows only a few tag names and would return none.
    if (auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&value))
        return PropertyValue(MetadataText::trimmedTrailing(comment->comment()));
    // These tags hold rationals and would otherwise be shown as plain arrays of their parts.
    if (group == ExifGroup::gps && (isCoordinate(name) || name == "TimeStamp"))
        return gpsValue(name, value);
    switch (value.typeId()) {
    case Exiv2::asciiString:
    case Exiv2::string:
        return PropertyValue(MetadataText::trimmedTrailing(value.toString()));
    case Exiv2::undefined:
        return undefinedValue(name, value);
    case Exiv2::unsignedByte:
    case Exiv2::signedByte:
    case Exiv2::unsignedShort:
    case Exiv2::signedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedLong:
    case Exiv2::tiffIfd: {
        // A lone number is shown as a scalar, unless the platform shows this property as an array
        // whatever its length.
        if (count == 1 && !MetadataKeys::isAlwaysArray(group, name))
            return PropertyValue(value.toLong(0));
        PropertyValue::Array numbers;
        for (long i = 0; i < count; ++i)
            numbers.emplace_back(value.toLong(i));
        return PropertyValue(std::move(numbers));
    }
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble: {
        PropertyValue::Array numbers;
        for (long i = 0; i < count; ++i) {
            // Numbers with a zero denominator are left out, so the array can be shorter than
            // count: 24/1, 70/1, 0/0, 0/0 gives [24, 70]. When none is left, the property is not
            // shown.
            if (auto number = rationalAt(value, i))
                numbers.emplace_back(*number);
        }
        if (numbers.empty())
            return std::nullopt;
        // The test uses the numbers that remain, not count: 5/1 followed by 0/0 is shown as the
        // scalar 5.
        if (numbers.size() == 1 && !MetadataKeys::isAlwaysArray(group, name))
            return numbers.front();
        return PropertyValue(std::move(numbers));
    }
    default:
        return std::nullopt;
    }
}

// "2024-05-17" and "14:30:05+02:00" as exiv2 writes them; the platform shows the IPTC forms
// "20240517" and "143005+0200".
std::string iptcDisplayText(const Exiv2::Iptcdatum& datum, bool utf8)
{
    auto type = datum.typeId();
    if (type == Exiv2::date || type == Exiv2::time) {
        auto text = datum.toString();
        std::string compact;
        for (char ch : text) {
            if (ch != '-' && ch != ':')
                compact += ch;
        }
        return compact;
    }
    return MetadataText::iptcText(datum.toString(), utf8);
}

} // namespace

// Builds m_properties afresh from the Exif tags, then the IPTC data sets, then the orientation. It
// works on a local dictionary that replaces the member only at the end, so an exception on the way
// leaves the old properties in place. The result is a snapshot: a later change to `exif` or `iptc`
// shows up only after another call.
void ImageMetadata::buildProperties()
{
    PropertyDictionary properties;
    for (auto& datum : exif) {
        auto group = MetadataKeys::exifGroup(datum.groupName());
        if (!group)
            continue;
        // A group is there as soon as its directory holds any tag, shown or not.
        auto groupKey = MetadataKeys::groupProperty(*group);
        auto* dictionary = properties.dictionary(groupKey);
        if (!dictionary) {
            // The dictionary is looked up again after it is set, because the values must go into
            // the stored one and not into the temporary.
            properties.set(groupKey, PropertyDictionary());
            dictionary = properties.dictionary(groupKey);
        }
        auto name = MetadataKeys::propertyName(*group, datum.tagName());
        // The first shown value of a property wins over later duplicates. A tag whose value gave
        // none does not occupy the name, so a later duplicate can still fill it.
        if (!name || dictionary->contains(*name))
            continue;
        // A value that exiv2 cannot convert throws; catching it here costs that one tag and not
        // the rest of the group.
        try {
            if (auto value = exifValue(*group, *name, datum))
                dictionary->set(*name, std::move(*value));
        } catch (...) { }
    }
    // IFD0 also holds the pointers to the other directories; on their own they are no TIFF data.
    if (auto* tiff = properties.dictionary(kCGImagePropertyTIFFDictionary); tiff && tiff->empty()) {
        // An empty TIFF group has two possible reasons. If IFD0 holds only ExifTag and GPSTag, the
        // group is removed; if it holds some other tag that is merely not shown, the empty group
        // stays.
        bool hasTIFFTag = false;
        for (auto& datum : exif) {
            auto tag = datum.tagName();
            if (datum.groupName() == "Image" && tag != "ExifTag" && tag != "GPSTag")
                hasTIFFTag = true;
        }
        if (!hasTIFFTag)
            properties.remove(kCGImagePropertyTIFFDictionary);
    }

    // The character set is stored in the envelope record, which the loop below skips, so it is
    // looked up first; iptcDisplayText needs it for each text.
    auto characterSet = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
    bool utf8 = characterSet != iptc.end() && characterSet->toString() == MetadataText::utf8CharacterSet;
    PropertyDictionary iptcGroup;
    bool hasIPTC = false;
    for (auto& datum : iptc) {
        if (datum.record() != Exiv2::IptcDataSets::application2)
            continue;
        // This comes before the name test, so a data set that is not shown still makes the group
        // appear. A record that holds nothing but its version gives no group.
        hasIPTC = hasIPTC || datum.tag() != Exiv2::IptcDataSets::RecordVersion;
        auto name = MetadataKeys::iptcPropertyName(datum.tagName());
        if (!name)
            continue;
        auto text = iptcDisplayText(datum, utf8);
        // Repeatable data sets become an array even with one value, so two keywords give an array
        // of two and one keyword an array of one. For the others the first value wins.
        if (Exiv2::IptcDataSets::dataSetRepeatable(datum.tag(), datum.record())) {
            auto* list = iptcGroup.find(*name);
            if (!list) {
                iptcGroup.set(*name, PropertyValue::Array());
                list = iptcGroup.find(*name);
            }
            list->array()->emplace_back(std::move(text));
        } else if (!iptcGroup.contains(*name)) {
            iptcGroup.set(*name, std::move(text));
        }
    }
    if (hasIPTC)
        properties.set(kCGImagePropertyIPTCDictionary, std::move(iptcGroup));

    if (auto value = orientation())
        properties.set(kCGImagePropertyOrientation, *value);
    m_properties = std::move(properties);
}

// None when the tag is missing, empty or outside 1 to 8, so a stored 0 or 9 counts as no
// orientation. HEIFCodec::readHeader treats none like 1 and leaves such metadata as it is.
std::optional<int> ImageMetadata::orientation() const
{
    // The count is tested before toLong(0), which needs at least one number to read.
    auto datum = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (datum == exif.end() || datum->count() == 0)
        return std::nullopt;
    auto value = datum->toLong(0);
    if (value < 1 || value > 8)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace ImageIO
