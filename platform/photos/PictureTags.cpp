/*
 * Fills a PictureTags in one of two ways: by picking values out of a property dictionary that is
 * already decoded, or by reading a JPEG's Exif block directly. The direct way has to agree with
 * the other, so TagReader lowers a flag at the first value of an unexpected form, and
 * readPictureTags then discards everything it read. A result of none therefore means that the full
 * reader must decide, while a result with empty fields means that the tags are not there.
 */
#include "platform/photos/PictureTags.h"

#include "platform/imageio/ExifBlockEditor.h"
#include "platform/imageio/GPSValues.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/MetadataText.h"

#include <vector>

namespace Photos {

using ImageIO::ExifBlockEditor;
using Directory = ExifBlockEditor::Directory;
using ImageIO::PropertyDictionary;

namespace {

// Field type codes as TIFF numbers them, and the two tags of the primary directory that hold the
// offsets of the Exif and GPS directories.
constexpr std::uint16_t typeByte = 1, typeASCII = 2, typeShort = 3, typeRational = 5;
constexpr std::uint16_t exifPointer = 0x8769, gpsPointer = 0x8825;
// The metadata reader shows no value longer than this.
constexpr std::size_t largestShownValue = 4096;

// Reads the tags of one block; `certain` turns false at the first value read otherwise elsewhere.
class TagReader {
public:
    // Keeps a reference to the block, which must outlive the reader.
    explicit TagReader(const ExifBlockEditor& block)
        : m_block(block)
    { }

    // Once false it stays false, so one check after the last read covers all of them.
    bool certain() const { return m_certain; }

    // A missing tag gives none and leaves the reader certain; a tag of another type or above the
    // size limit gives none and ends the certainty.
    std::optional<std::string> text(Directory directory, std::uint16_t tag)
    {
        auto value = m_block.find(directory, tag);
        if (!value)
            return std::nullopt;
        if (value->type != typeASCII || value->size > largestShownValue)
            return uncertain<std::string>();
        std::string_view raw(reinterpret_cast<const char*>(value->bytes), value->size);
        // Text after a NUL is read apart by different readers; only trailing NULs are plain.
        auto end = raw.find('\0');
        // The bytes "ab", NUL, NUL pass and give "ab"; "ab", NUL, "c" does not, because something
        // other than NUL follows the first one.
        if (end != std::string_view::npos && raw.find_first_not_of('\0', end) != std::string_view::npos)
            return uncertain<std::string>();
        // Without a NUL, end is npos and substr takes the whole value.
        return ImageIO::MetadataText::trimmedTrailing(raw.substr(0, end));
    }

    // The stored type must be exactly the one asked for. A number kept in a wider type is not
    // converted here but left to the full reader.
    std::optional<std::int64_t> integer(Directory directory, std::uint16_t tag, std::uint16_t type)
    {
        auto value = m_block.find(directory, tag);
        if (!value)
            return std::nullopt;
        if (value->type != type || value->count != 1)
            return uncertain<std::int64_t>();
        return m_block.numberAt(*value, 0);
    }

    // `count` unsigned fractions with non-zero denominators.
    std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> rationals(
        Directory directory, std::uint16_t tag, std::uint32_t count)
    {
        using Parts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
        auto value = m_block.find(directory, tag);
        if (!value)
            return std::nullopt;
        if (value->type != typeRational || value->count != count)
            return uncertain<Parts>();
        Parts parts;
        for (std::size_t i = 0; i < count; ++i) {
            // Each fraction takes two consecutive numbers, numerator first: for three fractions, i
            // = 2 reads numbers 4 and 5.
            parts.push_back({ m_block.numberAt(*value, 2 * i), m_block.numberAt(*value, 2 * i + 1) });
            if (parts.back().second == 0)
                return uncertain<Parts>();
        }
        return parts;
    }

    // The three fractions are degrees, minutes and seconds, so 52/1, 30/1, 0/1 stand for 52.5.
    // They are unsigned: the hemisphere is known only from the matching reference tag.
    std::optional<double> degrees(std::uint16_t tag)
    {
        auto parts = rationals(Directory::gps, tag, 3);
        return parts ? ImageIO::GPSValues::sexagesimalDegrees(*parts) : std::nullopt;
    }

    std::optional<double> fraction(Directory directory, std::uint16_t tag)
    {
        auto parts = rationals(directory, tag, 1);
        if (!parts)
            return std::nullopt;
        // rationals has already turned away a zero denominator, and the casts keep the decimals:
        // 1234/10 gives 123.4.
        return static_cast<double>((*parts)[0].first) / static_cast<double>((*parts)[0].second);
    }

    // Hours, minutes and seconds as three fractions. When they cannot be put into text, that
    // counts as uncertain, not as a missing tag.
    std::optional<std::string> timeStamp(std::uint16_t tag)
    {
        auto parts = rationals(Directory::gps, tag, 3);
        if (!parts)
            return std::nullopt;
        auto part = [&](std::size_t i) {
            return static_cast<double>((*parts)[i].first) / static_cast<double>((*parts)[i].second);
        };
        auto text = ImageIO::GPSValues::timeStampText(part(0), part(1), part(2));
        if (!text)
            return uncertain<std::string>();
        return text;
    }

private:
    // The caller gets the same none as for an absent tag; only the flag tells the two apart. T
    // appears in no parameter, so each call has to name it.
    template <typename T> std::optional<T> uncertain()
    {
        m_certain = false;
        return std::nullopt;
    }

    const ExifBlockEditor& m_block;
    bool m_certain { true };
};

// A missing group arrives as null and gives none, as does a value that is not a string.
std::optional<std::string> text(const PropertyDictionary* group, std::string_view key)
{
    auto value = group ? group->find(key) : nullptr;
    return value && value->string() ? std::optional(*value->string()) : std::nullopt;
}

std::optional<double> number(const PropertyDictionary* group, std::string_view key)
{
    auto value = group ? group->find(key) : nullptr;
    return value ? value->numberValue() : std::nullopt;
}

std::optional<std::int64_t> integer(const PropertyDictionary* group, std::string_view key)
{
    auto value = group ? group->find(key) : nullptr;
    return value ? value->integerValue() : std::nullopt;
}

} // namespace

PictureTags pictureTags(const PropertyDictionary& properties)
{
    PictureTags tags;
    // An orientation that is present but has no integer value becomes 1, the upright one; an
    // absent orientation stays empty.
    if (auto orientation = properties.find(ImageIO::kCGImagePropertyOrientation))
        tags.orientation = orientation->integerValue().value_or(1);
    auto exif = properties.dictionary(ImageIO::kCGImagePropertyExifDictionary);
    tags.dateTimeOriginal = text(exif, ImageIO::kCGImagePropertyExifDateTimeOriginal);
    tags.dateTimeDigitized = text(exif, ImageIO::kCGImagePropertyExifDateTimeDigitized);
    tags.offsetTimeOriginal = text(exif, ImageIO::kCGImagePropertyExifOffsetTimeOriginal);
    tags.dateTime = text(properties.dictionary(ImageIO::kCGImagePropertyTIFFDictionary),
        ImageIO::kCGImagePropertyTIFFDateTime);
    auto gps = properties.dictionary(ImageIO::kCGImagePropertyGPSDictionary);
    tags.latitude = number(gps, ImageIO::kCGImagePropertyGPSLatitude);
    tags.latitudeRef = text(gps, ImageIO::kCGImagePropertyGPSLatitudeRef);
    tags.longitude = number(gps, ImageIO::kCGImagePropertyGPSLongitude);
    tags.longitudeRef = text(gps, ImageIO::kCGImagePropertyGPSLongitudeRef);
    tags.altitude = number(gps, ImageIO::kCGImagePropertyGPSAltitude);
    tags.altitudeRef = integer(gps, ImageIO::kCGImagePropertyGPSAltitudeRef);
    tags.dateStamp = text(gps, ImageIO::kCGImagePropertyGPSDateStamp);
    tags.timeStamp = text(gps, ImageIO::kCGImagePropertyGPSTimeStamp);
    return tags;
}

std::optional<PictureTags> readPictureTags(const ImageIO::JPEGLayout& layout)
{
    using ImageIO::JPEGLayout;
    // APP1 segments also carry XMP, so the marker alone is not enough and the signature is checked
    // too. The first match is used and later ones are ignored.
    const JPEGLayout::Segment* exif = nullptr;
    for (auto& segment : layout.segments()) {
        if (segment.marker == JPEGLayout::APP1 && segment.startsWith(JPEGLayout::exifSignature)) {
            exif = &segment;
            break;
        }
    }
    PictureTags tags;
    // No Exif block is a certain answer: empty tags, not none, so the full reader is not needed.
    if (!exif)
        return tags;
    // The block begins after the signature. Since startsWith matched, the payload is at least that
    // long and the subtraction below cannot wrap around.
    auto signature = JPEGLayout::exifSignature.size();
    auto block = ExifBlockEditor::parse(exif->payload + signature, exif->payloadLength - signature);
    if (!block || !block->isWellFormed())
        return std::nullopt;
    // A pointer to a directory that cannot be read is read in part by some readers.
    if ((block->find(Directory::primary, exifPointer) && !block->hasDirectory(Directory::exif))
        || (block->find(Directory::primary, gpsPointer) && !block->hasDirectory(Directory::gps)))
        return std::nullopt;

    // Reading goes on after certainty is lost; nothing is returned before the check at the end. An
    // absent orientation fails the range test below, since an empty optional compares less than
    // any number, and the field stays empty.
    TagReader reader(*block);
    // Shown only when it names one of the eight orientations.
    if (auto orientation = reader.integer(Directory::primary, 0x0112, typeShort); orientation >= 1 && orientation <= 8)
        tags.orientation = orientation;
    tags.dateTime = reader.text(Directory::primary, 0x0132);
    tags.dateTimeOriginal = reader.text(Directory::exif, 0x9003);
    tags.dateTimeDigitized = reader.text(Directory::exif, 0x9004);
    tags.offsetTimeOriginal = reader.text(Directory::exif, 0x9011);
    tags.latitudeRef = reader.text(Directory::gps, 0x0001);
    tags.latitude = reader.degrees(0x0002);
    tags.longitudeRef = reader.text(Directory::gps, 0x0003);
    tags.longitude = reader.degrees(0x0004);
    // Stored as a byte, unlike the orientation. The altitude itself is unsigned, so this tag alone
    // tells above sea level (0) from below (1).
    tags.altitudeRef = reader.integer(Directory::gps, 0x0005, typeByte);
    tags.altitude = reader.fraction(Directory::gps, 0x0006);
    tags.timeStamp = reader.timeStamp(0x0007);
    tags.dateStamp = reader.text(Directory::gps, 0x001D);
    // Has to follow the last read. One doubtful value discards the values read well too, so a
    // caller never gets a mixture.
    if (!reader.certain())
        return std::nullopt;
    return tags;
}

} // namespace Photos
