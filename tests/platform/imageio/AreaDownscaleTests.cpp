// A picture made smaller by averaging keeps its colours: flat areas exactly, edges as the mean of
// what lies under each new pixel, transparency as premultiplied averages.
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/imageio/AreaDownscale.h"

#include <functional>
#include <gtest/gtest.h>

using namespace ImageIO;
using CoreGraphics::CGImage;
using CoreGraphics::CGImageAlphaInfo;
using CoreGraphics::CGPixel;
using CoreGraphics::PixelBuffer;

namespace {

std::shared_ptr<CGImage> picture(std::size_t width, std::size_t height, CGImageAlphaInfo alphaInfo,
    const std::function<CGPixel(std::size_t, std::size_t)>& colour)
{
    auto pixels = PixelBuffer::allocate(width, height, false);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            auto* p = pixels->row(y) + x * PixelBuffer::bytesPerPixel;
            auto c = colour(x, y);
            p[PixelBuffer::redByte] = c.red, p[PixelBuffer::greenByte] = c.green;
            p[PixelBuffer::blueByte] = c.blue, p[PixelBuffer::alphaByte] = c.alpha;
        }
    }
    return CGImage::create(std::move(pixels), alphaInfo);
}

} // namespace

TEST(AreaDownscale, FlatColoursStayExactAtAnyRatio)
{
    struct Case {
        std::size_t width, height, newWidth, newHeight;
    };
    // Whole ratios, a panorama made a copy (2008 x 504 to 1275 x 320), odd sizes, one pixel, same size.
    for (auto c : std::vector<Case> { { 8, 4, 4, 2 }, { 2008, 504, 1275, 320 }, { 7, 5, 3, 2 }, { 9, 9, 1, 1 },
             { 5, 3, 5, 3 } }) {
        auto flat = picture(c.width, c.height, CGImageAlphaInfo::noneSkipLast, [](auto, auto) {
            return CGPixel { 201, 37, 128, 255 };
        });
        auto small = AreaDownscale::downscaled(*flat, c.newWidth, c.newHeight);
        ASSERT_TRUE(small) << c.width;
        ASSERT_EQ(small->width(), c.newWidth);
        ASSERT_EQ(small->height(), c.newHeight);
        EXPECT_TRUE(small->isOpaque());
        for (std::size_t y = 0; y < c.newHeight; ++y) {
            for (std::size_t x = 0; x < c.newWidth; ++x)
                ASSERT_EQ(small->pixel(x, y), (CGPixel { 201, 37, 128, 255 })) << c.width << " at " << x << "," << y;
        }
    }
}

TEST(AreaDownscale, EachNewPixelIsTheMeanOfWhatLiesUnderIt)
{
    // Columns alternating black and white: halving gives grey. To two thirds each new pixel covers
    // one and a half old ones: a whole black and half a white one is a third white, and the other
    // way round two thirds.
    auto stripes = picture(6, 2, CGImageAlphaInfo::noneSkipLast, [](std::size_t x, auto) {
        std::uint8_t v = x % 2 ? 255 : 0;
        return CGPixel { v, v, v, 255 };
    });
    auto halved = AreaDownscale::downscaled(*stripes, 3, 1);
    ASSERT_TRUE(halved);
    for (std::size_t x = 0; x < 3; ++x)
        EXPECT_NEAR(halved->pixel(x, 0).green, 128, 1);
    auto twoThirds = AreaDownscale::downscaled(*stripes, 4, 2);
    ASSERT_TRUE(twoThirds);
    EXPECT_NEAR(twoThirds->pixel(0, 0).red, 85, 1);
    EXPECT_NEAR(twoThirds->pixel(1, 0).red, 85, 1);
    EXPECT_NEAR(twoThirds->pixel(2, 1).red, 170, 1);
    EXPECT_NEAR(twoThirds->pixel(3, 1).red, 170, 1);

    // Transparent beside opaque red averages as premultiplied pixels do: half-transparent red.
    auto edge = picture(2, 1, CGImageAlphaInfo::premultipliedLast, [](std::size_t x, auto) {
        return x ? CGPixel { 255, 0, 0, 255 } : CGPixel { 0, 0, 0, 0 };
    });
    auto mixed = AreaDownscale::downscaled(*edge, 1, 1);
    ASSERT_TRUE(mixed);
    EXPECT_FALSE(mixed->isOpaque());
    EXPECT_NEAR(mixed->pixel(0, 0).alpha, 128, 1);
    EXPECT_EQ(mixed->pixel(0, 0).red, mixed->pixel(0, 0).alpha);

    // Never larger.
    EXPECT_FALSE(AreaDownscale::downscaled(*edge, 3, 1));
}
