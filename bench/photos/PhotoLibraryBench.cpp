// The photo library at growing sizes (default 2,000, 10,000 and 50,000 photos): the first index, a
// restart with the index in place, a rescan after 100 changed files, the newest 150 of the library
// and of one album, the panoramas, the change details of a held result, one added file's time to
// its notification and the processor time it cost, thumbnails per second and peak memory. Each
// figure stands beside a bound measured in the same run on the same files (the raw work it cannot
// do without), so ratios can be read on a noisy machine.
//
// The photos are small but real JPEGs (Exif date taken, GPS on most, an embedded thumbnail, every
// fifth a panorama, spread over albums), generated once into a cache folder outside the repository
// ($XDG_CACHE_HOME, else ~/.cache, /kasels-photos-bench, or --cache) and kept between runs; each
// library size is a folder of hard links into one pool. Every measurement that needs a fresh start
// runs in a child process.
//
// Run: build-x/bench/photos/photos_library_bench [--cache folder] [size ...]
#include "bench/support/BenchLibrary.h"
#include "bench/support/BenchRun.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHChange.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exiv2/exiv2.hpp>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Photos;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using BenchSupport::processorSeconds;
using BenchSupport::secondsSince;

namespace {

// Linux gives ru_maxrss in kilobytes, hence the single division. It is the highest value since the
// process began and never falls, so it can't be split between steps of one process.
double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The standard lets hardware_concurrency() return 0 when the number is unknown. Without the floor
// of 1, onEveryCore would start no thread and silently do no work.
unsigned cores()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs `work(index)` for every index on every core.
void onEveryCore(std::size_t count, const std::function<void(std::size_t)>& work)
{
    // The threads share one counter, and each next++ hands out an index once, so a thread with
    // quick items simply takes more of them. The order is not fixed, and `work` has to bear being
    // called from several threads at once.
    std::atomic<std::size_t> next { 0 };
    std::vector<std::thread> threads;
    for (unsigned thread = 0; thread < cores(); ++thread) {
        threads.emplace_back([&] {
            for (std::size_t index; (index = next++) < count;)
                work(index);
        });
    }
    // Joined before returning, since the threads use `next`, `count` and `work` by reference.
    for (auto& thread : threads)
        thread.join();
}

// ---- The generated photos -------------------------------------------------------------------

const char* const albumFolders[] = { "", "", "Camera", "Holidays/Alps", "Family", "Screenshots", "Trips", "" };

// A picture that compresses like a photo: gradients, waves and a little noise.
std::shared_ptr<CoreGraphics::CGImage> makePicture(int width, int height, std::uint32_t seed)
{
    auto pixels = CoreGraphics::PixelBuffer::allocate(width, height, false);
    // A xorshift state of zero would stay zero for ever; with the 1 added, even seed 0 starts from
    // 1. The product wraps as unsigned arithmetic, and the same seed gives the same picture again.
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        auto* row = pixels->row(y);
        for (int x = 0; x < width; ++x) {
            // One xorshift step per pixel. The remainder of 7 less 3 gives noise from -3 to 3,
            // which all three colours of the pixel share.
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            int noise = static_cast<int>(state % 7) - 3;
            // Brought into the range 0 to 1, so red runs from 60 to 180 before the noise is added.
            double wave = 0.5 + 0.5 * std::sin(x * 0.02 + seed + y * 0.015);
            auto* p = row + x * 4;
            p[CoreGraphics::PixelBuffer::redByte]
                = static_cast<std::uint8_t>(std::clamp(static_cast<int>(60 + 120 * wave) + noise, 0, 255));
            // Green rises from 100 at the top to 199 at the bottom, and blue falls from 200 at the
            // left to 121 at the right of a 640 pixel wide picture, both before noise.
            p[CoreGraphics::PixelBuffer::greenByte]
                = static_cast<std::uint8_t>(std::clamp(100 + 100 * y / height + noise, 0, 255));
            p[CoreGraphics::PixelBuffer::blueByte]
                = static_cast<std::uint8_t>(std::clamp(200 - 80 * x / width + noise, 0, 255));
            // The image is declared as noneSkipLast below, so this byte fills the fourth place of
            // the pixel and carries no transparency.
            p[CoreGraphics::PixelBuffer::alphaByte] = 255;
        }
    }
    return CoreGraphics::CGImage::create(std::move(pixels), CoreGraphics::CGImageAlphaInfo::noneSkipLast);
}

// The destination is made for a single image, and finalize() has to come before takeData(), as it
// completes the file. The bytes are copied into a plain vector that outlives the destination.
std::vector<std::uint8_t> encode(const std::shared_ptr<CoreGraphics::CGImage>& image, double quality)
{
    auto destination = ImageIO::CGImageDestination::createWithData(ImageIO::kUTTypeJPEG, 1);
    ImageIO::PropertyDictionary properties { { ImageIO::kCGImageDestinationLossyCompressionQuality, quality } };
    destination->addImage(image, properties);
    destination->finalize();
    auto data = destination->takeData();
    return { data.begin(), data.end() };
}

// What all photos of one shape share. The orientation is only a number for photoBytes to write
// into the Exif data; the pixels are not turned.
struct BasePicture {
    std::vector<std::uint8_t> jpeg;
    std::vector<std::uint8_t> thumbnail;
    int orientation;
};

// Landscape and portrait photos (one held sideways) and panoramas, small enough that 50,000 fit
// in about a gigabyte.
std::vector<BasePicture> basePictures()
{
    struct Shape {
        int width, height, orientation;
    };
    // Orientation 6 asks a viewer for a quarter turn, so that 640 x 480 picture shows as 480 x
    // 640. The last shape, four times as wide as high, is the panorama. Photos take shapes by
    // index modulo 5, so photos 4, 9, 14 and so on are panoramas: 400 in a library of 2,000.
    const Shape shapes[] = { { 640, 480, 1 }, { 640, 480, 6 }, { 480, 640, 1 }, { 640, 480, 1 },
        { 1280, 320, 1 } };
    std::vector<BasePicture> bases;
    std::uint32_t seed = 1;
    for (auto& shape : shapes) {
        auto picture = makePicture(shape.width, shape.height, seed++);
        // Keeps the shape at a width of 160, in whole numbers: 640 x 480 gives a height of 120,
        // 480 x 640 gives 213 and 1280 x 320 gives 40. It is drawn from the next seed rather than
        // scaled down from the large picture.
        auto small = makePicture(160, 160 * shape.height / shape.width, seed++);
        bases.push_back({ encode(picture, 0.8), encode(small, 0.7), shape.orientation });
    }
    return bases;
}

// Writes the degrees, minutes and seconds that Exif expects as three fractions, the seconds in
// hundredths. The sign is dropped here, so the caller has to store it as the N/S or E/W letter.
// For 38.013 the 0.013 degrees are 0.78 minutes: no whole minute and 46.8 seconds, giving "38/1
// 0/1 4680/100".
std::string rationalDegrees(double value)
{
    value = std::fabs(value);
    int degrees = static_cast<int>(value);
    double minutes = (value - degrees) * 60;
    int wholeMinutes = static_cast<int>(minutes);
    auto hundredths = std::llround((minutes - wholeMinutes) * 60 * 100);
    return fmt::format("{}/1 {}/1 {}/100", degrees, wholeMinutes, hundredths);
}

// Photo `index`: its base picture with its own date taken (unless given), place and embedded thumbnail.
std::vector<std::uint8_t> photoBytes(const BasePicture& base, int index, const char* dateTaken = nullptr)
{
    // Works on the JPEG in memory, so the shared base picture stays as it is while other threads
    // use it too.
    auto image = Exiv2::ImageFactory::open(base.jpeg.data(), static_cast<long>(base.jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Kasels";
    exif["Exif.Image.Model"] = "Bench Camera";
    exif["Exif.Image.Orientation"] = std::to_string(base.orientation);
    // Spreads the dates over ten years, 2014 to 2023, and repeats after 3,650 photos but for the
    // time of day. The day of the month stops at 28, so it exists in every month. Photo 400 gets
    // day 35 of 2015, hence month 2, and in all "2015:02:09 16:16:40".
    int day = index % 3650;
    exif["Exif.Photo.DateTimeOriginal"] = fmt::format("{:04}:{:02}:{:02} {:02}:{:02}:{:02}",
        2014 + day / 365, 1 + (day % 365) / 31 % 12, 1 + day % 28, index % 24, (index / 24) % 60, index % 60);
    // Replaces the computed date; measureAddedFile uses this to make a photo newer than the rest.
    if (dateTaken)
        exif["Exif.Photo.DateTimeOriginal"] = dateTaken;
    exif["Exif.Photo.OffsetTimeOriginal"] = "+01:00";
    // Seven photos in ten get a place. Latitudes run from 38 to just under 51, so the letter is
    // always N, while longitudes run from -9 to about 7.3 and need W or E.
    if (index % 10 < 7) {
        double latitude = 38 + (index % 1000) * 0.013, longitude = -9 + (index % 777) * 0.021;
        exif["Exif.GPSInfo.GPSVersionID"] = "2 2 0 0";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        exif["Exif.GPSInfo.GPSLatitude"] = rationalDegrees(latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = longitude < 0 ? "W" : "E";
        exif["Exif.GPSInfo.GPSLongitude"] = rationalDegrees(longitude);
        exif["Exif.GPSInfo.GPSAltitudeRef"] = "0";
        // Tenths of a metre, from 0 to 299.9.
        exif["Exif.GPSInfo.GPSAltitude"] = fmt::format("{}/10", index % 3000);
    }
    // The thumbnail becomes part of `exif`, so it has to be set before setExifData copies that
    // into the image, and writeMetadata has to follow both for the bytes to change.
    Exiv2::ExifThumb(exif).setJpegThumbnail(base.thumbnail.data(), static_cast<long>(base.thumbnail.size()));
    image->setExifData(exif);
    image->writeMetadata();
    // After writeMetadata this holds the whole new JPEG. Reading goes on from the current
    // position, so it is first set back to the start.
    auto& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    auto contents = io.read(static_cast<long>(io.size()));
    // Copies the bytes out, as the buffer frees them when the function returns.
    return { contents.pData_, contents.pData_ + contents.size_ };
}

// At most a thousand files to a folder: photo 12345 is pool/012/IMG_12345.jpg.
fs::path poolFile(const fs::path& cache, int index)
{
    return cache / "pool" / fmt::format("{:03}", index / 1000) / fmt::format("IMG_{:05}.jpg", index);
}

// Deals the photos over the eight entries of albumFolders in turn, so photo 2 goes to Camera. The
// empty entries add nothing to the path and put three photos in eight directly into the library
// folder. The index in the name keeps names unique across folders, which measureThumbnails needs
// to find a file by name alone.
fs::path libraryFile(const fs::path& library, int index)
{
    return library / albumFolders[index % std::size(albumFolders)] / fmt::format("IMG_{:05}.jpg", index);
}

// Can be stopped and run again: the marker is written last, and until it is there the photos
// already made are skipped one by one. The marker is for one exact count, so a smaller size asked
// for later passes through the loop once more but writes no photo anew.
void generatePool(const fs::path& cache, int count)
{
    auto marker = cache / "pool" / fmt::format(".complete-{}", count);
    if (fs::exists(marker))
        return;
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    auto start = Clock::now();
    auto bases = basePictures();
    std::atomic<std::uint64_t> bytes { 0 };
    // Each index has a file of its own, so the threads share only the folders, the read-only bases
    // and the atomic byte count.
    onEveryCore(static_cast<std::size_t>(count), [&](std::size_t index) {
        auto path = poolFile(cache, static_cast<int>(index));
        // A file under its final name is complete, because it gets that name only by the rename
        // below.
        if (fs::exists(path))
            return;
        fs::create_directories(path.parent_path());
        auto data = photoBytes(bases[index % bases.size()], static_cast<int>(index));
        // An interrupted write leaves only a .part file, which the next run overwrites. The
        // temporary stream is closed at the end of its statement, before the rename.
        auto partial = path;
        partial += ".part";
        std::ofstream(partial, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        fs::rename(partial, path);
        bytes += data.size();
    });
    std::ofstream(marker).put('\n');
    std::printf("generated %d photos (%.2f GB new) in %.0f s\n", count, bytes / 1e9, secondsSince(start));
}

// A library of the first `count` photos of the pool, as hard links.
fs::path prepareLibrary(const fs::path& cache, int count)
{
    // Hard links need one file system, which holds as the pool and the libraries lie in the same
    // cache folder. A link shares the file's contents and times with the pool and with the other
    // libraries.
    auto library = cache / fmt::format("library-{}", count);
    auto marker = library / ".complete";
    if (fs::exists(marker))
        return library;
    // Without the marker the folder may be half filled, and creating a link where a file already
    // stands would fail.
    fs::remove_all(library);
    for (int index = 0; index < count; ++index) {
        auto path = libraryFile(library, index);
        fs::create_directories(path.parent_path());
        fs::create_hard_link(poolFile(cache, index), path);
    }
    std::ofstream(marker).put('\n');
    return library;
}

// ---- Measurements in a fresh process ---------------------------------------------------------

PHFetchOptions newestFirst(std::size_t limit)
{
    // Leaves out videos and puts the latest creation date first. A limit of 0 asks for everything,
    // as measureFetches does for the panoramas.
    PHFetchOptions options;
    options.predicate = NSPredicate::predicateWithFormat("mediaType != %i", { PHAssetMediaType::video });
    options.sortDescriptors = { { "creationDate", false } };
    options.fetchLimit = limit;
    return options;
}

// Milliseconds per call, over enough calls to take a tenth of a second.
double millisecondsPerCall(const std::function<void()>& call)
{
    // Runs the call at least once, however slow. Reading the clock after each round is part of the
    // result, which only matters for very short calls.
    int rounds = 0;
    auto start = Clock::now();
    do {
        call();
        ++rounds;
    } while (secondsSince(start) < 0.1);
    return secondsSince(start) * 1000 / rounds;
}

// The first bytes of every file, read on every core: what reading the folder's metadata cannot avoid.
double readHeadsSeconds(const fs::path& library, int count)
{
    auto start = Clock::now();
    onEveryCore(static_cast<std::size_t>(count), [&](std::size_t index) {
        char buffer[16 * 1024];
        int descriptor = ::open(libraryFile(library, static_cast<int>(index)).c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        // Only the time of the read counts, so its result is dropped. Files that do not open are
        // passed over above.
        [[maybe_unused]] auto read = ::read(descriptor, buffer, sizeof buffer);
        ::close(descriptor);
    });
    return secondsSince(start);
}

// Times the return of the library object apart from the end of indexing, as the first shows how
// long a caller is held up. The status is 1 when the number of photos found differs from the
// number linked.
int measureFirstIndex(const fs::path& library, int count)
{
    auto start = Clock::now();
    auto shared = PHPhotoLibrary::sharedPhotoLibrary();
    auto returned = secondsSince(start);
    // Taken after the library has returned, so the busy cores are worked out without the processor
    // time of that first call. Dividing processor seconds by elapsed seconds gives them: 8 over 2
    // means four cores on average.
    auto processor = processorSeconds();
    BenchSupport::grantPhotoAccess(600);
    auto indexed = secondsSince(start);
    processor = processorSeconds() - processor;
    auto found = PHAsset::fetchAssetsWithOptions(std::nullopt)->count();
    // Read after the index is finished, so the bound does not warm the file cache for the figure
    // it is compared with.
    auto bound = readHeadsSeconds(library, count);
    std::printf("  first index: %.2f s for %zu photos (%.0f/s, %.1f cores busy; returned in %.2f ms); "
                "reading 16 KB of each file on %u cores: %.2f s (x%.1f)\n",
        indexed, found, found / indexed, processor / indexed, returned * 1000, cores(), bound, indexed / bound);
    return found == static_cast<std::size_t>(count) ? 0 : 1;
}

// Tells of changes on the library's queue and of what they cost until then.
class TimingObserver : public PHPhotoLibraryChangeObserver {
public:
    // Set before the observer is registered, since it is read without the lock.
    std::function<void(const PHChange&)> onChange;
    void photoLibraryDidChange(const PHChange& change) override
    {
        // Called before the count goes up and outside the lock: once waitBeyond returns, whatever
        // the callback stored is in place, and a slow callback does not block count().
        if (onChange)
            onChange(change);
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    int count()
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    // The caller reads count() before causing the change and passes it here, so a notification
    // that arrives before the wait begins is still seen. Returns false when the time runs out.
    bool waitBeyond(int count, double seconds)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(
            lock, std::chrono::duration<double>(seconds), [&] { return m_count > count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count { 0 };
};

// The file is written under a hidden name in the same folder and then renamed, so it appears under
// its real name in one step and complete.
void writeInto(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    auto partial = path.parent_path() / ("." + path.filename().string() + ".part");
    std::ofstream(partial, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::rename(partial, path);
}

void measureFetches(const std::shared_ptr<PHAssetCollection>& userLibrary)
{
    PHFetchOptions camera;
    // The title is that of the Camera folder in albumFolders, which gets every eighth photo: 250
    // of 2,000.
    camera.predicate = NSPredicate::predicateWithFormat("title = %@", { "Camera" });
    auto album = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::any, camera)
                     ->firstObject();
    auto panoramas = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::smartAlbum, PHAssetCollectionSubtype::smartAlbumPanoramas, std::nullopt)
                         ->firstObject();
    // Set again by each timed call, so the printed counts are those of the last round.
    std::size_t libraryCount = 0, albumCount = 0, panoramaCount = 0;
    auto newestLibrary = millisecondsPerCall(
        [&] { libraryCount = PHAsset::fetchAssetsInAssetCollection(userLibrary, newestFirst(150))->count(); });
    auto newestAlbum = millisecondsPerCall(
        [&] { albumCount = PHAsset::fetchAssetsInAssetCollection(album, newestFirst(150))->count(); });
    auto allPanoramas = millisecondsPerCall(
        [&] { panoramaCount = PHAsset::fetchAssetsInAssetCollection(panoramas, newestFirst(0))->count(); });

    // The bound: the newest 150 of as many dates, kept as plain numbers.
    auto all = PHAsset::fetchAssetsWithOptions(std::nullopt);
    // Each date is paired with its position, so equal dates still have a fixed order.
    std::vector<std::pair<double, std::size_t>> dates;
    for (auto& asset : *all)
        dates.push_back({ asset->creationDate->timeIntervalSince1970(), dates.size() });
    // The sort reorders its input, so each round needs a fresh copy, and the copying counts
    // towards the bound. The minimum below keeps the end within a library of fewer than 150
    // photos.
    auto bound = millisecondsPerCall([&] {
        auto copy = dates;
        auto end = copy.begin() + std::min<std::ptrdiff_t>(150, static_cast<std::ptrdiff_t>(copy.size()));
        std::partial_sort(copy.begin(), end, copy.end(), std::greater<>());
    });
    std::printf("  newest %zu of the library: %.3f ms; of one album (%zu): %.3f ms; all %zu panoramas: "
                "%.3f ms; a partial sort of %zu plain dates: %.3f ms (library x%.3f)\n",
        libraryCount, newestLibrary, albumCount, newestAlbum, panoramaCount, allPanoramas, dates.size(),
        bound, newestLibrary / bound);
}

// Times the way from a file's appearance to the observer's call, then asks for the change details
// of a result fetched beforehand. The file is removed again at the end, so the later measurements
// find the library as it was.
void measureAddedFile(const fs::path& library, const std::shared_ptr<PHAssetCollection>& userLibrary)
{
    auto held = PHAsset::fetchAssetsInAssetCollection(userLibrary, newestFirst(150));
    auto observer = std::make_shared<TimingObserver>();
    // Atomic because the callback writes them on the library's queue while this thread reads them.
    std::atomic<double> notifiedAt { 0 }, processorAt { 0 }, detailsMilliseconds { 0 };
    std::atomic<bool> inserted { false };
    auto start = Clock::now();
    observer->onChange = [&](const PHChange& change) {
        // The two readings come first, so working out the change details is not charged to the
        // notification.
        notifiedAt = secondsSince(start);
        processorAt = processorSeconds();
        auto detailsStart = Clock::now();
        auto details = change.changeDetailsForFetchResult(held);
        detailsMilliseconds = secondsSince(detailsStart) * 1000;
        inserted = details && details->insertedObjects.size() == 1;
    };
    PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(observer);
    // The photo is made before the clocks are read, so encoding it is not measured. Its date puts
    // it at the top of the newest 150, which is why exactly one insertion is expected.
    auto bytes = photoBytes(basePictures()[0], 0, "2030:01:01 00:00:00"); // newer than all others
    int before = observer->count();
    auto processor = processorSeconds();
    // The callback holds `start` by reference, so this new value, set before the file is written,
    // is the one it measures from.
    start = Clock::now();
    writeInto(library / "Camera" / "added-by-bench.jpg", bytes);
    bool notified = observer->waitBeyond(before, 10);
    std::printf("  one added file: notified %s after %.3f s, %.1f ms of processor time; change details "
                "of the held newest 150: %.3f ms (%s)\n",
        notified ? "" : "NOT", notifiedAt.load(), (processorAt - processor) * 1000, detailsMilliseconds.load(),
        inserted ? "one insertion" : "WRONG");
    // The removal causes a change of its own, waited for here so that it does not run into the
    // next measurement. The callback runs again, but its figures are already printed.
    before = observer->count();
    fs::remove(library / "Camera" / "added-by-bench.jpg");
    observer->waitBeyond(before, 10);
    // The callback refers to locals of this function, so it is unregistered before they go.
    PHPhotoLibrary::sharedPhotoLibrary()->unregisterChangeObserver(observer);
}

void measureRescan(const fs::path& library, int count)
{
    // 100 files with new times: each must be read again.
    timespec times[2] = { { 0, UTIME_NOW }, { 0, UTIME_NOW } };
    // Spreads the changes evenly: with 2,000 photos every 20th is touched, from 0 to 1980. The
    // count has to be at least 100 for the files to differ. The times belong to the linked file,
    // so the pool and the other libraries see them change too.
    for (int index = 0; index < 100; ++index)
        ::utimensat(AT_FDCWD, libraryFile(library, index * (count / 100)).c_str(), times, 0);
    auto start = Clock::now();
    auto processor = processorSeconds();
    PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
    std::printf("  rescan after 100 changed files: %.3f s, %.0f ms of processor time\n", secondsSince(start),
        (processorSeconds() - processor) * 1000);
    // Let the watcher's own look at the same changes pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// Asks for the newest photos four times over through the image manager, then has the codec decode
// the same files as often, so the two rates are for equal numbers of pictures.
void measureThumbnails(const fs::path& library, const std::shared_ptr<PHAssetCollection>& userLibrary)
{
    auto newest = PHAsset::fetchAssetsInAssetCollection(userLibrary, newestFirst(150));
    constexpr double pixels = 300;
    PHImageRequestOptions options;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::opportunistic;
    std::atomic<std::size_t> done { 0 }, failed { 0 };
    constexpr int rounds = 4;
    auto start = Clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (auto& photo : *newest) {
            PHImageManager::defaultManager().requestImageForAsset(photo, { pixels, pixels },
                PHImageContentMode::aspectFill, options,
                [&](std::shared_ptr<CoreGraphics::CGImage> image, std::optional<PHInfoDictionary> info) {
                    // Opportunistic delivery may call back with a rough picture first. Only the
                    // final one is counted, so each request adds one to `done`; a call without
                    // info counts as final.
                    bool degraded = info && info->boolValue(PHImageResultIsDegradedKey).value_or(false);
                    if (degraded)
                        return;
                    // Raised before `done`, so the failures are complete once the last request is
                    // counted.
                    failed += image ? 0 : 1;
                    ++done;
                });
        }
    }
    // Keeps the main run loop going while the requests finish: 600 of them for 150 photos in four
    // rounds. The callbacks use `done` and `failed` by reference, so they have to be over before
    // the function returns.
    Foundation::RunLoop::main().runUntil([&] { return done == rounds * newest->count(); }, 600);
    auto perSecond = done / secondsSince(start);

    // The bound: the same files decoded at the same size straight from the codec, on every core.
    std::vector<fs::path> files;
    for (auto& photo : *newest) {
        // The files are looked up by name before the bound's clock starts, so walking the folders
        // is not part of it.
        auto name = std::get<std::string>(photo->valueForKey("filename"));
        for (auto& entry : fs::recursive_directory_iterator(library)) {
            if (entry.path().filename() == name) {
                files.push_back(entry.path());
                break;
            }
        }
    }
    auto boundStart = Clock::now();
    // The remainder goes round the list, so each file is decoded once per round. With no files the
    // count is 0 and the remainder is never taken.
    onEveryCore(files.size() * rounds, [&](std::size_t index) {
        auto source = ImageIO::CGImageSource::createWithURL(files[index % files.size()]);
        ImageIO::CGImageSourceThumbnailOptions thumbnail;
        // 400 for a square of 300: a 4:3 photo that fills the square needs 300 on its short side
        // and so 400 on its long one.
        thumbnail.maxPixelSize = static_cast<std::size_t>(pixels * 4 / 3);
        if (source)
            source->createThumbnailAtIndex(0, thumbnail);
    });
    auto bound = files.size() * rounds / secondsSince(boundStart);
    std::printf("  thumbnails %.0f x %.0f px: %.0f per second (%zu failed); the codec alone on %u cores: %.0f "
                "per second (x%.2f)\n",
        pixels, pixels, perSecond, failed.load(), cores(), bound, perSecond / bound);
}

// Needs the index that measureFirstIndex left in the same home folder. The photos are counted
// before a file is added, so the count can be checked against the library's size.
int measureRestart(const fs::path& library, int count)
{
    auto start = Clock::now();
    auto shared = PHPhotoLibrary::sharedPhotoLibrary();
    auto returned = secondsSince(start);
    shared->waitUntilOpen(600);
    auto opened = secondsSince(start);
    auto found = PHAsset::fetchAssetsWithOptions(std::nullopt)->count();
    std::printf("  restart: the library returned in %.2f ms, open with %zu photos in %.3f s\n", returned * 1000,
        found, opened);
    auto userLibrary = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::smartAlbum, PHAssetCollectionSubtype::smartAlbumUserLibrary, std::nullopt)
                           ->firstObject();
    measureFetches(userLibrary);
    measureAddedFile(library, userLibrary);
    measureRescan(library, count);
    measureThumbnails(library, userLibrary);
    // Comes last, so the peak covers all the measurements above.
    std::printf("  peak memory: %.0f MB\n", peakMegabytes());
    return found == static_cast<std::size_t>(count) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    fs::path cache = BenchSupport::generatedLibrariesCache();
    std::vector<int> sizes;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument == "--cache" && index + 1 < argc)
            cache = argv[++index];
        else
            sizes.push_back(std::atoi(argument.c_str()));
    }
    if (sizes.empty())
        sizes = { 2000, 10000, 50000 };
    // Made once for the largest size, as each library links the first photos of the same pool. The
    // defaults above make sure there is a largest size.
    generatePool(cache, *std::max_element(sizes.begin(), sizes.end()));
    int failures = 0;
    for (int size : sizes) {
        auto library = prepareLibrary(cache, size);
        auto home = cache / fmt::format("home-{}", size);
        // Removed so that the first child process has no index to start from. It must stay in
        // place between the two children, because the second measures a restart with the index of
        // the first.
        fs::remove_all(home);
        std::printf("%d photos (%s)\n", size, library.c_str());
        std::map<std::string, std::string> environment { { "KASELS_HOME", home }, { "KASELS_PHOTO_LIBRARY", library } };
        // Each child returns its status, and the sum decides the exit status, so a failure at one
        // size does not stop the other sizes.
        failures += BenchSupport::inChildProcess(environment, [&] { return measureFirstIndex(library, size); });
        failures += BenchSupport::inChildProcess(environment, [&] { return measureRestart(library, size); });
    }
    return failures == 0 ? 0 : 1;
}
