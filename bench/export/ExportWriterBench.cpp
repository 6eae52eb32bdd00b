// The export image writer on a panorama split: the whole picture and a 1 by 5 grid of tiles, each
// encoded at quality 1.0 and rewritten with the source photo's metadata, at most four at a time,
// the completion on the main queue. Five rounds; the best is the figure least disturbed by other
// work on the machine. The cache step (the source's bytes written and read back) is timed apart.
//
// Run: build-x/bench/export/export_writer_bench [width height]
#include "core/Metadata/ExportImageWriter.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <turbojpeg.h>
#include <vector>

using namespace Kasels;
using namespace ImageIO;
using Clock = std::chrono::steady_clock;

namespace {

// The image list built in main holds one more than this, since the whole picture goes in ahead of
// the tiles.
constexpr int tiles = 5;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A landscape-like picture (sky, hills, fine noise) so it compresses like a photo, carrying a phone
// camera's metadata.
Foundation::Data makeSourcePhoto(int width, int height)
{
    // The cast comes first so the whole product is computed in std::size_t; as plain int, 32000 x
    // 24000 x 3 would overflow.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // A fixed seed gives the same noise on each run, so timings compare like with like. It must
    // not be zero: the shifts and xors below would then yield zero forever.
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            // The remainder is 0 to 16, so the noise runs from -8 to 8. One value serves all three
            // channels, which varies brightness rather than hue.
            int noise = static_cast<int>(state % 17) - 8;
            // The hill line moves between 0.47 and 0.63 of the height: rows 1880 to 2520 in a
            // picture 4000 high.
            double horizon = height * (0.55 + 0.08 * std::sin(x * 0.0011));
            double shade = 0.5 + 0.5 * std::sin(x * 0.02 + y * 0.05);
            // The sky is a vertical gradient in integer arithmetic: at row 1000 of 4000, red is 90
            // + 20 = 110. Below the horizon, shade (0 to 1) drives the colour instead.
            int r = y < horizon ? 90 + 80 * y / height : static_cast<int>(40 + 60 * shade);
            int g = y < horizon ? 140 + 60 * y / height : static_cast<int>(90 + 70 * shade);
            int b = y < horizon ? 230 - 30 * y / height : static_cast<int>(30 + 20 * shade);
            auto* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // With these colours the sums stay within 22 to 238; the clamp matters once colours or
            // noise are widened, as the cast would wrap around.
            p[0] = static_cast<std::uint8_t>(std::clamp(r + noise, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(g + noise, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(b + noise, 0, 255));
        }
    }
    auto handle = tjInitCompress();
    // A null buffer makes TurboJPEG allocate the output itself, so it has to be released with
    // tjFree, after the bytes are copied into jpeg.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, rgb.data(), width, width * 3, height, TJPF_RGB, &buffer, &size, TJSAMP_420, 92, 0);
    Foundation::Data jpeg(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(handle);

    PropertyDictionary properties {
        { kCGImagePropertyTIFFDictionary,
            PropertyDictionary {
                { kCGImagePropertyTIFFMake, "Apple" }, { kCGImagePropertyTIFFModel, "iPhone 12 Pro" } } },
        { kCGImagePropertyExifDictionary,
            PropertyDictionary { { kCGImagePropertyExifExposureTime, 0.004 },
                { kCGImagePropertyExifFNumber, 1.8 },
                { kCGImagePropertyExifISOSpeedRatings, PropertyValue::Array { 100 } },
                { kCGImagePropertyExifLensModel, "iPhone 12 Pro back camera" } } },
        { kCGImagePropertyGPSDictionary,
            PropertyDictionary { { kCGImagePropertyGPSLatitudeRef, "N" },
                { kCGImagePropertyGPSLatitude, 38.7071 }, { kCGImagePropertyGPSLongitudeRef, "W" },
                { kCGImagePropertyGPSLongitude, 9.13549 } } },
        { kCGImagePropertyIPTCDictionary,
            PropertyDictionary { { kCGImagePropertyIPTCObjectName, "Coast" },
                { kCGImagePropertyIPTCKeywords, std::vector<std::string> { "coast" } } } },
    };
    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    destination->addImageFromSource(CGImageSource::createWithData(std::move(jpeg)), 0, properties);
    // Stopping here keeps the rounds from timing a source that was not completed.
    if (!destination->finalize()) {
        std::fprintf(stderr, "the source photo could not be made\n");
        std::exit(1);
    }
    return destination->takeData();
}

} // namespace

int main(int argc, char** argv)
{
    // Width and height count only as a pair: a single argument is ignored and both defaults apply,
    // 64 megapixels.
    int width = argc > 2 ? std::atoi(argv[1]) : 16000;
    int height = argc > 2 ? std::atoi(argv[2]) : 4000;
    auto& runLoop = Foundation::RunLoop::main();

    auto source = makeSourcePhoto(width, height);
    // The decoder gets a copy because source itself is written out again in each round.
    auto picture = CGImageSource::createWithData(Foundation::Data(source))->createImageAtIndex(0);
    std::vector<std::shared_ptr<UIKit::UIImage>> images { UIKit::UIImage::create(picture) };
    for (int tile = 0; tile < tiles; ++tile) {
        // Rounding outwards to whole columns leaves no gap when the width does not divide by five:
        // at 16001, tile 0 ends at 3201 and tile 1 starts at 3200, sharing a column. The last tile
        // ends exactly at the width.
        auto x = std::floor(static_cast<double>(tile) * width / tiles);
        auto right = std::ceil(static_cast<double>(tile + 1) * width / tiles);
        images.push_back(UIKit::UIImage::create(
            picture->cropping({ { x, 0 }, { right - x, static_cast<double>(height) } })));
    }
    auto kasel = Kasel::create();
    kasel->setTitle("The coast at dusk");
    kasel->setBody("From the lighthouse");
    kasel->setKeywords("coast,dusk,panorama");

    std::printf(
        "source %d x %d, %.1f MB; whole picture + %d tiles\n", width, height, source.size() / 1e6, tiles);
    double bestWrite = 1e9;
    double bestCache = 1e9;
    std::size_t written = 0;
    for (int round = 0; round < 5; ++round) {
        auto cacheStart = Clock::now();
        auto path = Foundation::Sandbox::documents() / "bench-source.png";
        Foundation::FileManager::defaultManager().writeAtomically(path, source);
        // Read afresh each round, since the writer call below moves these bytes away.
        auto cached = Foundation::FileManager::defaultManager().contents(path);
        bestCache = std::min(bestCache, seconds(cacheStart));

        // The completion sets this through a reference, as it does written, so the loop must be
        // run before the round's locals go out of scope.
        bool done = false;
        auto start = Clock::now();
        ExportImageWriter::saveImagesWithMetadata(
            std::move(*cached), images, kasel, [](int, int) {},
            [&](std::vector<ExportImageEntry> entries, std::string) {
                written = 0;
                for (auto& entry : entries)
                    written += entry.data.size();
                // Fewer entries than images leave this false, and the wait below then lasts until
                // its limit.
                done = entries.size() == images.size();
            });
        // The completion arrives on the main queue, so this thread has to run the loop; simply
        // blocking here would keep it from being delivered.
        runLoop.runUntil([&] { return done; }, 600);
        double elapsed = seconds(start);
        bestWrite = std::min(bestWrite, elapsed);
        std::printf("round %d: written %.2f s (%.1f MB)\n", round + 1, elapsed, written / 1e6);
        Foundation::FileManager::defaultManager().removeItem(path);
    }
    // The two minimums are kept separately and may come from different rounds.
    std::printf("best: cache write+read %.3f s, export writer %.2f s for %zu images, %u hardware threads\n",
        bestCache, bestWrite, images.size(), std::thread::hardware_concurrency());
    return 0;
}
