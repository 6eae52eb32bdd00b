// The photo drawer over a library of 2,000 real-size JPEGs (12-megapixel photos and 16-megapixel
// panoramas): from the drawer appearing to the first screenful of thumbnails on screen, and to all
// 150 thumbnails of the first page, with the processor time those took (how many cores decoded at
// once) and the peak memory. Twice: the first time ever, when the library has no small copies of
// the photos yet and each picture is decoded from its whole file (making the copy), and again as a
// returning user opens it, from the copies (a third time with the copies out of the page cache, as
// after a restart). Each time stands beside its bounds measured in the same run on the same files:
// the newest 150 fetched from the library plus the same pictures decoded by TurboJPEG on every core
// (the median of three runs), from the whole files at the same reduced scale, and from the copies.
// Last, the old way for comparison: the first screenful requested at the photos' full size.
//
// The photos are generated once into a cache folder outside the repository ($XDG_CACHE_HOME, else
// ~/.cache, /kasels-drawer-bench, or --cache), about 9 GB, kept between runs along with the
// library's index.
//
// Run: build/bench/drawer/drawer_bench [--cache folder]
#include "bench/support/BenchLibrary.h"
#include "bench/support/BenchRun.h"
#include "bench/support/PanoramaPhoto.h"
#include "core/Photos/SystemAssetManager.h"
#include "core/Startup/AppDelegate.h"
#include "home/Drawer/PhotoDrawerViewController.h"
#include "platform/foundation/LargeBufferAllocator.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/photos/ThumbnailStore.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "split/MainStoryboard.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace Kasels;
using namespace Photos;
using Clock = std::chrono::steady_clock;

using BenchSupport::processorSeconds;
using BenchSupport::secondsSince;
using BenchSupport::statusMegabytes;

namespace {

constexpr int libraryCount = 2000;
constexpr int firstPageCount = 150;

// ---- The library ------------------------------------------------------------------------------

fs::path photoFile(const fs::path& library, int index)
{
    const char* albums[] = { "", "", "Camera", "Holidays", "Family" };
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%05d.jpg", index);
    return library / albums[index % 5] / name;
}

// Ten distinct pictures, every fifth photo a panorama, each file with its own time (the date the
// library sorts by when a photo carries no date taken).
void prepareLibrary(const fs::path& library)
{
    auto marker = library / ".complete";
    if (fs::exists(marker))
        return;
    std::printf("generating %d real-size photos into %s ...\n", libraryCount, library.c_str());
    std::fflush(stdout);
    auto start = Clock::now();
    std::vector<Foundation::Data> bases;
    for (int base = 0; base < 10; ++base)
        bases.push_back(base % 5 == 4 ? BenchSupport::makePanoramaPhoto(8064 - base * 8, 2016)
                                      : BenchSupport::makePanoramaPhoto(4032 - base * 8, 3024));
    auto newest = fs::file_time_type::clock::now();
    for (int index = 0; index < libraryCount; ++index) {
        auto path = photoFile(library, index);
        fs::create_directories(path.parent_path());
        auto& bytes = bases[std::size_t(index % 10)];
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        fs::last_write_time(path, newest - std::chrono::minutes(index));
    }
    std::ofstream(marker).put('\n');
    std::printf("generated in %.0f s\n", secondsSince(start));
}

// The first page's photos (the newest 150 panoramas: every fifth photo is one) and the albums'
// covers (among the five newest) read once: the first opening then finds them in the page cache, as
// the bounds find them in memory, however much of the library a build or another program pushed
// out of it meanwhile.
void warmFirstPageFiles(const fs::path& library)
{
    std::vector<char> chunk(256 << 10);
    for (int index = 0; index < 5 * firstPageCount; ++index) {
        if (index >= 5 && index % 5 != 4)
            continue;
        std::ifstream file(photoFile(library, index), std::ios::binary);
        while (file.read(chunk.data(), std::streamsize(chunk.size())) || file.gcount() > 0) { }
    }
}

fs::path defaultCache()
{
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = cacheHome && *cacheHome ? fs::path(cacheHome) : fs::path(home && *home ? home : "/tmp") / ".cache";
    return base / "kasels-drawer-bench";
}

// ---- The host ---------------------------------------------------------------------------------

// The drawer in a plain controller, at its revealed top, as the home screen shows it at launch.
class BenchHost : public UIKit::UIViewController {
public:
    std::shared_ptr<PhotoDrawerViewController> drawer { PhotoDrawerViewController::create() };

    void viewDidLoad() override
    {
        std::weak_ptr<BenchHost> weak = std::static_pointer_cast<BenchHost>(sharedController());
        drawer->setDrawerPositionCallback = [weak](KSLDrawerPosition) {
            if (auto host = weak.lock())
                host->place(host->view()->frame().height() - 564);
        };
        addChild(drawer);
        view()->addSubview(drawer->view());
        place(view()->frame().height() - 564);
        drawer->didMoveToParent(this);
    }

    void place(UIKit::CGFloat top)
    {
        auto height = view()->frame().height();
        drawer->view()->layoutRules().remake([&](UIKit::LayoutRuleMaker& rule) {
            rule.top().equalToSuperview().offset(top);
            rule.left().right().equalToSuperview();
            rule.height().equalTo(height);
        });
        view()->layoutIfNeeded();
    }
};

bool waitFor(Shell::TestDriver& driver, const std::function<bool()>& condition, double limitSeconds = 120)
{
    auto start = Clock::now();
    while (!condition()) {
        if (secondsSince(start) > limitSeconds)
            return false;
        driver.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

std::vector<std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell>> visiblePhotoCells(PhotoDrawerViewController& drawer)
{
    std::vector<std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell>> cells;
    for (auto& cell : drawer.photosCollectionView->visibleCells()) {
        if (auto photo = std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(cell))
            cells.push_back(photo);
    }
    return cells;
}

bool allShowPictures(const std::vector<std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell>>& cells)
{
    for (auto& cell : cells) {
        if (!cell->photoView->image())
            return false;
    }
    return !cells.empty();
}

// ---- One opening ------------------------------------------------------------------------------

struct Opening {
    std::shared_ptr<BenchHost> host;
    std::size_t visibleCount { 0 };
    std::vector<std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell>> cells;
    double firstScreenful { 0 };
    double wholePage { 0 };
    double pageCores { 0 };
    double processor { 0 };
};

// The drawer appears: albums, the first page, the cells on screen and their pictures; then the rest
// of the first page, as the list makes their cells while it is scrolled through.
std::optional<Opening> openDrawer(Shell::TestDriver& driver)
{
    Opening opening;
    opening.host = std::make_shared<BenchHost>();
    auto drawer = opening.host->drawer;
    auto navigation = UIKit::UINavigationController::create(opening.host);
    navigation->setNavigationBarHidden(true, false);
    auto processorStart = processorSeconds();
    auto start = Clock::now();
    driver.keyWindow()->setRootViewController(navigation);
    if (!waitFor(driver, [&] { return allShowPictures(visiblePhotoCells(*drawer)); })) {
        std::printf("the first screenful never showed\n");
        return std::nullopt;
    }
    opening.firstScreenful = secondsSince(start);
    // The list shows the first items from its start, so the visible cells are items 0 to n - 1.
    opening.visibleCount = visiblePhotoCells(*drawer).size();
    auto& list = *drawer->photosCollectionView;
    auto pageStart = Clock::now();
    auto pageProcessor = processorSeconds();
    for (int item = 0; item < int(drawer->currentAssets->size()); ++item)
        opening.cells.push_back(std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(
            drawer->drawerCell(list, UIKit::IndexPath(item, 0))));
    if (!waitFor(driver, [&] { return allShowPictures(opening.cells); })) {
        std::printf("the first page never showed\n");
        return std::nullopt;
    }
    opening.wholePage = secondsSince(pageStart) + opening.firstScreenful;
    opening.pageCores = (processorSeconds() - pageProcessor) / secondsSince(pageStart);
    opening.processor = processorSeconds() - processorStart;
    return opening;
}

// ---- The bounds -------------------------------------------------------------------------------

using Contents = std::vector<std::vector<unsigned char>>;

Contents wholeFiles(const std::vector<fs::path>& files)
{
    Contents contents;
    for (auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    return contents;
}

// The JPEG pictures inside the library's copies of the photos.
Contents copyPictures(const std::vector<std::string>& identifiers)
{
    std::vector<fs::path> files;
    for (auto& identifier : identifiers)
        files.push_back(ThumbnailStore::shared().entryFile(identifier));
    auto contents = wholeFiles(files);
    const unsigned char start[] = { 0xFF, 0xD8, 0xFF };
    for (auto& bytes : contents)
        bytes.erase(bytes.begin(), std::search(bytes.begin(), bytes.end(), std::begin(start), std::end(start)));
    return contents;
}

// TurboJPEG's decode of each picture at the largest reduced scale that still covers `pixels` in
// both directions, on every core: what showing these thumbnails cannot do without.
double reducedDecodeOnceSeconds(const Contents& contents, const std::vector<UIKit::CGSize>& pixels)
{
    auto start = Clock::now();
    std::atomic<std::size_t> next { 0 };
    std::vector<std::thread> threads;
    for (unsigned core = 0; core < std::max(1u, std::thread::hardware_concurrency()); ++core) {
        threads.emplace_back([&] {
            auto handle = tjInitDecompress();
            for (auto index = next++; index < contents.size(); index = next++) {
                auto& bytes = contents[index];
                int width = 0, height = 0, subsampling = 0, colorspace = 0;
                tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace);
                int count = 0;
                auto* factors = tjGetScalingFactors(&count);
                int scaledWidth = width, scaledHeight = height;
                // The copies are upright; the whole files here are too.
                for (int factor = 0; factor < count; ++factor) {
                    int w = TJSCALED(width, factors[factor]), h = TJSCALED(height, factors[factor]);
                    if (w >= pixels[index].width && h >= pixels[index].height && w * h < scaledWidth * scaledHeight)
                        scaledWidth = w, scaledHeight = h;
                }
                // On the application's memory strategy: a large bitmap has a mapping of its own on huge
                // pages.
                Foundation::LargeBufferAllocator<unsigned char> memory;
                auto size = std::size_t(scaledWidth) * scaledHeight * 4;
                auto* rgba = memory.allocate(size);
                tjDecompress2(handle, bytes.data(), bytes.size(), rgba, scaledWidth, 0, scaledHeight, TJPF_RGBA, 0);
                memory.deallocate(rgba, size);
            }
            tjDestroy(handle);
        });
    }
    for (auto& thread : threads)
        thread.join();
    return secondsSince(start);
}

// The median of three runs: the drawer is opened once for the first time, but the bound can be
// measured again, which keeps a passing slowdown of the machine out of the comparison's divisor.
double reducedDecodeSeconds(const Contents& contents, const std::vector<UIKit::CGSize>& pixels)
{
    double runs[3];
    for (auto& run : runs)
        run = reducedDecodeOnceSeconds(contents, pixels);
    std::sort(std::begin(runs), std::end(runs));
    return runs[1];
}

template <class Range>
Range firstOf(const Range& range, std::size_t count)
{
    return Range(range.begin(), range.begin() + long(std::min(count, range.size())));
}

} // namespace

int main(int argc, char** argv)
{
    fs::path cache = defaultCache();
    for (int index = 1; index < argc; ++index) {
        if (std::string(argv[index]) == "--cache" && index + 1 < argc)
            cache = argv[++index];
    }
    auto library = cache / "library";
    auto sandbox = cache / "sandbox";
    prepareLibrary(library);
    fs::create_directories(sandbox);
    ::setenv("KASELS_PHOTO_LIBRARY", library.c_str(), 1);
    ::setenv("KASELS_HOME", sandbox.c_str(), 1);
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    ::setenv("KASELS_RESOURCES", KASELS_SOURCE_DIR "/resources", 0);

    auto policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    PHPhotoLibrary::setSystemPolicy(policy);
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    registerSplitScenes();
    auto driver = Shell::TestDriver::launch(AppDelegate::create());
    std::atomic<bool> answered { false };
    PHPhotoLibrary::requestAuthorizationForAccessLevel(PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    if (!waitFor(*driver, [&] { return answered.load(); }, 600) || !PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(600)) {
        std::printf("the library did not open\n");
        return 1;
    }
    auto count = PHAsset::fetchAssetsWithOptions(std::nullopt)->count();
    std::printf("library: %zu photos, %u cores, screen scale %.0f\n", count, std::thread::hardware_concurrency(),
        UIKit::UIScreen::main()->scale());
    warmFirstPageFiles(library);
    // The bounds run later in this process, on memory the openings touched and gave back; the
    // first opening gets memory alike (see warmFreeMemory), and the peak counts from here.
    BenchSupport::warmFreeMemory(std::size_t(1) << 30);
    std::ofstream("/proc/self/clear_refs") << "5";
    auto memoryBefore = statusMegabytes("VmRSS");

    // The first opening ever: no copies yet.
    auto copies = ThumbnailStore::shared().entryFile("any").parent_path();
    fs::remove_all(copies);
    auto first = openDrawer(*driver);
    if (!first)
        return 1;
    auto firstPeak = statusMegabytes("VmHWM");
    auto firstResident = statusMegabytes("VmRSS");
    // A returning user: the drawer opens again over the copies the first opening made.
    first.reset();
    auto again = openDrawer(*driver);
    if (!again)
        return 1;
    auto againPeak = statusMegabytes("VmHWM");
    auto againResident = statusMegabytes("VmRSS");
    // After a restart of the machine: the copies are read from the disk, and no picture of an
    // earlier opening is held (the opening before stays only for the bounds' photos and sizes), so
    // the pictures land on memory as a fresh start has it, not on memory that opening still holds.
    for (auto& cell : again->cells)
        cell->photoView->setImage(nullptr);
    BenchSupport::evictFromPageCache(copies);
    auto afterRestart = openDrawer(*driver);
    if (!afterRestart)
        return 1;
    auto drawer = again->host->drawer;
    auto& list = *drawer->photosCollectionView;
    auto& cells = again->cells;

    // The bounds: the newest 150 fetched, and the same pictures decoded at the same reduced scale,
    // from the whole files and from the copies.
    auto scale = UIKit::UIScreen::main()->scale();
    std::vector<fs::path> files;
    std::vector<std::string> identifiers;
    std::vector<UIKit::CGSize> pixels;
    auto libraryView = PHPhotoLibrary::sharedPhotoLibrary();
    for (std::size_t item = 0; item < cells.size(); ++item) {
        files.push_back(libraryView->fileOf(*cells[item]->asset->record()));
        identifiers.push_back(cells[item]->asset->localIdentifier);
        auto size = drawer->drawerItemSize(list, UIKit::IndexPath(int(item), 0));
        pixels.push_back({ size.width * scale, size.height * scale });
    }
    auto fetchStart = Clock::now();
    auto newest = SystemAssetManager::shared()->recentAssets(drawer->activeCollection);
    auto fetchSeconds = secondsSince(fetchStart);
    auto filterStart = Clock::now();
    auto firstPage = PhotoDrawerViewController::fetchAssets(drawer->activeCollection);
    auto filteredFetchSeconds = secondsSince(filterStart);
    auto whole = wholeFiles(files);
    auto copied = copyPictures(identifiers);
    std::size_t copyBytes = 0;
    for (auto& bytes : copied)
        copyBytes += bytes.size();
    auto visible = again->visibleCount;
    auto wholeScreenfulBound = fetchSeconds + reducedDecodeSeconds(firstOf(whole, visible), firstOf(pixels, visible));
    auto wholePageBound = fetchSeconds + reducedDecodeSeconds(whole, pixels);
    auto copyScreenfulBound = fetchSeconds + reducedDecodeSeconds(firstOf(copied, visible), firstOf(pixels, visible));
    auto copyPageBound = fetchSeconds + reducedDecodeSeconds(copied, pixels);

    auto report = [&](const char* title, const Opening& opening, double screenfulBound, double pageBound) {
        std::printf("%s\n  first screenful (%zu thumbnails) on screen: %.3f s; bound %.3f s (x%.2f)\n", title,
            opening.visibleCount, opening.firstScreenful, screenfulBound, opening.firstScreenful / screenfulBound);
        std::printf("  all %zu thumbnails of the first page: %.3f s; bound %.3f s (x%.2f); %.1f cores busy while decoding; "
                    "processor time %.2f s\n",
            opening.cells.size(), opening.wholePage, pageBound, opening.wholePage / pageBound, opening.pageCores,
            opening.processor);
    };
    report("first opening ever: each picture decoded from its whole file at a reduced scale, its small copy made",
        *first, wholeScreenfulBound, wholePageBound);
    std::printf("  against the whole files decoded at the reduced scale; the drawer's target is 0.3 s and 1 s\n");
    report("opening again: from the library's small copies", *again, copyScreenfulBound, copyPageBound);
    std::printf("  against the copies decoded; from the whole files the bound would be %.3f s and %.3f s (x%.1f, x%.1f)\n",
        wholeScreenfulBound, wholePageBound, again->firstScreenful / wholeScreenfulBound, again->wholePage / wholePageBound);
    std::printf("opening again with the copies out of the page cache (as after a restart): first screenful %.3f s, "
                "all %zu %.3f s\n",
        afterRestart->firstScreenful, afterRestart->cells.size(), afterRestart->wholePage);
    std::printf("copies of the first page: %.1f MB on disk against %.0f MB of whole files\n", double(copyBytes) / 1048576,
        [&] { double total = 0; for (auto& bytes : whole) total += double(bytes.size()); return total / 1048576; }());
    std::printf("of which the drawer's first-page fetch with its saved-split filter (%zu photos): %.3f s; "
                "the plain fetch of the newest %zu: %.3f s\n",
        firstPage.size(), filteredFetchSeconds, newest->count(), fetchSeconds);
    std::printf("memory: %.0f MB resident before the drawer, %.0f MB after the first opening's whole page, "
                "peak %.0f MB then; %.0f MB after opening again, peak %.0f MB\n",
        memoryBefore, firstResident, firstPeak, againResident, againPeak);

    // The old way beside the new: the first screenful's pictures requested at full size, then at
    // the cells' size, one thread per picture as the cells' queues do.
    auto requestScreenful = [&](bool fullSize, std::size_t& pixelCount) {
        PHImageRequestOptions options;
        options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
        options.isSynchronous = true;
        std::atomic<std::size_t> total { 0 };
        auto requestStart = Clock::now();
        std::vector<std::thread> threads;
        for (std::size_t item = 0; item < visible; ++item) {
            auto asset = cells[item]->asset;
            auto target = fullSize ? PHImageManagerMaximumSize : pixels[item];
            threads.emplace_back([&, asset, target] {
                PHImageManager::defaultManager().requestImageForAsset(asset, target, PHImageContentMode::aspectFill,
                    options, [&](std::shared_ptr<CoreGraphics::CGImage> image, auto) {
                        if (image)
                            total += image->width() * image->height();
                    });
            });
        }
        for (auto& thread : threads)
            thread.join();
        pixelCount = total;
        return secondsSince(requestStart);
    };
    std::size_t cellPixels = 0, fullPixels = 0;
    auto cellSeconds = requestScreenful(false, cellPixels);
    auto fullSeconds = requestScreenful(true, fullPixels);
    std::printf("the first screenful's pictures at full size: %.3f s and %.0f MB of pixels (%.0f MB for all 150 at "
                "that rate); at the cells' size: %.3f s and %.1f MB (full size x%.1f the time, x%.0f the memory)\n",
        fullSeconds, double(fullPixels) * 4 / 1048576, double(fullPixels) * 4 / 1048576 / double(visible) * firstPageCount,
        cellSeconds, double(cellPixels) * 4 / 1048576, fullSeconds / cellSeconds, double(fullPixels) / double(cellPixels));
    return 0;
}
