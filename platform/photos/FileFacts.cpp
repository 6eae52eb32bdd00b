#include "platform/photos/FileFacts.h"

#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGLayout.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>

namespace Photos {

namespace fs = std::filesystem;
using ImageIO::PropertyDictionary;

namespace {

std::string lowerExtension(const fs::path& path)
{
    auto extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string videoType(const fs::path& path)
{
    auto extension = lowerExtension(path);
    if (extension == ".mov")
        return "com.apple.quicktime-movie";
    if (extension == ".m4v")
        return "com.apple.m4v-video";
    if (extension == ".webm")
        return "org.webmproject.webm";
    if (extension == ".mkv")
        return "org.matroska.mkv";
    if (extension == ".avi")
        return "public.avi";
    return "public.mpeg-4";
}

std::optional<double> number(const PropertyDictionary& group, std::string_view key)
{
    auto value = group.find(key);
    return value ? value->numberValue() : std::nullopt;
}

const std::string* text(const PropertyDictionary& group, std::string_view key)
{
    auto value = group.find(key);
    return value ? value->string() : nullptr;
}

std::optional<PHLocation> locationFrom(const PropertyDictionary& gps)
{
    auto latitude = number(gps, ImageIO::kCGImagePropertyGPSLatitude);
    auto longitude = number(gps, ImageIO::kCGImagePropertyGPSLongitude);
    if (!latitude || !longitude)
        return std::nullopt;
    PHLocation location;
    auto latitudeRef = text(gps, ImageIO::kCGImagePropertyGPSLatitudeRef);
    auto longitudeRef = text(gps, ImageIO::kCGImagePropertyGPSLongitudeRef);
    location.coordinate.latitude = (latitudeRef && *latitudeRef == "S") ? -*latitude : *latitude;
    location.coordinate.longitude = (longitudeRef && *longitudeRef == "W") ? -*longitude : *longitude;
    if (auto altitude = number(gps, ImageIO::kCGImagePropertyGPSAltitude)) {
        auto below = gps.find(ImageIO::kCGImagePropertyGPSAltitudeRef);
        bool belowSeaLevel = below && below->integerValue() == 1;
        location.altitude = belowSeaLevel ? -*altitude : *altitude;
    }
    auto day = text(gps, ImageIO::kCGImagePropertyGPSDateStamp);
    auto time = text(gps, ImageIO::kCGImagePropertyGPSTimeStamp);
    if (day && time) {
        static const std::string utc = "+00:00";
        location.timestamp = parseExifDate(*day + " " + time->substr(0, 8), &utc);
    }
    if (!location.isValid())
        return std::nullopt;
    return location;
}

std::optional<FileFacts> factsFrom(const ImageIO::CGImageSource& source, std::string* reason)
{
    auto properties = source.copyPropertiesAtIndex(0);
    if (!properties) {
        if (reason)
            *reason
                = source.getStatus() ? source.getStatus()->localizedDescription : "not a readable picture";
        return std::nullopt;
    }
    FileFacts facts;
    facts.uniformTypeIdentifier = source.getType();
    if (auto orientation = properties->find(ImageIO::kCGImagePropertyOrientation)) {
        auto value = orientation->integerValue().value_or(1);
        facts.orientation = value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    auto width = static_cast<std::int64_t>(source.pixelWidth());
    auto height = static_cast<std::int64_t>(source.pixelHeight());
    if (ImageIO::ImageOrientation::swapsSides(facts.orientation))
        std::swap(width, height);
    facts.pixelWidth = width;
    facts.pixelHeight = height;
    facts.mediaSubtypes = subtypesForSize(width, height);
    if (auto exif = properties->dictionary(ImageIO::kCGImagePropertyExifDictionary)) {
        auto taken = text(*exif, ImageIO::kCGImagePropertyExifDateTimeOriginal);
        if (!taken)
            taken = text(*exif, ImageIO::kCGImagePropertyExifDateTimeDigitized);
        if (taken)
            facts.dateTaken
                = parseExifDate(*taken, text(*exif, ImageIO::kCGImagePropertyExifOffsetTimeOriginal));
    }
    if (!facts.dateTaken) {
        if (auto tiff = properties->dictionary(ImageIO::kCGImagePropertyTIFFDictionary)) {
            if (auto stamp = text(*tiff, ImageIO::kCGImagePropertyTIFFDateTime))
                facts.dateTaken = parseExifDate(*stamp, nullptr);
        }
    }
    if (auto gps = properties->dictionary(ImageIO::kCGImagePropertyGPSDictionary))
        facts.location = locationFrom(*gps);
    return facts;
}

// The bytes of a JPEG up to its first scan, which hold all it says of itself; none when the head
// alone does not parse (the whole file is read then).
std::optional<Foundation::Data> jpegHead(std::ifstream& file)
{
    Foundation::Data head;
    // A camera's metadata with its thumbnail fits the first 16 KB mostly; larger heads are read on.
    for (std::size_t length : { std::size_t(16 * 1024), std::size_t(128 * 1024), std::size_t(1024 * 1024) }) {
        head.resize(length);
        file.clear();
        file.seekg(0);
        file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(length));
        head.resize(static_cast<std::size_t>(file.gcount()));
        if (head.size() < 3 || head[0] != 0xFF || head[1] != 0xD8)
            return std::nullopt;
        if (ImageIO::JPEGLayout::parse(head.data(), head.size()))
            return head;
        if (head.size() < length)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

LibraryFileKind libraryFileKind(const fs::path& path)
{
    auto extension = lowerExtension(path);
    static const char* images[] = { ".jpg", ".jpeg", ".jpe", ".png", ".heic", ".heif", ".hif" };
    static const char* videos[] = { ".mp4", ".mov", ".m4v", ".webm", ".mkv", ".avi" };
    for (auto candidate : images) {
        if (extension == candidate)
            return LibraryFileKind::image;
    }
    for (auto candidate : videos) {
        if (extension == candidate)
            return LibraryFileKind::video;
    }
    return LibraryFileKind::none;
}

std::optional<FileFacts> readFileFacts(const fs::path& path, std::string* reason)
{
    if (libraryFileKind(path) == LibraryFileKind::video) {
        FileFacts facts;
        facts.mediaType = PHAssetMediaType::video;
        facts.uniformTypeIdentifier = videoType(path);
        return facts;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (reason)
            *reason = "the file cannot be opened";
        return std::nullopt;
    }
    if (auto head = jpegHead(file)) {
        auto source = ImageIO::CGImageSource::createWithData(std::move(*head));
        return factsFrom(*source, reason);
    }
    Foundation::Error error;
    auto source = ImageIO::CGImageSource::createWithURL(path, &error);
    if (!source) {
        if (reason)
            *reason = error.localizedDescription;
        return std::nullopt;
    }
    return factsFrom(*source, reason);
}

std::optional<FileFacts> readFileFacts(const Foundation::Data& bytes, std::string* reason)
{
    auto source = ImageIO::CGImageSource::createWithData(bytes);
    return factsFrom(*source, reason);
}

std::uint64_t subtypesForSize(std::int64_t width, std::int64_t height)
{
    auto longer = std::max(width, height);
    auto shorter = std::min(width, height);
    return shorter > 0 && longer >= 2 * shorter ? PHAssetMediaSubtype::photoPanorama
                                                : PHAssetMediaSubtype::none;
}

std::optional<Foundation::Date> parseExifDate(const std::string& text, const std::string* offset)
{
    int year, month, day, hour, minute, second;
    if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second)
        != 6)
        return std::nullopt;
    if (year < 1800 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59
        || second > 60)
        return std::nullopt;
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // The wall time read as if it were UTC; a zone's offset is then taken off. Both steps use only
    // the reentrant calls, so files are read on several threads without a lock.
    std::time_t wall = timegm(&parts);
    std::time_t seconds;
    int offsetHours = 0, offsetMinutes = 0;
    if (offset && offset->size() >= 6 && ((*offset)[0] == '+' || (*offset)[0] == '-')
        && std::sscanf(offset->c_str() + 1, "%2d:%2d", &offsetHours, &offsetMinutes) == 2) {
        int sign = (*offset)[0] == '-' ? -1 : 1;
        seconds = wall - sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        // The local offset at the instant itself: found from a first guess, then once more, which
        // settles it on either side of a change of the clocks.
        auto localOffset = [](std::time_t instant) {
            std::tm local {};
            return localtime_r(&instant, &local) ? static_cast<std::time_t>(local.tm_gmtoff) : 0;
        };
        seconds = wall - localOffset(wall);
        seconds = wall - localOffset(seconds);
    }
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    return Foundation::Date::fromTimeIntervalSince1970(static_cast<double>(seconds));
}

} // namespace Photos
