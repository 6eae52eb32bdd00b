/*
 * Lets the journey tests read back what the application saved. Records come from the default
 * database, their local identifiers lead to library assets, and each asset's file is decoded and
 * read with exiftool. Files are read anew on each call, so readings taken before and after an edit
 * can be compared.
 */
#include "tests/e2e/SavedPhotos.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "platform/foundation/FileManager.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <cstdlib>
#include <fstream>

namespace Journey {

namespace fs = std::filesystem;
using namespace Kasels;

// The variable must be set, since a path cannot be built from null.
fs::path libraryFolder()
{
    return fs::path(std::getenv("KASELS_PHOTO_LIBRARY"));
}

// Replaces an existing file; the temporary stream closes before the function returns.
void writeFile(const fs::path& path, const Foundation::Data& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An unreadable file gives empty data.
Foundation::Data contents(const fs::path& path)
{
    return Foundation::FileManager::defaultManager().contents(path).value_or(Foundation::Data {});
}

// The tolerance allows for lossy coding: red 200 accepts 161 to 239.
bool SavedPhoto::looks(int x, int y, TestSupport::FixtureColor color) const
{
    auto* p = pixel(x, y);
    return std::abs(p[0] - color.red) < 40 && std::abs(p[1] - color.green) < 40 && std::abs(p[2] - color.blue) < 40;
}

// Right and bottom are excluded. Grey 152 sums to 456 and counts; 151 gives 453 and does not.
int SavedPhoto::lightPixels(int left, int top, int right, int bottom) const
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            auto* p = pixel(x, y);
            count += p[0] + p[1] + p[2] > 255 + 200;
        }
    return count;
}

std::string SavedPhoto::tag(const std::string& key) const
{
    if (!tags.contains(key))
        return "<absent>";
    // Strings come without JSON quotes, other values as JSON text.
    return tags[key].is_string() ? tags[key].get<std::string>() : tags[key].dump();
}

SavedPhoto savedPhoto(const std::string& identifier)
{
    SavedPhoto photo;
    photo.identifier = identifier;
    auto asset = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
    // An unknown identifier yields a photo with only that identifier filled in.
    if (!asset)
        return photo;
    photo.file = Photos::PHPhotoLibrary::sharedPhotoLibrary()->fileOf(*asset->record());
    auto bytes = contents(photo.file);
    photo.rgb = TestSupport::decodedRGB(bytes.data(), bytes.size(), photo.width, photo.height);
    photo.tags = TestSupport::exiftool(photo.file);
    return photo;
}

std::vector<std::shared_ptr<Kasel>> splitRecords()
{
    return openDefaultDatabase()->objects<Kasel>().array();
}

std::shared_ptr<Kasel> recordOf(const std::string& uuid)
{
    for (auto& record : splitRecords())
        if (record->uuid() == uuid)
            return record;
    return nullptr;
}

// The record's own picture comes first, then tiles by index, so positions match between readings.
std::vector<SavedPhoto> splitPhotos(const Kasel& record)
{
    std::vector<SavedPhoto> photos { savedPhoto(record.localIdentifier()) };
    for (auto& tile : images(record.uuid()).sorted("index").array())
        photos.push_back(savedPhoto(tile->localIdentifier()));
    return photos;
}

} // namespace Journey
