// The whole split of a 64-megapixel panorama (16,000 x 4,000), 1 by 5, through the split screen's own
// code, beside the export writer's path alone and the plain libjpeg-turbo bound, in this one process.
//
// - The split: the screen made from the "Main" storyboard on the photo as the drawer hands it over
//   (decoded and held at full size, as the screen shows it), the grid chosen; then what Split runs,
//   from the render to the recorded split: render the aligned picture, slice it, fetch the source's
//   data into the image file cache, write every file with its metadata, save them into the album
//   "Kasels" of a photo library, and store the record with its tile records.
// - The export writer's path alone, as bench/export runs it: the cached source read and decoded band
//   by band, sliced, written by the export writer, each file written out.
// - The bound: the source decoded once with TurboJPEG and every output encoded at once on its own
//   thread, without metadata, each file written out.
//
// Also measured: decoding the photo into the full-size picture the screen holds, which happens when
// the screen opens, before Split; the split itself reuses those pixels.
//
// Rounds alternate the order of the runs; medians are printed: wall time, processor time of all
// threads and peak memory above what the process held before the run. The split may add at most a
// tenth of the bound's wall time to the writer path's. Everything lives in a folder in memory
// (/dev/shm when there is one), so a disk's flush time does not blur the comparison.
//
// Run: build/bench/split/split_bench [--rounds N] [--megapixels M]
#include "bench/support/BenchLibrary.h"
#include "bench/support/BenchRun.h"
#include "bench/support/ExportWriterPath.h"
#include "bench/support/PanoramaPhoto.h"
#include "bench/support/TurboJPEGSplitBound.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Startup/DatabaseSetup.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/objectstore/Configuration.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "split/MainStoryboard.h"
#include "split/View Controllers/SplitViewController/SplitViewController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

using namespace Kasels;
using BenchSupport::measure;
using BenchSupport::medianRun;
using BenchSupport::Run;
namespace fs = std::filesystem;

namespace {

constexpr int tiles = 5;

void fail(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}

// Full access to a library in the bench's folder, and the application's database.
void openLibraryAndDatabase()
{
    if (!BenchSupport::grantPhotoAccess(30))
        fail("the photo library does not open");
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    if (!openDefaultDatabase())
        fail("the database does not open");
}

std::shared_ptr<Photos::PHAsset> addPhoto(const Foundation::Data& bytes)
{
    std::string identifier;
    auto error = Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto request = Photos::PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(Photos::PHAssetResourceType::photo, bytes);
        identifier = request->placeholderForCreatedAsset()->localIdentifier;
    });
    if (error)
        fail("the panorama cannot be added to the library");
    return Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
}

// The split screen as the drawer opens it, laid out with the grid chosen; the photo neither turned
// nor zoomed by hand, so the render copies whole pixels (the bench says so when it does not).
std::shared_ptr<SplitViewController> openSplitScreen(const std::shared_ptr<UIKit::UIImage>& image,
    const std::shared_ptr<Photos::PHAsset>& asset, const ImageIO::PropertyDictionary& properties)
{
    auto screen = std::dynamic_pointer_cast<SplitViewController>(
        UIKit::UIStoryboard::storyboardWithName("Main")->instantiateViewController("SplitViewController"));
    if (!screen)
        fail("the split screen cannot be made");
    screen->image = image;
    screen->asset = asset;
    screen->metadata = properties;
    screen->view()->layoutIfNeeded();
    screen->gridTypeSelected(KaselGridType::create(1, tiles, false));
    screen->view()->layoutIfNeeded();
    return screen;
}

// Split's work, from the render to the recorded split; whether the render copied whole pixels.
bool split(SplitViewController& screen)
{
    auto picture = screen.renderExportImage();
    if (!picture)
        fail("the render gives no picture");
    bool copied = picture->cgImage()->sharesPixels(*screen.image->uprightImage());
    screen.startExport(picture);
    picture.reset();
    if (!Foundation::RunLoop::main().runUntil([&] { return screen.exportedSplitImageLocalIdentifiers.has_value(); }, 600))
        fail("the split does not finish");
    if (screen.exportedSplitImageLocalIdentifiers->size() != tiles)
        fail("not every tile was saved");
    return copied;
}

void bound(const Foundation::Data& photo, const fs::path& folder)
{
    BenchSupport::encodeSplitWithTurboJPEG(photo.data(), photo.size(), tiles,
        [&](std::size_t index, const unsigned char* bytes, std::size_t size) {
            BenchSupport::writeFile(folder / ("bound-" + std::to_string(index) + ".jpg"), bytes, size);
        });
}

void printRun(const char* name, const Run& run)
{
    std::printf("%-7s %9.3f %11.3f %9.0f\n", name, run.wall, run.processor, run.peakMB);
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    double megapixels = 64;
    for (int k = 1; k < argc; ++k) {
        if (k + 1 == argc)
            break;
        if (std::string(argv[k]) == "--rounds")
            rounds = std::max(1, std::atoi(argv[++k]));
        else if (std::string(argv[k]) == "--megapixels")
            megapixels = std::atof(argv[++k]);
    }
    auto folder = fs::path(fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path())
        / ("kasels-split-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "photos");
    ::setenv("KASELS_HOME", (folder / "home").c_str(), 1);
    ::setenv("KASELS_PHOTO_LIBRARY", (folder / "photos").c_str(), 1);
    ::setenv("KASELS_RESOURCES", KASELS_SOURCE_DIR "/resources", 1);
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);

    auto width = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 * 4)));
    auto height = width / 4;
    auto photo = BenchSupport::makePanoramaPhoto(width, height);
    auto cacheFile = folder / "source.jpg";
    BenchSupport::writeFile(cacheFile, photo.data(), photo.size());

    Foundation::ConsoleCapture quiet;
    openLibraryAndDatabase();
    registerSplitScenes();
    auto asset = addPhoto(photo);
    auto image = UIKit::UIImage::create(photo);
    auto properties = ImageIO::CGImageSource::createWithData(Foundation::Data(photo))->copyPropertiesAtIndex(0);
    if (!asset || !image || !properties)
        fail("the panorama cannot be read");
    auto kasel = Kasel::create();
    kasel->setTitle("The coast at dusk");
    kasel->setBody("From the lighthouse");
    kasel->setKeywords("coast,dusk,panorama");

    // Once each before measuring: the first split also makes the album.
    split(*openSplitScreen(image, asset, *properties));
    BenchSupport::writeSplitWithExportWriter(cacheFile, kasel, tiles, folder, "writer-");
    bound(photo, folder);

    std::vector<Run> splits, writers, bounds, opens;
    bool copied = true;
    for (int round = 0; round < rounds; ++round) {
        auto screen = openSplitScreen(image, asset, *properties);
        std::function<void()> runs[] = {
            [&] { splits.push_back(measure([&] { copied = split(*screen) && copied; })); },
            [&] { writers.push_back(measure([&] { BenchSupport::writeSplitWithExportWriter(cacheFile, kasel, tiles, folder, "writer-"); })); },
            [&] { bounds.push_back(measure([&] { bound(photo, folder); })); },
            [&] { opens.push_back(measure([&] { UIKit::UIImage::create(photo); })); },
        };
        for (int k = 0; k < 4; ++k)
            runs[(k + round) % 4]();
    }
    auto splitRun = medianRun(splits), writerRun = medianRun(writers), boundRun = medianRun(bounds);
    auto openRun = medianRun(opens);
    std::printf("%u hardware threads; %d x %d (%.1f MP), 1 x %d; %d rounds, medians; render %s\n\n",
        std::thread::hardware_concurrency(), width, height, width * double(height) / 1e6, tiles, rounds,
        copied ? "copied whole pixels" : "resampled");
    std::printf("%-7s %9s %11s %9s\n", "path", "wall s", "processor s", "peak MB");
    printRun("split", splitRun);
    printRun("writer", writerRun);
    printRun("bound", boundRun);
    printRun("decode", openRun);
    double added = (splitRun.wall - writerRun.wall) / boundRun.wall;
    std::printf("\nsplit / bound: wall %.2f, processor %.2f, peak memory %.2f\n", splitRun.wall / boundRun.wall,
        splitRun.processor / boundRun.processor, splitRun.peakMB / boundRun.peakMB);
    std::printf("writer / bound: wall %.2f, processor %.2f, peak memory %.2f\n", writerRun.wall / boundRun.wall,
        writerRun.processor / boundRun.processor, writerRun.peakMB / boundRun.peakMB);
    std::printf("the split with the decode the screen did on opening: wall %.3f s, %.2f of the bound\n",
        splitRun.wall + openRun.wall, (splitRun.wall + openRun.wall) / boundRun.wall);
    std::printf("the split adds %.3f of the bound's wall time to the writer path (budget 0.100): %s\n", added,
        added <= 0.1 ? "within" : "OVER");
    fs::remove_all(folder);
    return 0;
}
