/*
 * Cuts tiles out of images whose pixels tell their own position, so a tile that starts in the
 * wrong place gives the wrong colour. Crop rectangles are rounded outward, clipped to the picture
 * and counted from the top left, like pixel(). A tile refers to the picture's pixels instead of
 * copying them, which is why the lifetime of those pixels is checked as well.
 */
#include "platform/coregraphics/CGImage.h"

#include <gtest/gtest.h>

using namespace CoreGraphics;

namespace {

std::shared_ptr<CGImage> numbered(std::size_t width, std::size_t height)
{
    auto pixels = PixelBuffer::allocate(width, height, false);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            auto* p = pixels->row(y) + x * 4;
            // The column is split over red and blue, so column 1000 is red 232 and blue 3. Green
            // holds the row and repeats after 256 rows.
            p[PixelBuffer::redByte] = static_cast<std::uint8_t>(x % 256);
            p[PixelBuffer::greenByte] = static_cast<std::uint8_t>(y % 256);
            p[PixelBuffer::blueByte] = static_cast<std::uint8_t>(x / 256);
            p[PixelBuffer::alphaByte] = 255;
        }
    }
    return CGImage::create(std::move(pixels), CGImageAlphaInfo::noneSkipLast);
}

} // namespace

TEST(CGImage, CroppingRoundsOutwardClipsAndSharesPixels)
{
    auto picture = numbered(1000, 300);
    // In the fourth case 900 + 500 passes the width, so 100 columns remain. In the last, -10.5 to
    // 9.5 rounds to -11 to 10 and is clipped to 0 to 10.
    struct Case {
        CGRect rect;
        CGRect expected;
    } cases[] = {
        { { 0, 0, 1000.0 / 3, 300 }, { 0, 0, 334, 300 } },
        { { 1000.0 / 3, 0, 1000.0 / 3, 300 }, { 333, 0, 334, 300 } },
        { { 2000.0 / 3, 0, 1000.0 / 3, 300 }, { 666, 0, 334, 300 } },
        { { 900, 250, 500, 500 }, { 900, 250, 100, 50 } },
        { { -10.5, -10, 20, 20 }, { 0, 0, 10, 10 } },
    };
    for (auto& c : cases) {
        auto tile = picture->cropping(c.rect);
        ASSERT_TRUE(tile) << toString(c.rect);
        EXPECT_EQ(tile->width(), static_cast<std::size_t>(c.expected.width())) << toString(c.rect);
        EXPECT_EQ(tile->height(), static_cast<std::size_t>(c.expected.height())) << toString(c.rect);
        auto x = static_cast<std::size_t>(c.expected.minX()), y = static_cast<std::size_t>(c.expected.minY());
        // The first and last pixels are compared, which fixes both the offset and the size of the
        // tile within the picture.
        EXPECT_EQ(tile->pixel(0, 0), picture->pixel(x, y));
        EXPECT_EQ(tile->pixel(tile->width() - 1, tile->height() - 1),
            picture->pixel(x + tile->width() - 1, y + tile->height() - 1));
        EXPECT_TRUE(tile->sharesPixels(*picture));
    }
    // A rectangle that only touches the right edge has nothing in common with the picture, so no
    // image is returned.
    EXPECT_FALSE(picture->cropping({ 1000, 0, 10, 10 })) << "outside";
    EXPECT_FALSE(picture->cropping({ 5, 5, 0, 10 })) << "empty";
    // A second crop counts from the first tile's corner: 100 + 10 and 100 + 20.
    auto nested = picture->cropping({ 100, 100, 50, 50 })->cropping({ 10, 20, 5, 5 });
    EXPECT_EQ(nested->pixel(0, 0), picture->pixel(110, 120));
}

TEST(CGImage, TwoByThreeGridCutsInRowOrder)
{
    auto picture = numbered(3000, 2000);
    std::vector<std::shared_ptr<CGImage>> tiles;
    // Three columns and two rows that divide evenly, so rounding adds no overlap.
    double tw = 3000.0 / 3, th = 2000.0 / 2;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            tiles.push_back(picture->cropping({ column * tw, row * th, tw, th }));
    }
    ASSERT_EQ(tiles.size(), 6u);
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        EXPECT_EQ(tiles[k]->width(), 1000u);
        EXPECT_EQ(tiles[k]->height(), 1000u);
        // Tiles were added row by row, so k % 3 is the column and k / 3 the row; tile 4 starts at
        // (1000, 1000).
        EXPECT_EQ(tiles[k]->pixel(0, 0), picture->pixel((k % 3) * 1000, (k / 3) * 1000)) << k;
    }
}

TEST(CGImage, CairoSurfacesKeepThePixelsAlive)
{
    cairo_surface_t* surface = nullptr;
    CGPixel expected;
    {
        // Both the picture and the temporary tile are gone at the end of this block. Only the
        // surface can then keep the pixels it reads.
        auto picture = numbered(300, 200);
        expected = picture->pixel(150, 50);
        surface = picture->cropping({ 100, 0, 100, 100 })->createCairoSurface();
    }
    ASSERT_TRUE(surface);
    EXPECT_EQ(cairo_image_surface_get_width(surface), 100);
    // Picture column 150 is column 50 of the tile. Rows are stepped by the surface's own stride,
    // since a tile's rows need not lie next to each other.
    auto* p = cairo_image_surface_get_data(surface) + 50 * cairo_image_surface_get_stride(surface) + 50 * 4;
    EXPECT_EQ(p[PixelBuffer::redByte], expected.red);
    EXPECT_EQ(p[PixelBuffer::greenByte], expected.green);
    // The surface belongs to the caller and has to be destroyed here.
    cairo_surface_destroy(surface);
}
