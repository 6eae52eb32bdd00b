#pragma once

// The photo library folder and the photos a split saved into it, as a reader of the library sees
// them: their files, pixels and exiftool's reading of their tags; and the split records.
#include "core/Records/Kasel.h"
#include "platform/foundation/Data.h"
#include "tests/support/ImageFixtures.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Journey {

std::filesystem::path libraryFolder();
void writeFile(const std::filesystem::path&, const Foundation::Data&);
Foundation::Data contents(const std::filesystem::path&);

struct SavedPhoto {
    std::string identifier;
    std::filesystem::path file;
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> rgb;
    nlohmann::json tags;

    const unsigned char* pixel(int x, int y) const { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
    bool looks(int x, int y, TestSupport::FixtureColor) const;
    // Pixels of the rectangle much lighter than the band colours (watermark text).
    int lightPixels(int left, int top, int right, int bottom) const;
    // The tag's value as text, "<absent>" when the file has none.
    std::string tag(const std::string& key) const;
};

SavedPhoto savedPhoto(const std::string& identifier);
std::vector<std::shared_ptr<Kasels::Kasel>> splitRecords();
std::shared_ptr<Kasels::Kasel> recordOf(const std::string& uuid);
// The split's whole picture, then its tiles by index.
std::vector<SavedPhoto> splitPhotos(const Kasels::Kasel& record);

} // namespace Journey
