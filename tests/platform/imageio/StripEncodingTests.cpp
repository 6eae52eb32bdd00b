// JPEG files encoded in strips on every core: one baseline file whose strips are restart intervals,
// decoding to exactly the pixels of the same picture compressed in one piece; pictures decoded band
// by band for the encoder to follow.
#include "platform/foundation/FileManager.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGLayout.h"
#include "platform/imageio/JPEGStripEncoder.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>

using namespace ImageIO;
using CoreGraphics::CGImage;
using CoreGraphics::PixelBuffer;

namespace {

// Noise over gradients, opaque: every block has detail, as in a photo.
std::shared_ptr<CGImage> noisyPicture(std::size_t width, std::size_t height)
{
    auto pixels = PixelBuffer::allocate(width, height, false);
    std::uint32_t state = 2463534242u;
    for (std::size_t y = 0; y < height; ++y) {
        auto* row = pixels->row(y);
        for (std::size_t x = 0; x < width; ++x, row += 4) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            auto noise = static_cast<int>(state % 41) - 20;
            row[PixelBuffer::redByte] = static_cast<std::uint8_t>(std::clamp(int(x * 255 / width) + noise, 0, 255));
            row[PixelBuffer::greenByte] = static_cast<std::uint8_t>(std::clamp(int(y * 255 / height) - noise, 0, 255));
            row[PixelBuffer::blueByte] = static_cast<std::uint8_t>(std::clamp(128 + 3 * noise, 0, 255));
            row[PixelBuffer::alphaByte] = 255;
        }
    }
    return CGImage::create(std::move(pixels), CoreGraphics::CGImageAlphaInfo::noneSkipLast);
}

// The bound: the same pixels through TurboJPEG in one piece, with the accurate DCT that the encoder
// always uses (TurboJPEG takes the fast one below quality 96 unless told otherwise).
std::vector<unsigned char> plainlyEncodedThenDecoded(const CGImage& image, int quality, int subsampling)
{
    auto handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, image.bytes(), int(image.width()), int(image.bytesPerRow()), int(image.height()),
        TJPF_BGRA, &buffer, &size, subsampling, quality, TJFLAG_ACCURATEDCT);
    int width = 0, height = 0;
    auto rgb = TestSupport::decodedRGB(buffer, size, width, height);
    tjFree(buffer);
    tjDestroy(handle);
    return rgb;
}

std::size_t countMarkers(const Foundation::Data& file, std::uint8_t from, std::uint8_t to)
{
    std::size_t count = 0;
    for (std::size_t k = 0; k + 1 < file.size(); ++k)
        count += file[k] == 0xFF && file[k + 1] >= from && file[k + 1] <= to;
    return count;
}

class StripEncoding : public testing::Test {
protected:
    void SetUp() override { JPEGStripEncoder::stripPixels = 4000; }
    void TearDown() override { JPEGStripEncoder::stripPixels = 1u << 20; }
};

} // namespace

TEST_F(StripEncoding, DecodesToThePixelsOfThePictureCompressedInOnePiece)
{
    // Sides that are not whole blocks, and a window onto a wider picture (a tile).
    auto whole = noisyPicture(203, 141);
    auto tile = whole->cropping({ 61, 0, 70, 141 });
    struct Case {
        std::shared_ptr<CGImage> image;
        double quality;
        int libjpegQuality;
        int subsampling;
        std::size_t blockHeight;
    };
    for (auto& [image, quality, libjpegQuality, subsampling, blockHeight] :
        { Case { whole, 1.0, 100, TJSAMP_444, 8 }, Case { whole, 0.8, 80, TJSAMP_420, 16 },
            Case { tile, 1.0, 100, TJSAMP_444, 8 } }) {
        SCOPED_TRACE(testing::Message() << image->width() << " wide at quality " << quality);
        Foundation::Error error;
        auto file = JPEGStripEncoder::start(image, quality, {})->wait(&error);
        ASSERT_TRUE(file) << error.description();
        int width = 0, height = 0;
        auto ours = TestSupport::decodedRGB(file->data(), file->size(), width, height);
        EXPECT_EQ(width, int(image->width()));
        EXPECT_EQ(height, int(image->height()));
        EXPECT_TRUE(ours == plainlyEncodedThenDecoded(*image, libjpegQuality, subsampling));

        // One baseline frame, one restart interval per strip: the strips are whole block rows of
        // about 4000 pixels, and no more than an eighth of the picture's block rows (the narrow
        // tile is cut finer than its pixels alone would ask).
        auto layout = JPEGLayout::parse(file->data(), file->size());
        ASSERT_TRUE(layout);
        EXPECT_EQ(countMarkers(*file, 0xC0, 0xC0), 1u);
        EXPECT_EQ(countMarkers(*file, 0xDD, 0xDD), 1u);
        auto blockRows = (image->height() + blockHeight - 1) / blockHeight;
        auto stripRows = std::min(std::max<std::size_t>(1, 4000 / (image->width() * blockHeight)),
                             (blockRows + 7) / 8)
            * blockHeight;
        auto strips = (image->height() + stripRows - 1) / stripRows;
        EXPECT_GE(strips, 3u);
        EXPECT_EQ(countMarkers(*file, 0xD0, 0xD7), strips - 1);
        EXPECT_EQ(file->back(), 0xD9);
    }
}

TEST_F(StripEncoding, MetadataLiesInTheHeadAfterTheJFIFSegmentAndReadsBack)
{
    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    destination->addImage(noisyPicture(120, 90),
        PropertyDictionary { { kCGImagePropertyExifDictionary,
                                 PropertyDictionary { { kCGImagePropertyExifUserComment, "Kasel:cropped:X" } } },
            { kCGImagePropertyIPTCDictionary,
                PropertyDictionary { { kCGImagePropertyIPTCObjectName, "Harbour" } } } });
    Foundation::Error error;
    ASSERT_TRUE(destination->finalize(&error)) << error.description();
    auto file = destination->takeData();
    auto layout = JPEGLayout::parse(file.data(), file.size());
    ASSERT_TRUE(layout);
    std::vector<std::uint8_t> markers;
    for (auto& segment : layout->segments())
        markers.push_back(segment.marker);
    ASSERT_GE(markers.size(), 4u);
    EXPECT_EQ(markers[0], JPEGLayout::APP0);
    EXPECT_EQ(markers[1], JPEGLayout::APP1);
    EXPECT_EQ(markers[2], JPEGLayout::APP13);

    auto properties = CGImageSource::createWithData(std::move(file))->copyPropertiesAtIndex(0);
    ASSERT_TRUE(properties);
    EXPECT_EQ(*properties->dictionary(kCGImagePropertyExifDictionary)->find(kCGImagePropertyExifUserComment),
        PropertyValue("Kasel:cropped:X"));
    EXPECT_EQ(*properties->dictionary(kCGImagePropertyIPTCDictionary)->find(kCGImagePropertyIPTCObjectName),
        PropertyValue("Harbour"));
}

TEST_F(StripEncoding, APictureStillBeingDecodedIsEncodedToTheSamePixels)
{
    TestSupport::ImageFixture fixture;
    fixture.width = 301;
    fixture.height = 517;
    fixture.quality = 90;
    auto jpeg = TestSupport::makeJPEG(fixture);
    auto source = CGImageSource::createWithData(jpeg);
    auto following = source->createImageAtIndexIncrementally(0);
    ASSERT_TRUE(following);
    auto file = JPEGStripEncoder::start(following, 1.0, {})->wait(nullptr);
    auto whole = source->createImageAtIndex(0);
    ASSERT_TRUE(file && whole);
    // Reading the pixels of the incremental picture waits for the decoder to finish.
    for (std::size_t y : { 0u, 258u, 516u })
        EXPECT_EQ(following->pixel(300, y), whole->pixel(300, y));
    int width = 0, height = 0;
    EXPECT_TRUE(TestSupport::decodedRGB(file->data(), file->size(), width, height) == plainlyEncodedThenDecoded(*whole, 100, TJSAMP_444));
}

// A file that ends in time but whose data stops short shows it only part-way through the decode.
TEST_F(StripEncoding, ADecodeThatFindsTheDataCutShortFailsTheEncodeWithAnError)
{
    TestSupport::ImageFixture fixture;
    fixture.width = 300;
    fixture.height = 400;
    auto jpeg = TestSupport::makeJPEG(fixture);
    jpeg.resize(jpeg.size() * 2 / 3);
    jpeg.insert(jpeg.end(), { 0xFF, 0xD9 });
    EXPECT_FALSE(CGImageSource::createWithData(jpeg)->createImageAtIndex(0)) << "a whole decode refuses it too";
    auto picture = CGImageSource::createWithData(jpeg)->createImageAtIndexIncrementally(0);
    ASSERT_TRUE(picture) << "the header is whole, so the picture is handed out";
    jpeg.resize(jpeg.size() - 2);
    EXPECT_FALSE(CGImageSource::createWithData(jpeg)->createImageAtIndexIncrementally(0))
        << "without its end marker it is refused at once";
    EXPECT_FALSE(picture->waitForRows(400));
    Foundation::Error error;
    EXPECT_FALSE(JPEGStripEncoder::start(picture, 1.0, {})->wait(&error));
    EXPECT_EQ(error.localizedDescription, "the JPEG file cannot be written: the picture could not be read to its end");
}

// Encoders that alone hold a large picture let its rows go as they pass them; a picture someone
// else still holds keeps every row.
TEST_F(StripEncoding, RowsLeftBehindByTheEncodersAreDroppedOnlyWhenNoOneElseHoldsThePicture)
{
    // Large enough for a mapping of its own, which is what gives memory back.
    auto original = noisyPicture(1200, 1000);
    auto handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, original->bytes(), 1200, int(original->bytesPerRow()), 1000, TJPF_BGRA, &buffer, &size,
        TJSAMP_420, 90, 0);
    Foundation::Data jpeg(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(handle);
    auto reference = CGImageSource::createWithData(jpeg)->createImageAtIndex(0);
    ASSERT_TRUE(reference);
    std::vector<CoreGraphics::CGRect> parts { { 0, 0, 1200, 1000 }, { 0, 0, 400, 1000 }, { 400, 0, 400, 1000 },
        { 800, 0, 400, 1000 } };

    for (bool heldElsewhere : { false, true }) {
        SCOPED_TRACE(heldElsewhere ? "held elsewhere" : "held by the encoders alone");
        auto picture = CGImageSource::createWithData(jpeg)->createImageAtIndexIncrementally(0);
        ASSERT_TRUE(picture);
        std::vector<std::shared_ptr<JPEGStripEncoder>> encoders;
        for (auto& part : parts)
            encoders.push_back(JPEGStripEncoder::start(picture->cropping(part), 1.0, {}));
        auto kept = heldElsewhere ? picture : nullptr;
        picture.reset();
        for (std::size_t k = 0; k < parts.size(); ++k) {
            auto file = encoders[k]->wait(nullptr);
            ASSERT_TRUE(file);
            int width = 0, height = 0;
            EXPECT_TRUE(TestSupport::decodedRGB(file->data(), file->size(), width, height)
                == plainlyEncodedThenDecoded(*reference->cropping(parts[k]), 100, TJSAMP_444))
                << "part " << k;
        }
        if (kept) {
            for (std::size_t y : { 0u, 1u, 500u, 999u })
                for (std::size_t x : { 0u, 611u, 1199u })
                    EXPECT_EQ(kept->pixel(x, y), reference->pixel(x, y)) << x << ", " << y;
        }
    }
}

// A file handed to an output piece by piece is the file kept in memory, for a picture of many strips
// and one of a single strip; an output that fails ends the encode with its reason and is not called
// again; a destination into a file writes that file and leaves no temporary beside it.
TEST_F(StripEncoding, AFileHandedToAnOutputIsTheFileKeptInMemory)
{
    for (auto& image : { noisyPicture(203, 141), noisyPicture(16, 16) }) {
        SCOPED_TRACE(testing::Message() << image->width() << " x " << image->height());
        auto kept = JPEGStripEncoder::start(image, 1.0, {})->wait(nullptr);
        ASSERT_TRUE(kept);
        std::string handed;
        auto file = JPEGStripEncoder::start(image, 1.0, {}, [&](std::span<const std::string_view> pieces) {
            for (auto piece : pieces)
                handed.append(piece);
            return std::optional<Foundation::Error>();
        })->wait(nullptr);
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->empty());
        EXPECT_EQ(handed, std::string(kept->begin(), kept->end()));

        int calls = 0;
        Foundation::Error error;
        auto failed = JPEGStripEncoder::start(image, 1.0, {}, [&](std::span<const std::string_view>) {
            ++calls;
            return std::optional<Foundation::Error>(Foundation::Error { "test", 28, "No space left on device" });
        })->wait(&error);
        EXPECT_FALSE(failed);
        EXPECT_EQ(calls, 1);
        EXPECT_NE(error.localizedDescription.find("No space left on device"), std::string::npos)
            << error.localizedDescription;
    }

    auto folder = std::filesystem::temp_directory_path() / ("strip-output-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto intoFile = CGImageDestination::createWithURL(folder / "out.jpg", kUTTypeJPEG, 1);
    auto inMemory = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    for (auto& destination : { intoFile, inMemory }) {
        destination->addImage(noisyPicture(203, 141));
        ASSERT_TRUE(destination->finalize());
    }
    EXPECT_TRUE(intoFile->data().empty());
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::filesystem::path> { "out.jpg" });
    auto written = Foundation::FileManager::defaultManager().contents(folder / "out.jpg");
    ASSERT_TRUE(written);
    EXPECT_TRUE(*written == inMemory->data());
    std::filesystem::remove_all(folder);
}
