// The photo library on 2,000 JPEGs of a mix of sizes up to 24 megapixels: the first index of the
// folder, a start with the index in place, the fetch of the newest 150 photos (the drawer's first
// page), and thumbnails for 150 x 150 point cells (450 x 450 pixels at 3x, 300 x 300 at 2x).
//
// The library is generated once into the given folder (default /tmp/kasels-photos-bench) and kept
// for later runs. Each measurement that needs a fresh start runs in a child process.
//
// Run: build-x/bench/photos/photos_library_bench [folder]
#include "platform/coregraphics/CGImage.h"
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Photos;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int photoCount = 2000;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct SizeClass {
    int width;
    int height;
    int orientation;
    int share; // of 20
    const char* name;
};

// Phone-like sizes: 2 MP screenshots and exports, 12 MP photos (some held sideways), 24 MP photos
// and 16 MP panoramas.
const SizeClass sizeClasses[] = {
    { 1920, 1080, 1, 5, "2 MP" },
    { 4032, 3024, 1, 5, "12 MP" },
    { 4032, 3024, 6, 2, "12 MP, turned" },
    { 6000, 4000, 1, 4, "24 MP" },
    { 8000, 2000, 1, 4, "16 MP panorama" },
};

// A picture that compresses like a photo: gradients, waves and fine noise.
std::shared_ptr<CoreGraphics::CGImage> makePicture(int width, int height, std::uint32_t seed)
{
    auto pixels = CoreGraphics::PixelBuffer::allocate(width, height, false);
    std::vector<std::thread> threads;
    int bands = 4;
    for (int band = 0; band < bands; ++band) {
        threads.emplace_back([&, band] {
            std::uint32_t state = seed * 2654435761u + band * 97u + 1;
            for (int y = band * height / bands; y < (band + 1) * height / bands; ++y) {
                auto* row = pixels->row(y);
                for (int x = 0; x < width; ++x) {
                    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                    int noise = static_cast<int>(state % 13) - 6;
                    double wave = 0.5 + 0.5 * std::sin(x * 0.004 + seed + y * 0.003);
                    auto* p = row + x * 4;
                    p[CoreGraphics::PixelBuffer::redByte] = static_cast<std::uint8_t>(
                        std::clamp(static_cast<int>(60 + 120 * wave) + noise, 0, 255));
                    p[CoreGraphics::PixelBuffer::greenByte]
                        = static_cast<std::uint8_t>(std::clamp(100 + 100 * y / height + noise, 0, 255));
                    p[CoreGraphics::PixelBuffer::blueByte]
                        = static_cast<std::uint8_t>(std::clamp(200 - 80 * x / width + noise, 0, 255));
                    p[CoreGraphics::PixelBuffer::alphaByte] = 255;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    return CoreGraphics::CGImage::create(std::move(pixels), CoreGraphics::CGImageAlphaInfo::noneSkipLast);
}

Foundation::Data encode(const std::shared_ptr<CoreGraphics::CGImage>& image, int orientation)
{
    auto destination = ImageIO::CGImageDestination::createWithData(ImageIO::kUTTypeJPEG, 1);
    ImageIO::PropertyDictionary properties { { ImageIO::kCGImageDestinationLossyCompressionQuality, 0.85 },
        { ImageIO::kCGImagePropertyOrientation, orientation } };
    destination->addImage(image, properties);
    destination->finalize();
    return destination->takeData();
}

// The same compressed picture with its own date taken.
Foundation::Data withDate(const Foundation::Data& base, int index)
{
    auto source = ImageIO::CGImageSource::createWithData(base);
    auto properties = *source->copyPropertiesAtIndex(0);
    int day = 1 + index % 28, month = 1 + (index / 28) % 12, year = 2015 + index / (28 * 12);
    ImageIO::PropertyDictionary exif;
    exif.set(ImageIO::kCGImagePropertyExifDateTimeOriginal,
        fmt::format("{:04}:{:02}:{:02} {:02}:{:02}:{:02}", year, month, day, index % 24, index % 60,
            (index * 7) % 60));
    properties.set(ImageIO::kCGImagePropertyExifDictionary, exif);
    auto destination = ImageIO::CGImageDestination::createWithData(ImageIO::kUTTypeJPEG, 1);
    destination->addImageFromSource(source, 0, properties);
    destination->finalize();
    return destination->takeData();
}

void generate(const fs::path& folder)
{
    std::size_t existing = 0;
    if (fs::exists(folder)) {
        for (auto& entry : fs::recursive_directory_iterator(folder))
            existing += entry.is_regular_file() && entry.path().extension() == ".jpg";
    }
    if (existing == photoCount)
        return;
    fs::remove_all(folder);
    auto start = Clock::now();
    std::vector<std::pair<const SizeClass*, Foundation::Data>> bases;
    for (auto& size : sizeClasses) {
        for (int variant = 0; variant < 2; ++variant)
            bases.push_back({ &size,
                encode(makePicture(size.width, size.height, static_cast<std::uint32_t>(bases.size() + 1)),
                    size.orientation) });
    }
    // Spread over the top folder and a few album folders.
    std::vector<const Foundation::Data*> plan;
    for (int index = 0; index < photoCount; ++index) {
        int slot = index % 20, sum = 0;
        for (std::size_t kind = 0; kind < std::size(sizeClasses); ++kind) {
            sum += sizeClasses[kind].share;
            if (slot < sum) {
                plan.push_back(&bases[kind * 2 + (index / 20) % 2].second);
                break;
            }
        }
    }
    std::atomic<int> next { 0 };
    std::uint64_t bytes = 0;
    std::mutex mutex;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 3; ++worker) {
        workers.emplace_back([&] {
            for (int index; (index = next++) < photoCount;) {
                auto data = withDate(*plan[index], index);
                const char* albums[] = { "", "Camera", "Holidays", "Family", "Panoramas 2021" };
                auto path = folder / albums[index % 5] / fmt::format("IMG_{:04}.jpg", index);
                fs::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(data.data()),
                        static_cast<std::streamsize>(data.size()));
                std::lock_guard lock(mutex);
                bytes += data.size();
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    std::printf("generated %d photos, %.1f GB, in %.1f s\n", photoCount, bytes / 1e9, seconds(start));
}

void grantAccess()
{
    auto policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    PHPhotoLibrary::setSystemPolicy(policy);
    std::atomic<bool> answered { false };
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    Foundation::RunLoop::main().runUntil([&] { return answered.load(); }, 10);
}

PHFetchOptions newestFirst(std::size_t limit)
{
    PHFetchOptions options;
    options.predicate = NSPredicate::predicateWithFormat("mediaType != %i", { PHAssetMediaType::video });
    options.sortDescriptors = { { "creationDate", false } };
    options.fetchLimit = limit;
    return options;
}

// Every request at once, as a scrolled list makes them; results counted on the main queue.
double thumbnailsPerSecond(const PHFetchResult<PHAsset>& photos, double pixels)
{
    PHImageRequestOptions options;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    options.isNetworkAccessAllowed = true;
    std::atomic<std::size_t> done { 0 };
    std::atomic<std::size_t> failed { 0 };
    auto start = Clock::now();
    for (auto& photo : photos) {
        PHImageManager::defaultManager().requestImageForAsset(photo, { pixels, pixels },
            PHImageContentMode::aspectFill, options,
            [&](std::shared_ptr<CoreGraphics::CGImage> image, std::optional<PHInfoDictionary>) {
                failed += image ? 0 : 1;
                ++done;
            });
    }
    Foundation::RunLoop::main().runUntil([&] { return done == photos.count(); }, 600);
    auto elapsed = seconds(start);
    if (failed)
        std::printf("  %zu thumbnails failed\n", failed.load());
    return photos.count() / elapsed;
}

// One at a time on this thread: the cost of one thumbnail.
double milliseconds(const PHFetchResult<PHAsset>& photos, double pixels)
{
    PHImageRequestOptions options;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    options.isSynchronous = true;
    auto start = Clock::now();
    for (auto& photo : photos)
        PHImageManager::defaultManager().requestImageForAsset(
            photo, { pixels, pixels }, PHImageContentMode::aspectFill, options, {});
    return seconds(start) * 1000 / photos.count();
}

int measure(bool firstStart)
{
    auto start = Clock::now();
    auto library = PHPhotoLibrary::sharedPhotoLibrary();
    auto opened = seconds(start);
    grantAccess();
    auto all = PHAsset::fetchAssetsWithOptions(std::nullopt);
    std::printf("%s: %.2f s for %zu photos (%.0f photos/s)\n",
        firstStart ? "first index" : "start with the index", opened, all->count(), all->count() / opened);
    if (firstStart)
        return 0;

    auto userLibrary = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::smartAlbum, PHAssetCollectionSubtype::smartAlbumUserLibrary, std::nullopt)
                           ->firstObject();
    auto album = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::any, std::nullopt)
                     ->firstObject();
    for (auto& [name, collection] :
        { std::pair { "library", userLibrary }, std::pair { "one album", album } }) {
        constexpr int rounds = 200;
        std::size_t count = 0;
        auto fetchStart = Clock::now();
        for (int round = 0; round < rounds; ++round)
            count = PHAsset::fetchAssetsInAssetCollection(collection, newestFirst(150))->count();
        std::printf(
            "fetch of the newest %zu (%s): %.2f ms\n", count, name, seconds(fetchStart) * 1000 / rounds);
    }
    auto newest = PHAsset::fetchAssetsInAssetCollection(userLibrary, newestFirst(150));
    for (double pixels : { 450.0, 300.0 }) {
        std::printf("thumbnails %.0f x %.0f px: %.0f per second on the pool (%u hardware threads), %.1f ms "
                    "each one at a time\n",
            pixels, pixels, thumbnailsPerSecond(*newest, pixels), std::thread::hardware_concurrency(),
            milliseconds(*newest, pixels));
    }
    return 0;
}

int runChild(const fs::path& base, bool firstStart)
{
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        ::setenv("KASELS_HOME", (base / "home").c_str(), 1);
        ::setenv("KASELS_PHOTO_LIBRARY", (base / "photos").c_str(), 1);
        int result = measure(firstStart);
        std::fflush(stdout);
        std::_Exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    fs::path base = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/kasels-photos-bench");
    generate(base / "photos");
    fs::remove_all(base / "home");
    if (runChild(base, true) != 0)
        return 1;
    return runChild(base, false);
}
