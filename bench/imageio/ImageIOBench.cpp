// Splitting a 64-megapixel panorama: decode it, write it back as one whole picture and as a 1 by 5
// grid of tiles, each with the source photo's metadata (edited), the six files encoded on all
// cores. The same pixels decoded and encoded with plain libjpeg-turbo, with the same threads, give
// the bound to compare with. Both run in this one process, alternating, five rounds each; the
// best round of each is the figure least disturbed by other work on the machine.
//
// Run: build-x/bench/imageio/imageio_bench [width height]
#include "bench/support/BenchRun.h"
#include "bench/support/PanoramaPhoto.h"
#include "bench/support/TurboJPEGSplitBound.h"
#include "platform/coregraphics/CGContext.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <fmt/format.h>
#include <thread>
#include <vector>

using namespace ImageIO;
using Clock = std::chrono::steady_clock;

using BenchSupport::processorSeconds;
using BenchSupport::secondsSince;

namespace {

// Both roads are measured over the same work: one decode, then the whole picture and this many
// columns written as JPEGs. Each round fills one Timing per road, and main compares the totals by
// best and by median. A different count changes the number of files in both roads together, but
// the printed texts that say 6 stay as they are.
constexpr int tiles = 5;

// Times are in seconds. The processor figure spans decoding and writing and adds up the work of
// all threads, so it can exceed total(), which is elapsed time. It is reported separately and
// never added to the total.
struct Timing {
    double decode { 0 };
    double write { 0 };
    double processor { 0 };
    std::size_t bytes { 0 };
    double total() const { return decode + write; }
};

// The split's road: properties and pixels from an image source; per image a JPEG at quality 1.0,
// then copied into a new JPEG with the edited properties.
Timing splitWithImageIO(const std::shared_ptr<const Foundation::Data>& photo)
{
    // Opening the source and copying its properties fall inside the decode time, along with
    // producing the pixels.
    Timing timing;
    auto processorStart = processorSeconds();
    auto start = Clock::now();
    auto source = CGImageSource::createWithData(photo);
    auto properties = source->copyPropertiesAtIndex(0);
    auto picture = source->createImageAtIndex(0);
    if (!properties || !picture) {
        std::fprintf(stderr, "the panorama could not be read\n");
        std::exit(1);
    }
    timing.decode = secondsSince(start);

    // The clock restarts here, so cropping and starting the threads count as writing.
    start = Clock::now();
    // Index 0 is the whole picture and the columns follow as 1 to 5, an order the user comment
    // below relies on. At 16000 pixels wide each column is 3200, so the last one starts at 12800
    // and ends at the right edge.
    std::vector<std::shared_ptr<const CoreGraphics::CGImage>> images { picture };
    double tileWidth = static_cast<double>(picture->width()) / tiles;
    for (int column = 0; column < tiles; ++column)
        images.push_back(
            picture->cropping({ column * tileWidth, 0, tileWidth, static_cast<double>(picture->height()) }));
    // Sized before any thread starts: each thread assigns only its own element, so no lock is
    // needed and the vector must not grow while they run.
    std::vector<Foundation::Data> files(images.size());
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < images.size(); ++k) {
        // The index is captured by value because the loop moves on while the thread runs.
        // Everything else is captured by reference and has to outlive the joins below.
        threads.emplace_back([&, k] {
            auto encoder = CGImageDestination::createWithData(kUTTypeJPEG, 1);
            encoder->addImage(
                images[k], PropertyDictionary { { kCGImageDestinationLossyCompressionQuality, 1.0 } });
            // Leaving early keeps this file's slot empty, which is how the failure reaches the
            // check after the joins.
            if (!encoder->finalize())
                return;
            // Works on a copy, since the user comment differs from file to file. The IPTC and Exif
            // edits are made only where the photo already has that dictionary; none is created
            // here.
            auto changed = *properties;
            if (auto* iptc = changed.dictionary(kCGImagePropertyIPTCDictionary)) {
                iptc->set(kCGImagePropertyIPTCObjectName, "Coast");
                iptc->set(kCGImagePropertyIPTCCaptionAbstract, "The coast at dusk, split");
                iptc->set(kCGImagePropertyIPTCKeywords, std::vector<std::string> { "coast", "dusk" });
            }
            // The whole picture is marked "cropped" and a column carries its number, so index 3
            // gives "Kasel:3:" before the identifier.
            if (auto* exif = changed.dictionary(kCGImagePropertyExifDictionary))
                exif->set(kCGImagePropertyExifUserComment,
                    k == 0 ? "Kasel:cropped:0F8E3A9C-5B1D-4C6E-9A7B-2D4F6E8A0C1B"
                           : fmt::format("Kasel:{}:0F8E3A9C-5B1D-4C6E-9A7B-2D4F6E8A0C1B", k));
            changed.set(kCGImagePropertyOrientation, 1);
            auto writer = CGImageDestination::createWithData(kUTTypeJPEG, 1);
            writer->addImageFromSource(CGImageSource::createWithData(encoder->takeData()), 0, changed);
            if (writer->finalize())
                files[k] = writer->takeData();
        });
    }
    // Both readings below must wait for every thread, or they would miss unfinished work.
    for (auto& thread : threads)
        thread.join();
    timing.write = secondsSince(start);
    timing.processor = processorSeconds() - processorStart;
    // Checking and adding up sizes comes after the readings, so it costs the measured road
    // nothing.
    for (auto& file : files) {
        if (file.empty()) {
            std::fprintf(stderr, "a file could not be written\n");
            std::exit(1);
        }
        timing.bytes += file.size();
    }
    return timing;
}

// The bound: the same decode and the same six encodes (same pixels, quality, sampling and threads)
// straight through libjpeg-turbo on the same memory strategy (huge pages, outputs sized up front), no
// metadata.
Timing splitWithTurboJPEG(const Foundation::Data& photo)
{
    Timing timing;
    auto processorStart = processorSeconds();
    auto start = Clock::now();
    // One slot for the whole picture and one per column. The callback notes just the size of each
    // output, without copying its bytes.
    std::vector<std::size_t> sizes(tiles + 1);
    timing.decode = BenchSupport::encodeSplitWithTurboJPEG(photo.data(), photo.size(), tiles, BenchSupport::BoundMemory::hugePages,
        [&](std::size_t index, const unsigned char*, std::size_t size) { sizes[index] = size; });
    // The call returns the decode's share of the time, and the rest of the elapsed time counts as
    // writing: 0.9 s in all with 0.3 s of decoding leaves 0.6 s.
    timing.write = secondsSince(start) - timing.decode;
    timing.processor = processorSeconds() - processorStart;
    for (auto size : sizes)
        timing.bytes += size;
    return timing;
}

// Returns the seconds taken, or -1 if no image came out or its middle pixel is not opaque.
double render(const CoreGraphics::CGImage& picture)
{
    auto width = static_cast<double>(picture.width()), height = static_cast<double>(picture.height());
    auto start = Clock::now();
    auto context = CoreGraphics::CGContext::create(picture.width(), picture.height());
    // Moving the origin to the middle and drawing the picture around it makes the turn and zoom
    // pivot on the centre.
    context->translateBy(width / 2, height / 2);
    context->rotate(0.02);
    context->scaleBy(1.03, 1.03);
    context->draw(picture, { -width / 2, -height / 2, width, height });
    auto image = context->makeImage();
    // Only the centre is tested, because corners may be left uncovered: at 16000 x 4000 the turn
    // shifts the ends by about 160 pixels, while the zoom adds just 60 above and below.
    if (!image || image->pixel(picture.width() / 2, picture.height() / 2).alpha != 255)
        return -1;
    return secondsSince(start);
}

// Takes its values by copy, so sorting leaves the caller's order alone. Needs at least one value;
// five give the third smallest, and an even count gives the upper of the middle two.
template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // The size is taken from the command line only when both numbers are given; a lone argument is
    // ignored.
    int width = argc > 2 ? std::atoi(argv[1]) : 16000;
    int height = argc > 2 ? std::atoi(argv[2]) : 4000;
    std::printf("Making a %d x %d panorama (%.1f megapixels)...\n", width, height,
        width * static_cast<double>(height) / 1e6);
    auto photo = std::make_shared<const Foundation::Data>(BenchSupport::makePanoramaPhoto(width, height));
    std::printf("source JPEG: %.1f MB; %u hardware threads\n\n", photo->size() / 1e6,
        std::thread::hardware_concurrency());

    std::vector<Timing> ours, bound;
    for (int round = 0; round < 5; ++round) {
        bound.push_back(splitWithTurboJPEG(*photo));
        ours.push_back(splitWithImageIO(photo));
        std::printf("round %d: ImageIO %.3f s (decode %.3f, write 6 files %.3f; processor %.3f s)   "
                    "libjpeg-turbo %.3f s (decode %.3f, encode 6 %.3f; processor %.3f s)\n",
            round + 1, ours.back().total(), ours.back().decode, ours.back().write, ours.back().processor,
            bound.back().total(), bound.back().decode, bound.back().write, bound.back().processor);
    }
    auto totals = [](const std::vector<Timing>& timings) {
        std::vector<double> values;
        for (auto& timing : timings)
            values.push_back(timing.total());
        return values;
    };
    auto oursTotals = totals(ours), boundTotals = totals(bound);
    // Each best is picked on its own, so the two may come from different rounds.
    auto oursBest = *std::min_element(oursTotals.begin(), oursTotals.end());
    auto boundBest = *std::min_element(boundTotals.begin(), boundTotals.end());
    auto oursMedian = median(oursTotals), boundMedian = median(boundTotals);
    std::printf("\nbest:   ImageIO %.3f s, libjpeg-turbo %.3f s, ratio %.2f (aim: at most 1.30)\n", oursBest,
        boundBest, oursBest / boundBest);
    std::printf("median: ImageIO %.3f s, libjpeg-turbo %.3f s, ratio %.2f\n", oursMedian, boundMedian,
        oursMedian / boundMedian);
    std::vector<double> oursWork, boundWork;
    for (auto& timing : ours)
        oursWork.push_back(timing.processor);
    for (auto& timing : bound)
        boundWork.push_back(timing.processor);
    std::printf("processor time (all threads), median: ImageIO %.3f s, libjpeg-turbo %.3f s, ratio %.2f\n",
        median(oursWork), median(boundWork), median(oursWork) / median(boundWork));
    // Sizes come from the first round alone.
    std::printf("output: ImageIO %.1f MB with metadata, libjpeg-turbo %.1f MB\n", ours[0].bytes / 1e6,
        bound[0].bytes / 1e6);

    // Decoded once, ahead of the loop, so the render times hold no decoding requested here.
    auto picture = CGImageSource::createWithData(photo)->createImageAtIndex(0);
    std::vector<double> renders;
    for (int round = 0; round < 3; ++round)
        renders.push_back(render(*picture));
    std::printf(
        "for reference, not compared: a turned and zoomed full-size render into a bitmap context: %.3f s\n",
        median(renders));
    return 0;
}
