/*
 * Works out what the library records about a file: its type, size, orientation, date and place.
 * Videos are judged by extension alone. For pictures the quickest source comes first: the head of
 * a JPEG is read and its own tags are used, then the full metadata reader gets that head, and
 * files without a usable head go to the reader by path. The picture routes end in the same
 * conversion from tags to facts, so rules for dates, sides and places belong there.
 */
#include "platform/photos/FileFacts.h"

#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGLayout.h"
#include "platform/photos/PictureTags.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Photos {

namespace fs = std::filesystem;

namespace {

// The extension of a file name or path, lower-cased, with its dot; empty for a hidden file's name.
std::string lowerExtension(std::string_view path)
{
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so a bare name is taken whole.
    auto name = path.substr(path.rfind('/') + 1);
    auto dot = name.rfind('.');
    // "IMG.JPG" gives ".jpg" and ".hidden" gives nothing. The name ".." needs its own test because
    // its last dot is at position 1, not 0.
    if (dot == std::string_view::npos || dot == 0 || name == "..")
        return {};
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string videoType(const fs::path& path)
{
    auto extension = lowerExtension(path.native());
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
    // Covers .mp4 and any extension not matched above. A video extension added to libraryFileKind
    // needs its own branch here unless this type suits it.
    return "public.mpeg-4";
}

std::optional<PHLocation> locationFrom(const PictureTags& tags)
{
    if (!tags.latitude || !tags.longitude)
        return std::nullopt;
    PHLocation location;
    // Exif stores coordinates without a sign and names the hemisphere apart: 33.9 with "S" becomes
    // -33.9. An altitude reference of 1 means below sea level.
    location.coordinate.latitude = tags.latitudeRef == "S" ? -*tags.latitude : *tags.latitude;
    location.coordinate.longitude = tags.longitudeRef == "W" ? -*tags.longitude : *tags.longitude;
    if (tags.altitude)
        location.altitude = tags.altitudeRef == 1 ? -*tags.altitude : *tags.altitude;
    if (tags.dateStamp && tags.timeStamp) {
        static const std::string utc = "+00:00";
        // GPS time is in UTC, so a zero offset is passed; without it the text would be read as
        // local time. Eight characters keep "12:30:05" and drop a fraction after it.
        location.timestamp = parseExifDate(*tags.dateStamp + " " + tags.timeStamp->substr(0, 8), &utc);
    }
    if (!location.isValid())
        return std::nullopt;
    return location;
}

FileFacts factsFrom(const PictureTags& tags, std::string type, std::int64_t width, std::int64_t height)
{
    FileFacts facts;
    facts.uniformTypeIdentifier = std::move(type);
    auto orientation = tags.orientation.value_or(1);
    // A missing orientation or one outside 1 to 8 counts as 1, upright.
    facts.orientation = orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1;
    // The sizes passed in are those of the stored pixels. A picture stored as 4000 x 3000 that is
    // shown turned by a quarter is recorded as 3000 x 4000.
    if (ImageIO::ImageOrientation::swapsSides(facts.orientation))
        std::swap(width, height);
    facts.pixelWidth = width;
    facts.pixelHeight = height;
    facts.mediaSubtypes = subtypesForSize(width, height);
    auto taken = tags.dateTimeOriginal ? tags.dateTimeOriginal : tags.dateTimeDigitized;
    if (taken)
        facts.dateTaken = parseExifDate(*taken, tags.offsetTimeOriginal ? &*tags.offsetTimeOriginal : nullptr);
    // Also tried when an earlier date was present but did not parse. No offset is passed, so this
    // one is read in the local zone.
    if (!facts.dateTaken && tags.dateTime)
        facts.dateTaken = parseExifDate(*tags.dateTime, nullptr);
    facts.location = locationFrom(tags);
    return facts;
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
    return factsFrom(pictureTags(*properties), source.getType(), static_cast<std::int64_t>(source.pixelWidth()),
        static_cast<std::int64_t>(source.pixelHeight()));
}

// The facts of a JPEG from its own tags; none when the full metadata reader must decide.
std::optional<FileFacts> jpegFacts(const Foundation::Data& bytes)
{
    auto layout = ImageIO::JPEGLayout::parse(bytes.data(), bytes.size());
    // The byte after the two-byte start marker must begin another marker; otherwise the full
    // reader decides.
    if (!layout || bytes.size() < 3 || bytes[2] != 0xFF)
        return std::nullopt;
    auto tags = readPictureTags(*layout);
    if (!tags)
        return std::nullopt;
    return factsFrom(*tags, std::string(ImageIO::kUTTypeJPEG), static_cast<std::int64_t>(layout->width()),
        static_cast<std::int64_t>(layout->height()));
}

// The bytes of a JPEG up to its first scan, which hold all it says of itself; none when the head
// alone does not parse (the whole file is read then).
std::optional<Foundation::Data> jpegHead(int descriptor)
{
    Foundation::Data head;
    // A camera's metadata with its thumbnail fits the first 16 KB mostly; larger heads are read on.
    for (std::size_t length : { std::size_t(16 * 1024), std::size_t(128 * 1024), std::size_t(1024 * 1024) }) {
        // Each round keeps the bytes already read and fetches only the rest, so going from 16 KB
        // to 128 KB reads 112 KB more. pread takes its own offset and leaves the descriptor's
        // position alone.
        auto had = head.size();
        head.resize(length);
        std::size_t filled = had;
        while (filled < length) {
            auto got = ::pread(descriptor, head.data() + filled, length - filled, static_cast<off_t>(filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        head.resize(filled);
        // Anything without the JPEG start marker is turned away after the first round, so other
        // formats cost one small read here.
        if (head.size() < 3 || head[0] != 0xFF || head[1] != 0xD8)
            return std::nullopt;
        if (ImageIO::JPEGLayout::parse(head.data(), head.size()))
            return head;
        // Fewer bytes than asked for means the file ended or a read failed, so a larger length
        // would bring nothing new.
        if (head.size() < length)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

LibraryFileKind libraryFileKind(std::string_view path)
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
    // A video is not opened, so its facts carry no size, date or place from the file, and even a
    // missing file yields facts.
    if (libraryFileKind(path.native()) == LibraryFileKind::video) {
        FileFacts facts;
        facts.mediaType = PHAssetMediaType::video;
        facts.uniformTypeIdentifier = videoType(path);
        return facts;
    }
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (reason)
            *reason = "the file cannot be opened";
        return std::nullopt;
    }
    auto head = jpegHead(descriptor);
    ::close(descriptor);
    if (head) {
        if (auto facts = jpegFacts(*head))
            return facts;
        // The head may be moved from here because jpegFacts has already declined it and nothing
        // below uses it.
        auto source = ImageIO::CGImageSource::createWithData(std::move(*head));
        return factsFrom(*source, reason);
    }
    Foundation::Error error;
    // Reached by pictures that are not JPEGs and by JPEGs whose first megabyte did not parse.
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
    if (auto facts = jpegFacts(bytes))
        return facts;
    auto source = ImageIO::CGImageSource::createWithData(bytes);
    return factsFrom(*source, reason);
}

std::uint64_t subtypesForSize(std::int64_t width, std::int64_t height)
{
    auto longer = std::max(width, height);
    auto shorter = std::min(width, height);
    // At least twice as long as wide, either way round: 4000 x 2000 is a panorama, 4000 x 2001 is
    // not. A zero side gives none.
    return shorter > 0 && longer >= 2 * shorter ? PHAssetMediaSubtype::photoPanorama
                                                : PHAssetMediaSubtype::none;
}

// Turns "YYYY:MM:DD HH:MM:SS" into an instant, using the given offset if it parses and the local
// zone otherwise. Text after the seconds is ignored.
std::optional<Foundation::Date> parseExifDate(const std::string& text, const std::string* offset)
{
    int year, month, day, hour, minute, second;
    if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second)
        != 6)
        return std::nullopt;
    // Refuses blank dates written as zeros. Second 60 is let through for leap seconds, and timegm
    // carries it into the next minute; it likewise carries a day past the month's end, so 31 April
    // becomes 1 May.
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
        // An offset says how far the wall clock is ahead of UTC, so it is subtracted: 14:00 with
        // "+02:00" is 12:00 UTC, and with "-05:30" it is 19:30 UTC.
        int sign = (*offset)[0] == '-' ? -1 : 1;
        seconds = wall - sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        // The local offset at the instant itself: found from a first guess, then once more, which
        // settles it on either side of a change of the clocks.
        auto localOffset = [](std::time_t instant) {
            std::tm local {};
            return localtime_r(&instant, &local) ? static_cast<std::time_t>(local.tm_gmtoff) : 0;
        };
        // Take a zone going from +1 to +2 at 01:00 UTC, and a wall time of 01:30 that night. Read
        // as UTC it falls after the change, so the first guess subtracts 2 hours and gives 23:30.
        // The offset there is +1, and the second step gives 00:30 UTC, which is right.
        seconds = wall - localOffset(wall);
        seconds = wall - localOffset(seconds);
    }
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    return Foundation::Date::fromTimeIntervalSince1970(static_cast<double>(seconds));
}

} // namespace Photos
