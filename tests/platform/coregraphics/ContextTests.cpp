/*
 * Draws into small bitmap contexts and compares single pixels, ink counts or whole rows of the
 * resulting image with values worked out by hand or, for filtered scaling, with a drawing made by
 * cairo itself. A test creates a context, sets its transform and colours, draws, and only then
 * calls makeImage, since the image is a snapshot of that moment. Two ways of counting rows meet
 * here: context coordinates start at the bottom left, while CGImage::pixel counts rows from the
 * top. The helper at() turns the first into the second.
 */
#include "platform/coregraphics/CGContext.h"

#include <cstring>
#include <gtest/gtest.h>
#include <numbers>

using namespace CoreGraphics;

namespace {

constexpr CGPixel red { 255, 0, 0, 255 }, green { 0, 255, 0, 255 }, blue { 0, 0, 255, 255 },
    white { 255, 255, 255, 255 }, clear {};

// An exact bitmap of four flat quadrants: red top left, green top right, blue bottom left,
// white bottom right.
std::shared_ptr<CGImage> quadrants(std::size_t width, std::size_t height)
{
    // The halves come from integer division, so width and height should be even for four equal
    // quadrants. The buffer is filled first and then moved into the image.
    auto pixels = PixelBuffer::allocate(width, height, false);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            auto color = y < height / 2 ? (x < width / 2 ? red : green) : (x < width / 2 ? blue : white);
            // Four bytes per pixel, written through the named byte offsets so that the code does
            // not depend on the order of the channels in memory.
            auto* p = pixels->row(y) + x * 4;
            p[PixelBuffer::redByte] = color.red, p[PixelBuffer::greenByte] = color.green,
            p[PixelBuffer::blueByte] = color.blue;
            p[PixelBuffer::alphaByte] = color.alpha;
        }
    }
    return CGImage::create(std::move(pixels), CGImageAlphaInfo::noneSkipLast);
}

// The pixel at (x, y) counted from the bottom-left corner, as the context's coordinates count.
CGPixel at(const CGImage& image, std::size_t x, std::size_t y)
{
    // For an image 100 high, y = 0 reads stored row 99 and y = 99 reads row 0. A y at or above the
    // height would wrap round, as the arithmetic is unsigned.
    return image.pixel(x, image.height() - 1 - y);
}

std::string describe(CGPixel p)
{
    return "(" + std::to_string(p.red) + ", " + std::to_string(p.green) + ", " + std::to_string(p.blue) + ", "
        + std::to_string(p.alpha) + ")";
}

} // namespace

TEST(CGContext, OriginIsTheBottomLeftCorner)
{
    auto context = CGContext::create(10, 10);
    ASSERT_TRUE(context);
    context->setFillColor({ 1, 0, 0, 1 });
    context->fill({ 0, 0, 2, 2 });
    auto image = context->makeImage();
    // The fill covers user rows 0 and 1, which are stored rows 9 and 8, so the origin's pixel is
    // found in the last stored row.
    EXPECT_EQ(image->pixel(0, 9), red) << "bottom-left in the stored rows";
    EXPECT_EQ(image->pixel(0, 0), clear);
    EXPECT_EQ(image->bitsPerComponent(), 8u);
}

TEST(CGContext, RotatedAndScaledDrawLandsWhereTheTransformPutsIt)
{
    auto context = CGContext::create(100, 100);
    // The later call acts first on the points: the image is turned about its own centre and then
    // moved to (50, 50). Its rectangle is centred on the origin for that reason.
    context->translateBy(50, 50);
    context->rotate(std::numbers::pi / 2);
    context->draw(*quadrants(40, 20), { -20, -10, 40, 20 });
    auto image = context->makeImage();
    // A quarter turn anticlockwise takes user (x, y) to (-y, x): the image's top left ends up at
    // the bottom left, its top right at the top left.
    struct Case {
        // Points counted from the bottom left. The red quadrant spans user x -20 to 0 and y 0 to
        // 10; the turn takes it to x -10 to 0 and y -20 to 0, and the move to x 40 to 50 and y 30
        // to 50, where (45, 40) lies. The whole image covers x 40 to 60 and y 30 to 70, so the
        // last two points fall outside.
        std::size_t x, y;
        CGPixel expected;
    } cases[] = { { 45, 40, red }, { 45, 60, green }, { 55, 40, blue }, { 55, 60, white }, { 20, 50, clear },
        { 50, 80, clear } };
    for (auto& c : cases)
        EXPECT_EQ(at(*image, c.x, c.y), c.expected)
            << c.x << ", " << c.y << " is " << describe(at(*image, c.x, c.y));

    auto scaled = CGContext::create(100, 100);
    // Unequal factors show a swap of the axes: 40 x 20 becomes 80 x 10. Pixel (10, 8) goes back to
    // user (5, 16), in the upper left quadrant, hence red.
    scaled->scaleBy(2, 0.5);
    scaled->draw(*quadrants(40, 20), { 0, 0, 40, 20 });
    auto stretched = scaled->makeImage();
    EXPECT_EQ(at(*stretched, 10, 8), red);
    EXPECT_EQ(at(*stretched, 70, 2), white);
    EXPECT_EQ(at(*stretched, 85, 5), clear) << "80 pixels wide";
    EXPECT_EQ(at(*stretched, 10, 12), clear) << "10 pixels high";
}

// The crop render of the split: scale to the output, centre the origin, flip, apply the crop's
// transform (screen terms, y down), flip back and draw the photo centred.
std::shared_ptr<CGImage> renderCrop(
    const CGImage& photo, CGAffineTransform transform, double outputWidth, CGSize crop, CGSize draw)
{
    // The output keeps the crop's aspect ratio: a 300 x 100 crop at width 600 gives a height of
    // 200. The casts below cut off a fraction.
    auto height = crop.height / crop.width * outputWidth;
    auto context = CGContext::create(static_cast<std::size_t>(outputWidth), static_cast<std::size_t>(height));
    context->setFillColor(CGColor::clear());
    context->fill({ 0, 0, outputWidth, height });
    // From here on one unit is one unit of the crop, whatever the output size; 600 over 300 gives
    // a factor of 2.
    context->scaleBy(outputWidth / crop.width, height / crop.height);
    context->translateBy(crop.width / 2, crop.height / 2);
    // The two flips enclose the transform. With identity they cancel and the photo stays upright;
    // with a rotation they reverse its sense, so an angle given for y down turns the same way in
    // this y-up context. Dropping one of them would mirror the photo.
    context->scaleBy(1, -1);
    context->concatenate(transform);
    context->scaleBy(1, -1);
    context->draw(photo, { -draw.width / 2, -draw.height / 2, draw.width, draw.height });
    return context->makeImage();
}

TEST(CGContext, CropRenderKeepsThePhotoUprightAndTurnsItLikeTheScreen)
{
    auto photo = quadrants(60, 20);
    // Output is 600 x 200, so the quadrants meet at (300, 100) and the four points below lie well
    // inside one quadrant each.
    auto fitted = renderCrop(*photo, CGAffineTransform::identity(), 600, { 300, 100 }, { 300, 100 });
    ASSERT_EQ(fitted->width(), 600u);
    ASSERT_EQ(fitted->height(), 200u);
    EXPECT_EQ(fitted->pixel(100, 40), red) << "top left stays top left";
    EXPECT_EQ(fitted->pixel(500, 40), green);
    EXPECT_EQ(fitted->pixel(100, 160), blue);
    EXPECT_EQ(fitted->pixel(500, 160), white);

    // The photo fills half the crop each way. At a factor of 2 it covers 300 x 100 pixels, x 150
    // to 450 and y 50 to 150 from the top, so (10, 10) is outside it and (200, 70) is in its upper
    // left quarter.
    auto small = renderCrop(*photo, CGAffineTransform::identity(), 600, { 300, 100 }, { 150, 50 });
    EXPECT_EQ(small->pixel(10, 10), clear) << "parts the photo does not cover stay transparent";
    EXPECT_EQ(small->pixel(200, 70), red);

    // On the screen (y down) a positive angle turns clockwise: top left goes to top right.
    auto square = quadrants(40, 40);
    // A square crop and photo keep the quadrants whole after a quarter turn, so the colours simply
    // move one corner on, clockwise.
    auto turned = renderCrop(
        *square, CGAffineTransform::rotation(std::numbers::pi / 2), 100, { 100, 100 }, { 100, 100 });
    EXPECT_EQ(turned->pixel(75, 25), red);
    EXPECT_EQ(turned->pixel(25, 25), blue);
    EXPECT_EQ(turned->pixel(75, 75), green);
    EXPECT_EQ(turned->pixel(25, 75), white);
}

TEST(CGContext, EvenOddFillLeavesTheInnerRectangleEmpty)
{
    // The same two nested rectangles under both rules. A point in the inner one is enclosed twice:
    // an even count, so evenOdd leaves it out, while the winding number is not zero, so winding
    // fills it.
    for (auto rule : { CGPathFillRule::evenOdd, CGPathFillRule::winding }) {
        auto context = CGContext::create(20, 20);
        CGMutablePath path;
        path.addRect({ 0, 0, 20, 20 });
        path.addRect({ 5, 5, 10, 10 });
        context->setFillColor({ 0, 0, 1, 1 });
        context->addPath(path);
        context->fillPath(rule);
        auto image = context->makeImage();
        EXPECT_EQ(at(*image, 2, 2), blue);
        EXPECT_EQ(at(*image, 10, 10), rule == CGPathFillRule::evenOdd ? clear : blue);
    }
    auto rounded = CGContext::create(40, 40);
    // The corner arc has its centre 12 pixels in from both sides. Even the inner corner of pixel
    // (0, 0) is about 15.6 from that centre, so the pixel gets no partial coverage and can be
    // compared with clear exactly.
    rounded->addPath(CGPath::roundedRect({ 0, 0, 40, 40 }, 12, 12));
    rounded->setFillColor({ 1, 1, 1, 1 });
    rounded->fillPath();
    auto image = rounded->makeImage();
    EXPECT_EQ(image->pixel(0, 0), clear) << "the corner is cut round";
    EXPECT_EQ(image->pixel(20, 20), white);
}

TEST(CGContext, ClearMakesPixelsTransparentAndImagesNeverChangeAfterwards)
{
    auto context = CGContext::create(8, 8);
    context->setFillColor({ 0, 1, 0, 1 });
    context->fill({ 0, 0, 8, 8 });
    // Taken between the fill and the clear. If the context went on writing into pixels it had
    // given to this image, the clear would show up here too.
    auto before = context->makeImage();
    context->clear({ 0, 0, 4, 8 });
    auto after = context->makeImage();
    EXPECT_EQ(before->pixel(1, 1), green) << "the first image keeps its pixels";
    EXPECT_EQ(after->pixel(1, 1), clear);
    EXPECT_EQ(after->pixel(6, 1), green);
    // Equal colours alone would not prove the two images separate; this asks whether they rest on
    // the same storage.
    EXPECT_FALSE(before->sharesPixels(*after));
}

TEST(CGContext, TextIsDrawnInsideItsRectangleAndMeasuresByLines)
{
    CGTextAttributes attributes;
    attributes.fontSize = 20;
    attributes.foregroundColor = CGColor::white();
    // The measured size is used twice: to compare one line with two, and further down as the
    // rectangle the text must stay within.
    auto one = CGContext::measureText("Kasels", attributes);
    auto two = CGContext::measureText("Kasels\nKasels", attributes);
    EXPECT_GT(one.width, 20);
    // Width is that of the widest line, so repeating the line leaves it unchanged while the height
    // nearly doubles.
    EXPECT_NEAR(two.width, one.width, 0.01);
    EXPECT_GT(two.height, 1.8 * one.height);
    attributes.fontSize = 40;
    // Twice the font size should give about twice the width; the tolerance is 5 percent of the
    // smaller width, not an exact match.
    EXPECT_NEAR(CGContext::measureText("Kasels", attributes).width, 2 * one.width, 0.05 * one.width);
    attributes.fontSize = 20;

    auto context = CGContext::create(200, 100);
    // The rectangle is exactly as large as the measurement, so a measurement smaller than the
    // drawn glyphs would show as ink outside.
    context->drawText("Kasels", { 10, 50, one.width, one.height }, attributes);
    auto image = context->makeImage();
    std::size_t inside = 0, outside = 0;
    for (std::size_t y = 0; y < 100; ++y) {
        for (std::size_t x = 0; x < 200; ++x) {
            bool drawn = at(*image, x, y).alpha > 0;
            // One pixel of slack on each side allows for antialiased edges. A pixel with any alpha
            // at all counts as drawn.
            bool within = x >= 9 && x <= 11 + one.width && y >= 49 && y <= 51 + one.height;
            (within ? inside : outside) += drawn;
        }
    }
    EXPECT_GT(inside, 50u);
    EXPECT_EQ(outside, 0u);
}

TEST(CGContext, TextIsUprightInAYUpSpace)
{
    // An upright "L" is wide at its foot, the lowest row of ink, and narrow at the top of its stem.
    CGTextAttributes attributes;
    attributes.fontSize = 60;
    auto context = CGContext::create(100, 100);
    context->drawText("L", { 10, 10, 80, 80 }, attributes);
    auto image = context->makeImage();
    // Ink per row from the bottom up, empty rows left out, so front() is the lowest row with ink
    // and back() the highest.
    std::vector<std::size_t> inkRows;
    for (std::size_t y = 0; y < 100; ++y) {
        std::size_t ink = 0;
        // Only pixels more than about half covered count, which keeps faint antialiased edges from
        // adding rows or width.
        for (std::size_t x = 0; x < 100; ++x)
            ink += at(*image, x, y).alpha > 128;
        if (ink)
            inkRows.push_back(ink);
    }
    ASSERT_GT(inkRows.size(), 20u);
    // Upside-down text would put the narrow stem at the front and fail here. The assertion above
    // also makes sure that front() and back() exist.
    EXPECT_GT(inkRows.front(), 2 * inkRows.back());
}

TEST(CGContext, LargeBitmapsDrawnInBandsHaveNoSeams)
{
    // Two pixels, red and blue, stretched over 3000 x 2000: every row must come out the same.
    auto pixels = PixelBuffer::allocate(2, 1, false);
    // All channels start at zero, so only the red, blue and alpha bytes set below differ. Eight
    // bytes are the two pixels of the single row.
    std::uint8_t colors[2][4] = { {}, {} };
    colors[0][PixelBuffer::redByte] = 255, colors[1][PixelBuffer::blueByte] = 255;
    colors[0][PixelBuffer::alphaByte] = colors[1][PixelBuffer::alphaByte] = 255;
    std::memcpy(pixels->bytes(), colors, 8);
    auto source = CGImage::create(std::move(pixels), CGImageAlphaInfo::premultipliedLast);
    auto context = CGContext::create(3000, 2000);
    context->draw(*source, { 0, 0, 3000, 2000 });
    auto image = context->makeImage();
    // Only the visible bytes are compared; bytesPerRow may include padding, whose content is not
    // part of the picture.
    auto rowBytes = image->width() * 4;
    for (std::size_t y = 1; y < image->height(); ++y)
        ASSERT_EQ(std::memcmp(image->bytes(), image->bytes() + y * image->bytesPerRow(), rowBytes), 0)
            << "row " << y;
    // The outermost columns lie beyond the blend between the two source pixels, so they keep the
    // pure colours.
    EXPECT_EQ(image->pixel(0, 1000), red);
    EXPECT_EQ(image->pixel(2999, 1000), blue);
}

TEST(CGContext, BitmapsWiderThanCairoCanAddressStillDraw)
{
    // 40000 pixels is past cairo's 32767 both for the context and for the image drawn into it.
    auto pixels = PixelBuffer::allocate(40000, 2, false);
    // The column number is stored in two bytes, so a shift by even one pixel is noticed. Column
    // 32768 becomes red 138 and green 130, as 130 * 251 + 138 = 32768; the largest, 39999, needs
    // green 159 and still fits.
    for (std::size_t x = 0; x < 40000; ++x) {
        for (std::size_t y = 0; y < 2; ++y) {
            auto* p = pixels->row(y) + x * 4;
            p[PixelBuffer::redByte] = static_cast<std::uint8_t>(x % 251);
            p[PixelBuffer::greenByte] = static_cast<std::uint8_t>(x / 251);
            p[PixelBuffer::blueByte] = 7;
            p[PixelBuffer::alphaByte] = 255;
        }
    }
    auto source = CGImage::create(std::move(pixels), CGImageAlphaInfo::noneSkipLast);
    auto context = CGContext::create(40000, 2);
    ASSERT_TRUE(context);
    context->draw(*source, { 0, 0, 40000, 2 });
    context->setFillColor({ 0, 0, 0, 1 });
    // A fill that lies wholly past 32767 checks that shapes, not only images, reach that far.
    context->fill({ 35000, 0, 10, 2 });
    auto image = context->makeImage();
    // Both ends, the columns on either side of 16384 and 32768, and the last column before the
    // black strip. The drawing is one to one, so the colours must match exactly.
    for (std::size_t x : { 0u, 16383u, 16384u, 20000u, 32767u, 32768u, 34999u, 39999u })
        EXPECT_EQ(image->pixel(x, 0), source->pixel(x, 0)) << x;
    EXPECT_EQ(image->pixel(35005, 1), (CGPixel { 0, 0, 0, 255 }));
}

TEST(CGContext, ContextsThatCannotBeMadeAreRefused)
{
    // One unsupported argument per call: no width, 16 bits per component, no colour space, and
    // alpha that is not premultiplied.
    EXPECT_FALSE(CGContext::create(0, 10));
    EXPECT_FALSE(CGContext::create(10, 10, 16));
    EXPECT_FALSE(CGContext::create(10, 10, 8, 0, std::nullopt));
    EXPECT_FALSE(CGContext::create(10, 10, 8, 0, CGColorSpace::deviceRGB, CGImageAlphaInfo::last));
    PixelBuffer::setMaximumPixelCount(1000);
    EXPECT_FALSE(CGContext::create(100, 100)) << "above the pixel limit";
    // 10 x 100 is exactly the limit of 1000, which is still allowed.
    EXPECT_TRUE(CGContext::create(10, 100));
    // The product is 2 to the power 80, which wraps to 0 in 64 bits, so multiplying first and
    // comparing with the limit afterwards would let it through.
    EXPECT_FALSE(CGContext::create(1ull << 40, 1ull << 40)) << "no overflow";
}

TEST(CGContext, AFilteredImageDrawnInRowsLooksAsOneDrawingOfIt)
{
    // A smooth two-way pattern scaled down with filtering into a bitmap of one band, whole and half a
    // pixel off: drawn in bands of rows on several threads, it must match one cairo drawing of it.
    constexpr std::size_t sourceWidth = 1600, sourceHeight = 320, width = 1131, height = 226;
    auto pixels = PixelBuffer::allocate(sourceWidth, sourceHeight, false);
    for (std::size_t y = 0; y < sourceHeight; ++y) {
        for (std::size_t x = 0; x < sourceWidth; ++x) {
            auto* p = pixels->row(y) + x * 4;
            // Red follows the column and green the row, each from 0 to 254, so a band drawn with
            // the wrong offset changes the colours.
            p[PixelBuffer::redByte] = static_cast<std::uint8_t>(x * 255 / sourceWidth);
            p[PixelBuffer::greenByte] = static_cast<std::uint8_t>(y * 255 / sourceHeight);
            // Blue alternates in cells of 7 x 5 pixels, giving the filter edges to smooth in both
            // directions.
            p[PixelBuffer::blueByte] = static_cast<std::uint8_t>((x / 7 + y / 5) % 2 ? 200 : 40);
            p[PixelBuffer::alphaByte] = 255;
        }
    }
    auto source = CGImage::create(std::move(pixels), CGImageAlphaInfo::premultipliedLast);
    // The first rectangle fills the bitmap at a scale of about 0.71; the second scales by 0.625
    // and starts half a pixel up.
    for (CGRect rect : { CGRect { 0, 0, width, height }, CGRect { 3, 10.5, 1000, 200 } }) {
        auto context = CGContext::create(width, height);
        context->setInterpolationQuality(CGInterpolationQuality::high);
        context->draw(*source, rect);
        auto image = context->makeImage();

        auto* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
        auto* cr = cairo_create(expected);
        // y up in the context, down in cairo.
        cairo_translate(cr, rect.minX(), double(height) - rect.maxY());
        // After this scale the units are source pixels, so the surface sits at (0, 0) and the
        // filled rectangle has the source's size.
        cairo_scale(cr, rect.width() / double(sourceWidth), rect.height() / double(sourceHeight));
        auto* sourceSurface = source->createCairoSurface();
        cairo_set_source_surface(cr, sourceSurface, 0, 0);
        // Samples past the edge repeat the edge pixel. Without this the filter would mix in
        // transparency and the border would fade.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, 0, 0, double(sourceWidth), double(sourceHeight));
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(sourceSurface);
        // Pending drawing must reach memory before the bytes are read directly.
        cairo_surface_flush(expected);

        int largest = 0;
        const auto* wanted = cairo_image_surface_get_data(expected);
        // The two bitmaps may pad their rows differently, so each is stepped by its own row
        // length.
        auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(expected));
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width * 4; ++x)
                largest = std::max(largest,
                    std::abs(int(image->bytes()[y * image->bytesPerRow() + x]) - int(wanted[y * stride + x])));
        cairo_surface_destroy(expected);
        // A difference of one step per channel is accepted as rounding; a seam between bands would
        // be larger.
        EXPECT_LE(largest, 1) << "drawn into " << rect.minX() << ", " << rect.minY();
    }
}
