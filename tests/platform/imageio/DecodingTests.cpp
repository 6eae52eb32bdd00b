/*
 * Decodes small pictures of known colours from JPEG, PNG and HEIF and checks the size, orientation
 * and pixels of full images and thumbnails. The usual fixture has four coloured quadrants; corners
 * samples the centre of each and classify turns the sample into a colour name, so one comparison
 * shows whether a picture was turned, mirrored or taken from the wrong place. The HEIF tests skip
 * themselves where no HEVC encoder and decoder are available. The last test compares bytes
 * instead, because there two ways of making a thumbnail must agree exactly.
 */
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGCodec.h"
#include "tests/support/ImageFixtures.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace ImageIO;
using CoreGraphics::CGImage;
using CoreGraphics::CGPixel;
using TestSupport::canCodeHEVC;
using TestSupport::ImageFixture;
using TestSupport::makeHEIF;

namespace {

enum class Quadrant { red, green, blue, white };

// Tolerates the small colour shifts of lossy coding: {250, 8, 12} still counts as red. Values from
// 55 to 200 are neither high nor low, so {128, 64, 32} matches no colour.
std::optional<Quadrant> classify(CGPixel p)
{
    auto high = [](int v) { return v > 200; };
    auto low = [](int v) { return v < 55; };
    if (high(p.red) && high(p.green) && high(p.blue))
        return Quadrant::white;
    if (high(p.red) && low(p.green) && low(p.blue))
        return Quadrant::red;
    if (low(p.red) && high(p.green) && low(p.blue))
        return Quadrant::green;
    if (low(p.red) && low(p.green) && high(p.blue))
        return Quadrant::blue;
    // An empty result equals none of the expected colours, so a blurred or wrong sample fails the
    // comparison in the test.
    return std::nullopt;
}

// The colours at the centres of the image's quadrants: top left, top right, bottom left, bottom right.
std::vector<std::optional<Quadrant>> corners(const CGImage& image)
{
    // For 64 x 48 the samples are at (16, 12), (48, 12), (16, 36) and (48, 36), far from the
    // borders between quadrants, where coding and scaling mix colours.
    auto w = image.width(), h = image.height();
    return { classify(image.pixel(w / 4, h / 4)), classify(image.pixel(3 * w / 4, h / 4)),
        classify(image.pixel(w / 4, 3 * h / 4)), classify(image.pixel(3 * w / 4, 3 * h / 4)) };
}

using Q = std::vector<std::optional<Quadrant>>;

} // namespace

TEST(Decoding, JPEGPixelsComeOutAsStored)
{
    auto source = CGImageSource::createWithData(TestSupport::makeJPEG(ImageFixture {}));
    auto image = source->createImageAtIndex(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 64u);
    EXPECT_EQ(image->height(), 48u);
    EXPECT_TRUE(image->isOpaque());
    EXPECT_EQ(corners(*image), (Q { Quadrant::red, Quadrant::green, Quadrant::blue, Quadrant::white }));
}

TEST(Decoding, ThumbnailsHonourEveryExifOrientation)
{
    // Where the stored top-left (red) quadrant ends up once the picture is upright, and its size.
    struct Case {
        // Orientations 5 to 8 exchange the sides, so 64 x 48 becomes 48 x 64. Under 6 the picture
        // is turned a quarter clockwise: the stored bottom-left blue comes to the top left and the
        // red goes to the top right.
        int orientation;
        std::size_t width, height;
        Q corners;
    } cases[] = {
        { 1, 64, 48, { Quadrant::red, Quadrant::green, Quadrant::blue, Quadrant::white } },
        { 2, 64, 48, { Quadrant::green, Quadrant::red, Quadrant::white, Quadrant::blue } },
        { 3, 64, 48, { Quadrant::white, Quadrant::blue, Quadrant::green, Quadrant::red } },
        { 4, 64, 48, { Quadrant::blue, Quadrant::white, Quadrant::red, Quadrant::green } },
        { 5, 48, 64, { Quadrant::red, Quadrant::blue, Quadrant::green, Quadrant::white } },
        { 6, 48, 64, { Quadrant::blue, Quadrant::red, Quadrant::white, Quadrant::green } },
        { 7, 48, 64, { Quadrant::white, Quadrant::green, Quadrant::blue, Quadrant::red } },
        { 8, 48, 64, { Quadrant::green, Quadrant::white, Quadrant::red, Quadrant::blue } },
    };
    for (auto& c : cases) {
        ImageFixture fixture;
        fixture.exif = { { "Exif.Image.Orientation", std::to_string(c.orientation) } };
        auto source = CGImageSource::createWithData(TestSupport::makeJPEG(fixture));
        EXPECT_EQ(source->copyPropertiesAtIndex(0)->find(kCGImagePropertyOrientation)->integerValue(),
            c.orientation);
        // Default options turn the picture upright and leave this small fixture at its full size,
        // so the sides can be compared directly.
        auto upright = source->createThumbnailAtIndex(0, {});
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->width(), c.width) << c.orientation;
        EXPECT_EQ(upright->height(), c.height) << c.orientation;
        EXPECT_EQ(corners(*upright), c.corners) << "orientation " << c.orientation;
        auto stored = source->createImageAtIndex(0);
        EXPECT_EQ(corners(*stored), (Q { Quadrant::red, Quadrant::green, Quadrant::blue, Quadrant::white }))
            << "images keep the stored pixels";
    }
}

TEST(Decoding, ThumbnailsDecodeAtTheSmallestScaleThatCoversTheSize)
{
    // The scales are in eighths, reduced where possible. For 4000 pixels, 1/8 gives exactly 500,
    // which still covers 500; 501 needs the next step, 2/8 or 1000 pixels, listed as 1/4. A size
    // beyond the picture's own gives 1/1, not an enlargement.
    struct Case {
        std::size_t width, height, longSide;
        JPEGCodec::Scale scale;
    } cases[] = {
        { 4000, 3000, 300, { 1, 8 } },
        { 4000, 3000, 500, { 1, 8 } },
        { 4000, 3000, 501, { 1, 4 } },
        { 4000, 3000, 1500, { 3, 8 } },
        { 4000, 3000, 3500, { 7, 8 } },
        { 4000, 3000, 4000, { 1, 1 } },
        { 400, 300, 4000, { 1, 1 } },
    };
    for (auto& c : cases)
        EXPECT_EQ(JPEGCodec::scaleCovering(c.width, c.height, c.longSide), c.scale) << c.longSide;

    ImageFixture fixture;
    fixture.width = 800;
    fixture.height = 600;
    fixture.exif = { { "Exif.Image.Orientation", "6" } };
    auto thumbnail = CGImageSource::createWithData(TestSupport::makeJPEG(fixture))
                         ->createThumbnailAtIndex(0, { 100, true });
    // Stored as 800 x 600, the picture is 600 x 800 once upright. A long side of 100 is an eighth
    // of that, hence 75 x 100. With turning off, below, the same file gives 100 x 75.
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 75u);
    EXPECT_EQ(thumbnail->height(), 100u);
    EXPECT_EQ(corners(*thumbnail), (Q { Quadrant::blue, Quadrant::red, Quadrant::white, Quadrant::green }));
    auto unturned = CGImageSource::createWithData(TestSupport::makeJPEG(fixture))
                        ->createThumbnailAtIndex(0, { 100, false });
    EXPECT_EQ(unturned->width(), 100u);
    EXPECT_EQ(unturned->height(), 75u);
    auto notEnlarged = CGImageSource::createWithData(TestSupport::makeJPEG(ImageFixture {}))
                           ->createThumbnailAtIndex(0, { 1000, true });
    EXPECT_EQ(notEnlarged->width(), 64u);
}

TEST(Decoding, PNGWithAlphaIsPremultiplied)
{
    auto source = CGImageSource::createWithData(TestSupport::makePNG(ImageFixture {}, true));
    EXPECT_EQ(source->getType(), kUTTypePNG);
    auto properties = source->copyPropertiesAtIndex(0);
    EXPECT_EQ(properties->find(kCGImagePropertyHasAlpha)->boolValue(), true);
    EXPECT_EQ(properties->find(kCGImagePropertyPixelWidth)->integerValue(), 64);
    auto image = source->createImageAtIndex(0);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isOpaque());
    EXPECT_EQ(image->pixel(10, 10), (CGPixel { 255, 0, 0, 255 }));
    // This pixel lies in the green quadrant, which the fixture makes half transparent.
    // Premultiplied, its green is 255 x 128 / 255 = 128; left unmultiplied it would read 255.
    auto halfGreen = image->pixel(50, 10);
    EXPECT_NEAR(halfGreen.alpha, 128, 1);
    EXPECT_NEAR(halfGreen.green, 128, 1) << "premultiplied";

    auto opaque
        = CGImageSource::createWithData(TestSupport::makePNG(ImageFixture {}, false))->createImageAtIndex(0);
    EXPECT_EQ(corners(*opaque), (Q { Quadrant::red, Quadrant::green, Quadrant::blue, Quadrant::white }));
}

TEST(Decoding, HEIFPicturesDecodeUpright)
{
    if (!canCodeHEVC())
        GTEST_SKIP() << "libheif has no HEVC encoder and decoder here";
    auto file = makeHEIF(ImageFixture {});
    auto source = CGImageSource::createWithData(file);
    EXPECT_EQ(source->getType(), kUTTypeHEIC);
    // Stops here with the source's own status in the message, since the later checks mean nothing
    // if no image was found.
    ASSERT_EQ(source->getCount(), 1u) << source->getStatus()->description();
    EXPECT_EQ(source->pixelWidth(), 64u);
    auto decoded = source->createImageAtIndex(0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(corners(*decoded), (Q { Quadrant::red, Quadrant::green, Quadrant::blue, Quadrant::white }));
}

TEST(Decoding, HEIFThumbnailsComeFromTheEmbeddedThumbnailWhenItIsLargeEnough)
{
    if (!canCodeHEVC())
        GTEST_SKIP() << "libheif has no HEVC encoder and decoder here";
    ImageFixture thumbnail;
    // The embedded thumbnail is plain white while the picture has four colours, so the colours of
    // the result tell which of the two it was made from.
    thumbnail.quadrants = { { { 255, 255, 255 }, { 255, 255, 255 }, { 255, 255, 255 }, { 255, 255, 255 } } };
    auto file = makeHEIF(ImageFixture {}, thumbnail);
    auto source = CGImageSource::createWithData(file);
    auto small = source->createThumbnailAtIndex(0, { 16, true });
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 16u);
    EXPECT_EQ(corners(*small), (Q { Quadrant::white, Quadrant::white, Quadrant::white, Quadrant::white }));
    // Larger than the embedded thumbnail: the picture itself.
    auto large = source->createThumbnailAtIndex(0, { 48, true });
    ASSERT_TRUE(large);
    EXPECT_EQ(corners(*large), (Q { Quadrant::red, Quadrant::green, Quadrant::blue, Quadrant::white }));
}

TEST(Decoding, AJPEGThumbnailAveragedFromTheDecodersRowsAsTheyComeIsTheScaledWholeDecode)
{
    ImageFixture striped;
    // Odd sizes that the requested long sides do not divide evenly make output pixels cover
    // fractions of input pixels, and the bands make a misplaced row visible. The second fixture
    // carries an orientation, which must be ignored here because turning is off.
    striped.width = 1001;
    striped.height = 377;
    striped.bands = { { 255, 0, 0 }, { 10, 200, 30 }, { 0, 0, 255 }, { 250, 250, 250 }, { 0, 0, 0 }, { 128, 64, 32 },
        { 40, 90, 160 } };
    ImageFixture turned;
    turned.width = 800;
    turned.height = 600;
    turned.exif = { { "Exif.Image.Orientation", "6" } };
    for (auto* fixture : { &striped, &turned }) {
        auto source = CGImageSource::createWithData(TestSupport::makeJPEG(*fixture));
        for (std::size_t longSide : { 97, 250, 377, 640 }) {
            auto thumbnail = source->createThumbnailAtIndex(0, { longSide, false });
            // The third option is off for the reference, so the reduction to the exact size is
            // left to scaledToLongSide, which works on a picture already decoded whole.
            CGImageSourceThumbnailOptions reduced { longSide, false, false };
            auto whole = scaledToLongSide(source->createThumbnailAtIndex(0, reduced), longSide);
            ASSERT_TRUE(thumbnail && whole) << longSide;
            ASSERT_EQ(thumbnail->width(), whole->width()) << longSide;
            ASSERT_EQ(thumbnail->height(), whole->height()) << longSide;
            // In both fixtures the width is the longer side, so it stands for the largest size a
            // thumbnail could have.
            EXPECT_EQ(std::max(thumbnail->width(), thumbnail->height()), std::min<std::size_t>(longSide, fixture->width));
            // Rows are compared one by one and only over their 4 bytes per pixel, so the two
            // buffers may have different row lengths or padding. The bytes have to be equal, with
            // no tolerance.
            for (std::size_t y = 0; y < whole->height(); ++y)
                ASSERT_EQ(std::memcmp(thumbnail->bytes() + y * thumbnail->bytesPerRow(),
                              whole->bytes() + y * whole->bytesPerRow(), whole->width() * 4),
                    0)
                    << longSide << " row " << y;
        }
    }
}
