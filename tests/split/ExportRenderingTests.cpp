// Rendering the aligned picture and cutting it into tiles: the picture's size and aspect, whole
// pixels copied when nothing is turned or zoomed, resampling when it is, transparency where the photo
// does not reach, sizes that make no picture, the tiles' rectangles and order, and the watermark's
// corner, size and margin.
#include "platform/coregraphics/CGContext.h"
#include "split/Export/ExportPictureRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kasels;
using namespace CoreGraphics;

namespace {

const CGColor red { 1, 0, 0, 1 }, green { 0, 1, 0, 1 }, blue { 0, 0, 1, 1 }, white { 1, 1, 1, 1 };

// Left half red, right half green over the top half; blue and white below.
std::shared_ptr<CGImage> quadrants(std::size_t width, std::size_t height)
{
    auto context = CGContext::create(width, height);
    double w = static_cast<double>(width), h = static_cast<double>(height);
    // The context's origin is at the bottom left.
    for (auto [color, rect] : { std::pair { red, CGRect { 0, h / 2, w / 2, h / 2 } },
             std::pair { green, CGRect { w / 2, h / 2, w / 2, h / 2 } }, std::pair { blue, CGRect { 0, 0, w / 2, h / 2 } },
             std::pair { white, CGRect { w / 2, 0, w / 2, h / 2 } } }) {
        context->setFillColor(color);
        context->fill(rect);
    }
    return context->makeImage();
}

CGPixel rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    return { r, g, b, a };
}

const CGPixel redPixel = rgba(255, 0, 0), greenPixel = rgba(0, 255, 0), bluePixel = rgba(0, 0, 255),
              whitePixel = rgba(255, 255, 255), clearPixel = rgba(0, 0, 0, 0);

// The crop state of a photo that exactly fills a crop rectangle of its aspect, shown at `points` wide.
struct Fit {
    double cropWidth, cropHeight, drawWidth, drawHeight;
};
Fit exactFit(const CGImage& photo, double points)
{
    double height = points * static_cast<double>(photo.height()) / static_cast<double>(photo.width());
    return { points, height, points, height };
}

} // namespace

TEST(ExportRendering, PictureHasTheCropsAspectAtTheOutputWidth)
{
    auto photo = quadrants(3000, 1000);
    auto picture = drawTransformedImage(CGAffineTransform::identity(), 3000, 300, 100, 300, 100, photo);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 3000u);
    EXPECT_EQ(picture->height(), 1000u);
    // An exact fit copies the photo's pixels: it is the photo itself, shared.
    EXPECT_TRUE(picture->sharesPixels(*photo));
    EXPECT_EQ(picture->pixel(10, 10), redPixel);
    EXPECT_EQ(picture->pixel(2990, 990), whitePixel);
}

TEST(ExportRendering, WholePixelMovesAreCopiedAndUncoveredPartsStayClear)
{
    auto photo = quadrants(400, 200);
    auto fit = exactFit(*photo, 200);
    // The photo moved 10 points (20 pixels) right and 5 points down under the crop rectangle.
    auto moved = CGAffineTransform::translation(10, 5);
    auto picture = drawTransformedImage(moved, 400, fit.cropWidth, fit.cropHeight, fit.drawWidth, fit.drawHeight, photo);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixel(19, 50), clearPixel);
    EXPECT_EQ(picture->pixel(20, 50), redPixel);
    EXPECT_EQ(picture->pixel(219, 50), redPixel);
    EXPECT_EQ(picture->pixel(220, 50), greenPixel);
    EXPECT_EQ(picture->pixel(100, 9), clearPixel);
    EXPECT_EQ(picture->pixel(100, 10), redPixel);
    EXPECT_EQ(picture->pixel(100, 110), bluePixel);
    EXPECT_FALSE(picture->sharesPixels(*photo));

    // Zoomed in twice about the centre: the middle quarter fills the picture, resampled.
    auto zoomed = drawTransformedImage(
        CGAffineTransform::scale(2, 2), 400, fit.cropWidth, fit.cropHeight, fit.drawWidth, fit.drawHeight, photo);
    ASSERT_TRUE(zoomed);
    EXPECT_EQ(zoomed->pixel(100, 50), redPixel);
    EXPECT_EQ(zoomed->pixel(300, 50), greenPixel);
    EXPECT_EQ(zoomed->pixel(100, 150), bluePixel);
    EXPECT_EQ(zoomed->pixel(300, 150), whitePixel);
}

TEST(ExportRendering, AnUnzoomedMoveBetweenWholePixelsIsSnappedNotResampled)
{
    // One-pixel stripes: any resampling by a fraction of a pixel greys them.
    auto context = CGContext::create(400, 200);
    context->setFillColor(white);
    context->fill(CGRect { 0, 0, 400, 200 });
    context->setFillColor(CGColor { 0, 0, 0, 1 });
    for (int x = 0; x < 400; x += 2)
        context->fill(CGRect { double(x), 0, 1, 200 });
    auto photo = context->makeImage();
    auto fit = exactFit(*photo, 200);
    for (double half : { 0.25, 0.5, 0.75, -0.5 }) {
        SCOPED_TRACE(half);
        // A pan of 10 points and a fraction of a photo pixel (two pixels a point) each way.
        auto moved = CGAffineTransform::translation(10 + half / 2, 10 + half / 2);
        auto picture
            = drawTransformedImage(moved, 400, fit.cropWidth, fit.cropHeight, fit.drawWidth, fit.drawHeight, photo);
        ASSERT_TRUE(picture);
        long long shift = std::llround(20 + half);
        for (long long x = shift; x < shift + 8; ++x)
            EXPECT_EQ(picture->pixel(std::size_t(x), 100), photo->pixel(std::size_t(x - shift), 100 - std::size_t(shift)))
                << "x " << x;
        EXPECT_EQ(picture->pixel(std::size_t(shift - 1), 100), clearPixel);
    }
}

TEST(ExportRendering, AHalfTurnDrawsThePhotoUpsideDown)
{
    auto photo = quadrants(400, 200);
    auto fit = exactFit(*photo, 200);
    auto picture = drawTransformedImage(
        CGAffineTransform::rotation(M_PI), 400, fit.cropWidth, fit.cropHeight, fit.drawWidth, fit.drawHeight, photo);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixel(100, 50), whitePixel);
    EXPECT_EQ(picture->pixel(300, 50), bluePixel);
    EXPECT_EQ(picture->pixel(100, 150), greenPixel);
    EXPECT_EQ(picture->pixel(300, 150), redPixel);
}

TEST(ExportRendering, PortraitSlidesAreExactlyFourByFiveWhateverTheCropWidth)
{
    auto photo = quadrants(3600, 1000);
    // The crop rectangle's height as the split screen sets it for 4:5 slides, at crop widths whose
    // floating-point height once lost the last row (301 points wide: 1499.9999999999998 rows).
    for (int columns : { 2, 3, 4, 5 }) {
        for (double cropWidth : { 300.0, 300.6, 301.0, 343.0, 358.8, 390.0 }) {
            double cropHeight = 1.25 * (cropWidth / columns * 1);
            double outputWidth = 1200.0 * columns;
            auto picture = drawTransformedImage(CGAffineTransform::identity(), outputWidth, cropWidth, cropHeight,
                cropWidth, cropWidth / 3.6, photo);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->width(), std::size_t(1200 * columns)) << columns << " columns, " << cropWidth;
            EXPECT_EQ(picture->height(), 1500u) << columns << " columns, " << cropWidth;
        }
    }
}

TEST(ExportRendering, SizesThatAreNotPositiveFiniteNumbersMakeNoPicture)
{
    auto photo = quadrants(40, 20);
    double nan = std::numeric_limits<double>::quiet_NaN(), infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double output, cropWidth, cropHeight, drawWidth, drawHeight;
    };
    for (auto c : { Case { 0, 20, 10, 20, 10 }, Case { -40, 20, 10, 20, 10 }, Case { nan, 20, 10, 20, 10 },
             Case { 40, 0, 10, 20, 10 }, Case { 40, 20, 0, 20, 10 }, Case { 40, 20, -10, 20, 10 },
             Case { 40, infinity, 10, 20, 10 }, Case { 40, 20, nan, 20, 10 }, Case { 40, 20, 10, 0, 10 },
             Case { 40, 20, 10, 20, nan }, Case { 40, 20, 0.001, 20, 10 }, Case { 1e9, 20, 10, 20, 10 } })
        EXPECT_FALSE(drawTransformedImage(CGAffineTransform::identity(), c.output, c.cropWidth, c.cropHeight,
            c.drawWidth, c.drawHeight, photo))
            << c.output << " " << c.cropWidth << " " << c.cropHeight << " " << c.drawWidth << " " << c.drawHeight;
    EXPECT_FALSE(drawTransformedImage(CGAffineTransform::identity(), 40, 20, 10, 20, 10, nullptr));
}

TEST(ExportRendering, TilesAreCutRowByRowAndRoundedOutward)
{
    struct Case {
        int rows, columns;
        std::size_t width, height;
        std::vector<CGRect> tiles;
    };
    for (auto& c : std::vector<Case> {
             { 1, 3, 3000, 1000, { { 0, 0, 1000, 1000 }, { 1000, 0, 1000, 1000 }, { 2000, 0, 1000, 1000 } } },
             { 2, 3, 3000, 2000,
                 { { 0, 0, 1000, 1000 }, { 1000, 0, 1000, 1000 }, { 2000, 0, 1000, 1000 }, { 0, 1000, 1000, 1000 },
                     { 1000, 1000, 1000, 1000 }, { 2000, 1000, 1000, 1000 } } },
             // 333.33 wide: each tile rounds out to 334 pixels and neighbours share a column.
             { 1, 3, 1000, 300, { { 0, 0, 334, 300 }, { 333, 0, 334, 300 }, { 666, 0, 334, 300 } } },
             // A portrait 1 x 2: each tile 1.25 times as high as it is wide.
             { 1, 2, 800, 500, { { 0, 0, 400, 500 }, { 400, 0, 400, 500 } } } }) {
        auto context = CGContext::create(c.width, c.height);
        auto picture = UIKit::UIImage::create(context->makeImage());
        auto tiles = sliceImage(c.rows, c.columns, picture);
        ASSERT_EQ(tiles.size(), c.tiles.size()) << c.rows << "x" << c.columns;
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            auto bitmap = tiles[k]->cgImage();
            EXPECT_EQ(bitmap->width(), static_cast<std::size_t>(c.tiles[k].size.width)) << k;
            EXPECT_EQ(bitmap->height(), static_cast<std::size_t>(c.tiles[k].size.height)) << k;
            EXPECT_EQ(bitmap->bytes(), picture->cgImage()->bytes()
                    + static_cast<std::size_t>(c.tiles[k].origin.y) * bitmap->bytesPerRow()
                    + static_cast<std::size_t>(c.tiles[k].origin.x) * 4)
                << k;
        }
    }
    EXPECT_TRUE(sliceImage(1, 3, UIKit::UIImage::create()).empty());
    EXPECT_TRUE(sliceImage(1, 3, nullptr).empty());
}

TEST(ExportRendering, WatermarkSitsInItsCornerAtTheHeightsProportions)
{
    auto context = CGContext::create(4000, 3000);
    context->setFillColor(CGColor { 0, 0, 0, 1 });
    context->fill({ 0, 0, 4000, 3000 });
    auto picture = UIKit::UIImage::create(context->makeImage());
    for (auto corner : { EditCopyrightPosition::topLeft, EditCopyrightPosition::topRight,
             EditCopyrightPosition::bottomRight, EditCopyrightPosition::bottomLeft }) {
        auto marked = drawWatermark(picture, "HIM", corner)->cgImage();
        ASSERT_TRUE(marked);
        // The box of the lit pixels.
        std::size_t left = 4000, right = 0, top = 3000, bottom = 0;
        int brightest = 0;
        for (std::size_t y = 0; y < 3000; ++y)
            for (std::size_t x = 0; x < 4000; ++x) {
                auto red = marked->pixel(x, y).red;
                brightest = std::max(brightest, int(red));
                if (red > 40) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
        SCOPED_TRACE(rawValue(corner));
        // White at 40% over black.
        EXPECT_NEAR(brightest, 102, 3);
        bool isRight = corner == EditCopyrightPosition::topRight || corner == EditCopyrightPosition::bottomRight;
        bool isBottom = corner == EditCopyrightPosition::bottomRight || corner == EditCopyrightPosition::bottomLeft;
        // The margin is 93 pixels; the glyphs sit a little inside the measured text box.
        if (isRight)
            EXPECT_NEAR(3999.0 - right, 93, 20);
        else
            EXPECT_NEAR(left, 93, 20);
        if (isBottom)
            EXPECT_NEAR(2999.0 - bottom, 93, 45);
        else
            EXPECT_NEAR(top, 93, 45);
        // Capitals of a 139.8-point font.
        EXPECT_NEAR(static_cast<double>(bottom - top), 100, 15);
    }
}
