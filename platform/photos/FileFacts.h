#pragma once

// What the library reads from a picture file when it indexes it: kind, upright pixel size,
// orientation, the date it was taken, where, and whether it is a panorama.
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/photos/PHLocation.h"
#include "platform/photos/PhotosTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Photos {

enum class LibraryFileKind {
    none,
    image,
    video,
};

struct FileFacts {
    PHAssetMediaType mediaType { PHAssetMediaType::image };
    std::uint64_t mediaSubtypes { 0 };
    std::string uniformTypeIdentifier;
    std::int64_t pixelWidth { 0 };
    std::int64_t pixelHeight { 0 };
    int orientation { 1 };
    std::optional<Foundation::Date> dateTaken;
    std::optional<PHLocation> location;
};

// Decided by the file's name (or path): the picture formats the library can show, and common video
// formats.
LibraryFileKind libraryFileKind(std::string_view name);

// Reads only what it needs (the head of a JPEG). None, with the reason, for a file that is not a
// readable picture.
std::optional<FileFacts> readFileFacts(const std::filesystem::path&, std::string* reason);
// The same for picture bytes in memory.
std::optional<FileFacts> readFileFacts(const Foundation::Data&, std::string* reason);

// A photo is a panorama when its longer side is at least twice its shorter side.
std::uint64_t subtypesForSize(std::int64_t width, std::int64_t height);

// "2019:07:14 18:30:05" with an optional offset ("+02:00"); without one, local time.
std::optional<Foundation::Date> parseExifDate(const std::string& text, const std::string* offset);

} // namespace Photos
