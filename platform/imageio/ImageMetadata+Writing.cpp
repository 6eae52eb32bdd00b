// Applying a changed property dictionary to a file's tags.
#include "platform/imageio/ImageMetadata.h"

#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/MetadataKeys.h"
#include "platform/imageio/MetadataText.h"
#include "platform/imageio/XmpMirror.h"

#include <cmath>
#include <fmt/format.h>

namespace ImageIO {

using MetadataKeys::ExifGroup;

namespace {

// Numbers of any size may come in; only those an integer holds go on.
bool isWithin(double number, double limit) { return std::isfinite(number) && std::fabs(number) <= limit; }

// The closest fraction with a denominator up to `largest`, by continued fractions.
std::pair<std::int64_t, std::int64_t> fraction(double value, std::int64_t largest = 1'000'000)
{
    // NaN, infinities and magnitudes above 2147483647 become 0/1, so a caller that must not store
    // a made-up zero has to check the range first, as exiv2Text does.
    if (!isWithin(value, 0x7FFFFFFF))
        return { 0, 1 };
    bool negative = value < 0;
    double x = std::fabs(value);
    // h1/k1 is the latest convergent and h0/k0 the one before it. The odd starting values make the
    // first step yield floor(x)/1. For 2.5 the steps give 2/1, then rest becomes 2 and the next is
    // (2*2+1)/(2*1+0) = 5/2, which is exact and ends the loop.
    std::int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    double rest = x;
    for (int step = 0; step < 64; ++step) {
        auto a = static_cast<std::int64_t>(std::floor(rest));
        auto h2 = a * h1 + h0, k2 = a * k1 + k0;
        // Tested before the new pair is taken over, so breaking off here keeps the last fraction
        // whose two parts still fit. The numerator limit is that of a signed 32-bit integer.
        if (k2 > largest || h2 > 0x7FFFFFFF)
            break;
        h0 = h1, h1 = h2, k0 = k1, k1 = k2;
        if (std::fabs(static_cast<double>(h1) / static_cast<double>(k1) - x) < 1e-12 * std::max(1.0, x))
            break;
        auto remainder = rest - static_cast<double>(a);
        // A rest that is a whole number has nothing left to expand, and the division below would
        // be by zero or nearly so.
        if (remainder < 1e-15)
            break;
        rest = 1 / remainder;
    }
    if (k1 == 0)
        return { 0, 1 };
    // The sign goes on the numerator alone, so the denominator is positive.
    return { negative ? -h1 : h1, k1 };
}

// Lets callers treat a single value as a list of one. The pointers refer into `value` and hold
// only as long as it lives and is not changed; an empty array gives an empty list.
std::vector<const PropertyValue*> elements(const PropertyValue& value)
{
    std::vector<const PropertyValue*> list;
    if (auto* array = value.array()) {
        for (auto& element : *array)
            list.push_back(&element);
    } else {
        list.push_back(&value);
    }
    return list;
}

std::string text(const PropertyValue& value)
{
    return value.isString() ? *value.string() : value.description();
}

// exiv2's text form of a value of the given type, or none when the value does not fit the type.
std::optional<std::string> exiv2Text(Exiv2::TypeId type, const PropertyValue& value)
{
    std::string result;
    switch (type) {
    case Exiv2::asciiString:
    case Exiv2::string:
        return text(value);
    case Exiv2::unsignedByte:
    case Exiv2::signedByte:
    case Exiv2::unsignedShort:
    case Exiv2::signedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedLong:
    case Exiv2::undefined:
        // Integers are joined with spaces, so [8, 8, 8] becomes "8 8 8". A single element that is
        // not a number rejects the whole value, since a shortened list would shift the meaning of
        // the rest. The 9.0e18 limit lies just below what a 64-bit integer holds, so llround
        // cannot overflow.
        for (auto* element : elements(value)) {
            auto number = element->numberValue();
            if (!number || !isWithin(*number, 9.0e18))
                return std::nullopt;
            result += (result.empty() ? "" : " ") + std::to_string(std::llround(*number));
        }
        return result;
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
        for (auto* element : elements(value)) {
            auto number = element->numberValue();
            // Numbers outside the range must be refused here, because fraction() would quietly
            // turn them into 0/1. An unsigned rational has no room for a sign, so negative input
            // is refused too.
            if (!number || !isWithin(*number, 0x7FFFFFFF) || (type == Exiv2::unsignedRational && *number < 0))
                return std::nullopt;
            auto [numerator, denominator] = fraction(*number);
            result += fmt::format("{}{}/{}", result.empty() ? "" : " ", numerator, denominator);
        }
        return result;
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble:
        for (auto* element : elements(value)) {
            auto number = element->numberValue();
            if (!number)
                return std::nullopt;
            result += fmt::format("{}{}", result.empty() ? "" : " ", *number);
        }
        return result;
    default:
        // Types without a case are refused, which makes writeExif leave the tag as it was.
        return std::nullopt;
    }
}

// Degrees as degrees, minutes and seconds to 1/10000 of a second.
std::optional<std::string> degreesText(const PropertyValue& value)
{
    auto degrees = value.numberValue();
    if (!degrees || !std::isfinite(*degrees) || std::fabs(*degrees) > 360)
        return std::nullopt;
    // Rounding once, on the total, keeps the parts consistent: seconds can never round up to 60 on
    // their own. For 12.3456 the total is 444441600, which splits into 12 degrees, 20 minutes and
    // 441600/10000 = 44.16 seconds. The sign is dropped, as Exif keeps the hemisphere in a
    // separate reference tag.
    auto total = std::llround(std::fabs(*degrees) * 3600 * 10000);
    auto whole = total / (3600 * 10000);
    auto minutes = (total % (3600 * 10000)) / (60 * 10000);
    auto seconds = total % (60 * 10000);
    return fmt::format("{}/1 {}/1 {}/10000", whole, minutes, seconds);
}

// Turns "14:30:05.25" into "14/1 30/1 525/100". All three parts have to be there; text after the
// seconds is ignored by sscanf.
std::optional<std::string> timeStampText(const PropertyValue& value)
{
    auto* string = value.string();
    double hours = 0, minutes = 0, seconds = 0;
    if (!string || std::sscanf(string->c_str(), "%lf:%lf:%lf", &hours, &minutes, &seconds) != 3)
        return std::nullopt;
    // The limits also turn away the "nan" and "inf" that sscanf accepts, and keep seconds * 100 at
    // 100000000 or less, well within 32 bits.
    if (hours < 0 || minutes < 0 || seconds < 0 || !isWithin(hours, 1e6) || !isWithin(minutes, 1e6)
        || !isWithin(seconds, 1e6))
        return std::nullopt;
    return fmt::format("{}/1 {}/1 {}/100", std::llround(hours), std::llround(minutes), std::llround(seconds * 100));
}

// The "0232" form of the platform's [2, 3, 2].
std::optional<std::string> versionText(const PropertyValue& value)
{
    std::string digits;
    for (auto* element : elements(value)) {
        auto number = element->integerValue();
        // Each element has to become exactly one character, so only 0 to 9 can pass.
        if (!number || *number < 0 || *number > 9)
            return std::nullopt;
        digits += static_cast<char>('0' + *number);
    }
    while (digits.size() < 4)
        digits.insert(digits.begin(), '0');
    // The tag holds ASCII characters, but exiv2 reads raw bytes as a list of numbers, so "0232" is
    // handed over as "48 50 51 50".
    std::string bytes;
    for (char digit : digits)
        bytes += (bytes.empty() ? "" : " ") + std::to_string(static_cast<int>(digit));
    return bytes;
}

// A key can occur more than once in the data, so one erase is not enough. The search starts afresh
// after each erase because the old iterator is no longer valid.
void eraseKey(Exiv2::ExifData& exif, const Exiv2::ExifKey& key)
{
    for (auto it = exif.findKey(key); it != exif.end(); it = exif.findKey(key))
        exif.erase(it);
}

// Picks the text form by tag, lets exiv2 parse it, and only then replaces the tag. Returns false,
// with the old tag still in place, when the value has no form that fits or exiv2 does not know the
// key.
bool writeExif(Exiv2::ExifData& exif, ExifGroup group, std::string_view name, const PropertyValue& value)
{
    try {
        Exiv2::ExifKey key(MetadataKeys::exiv2Key(group, name));
        auto existing = exif.findKey(key);
        // A tag already in the file keeps its type, so a rewritten value is stored the way its
        // writer chose; a new tag gets exiv2's default type.
        auto type = existing != exif.end() ? existing->typeId() : key.defaultTypeId();
        std::unique_ptr<Exiv2::Value> exivValue;
        std::optional<std::string> valueText;
        // These tags begin with a character code that says how the text is encoded. CommentValue
        // takes it from the "charset=" prefix, so plain ASCII is marked as such and other text as
        // Unicode. This case must come before the general one, which would store the text without
        // the code.
        if (type == Exiv2::comment || name == "UserComment"
            || (group == ExifGroup::gps && (name == "ProcessingMethod" || name == "AreaInformation"))) {
            auto comment = text(value);
            exivValue = std::make_unique<Exiv2::CommentValue>();
            valueText = (MetadataText::isASCII(comment) ? "charset=Ascii " : "charset=Unicode ") + comment;
        } else if (group == ExifGroup::gps
            && (name == "Latitude" || name == "Longitude" || name == "DestLatitude"
                || name == "DestLongitude")) {
            valueText = degreesText(value);
        } else if (group == ExifGroup::gps && name == "TimeStamp") {
            valueText = timeStampText(value);
        } else if (name == "ExifVersion" || name == "FlashPixVersion" || name == "InteroperabilityVersion") {
            valueText = versionText(value);
        } else {
            valueText = exiv2Text(type, value);
        }
        if (!valueText)
            return false;
        if (!exivValue)
            exivValue = Exiv2::Value::create(type == Exiv2::comment ? Exiv2::undefined : type);
        // Parsing comes before erasing on purpose: if exiv2 refuses the text, nothing has been
        // removed yet.
        if (exivValue->read(*valueText) != 0)
            return false;
        // add() appends without looking for an equal key, so the old entries have to go first or
        // the tag would be there twice.
        eraseKey(exif, key);
        exif.add(key, exivValue.get());
        return true;
    } catch (...) {
        return false;
    }
}

void eraseExif(Exiv2::ExifData& exif, ExifGroup group, std::string_view name)
{
    try {
        // ExifKey throws for a name exiv2 does not know. There is no such tag to erase then, so
        // the exception is dropped.
        eraseKey(exif, Exiv2::ExifKey(MetadataKeys::exiv2Key(group, name)));
    } catch (...) { }
}

// Removing {Exif} takes the maker notes and interoperability tags with it, which live inside it.
void eraseExifGroup(Exiv2::ExifData& exif, ExifGroup group)
{
    for (auto it = exif.begin(); it != exif.end();) {
        auto name = it->groupName();
        bool erase = false;
        switch (group) {
        case ExifGroup::tiff:
            // ExifTag and GPSTag sit in the main directory but point to the Exif and GPS
            // directories, so they are not part of the {TIFF} group's own data.
            erase = name == "Image" && it->tagName() != "ExifTag" && it->tagName() != "GPSTag";
            break;
        case ExifGroup::gps:
            erase = name == "GPSInfo";
            break;
        case ExifGroup::exif:
            erase = name != "Image" && name != "GPSInfo" && name != "Thumbnail";
            break;
        }
        // erase() returns the entry after the removed one, so the loop must not step forward again
        // in that case.
        it = erase ? exif.erase(it) : std::next(it);
    }
}

std::string iptcStoredText(Exiv2::TypeId type, const std::string& value)
{
    // exiv2 reads dates as "2024-05-17" and times as "14:30:05+02:00".
    if (type == Exiv2::date && value.size() == 8)
        return value.substr(0, 4) + "-" + value.substr(4, 2) + "-" + value.substr(6, 2);
    // The platform's form has 11 characters: "143005+0200" is cut into 14, 30, 05, the signed zone
    // hour +02 and the zone minutes 00. Values of another length, among them times without a zone,
    // pass through unchanged.
    if (type == Exiv2::time && value.size() == 11)
        return value.substr(0, 2) + ":" + value.substr(2, 2) + ":" + value.substr(4, 2) + value.substr(6, 3)
            + ":" + value.substr(9, 2);
    return value;
}

void eraseIptc(Exiv2::IptcData& iptc, const Exiv2::IptcKey& key)
{
    for (auto it = iptc.findKey(key); it != iptc.end(); it = iptc.findKey(key))
        iptc.erase(it);
}

// An array becomes one dataset for each element, which is how IPTC stores lists such as keywords.
// Returns true only when the data was replaced, and the caller uses that to decide whether the
// character set has to be converted.
bool writeIptc(Exiv2::IptcData& iptc, std::string_view name, const PropertyValue& value)
{
    auto keyText = MetadataKeys::iptcKey(name);
    if (!keyText)
        return false;
    try {
        Exiv2::IptcKey key(*keyText);
        auto type = Exiv2::IptcDataSets::dataSetType(key.tag(), key.record());
        // All elements are parsed before the old datasets are erased, so one refused element
        // leaves the whole previous list in place.
        std::vector<std::unique_ptr<Exiv2::Value>> values;
        for (auto* element : elements(value)) {
            auto stored = iptcStoredText(type, MetadataText::withoutControlCharacters(text(*element)));
            // A time given without a zone is written without one.
            auto exivValue = Exiv2::Value::create(type == Exiv2::time 
                    && MetadataText::isZonelessTime(stored)
                ? Exiv2::string
                : type);
            if (exivValue->read(stored) != 0)
                return false;
            values.push_back(std::move(exivValue));
        }
        eraseIptc(iptc, key);
        for (auto& exivValue : values)
            iptc.add(key, exivValue.get());
        return true;
    } catch (...) {
        return false;
    }
}

bool eraseIptcName(Exiv2::IptcData& iptc, std::string_view name)
{
    if (auto keyText = MetadataKeys::iptcKey(name)) {
        try {
            // Comparing sizes tells a real removal from a name that was not there, so a removal
            // without effect does not mark the IPTC data as changed.
            auto before = iptc.size();
            eraseIptc(iptc, Exiv2::IptcKey(*keyText));
            return iptc.size() != before;
        } catch (...) { }
    }
    return false;
}

// Every text dataset as UTF-8, so the file can declare UTF-8 for all of them.
void convertIptcToUTF8(Exiv2::IptcData& iptc)
{
    auto characterSet = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
    // Must be read before the conversion: it says how the existing bytes are to be understood, and
    // the entry is overwritten further down.
    bool declared = characterSet != iptc.end() && characterSet->toString() == MetadataText::utf8CharacterSet;
    for (auto& datum : iptc) {
        // Only string datasets of the application record hold free text; dates, times and numbers
        // are left alone.
        if (datum.record() != Exiv2::IptcDataSets::application2 || datum.typeId() != Exiv2::string)
            continue;
        auto raw = datum.toString();
        auto converted = MetadataText::iptcText(raw, declared);
        if (converted != raw)
            datum.setValue(converted);
    }
    // The character set entry is only worth keeping while there are application datasets it
    // applies to. If the last one was removed, the envelope left over is dropped as well, so the
    // result has no IPTC at all.
    bool hasApplicationData = false;
    for (auto& datum : iptc)
        hasApplicationData = hasApplicationData || datum.record() == Exiv2::IptcDataSets::application2;
    if (hasApplicationData) {
        iptc["Iptc.Envelope.CharacterSet"] = std::string(MetadataText::utf8CharacterSet);
    } else {
        iptc.clear();
    }
}

// Gathers the fields that XMP may repeat. It is taken from the source and from the result, so that
// both states can be passed to XmpMirror together. Missing properties leave their field at its
// default, and keywords that are not an array of strings count as none.
XmpMirror::Description describe(const ImageMetadata& metadata)
{
    XmpMirror::Description description;
    auto& group = metadata.properties();
    if (auto* iptc = group.dictionary(kCGImagePropertyIPTCDictionary)) {
        if (auto* title = iptc->find(kCGImagePropertyIPTCObjectName); title && title->string())
            description.title = *title->string();
        if (auto* caption = iptc->find(kCGImagePropertyIPTCCaptionAbstract); caption && caption->string())
            description.caption = *caption->string();
        if (auto* keywords = iptc->find(kCGImagePropertyIPTCKeywords))
            description.keywords = keywords->stringArray().value_or(std::vector<std::string> {});
    }
    description.orientation = metadata.orientation();
    if (auto* gps = group.dictionary(kCGImagePropertyGPSDictionary))
        description.gps = *gps;
    return description;
}

// The panorama viewer's tags describe the source's geometry; only a file that keeps the picture,
// or one of the very same size and turn, may keep them.
bool keepsGeometry(const PropertyDictionary& properties, std::optional<int> orientation, std::size_t pixelWidth,
    std::size_t pixelHeight)
{
    auto number = [&](std::string_view key) {
        auto* value = properties.find(key);
        return value ? value->integerValue() : std::nullopt;
    };
    // The dictionary has to state both sizes, and both must equal those of the new file. A missing
    // orientation counts as 1, upright; a source turned by orientation 6 fails even at the same
    // size.
    auto width = number(kCGImagePropertyPixelWidth), height = number(kCGImagePropertyPixelHeight);
    return width && height && *width == static_cast<std::int64_t>(pixelWidth)
        && *height == static_cast<std::int64_t>(pixelHeight) && orientation.value_or(1) == 1;
}

} // namespace

// Works on a copy and compares each wanted property with those read from this object, so only real
// differences are written. With `removeMissing` the dictionary replaces the old one and what it
// leaves out is erased; without it the dictionary is merged in and what it leaves out stays.
std::shared_ptr<ImageMetadata> ImageMetadata::applying(const PropertyDictionary& properties,
    bool removeMissing, std::size_t pixelWidth, std::size_t pixelHeight, bool samePicture) const
{
    prepareExiv2();
    auto result = std::make_shared<ImageMetadata>(*this);
    auto& reference = m_properties;

    for (auto group : MetadataKeys::exifGroups) {
        auto groupKey = MetadataKeys::groupProperty(group);
        auto* wanted = properties.dictionary(groupKey);
        auto* had = reference.dictionary(groupKey);
        if (!wanted) {
            if (removeMissing && had)
                eraseExifGroup(result->exif, group);
            continue;
        }
        for (auto& [name, value] : *wanted) {
            auto* old = had ? had->find(name) : nullptr;
            // Skipping equal values keeps the stored form exact: an exposure time held as 10/600
            // stays so, while rewriting it would give 1/60. A failed write is not reported and
            // leaves the tag as it was.
            if (!old || !(*old == value))
                writeExif(result->exif, group, name, value);
        }
        if (removeMissing && had) {
            // Goes through the properties that were read, not the tags themselves, so a tag that
            // never appeared as a property survives in a group that is still wanted.
            for (auto& [name, value] : *had) {
                if (!wanted->contains(name))
                    eraseExif(result->exif, group, name);
            }
        }
    }

    auto* wantedIPTC = properties.dictionary(kCGImagePropertyIPTCDictionary);
    auto* hadIPTC = reference.dictionary(kCGImagePropertyIPTCDictionary);
    bool iptcChanged = false;
    if (wantedIPTC) {
        for (auto& [name, value] : *wantedIPTC) {
            auto* old = hadIPTC ? hadIPTC->find(name) : nullptr;
            // The call stands left of the || so that it runs for each changed property; the other
            // way round, the first success would skip all later writes.
            if (!old || !(*old == value))
                iptcChanged = writeIptc(result->iptc, name, value) || iptcChanged;
        }
        if (removeMissing && hadIPTC) {
            for (auto& [name, value] : *hadIPTC) {
                if (!wantedIPTC->contains(name))
                    iptcChanged = eraseIptcName(result->iptc, name) || iptcChanged;
            }
        }
    } else if (removeMissing && hadIPTC) {
        // Clears the whole set, including datasets that have no property name.
        result->iptc.clear();
        iptcChanged = true;
    }
    // Untouched IPTC data is written back as it was read, in its own character set.
    if (iptcChanged) {
        convertIptcToUTF8(result->iptc);
        result->iptcChanged = true;
    }

    auto* wantedOrientation = properties.find(kCGImagePropertyOrientation);
    auto* hadOrientation = reference.find(kCGImagePropertyOrientation);
    // Comes after the groups, so a changed top-level orientation wins over one in {TIFF}. Values
    // outside Exif's range of 1 to 8 are ignored, and a missing orientation removes nothing here.
    if (wantedOrientation && !(hadOrientation && *hadOrientation == *wantedOrientation)) {
        auto orientation = wantedOrientation->integerValue();
        if (orientation && *orientation >= 1 && *orientation <= 8)
            result->exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(*orientation);
    }

    // Must run before describe(*result) below, which reads the property dictionary that this call
    // rebuilds.
    result->finishForImage(pixelWidth, pixelHeight, samePicture);
    // A dictionary that replaces the file's tags and has no {GPS} says the file has no position.
    bool removePosition = removeMissing && !properties.dictionary(kCGImagePropertyGPSDictionary);
    // The orientation asked for is that of the source, not of the result, since the panorama tags
    // were written for the source's pixels.
    bool dropPanorama = !samePicture && !keepsGeometry(properties, orientation(), pixelWidth, pixelHeight);
    // Most files carry no XMP, and then there is nothing to describe.
    if (!result->xmpPacket.empty())
        result->xmpPacket
            = XmpMirror::mirrored(result->xmpPacket, describe(*this), describe(*result), removePosition, dropPanorama);
    return result;
}

// For a new picture whose properties stay as they are: the copy only gets its sizes, thumbnail and
// property dictionary brought in line, while IPTC and XMP are carried over untouched.
std::shared_ptr<ImageMetadata> ImageMetadata::forImage(
    std::size_t pixelWidth, std::size_t pixelHeight, bool samePicture) const
{
    prepareExiv2();
    auto result = std::make_shared<ImageMetadata>(*this);
    result->finishForImage(pixelWidth, pixelHeight, samePicture);
    return result;
}

void ImageMetadata::finishForImage(std::size_t pixelWidth, std::size_t pixelHeight, bool samePicture)
{
    try {
        // A thumbnail of the source would show another picture than the file's own.
        if (!samePicture)
            Exiv2::ExifThumb(exif).erase();
        // The "Photo" group is the Exif directory. Pixel dimensions are added only when it already
        // has entries, so a file without Exif does not gain a directory just for them.
        bool hasExifDirectory = false;
        for (auto& datum : exif)
            hasExifDirectory = hasExifDirectory || datum.groupName() == "Photo";
        auto setDimension = [&](const char* keyText, std::size_t value, bool onlyIfPresent) {
            Exiv2::ExifKey key(keyText);
            auto existing = exif.findKey(key);
            if (existing == exif.end() && onlyIfPresent)
                return;
            // A 16-bit entry stays 16-bit as long as the number fits: 4000 does, while 70000
            // exceeds 65535 and is stored as 32-bit. New entries are 32-bit.
            auto type
                = existing != exif.end() && (existing->typeId() == Exiv2::unsignedShort && value <= 0xFFFF)
                ? Exiv2::unsignedShort
                : Exiv2::unsignedLong;
            auto exivValue = Exiv2::Value::create(type);
            exivValue->read(std::to_string(value));
            eraseKey(exif, key);
            exif.add(key, exivValue.get());
        };
        if (hasExifDirectory) {
            setDimension("Exif.Photo.PixelXDimension", pixelWidth, false);
            setDimension("Exif.Photo.PixelYDimension", pixelHeight, false);
        }
        // These two belong to the main directory and are corrected if present, but not added.
        setDimension("Exif.Image.ImageWidth", pixelWidth, true);
        setDimension("Exif.Image.ImageLength", pixelHeight, true);
    } catch (...) { }
    // Stands outside the try block so that the dictionary matches the tags even when a step above
    // threw halfway.
    buildProperties();
}

} // namespace ImageIO
