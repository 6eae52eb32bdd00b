// The whole split as the user meets it, from the pick in the drawer to the last file saved, at 9, 24,
// 64 and 128 megapixels, beside the plain libjpeg-turbo bound for the same output.
//
// - The split: the photo's details and display image fetched as the drawer fetches them for the
//   pick (the library has the photo's small copy, made when the drawer showed the photo), the split
//   screen made from the "Main" storyboard on them with a 1 by 5 grid and drawn once (the photo
//   shows; into a surface the process keeps, as the window's), then what Split runs at once, from
//   the render to the recorded split: render the aligned picture, slice it, fetch the source's data
//   into the image file cache, write every file with its metadata, save them into the album
//   "Kasels" of a photo library and store the record with its tile records. The clock stops when
//   the split is recorded, as the bound's stops with its last file written; the saved split's
//   coming onto the screen is timed apart. The screen's animations, which only wait, are left out.
// - The writer: the export writer's path alone, as bench/export runs it: the same decode, sliced,
//   written by the export writer, each file written out. The split may add at most a tenth of the
//   bound's time to it: the library, the cache copy and the record.
// - The bound: the photo's file read, decoded once with TurboJPEG and every output encoded at once
//   on its own thread, without metadata, each file written out, on the application's memory
//   strategy (huge pages, outputs sized up front). The plain bound (malloc, realloc-grown outputs)
//   is a second column.
// The photo is 5:1, so the square 1 by 5 crop takes all of it and the outputs of the split and the
// bound are the same pixels, which the first round checks.
//
// Every run is made in a fresh child process, set up (library, database, album, and a split screen
// drawn once on a small photo, as the running application has drawn its screens) before its clock
// starts, with the place index a returning user has; rounds rotate the order of the runs; medians are
// printed: wall time, processor time of all threads and peak memory above what the process held
// before the run. Also printed: the time from the pick to the split screen drawn with its photo,
// and to the saved split laid out on the screen. Everything lives in a folder in memory (/dev/shm
// when there is one), so a disk's flush time does not blur the comparison, and before its clock
// starts each run touches as much fresh memory as it will need and gives it back, so no run pays a
// virtual machine's first touch of memory that others do not (see warmFreeMemory).
//
// Run: build/bench/split/split_bench [megapixels...] [--rounds N]
#include "bench/support/BenchLibrary.h"
#include "bench/support/BenchRun.h"
#include "bench/support/ExportWriterPath.h"
#include "bench/support/PanoramaPhoto.h"
#include "bench/support/TurboJPEGSplitBound.h"
#include "core/Metadata/PHAsset+Metadata.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Records/SplitJournal.h"
#include "core/Startup/DatabaseSetup.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/location/PlaceDataSource.h"
#include "platform/objectstore/Configuration.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/ThumbnailStore.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/ViewRenderer.h"
#include "split/Export/SplitAlbumSaver.h"
#include "split/MainStoryboard.h"
#include "split/screens/SplitViewController/SplitViewController.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <turbojpeg.h>
#include <unistd.h>

using namespace Kasels;
using BenchSupport::Run;
namespace fs = std::filesystem;

namespace {

constexpr int tiles = 5;

[[noreturn]] void fail(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::_Exit(1);
}

// The moments after the pick, in seconds: the split screen drawn with its photo, the split recorded
// (every file saved into the album and the record stored: the journal has gone), and the saved
// split put on the screen.
struct SplitMoments {
    double shown { -1 };
    double recorded { -1 };
    double resultShown { -1 };
};

// What a measured child reports back.
struct Report {
    Run run;
    SplitMoments moments;
};

Report measureApart(const std::map<std::string, std::string>& environment, const std::function<Report()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        fail("pipe");
    auto status = BenchSupport::inChildProcess(environment, [&] {
        auto report = work();
        return ::write(channel[1], &report, sizeof report) == sizeof report ? 0 : 1;
    });
    Report report;
    auto received = ::read(channel[0], &report, sizeof report);
    ::close(channel[0]);
    ::close(channel[1]);
    if (status != 0 || received != sizeof report)
        fail("a measured run failed");
    return report;
}

// The place index as a returning user has it: built by the first run, then copied into each sandbox
// from `kept`, so no run builds it while it is measured.
void preparePlaceIndex(const fs::path& kept)
{
    auto places = Foundation::Sandbox::caches() / "Places";
    std::error_code ignored;
    if (fs::exists(kept))
        fs::copy(kept, places, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ignored);
    Location::PlaceDataSource::shared()->reverseGeocode(Location::CLLocation(48.85, 2.35));
    if (!fs::exists(kept))
        fs::copy(places, kept, fs::copy_options::recursive, ignored);
}

// Full access to the sandbox's library, the application's database and its album.
std::shared_ptr<Photos::PHAsset> prepareLibrary(const Foundation::Data& photo)
{
    if (!BenchSupport::grantPhotoAccess(60))
        fail("the photo library does not open");
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    if (!openDefaultDatabase())
        fail("the database does not open");
    registerSplitScenes();
    std::string identifier;
    auto error = Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto request = Photos::PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(Photos::PHAssetResourceType::photo, photo);
        identifier = request->placeholderForCreatedAsset()->localIdentifier;
    });
    if (error)
        fail("the panorama cannot be added to the library");
    std::atomic<bool> made { false }, done { false };
    SplitAlbumSaver::createAppAlbum([&](bool success, std::optional<Foundation::Error>) {
        made = success;
        done = true;
    });
    Foundation::RunLoop::main().runUntil([&] { return done.load(); }, 60);
    if (!made)
        fail("the album cannot be made");
    auto asset = Photos::PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
    // The pick is made in the drawer, which has shown the photo in a cell: the library has its small
    // copy.
    Photos::PHImageRequestOptions options;
    options.isSynchronous = true;
    Photos::PHImageManager::defaultManager().requestImageForAsset(asset, { 300, 300 },
        Photos::PHImageContentMode::aspectFill, options, [](auto, auto) {});
    auto copy = Photos::ThumbnailStore::shared().entryFile(identifier);
    Foundation::RunLoop::main().runUntil([&] { return fs::exists(copy); }, 60);
    if (!fs::exists(copy))
        fail("the library makes no small copy of the panorama");
    return asset;
}

// The split screen as the drawer pushes it, laid out with the grid chosen and drawn once.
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
    screen->view()->setFrame({ 0, 0, 390, 844 });
    screen->view()->layoutIfNeeded();
    screen->gridTypeSelected(KaselGridType::create(1, tiles, false));
    screen->view()->layoutIfNeeded();
    // Into one surface kept for the process, as the window draws each frame into its own.
    static auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 390 * 2, 844 * 2);
    auto* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    UIKit::ViewRenderer::renderRoot(cr, *screen->view()->layer());
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        fail("the split screen cannot be drawn");
    return screen;
}

// From the pick to the recorded split, which ends the clock, as the bound's clock ends with its last
// file written. The screen stays open, in `screen`, as it does for the user.
void pickAndSplit(const std::shared_ptr<Photos::PHAsset>& asset, std::shared_ptr<SplitViewController>& screen,
    std::chrono::steady_clock::time_point start, SplitMoments& moments)
{
    fetchMetadata(asset, {},
        [&](std::optional<ImageIO::PropertyDictionary> properties, std::shared_ptr<CIImage>,
            std::shared_ptr<UIKit::UIImage> image) {
            Foundation::DispatchQueue::main().async([&, properties, image] {
                if (!properties || !image)
                    fail("the photo cannot be fetched");
                screen = openSplitScreen(image, asset, *properties);
                moments.shown = BenchSupport::secondsSince(start);
                auto picture = screen->renderExportImage();
                if (!picture)
                    fail("the render gives no picture");
                screen->startExport(std::move(picture));
            });
        });
    // The journal is written before the first file and ended on the main queue in the turn that
    // stores the record. Should a look miss it, the saved split on the screen ends the clock, later.
    auto journals = SplitJournal::folder();
    bool journalSeen = false;
    if (!Foundation::RunLoop::main().runUntil(
            [&] {
                bool none = !fs::exists(journals) || fs::is_empty(journals);
                journalSeen = journalSeen || !none;
                return (journalSeen && none) || (screen && screen->exportedSplitImageLocalIdentifiers.has_value());
            },
            600))
        fail("the split is not recorded");
    moments.recorded = BenchSupport::secondsSince(start);
}

// The saved split coming onto the screen, off the clock.
void waitForResult(const std::shared_ptr<SplitViewController>& screen, std::chrono::steady_clock::time_point start,
    SplitMoments& moments)
{
    if (!Foundation::RunLoop::main().runUntil([&] { return screen->exportedSplitImageLocalIdentifiers.has_value(); }, 600))
        fail("the saved split is not shown");
    moments.resultShown = BenchSupport::secondsSince(start);
    if (screen->exportedSplitImageLocalIdentifiers->size() != tiles)
        fail("not every tile was saved");
}

// The decoded pixels of every JPEG file in `folder` whose name starts with `prefix`, as texts, sorted:
// two sets of outputs hold the same pictures when these are equal.
std::vector<std::string> decodedPictures(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> pictures;
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        auto name = entry.path().filename().string();
        auto extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (!entry.is_regular_file() || name.rfind(prefix, 0) != 0 || (extension != ".jpg" && extension != ".jpeg"))
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto handle = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        std::string pixels;
        if (tjDecompressHeader3(handle, data, bytes.size(), &width, &height, &subsampling, &colorspace) == 0) {
            pixels.resize(static_cast<std::size_t>(width) * height * 3);
            if (tjDecompress2(handle, data, bytes.size(), reinterpret_cast<unsigned char*>(pixels.data()), width,
                    0, height, TJPF_RGB, 0)
                != 0)
                pixels.clear();
        }
        tjDestroy(handle);
        pictures.push_back(std::to_string(width) + "x" + std::to_string(height) + ":" + pixels);
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// The photo's file read whole, as a program that makes the split from it must: into one buffer of
// huge pages, as the application reads it, or into one from malloc.
template <class Buffer> Buffer readPhoto(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    Buffer bytes(static_cast<std::size_t>(fs::file_size(file)));
    if (!stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        fail("the photo cannot be read");
    return bytes;
}

void printRun(const char* name, const Run& run, const Run& bound, const Run& plain)
{
    std::printf("%-7s %9.3f %11.3f %9.0f   %6.2f %6.2f %6.2f   %6.2f\n", name, run.wall, run.processor, run.peakMB,
        run.wall / bound.wall, run.processor / bound.processor, run.peakMB / bound.peakMB, run.wall / plain.wall);
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    std::vector<double> sizes;
    for (int k = 1; k < argc; ++k) {
        if (std::string(argv[k]) == "--rounds" && k + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++k]));
        else
            sizes.push_back(std::atof(argv[k]));
    }
    if (sizes.empty())
        sizes = { 9, 24, 64, 128 };
    auto folder = fs::path(fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path())
        / ("kasels-split-bench-" + std::to_string(::getpid()));
    auto placeIndexFolder = folder.parent_path() / ("kasels-split-bench-places-" + std::to_string(::getpid()));
    auto kasel = Kasel::create();
    kasel->setTitle("The coast at dusk");
    kasel->setBody("From the lighthouse");
    kasel->setKeywords("coast,dusk,panorama");
    std::printf("%u hardware threads; 1 x %d; %d rounds, medians, each run in a fresh process\n",
        std::thread::hardware_concurrency(), tiles, rounds);

    for (auto megapixels : sizes) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // 5:1 and a multiple of 40 pixels wide, so the crop takes every pixel and tiles fall on whole pixels.
        auto width = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 * 5) / 40)) * 40;
        auto height = width / 5;
        auto photo = BenchSupport::makePanoramaPhoto(width, height);
        auto cacheFile = folder / "source.jpg";
        // Room for the pixels, the outputs and the copies of the file, each several times over.
        auto warmBytes = static_cast<std::size_t>(width) * height * 12;
        BenchSupport::writeFile(cacheFile, photo.data(), photo.size());

        auto boundRun = [&](BenchSupport::BoundMemory memory, const std::string& prefix) {
            return measureApart({}, [&] {
                Report report;
                BenchSupport::warmFreeMemory(warmBytes);
                auto split = [&](const auto& source) {
                    BenchSupport::encodeSplitWithTurboJPEG(source.data(), source.size(), tiles, memory,
                        [&](std::size_t index, const unsigned char* bytes, std::size_t size) {
                            BenchSupport::writeFile(folder / (prefix + std::to_string(index) + ".jpg"), bytes, size);
                        });
                };
                report.run = BenchSupport::measure([&] {
                    if (memory == BenchSupport::BoundMemory::hugePages)
                        split(readPhoto<Foundation::Data>(cacheFile));
                    else
                        split(readPhoto<std::vector<unsigned char>>(cacheFile));
                });
                return report;
            }).run;
        };
        std::vector<Run> splits, writers, bounds, plains;
        std::vector<double> shown, resultShown;
        bool identical = true;
        for (int round = 0; round < rounds; ++round) {
            auto sandbox = folder / ("round-" + std::to_string(round));
            std::map<std::string, std::string> environment { { "KASELS_HOME", sandbox / "home" },
                { "KASELS_PHOTO_LIBRARY", sandbox / "photos" },
                { "KASELS_RESOURCES", KASELS_SOURCE_DIR "/resources" },
                { "KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json" } };
            std::function<void()> runs[] = {
                [&] {
                    auto report = measureApart(environment, [&] {
                        Foundation::ConsoleCapture quiet;
                        preparePlaceIndex(placeIndexFolder);
                        auto asset = prepareLibrary(photo);
                        // As in the running application, where screens have been drawn before the
                        // pick: fonts, images and the split screen's code are loaded.
                        openSplitScreen(UIKit::UIImage::create(BenchSupport::makePanoramaPhoto(500, 100)), asset,
                            *ImageIO::CGImageSource::createWithData(Foundation::Data(photo))->copyPropertiesAtIndex(0));
                        Report report;
                        BenchSupport::warmFreeMemory(warmBytes);
                        std::shared_ptr<SplitViewController> screen;
                        std::chrono::steady_clock::time_point start;
                        report.run = BenchSupport::measure([&] {
                            start = std::chrono::steady_clock::now();
                            pickAndSplit(asset, screen, start, report.moments);
                        });
                        waitForResult(screen, start, report.moments);
                        return report;
                    });
                    splits.push_back(report.run);
                    shown.push_back(report.moments.shown);
                    resultShown.push_back(report.moments.resultShown);
                },
                [&] {
                    writers.push_back(measureApart({}, [&] {
                        Foundation::ConsoleCapture quiet;
                        Report report;
                        BenchSupport::warmFreeMemory(warmBytes);
                        report.run = BenchSupport::measure([&] {
                            BenchSupport::writeSplitWithExportWriter(cacheFile, kasel, tiles, sandbox / "writer");
                        });
                        return report;
                    }).run);
                },
                [&] { bounds.push_back(boundRun(BenchSupport::BoundMemory::hugePages, "bound-")); },
                [&] { plains.push_back(boundRun(BenchSupport::BoundMemory::plain, "plain-")); },
            };
            fs::create_directories(sandbox / "photos");
            for (int k = 0; k < 4; ++k)
                runs[(k + round) % 4]();
            if (round == 0)
                identical = decodedPictures(sandbox / "photos" / "Kasels", "") == decodedPictures(folder, "bound-");
            fs::remove_all(sandbox);
        }
        auto split = BenchSupport::medianRun(splits), writer = BenchSupport::medianRun(writers);
        auto bound = BenchSupport::medianRun(bounds), plain = BenchSupport::medianRun(plains);
        std::sort(shown.begin(), shown.end());
        std::sort(resultShown.begin(), resultShown.end());
        std::printf("\n%d x %d (%.1f MP); pixels of the split and the bound %s\n", width, height,
            width * double(height) / 1e6, identical ? "identical" : "DIFFERENT");
        std::printf("%-7s %9s %11s %9s   %6s %6s %6s   %6s\n", "path", "wall s", "proc s", "peak MB", "/bound",
            "proc", "peak", "/plain");
        printRun("split", split, bound, plain);
        printRun("writer", writer, bound, plain);
        printRun("bound", bound, bound, plain);
        printRun("plain", plain, bound, plain);
        double added = (split.wall - writer.wall) / bound.wall;
        std::printf("the split screen drawn with its photo %.3f s after the pick\n", shown[shown.size() / 2]);
        std::printf("the saved split laid out on the screen %.3f s after the pick (off the clock)\n",
            resultShown[resultShown.size() / 2]);
        std::printf("the split adds %.3f of the bound's wall time to the writer path, both with the decode "
                    "(budget 0.100): %s\n",
            added, added <= 0.1 ? "within" : "OVER");
        std::fflush(stdout);
    }
    fs::remove_all(folder);
    fs::remove_all(placeIndexFolder);
    return 0;
}
