/*
 * Tests images from creation to display: drawing them in code, encoding and decoding them, loading
 * them by name, and showing them in image views. Small helpers draw pictures with known colours,
 * and the tests render a view and sample single pixels whose colour follows from the geometry. The
 * last part draws an SVG document straight into cairo bitmaps and compares whole buffers, to show
 * that earlier drawings do not change later ones.
 */
#include "RenderSupport.h"

#include "platform/foundation/FileManager.h"
#include "platform/uikit/SVGDocument.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UIImageView.h"

#include <cstdlib>

using namespace UIKit;
using namespace RenderSupport;
namespace fs = std::filesystem;

namespace {

// A corner radius of half the side turns the square into a circle, which leaves the bitmap's
// corners transparent. The side is in points; the scale sets how many pixels each point gets.
std::shared_ptr<UIImage> disc(CGFloat side, CGFloat scale = 1)
{
    UIGraphicsImageRendererFormat format;
    format.scale = scale;
    return UIGraphicsImageRenderer({ side, side }, format).image([&](UIGraphicsContext& context) {
        context.setFillColor(CoreGraphics::CGColor::black());
        context.fill(CoreGraphics::CGPath::roundedRect({ 0, 0, side, side }, side / 2, side / 2));
    });
}

// Left half red, right half blue.
std::shared_ptr<UIImage> halves(CGFloat width, CGFloat height)
{
    // No format is passed, and the tests below count on one pixel per point: 20 × 10 points must
    // give a PNG that decodes to 20 × 10.
    return UIGraphicsImageRenderer({ width, height }).image([&](UIGraphicsContext& context) {
        context.setFillColor({ 1, 0, 0, 1 });
        context.fill({ 0, 0, width / 2, height });
        context.setFillColor({ 0, 0, 1, 1 });
        context.fill({ width / 2, 0, width / 2, height });
    });
}

fs::path sandbox()
{
    // The variable must be set before the tests run, since getenv returns null for an unset one
    // and a path cannot be made from null.
    return fs::path(std::getenv("KASELS_TEST_SANDBOX"));
}

// Just the upper half of the view box is painted, so a sample in the lower half shows that
// unpainted parts stay transparent.
const char* squareSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="16" viewBox="0 0 12 16">
<rect x="0" y="0" width="12" height="8" fill="#00ff00"/></svg>)";

} // namespace

TEST(ImageRenderer, DrawsAtTheFormatScaleAndKeepsSizesInPoints)
{
    auto image = disc(20, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSize(20, 20));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->cgImage()->width(), 40u);
    // The bitmap is 40 pixels wide, so (20, 20) is the disc's centre, while (1, 1) lies in the
    // corner outside the circle.
    EXPECT_TRUE(near(pixel(*image->cgImage(), 20, 20), black));
    EXPECT_TRUE(near(pixel(*image->cgImage(), 1, 1), clear));
    EXPECT_EQ(UIGraphicsImageRenderer({ 0, 10 }).image(nullptr), nullptr) << "an empty size makes no image";
}

TEST(ImageRender, TemplateImagesTakeTheTintColour)
{
    auto root = UIView::create({ 0, 0, 60, 30 });
    auto original = UIImageView::create(disc(30));
    auto templated = UIImageView::create(disc(30)->withRenderingMode(UIImage::RenderingMode::alwaysTemplate));
    templated->setFrame({ 30, 0, 30, 30 });
    root->addSubview(original);
    root->addSubview(templated);
    // The tint is set on the root alone, so the templated view has to inherit it. Its own tint,
    // set further down, then takes precedence.
    root->setTintColor(UIColor::create(1, 0, 0, 1));
    // At scale 2 the second view starts at pixel 60: (90, 30) is the centre of its disc and (62,
    // 2) a corner outside it.
    auto image = render(*root, 2, "template-red");
    EXPECT_TRUE(near(pixel(*image, 30, 30), black)) << "original images keep their colours";
    EXPECT_TRUE(near(pixel(*image, 90, 30), red));
    EXPECT_TRUE(near(pixel(*image, 62, 2), clear)) << "the shape is kept";

    templated->setTintColor(UIColor::create(0, 1, 0, 1));
    EXPECT_TRUE(near(pixel(*render(*root, 2, "template-green"), 90, 30), green));
}

TEST(ImageRender, ContentModesPlaceTheImage)
{
    auto view = UIImageView::create(halves(20, 10));
    view->setFrame({ 0, 0, 40, 40 });
    view->contentMode = UIViewContentMode::scaleAspectFit;
    // The fitting factor is 40 / 20 = 2, so the picture is 40 × 20 and centred at y 10 to 30, with
    // empty bands above and below.
    auto fit = render(*view, 1, "aspect-fit");
    EXPECT_TRUE(near(pixel(*fit, 5, 5), clear)) << "letterboxed";
    EXPECT_TRUE(near(pixel(*fit, 5, 20), red));
    EXPECT_TRUE(near(pixel(*fit, 35, 20), blue));

    view->contentMode = UIViewContentMode::scaleAspectFill;
    auto root = UIView::create({ 0, 0, 100, 40 });
    // The view moves away from the root's left edge so that there is room to see the picture spill
    // out.
    view->setFrame({ 30, 0, 40, 40 });
    root->addSubview(view);
    // Filling takes the larger factor, 40 / 10 = 4. The picture is 80 wide and centred on x = 50,
    // so it spans 10 to 90 while the view spans 30 to 70; x = 20 is outside the view but on the
    // red half.
    auto fill = render(*root, 1, "aspect-fill");
    EXPECT_TRUE(near(pixel(*fill, 20, 20), red)) << "aspect fill overflows the bounds without clipping";
    view->setClipsToBounds(true);
    EXPECT_TRUE(near(pixel(*render(*root, 1, "aspect-fill-clipped"), 20, 20), clear));

    view->contentMode = UIViewContentMode::center;
    view->setClipsToBounds(false);
    // Centred without scaling, the 20 × 10 picture covers x 40 to 60 and y 15 to 25.
    auto centred = render(*root, 1, "center");
    EXPECT_TRUE(near(pixel(*centred, 45, 20), red));
    EXPECT_TRUE(near(pixel(*centred, 45, 10), clear));
}

TEST(Image, OrientationTurnsTheBitmapForShowing)
{
    auto stored = halves(20, 10)->cgImage();
    auto right = UIImage::create(stored, 1, UIImage::Orientation::right);
    // A quarter turn swaps the sides, so the stored 20 × 10 bitmap reports 10 × 20.
    EXPECT_EQ(right->size(), CGSize(10, 20));
    EXPECT_EQ(right->cgImage(), stored) << "the bitmap itself is kept as stored";
    auto view = UIImageView::create(right);
    auto image = render(*view, 1, "orientation-right");
    EXPECT_TRUE(near(pixel(*image, 5, 2), red)) << "turned a quarter clockwise: the left half is on top";
    EXPECT_TRUE(near(pixel(*image, 5, 17), blue));
    EXPECT_EQ(UIImage::exifOrientation(UIImage::Orientation::left), 8);
    EXPECT_EQ(UIImage::orientationFromExif(6), UIImage::Orientation::right);
    // EXIF orientations run from 1 to 8; a number outside that range falls back to up.
    EXPECT_EQ(UIImage::orientationFromExif(42), UIImage::Orientation::up);
}

TEST(Image, EncodesAndDecodesPNGAndJPEG)
{
    auto image = halves(20, 10);
    auto png = image->pngData();
    ASSERT_TRUE(png);
    auto decoded = UIImage::create(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), CGSize(20, 10));
    EXPECT_TRUE(near(pixel(*decoded->cgImage(), 2, 5), red));

    auto jpeg = image->jpegData(1.0);
    ASSERT_TRUE(jpeg);
    // Reading the 20 × 10 pixels at scale 2 halves the size in points and leaves the bitmap as it
    // is.
    auto fromJPEG = UIImage::create(*jpeg, 2);
    ASSERT_TRUE(fromJPEG);
    EXPECT_EQ(fromJPEG->size(), CGSize(10, 5));
    // JPEG is lossy, so the tolerance is wider and the sample is taken well away from the colour
    // edge at x = 10.
    EXPECT_TRUE(near(pixel(*fromJPEG->cgImage(), 18, 5), blue, 12));

    // Failure is reported through the result: bytes that are no image and a missing file both give
    // null, and an image without content has no PNG data.
    EXPECT_EQ(UIImage::create(Foundation::Data { 1, 2, 3 }), nullptr);
    EXPECT_EQ(UIImage::createWithContentsOfFile(sandbox() / "missing.png"), nullptr);
    EXPECT_FALSE(UIImage::create()->pngData());
}

TEST(Image, CapInsetsKeepTheCornersAndStretchTheMiddle)
{
    // A blue middle of 10 × 10 within a red frame 10 wide, matching the cap insets used below.
    auto framed = UIGraphicsImageRenderer({ 30, 30 }).image([](UIGraphicsContext& context) {
        context.setFillColor({ 1, 0, 0, 1 });
        context.fill({ 0, 0, 30, 30 });
        context.setFillColor({ 0, 0, 1, 1 });
        context.fill({ 10, 10, 10, 10 });
    });
    // The middle is one flat colour, so stretching and tiling must give the same picture. In a
    // view of 100 × 50 it covers x 10 to 90 and y 10 to 40, and the red caps keep their width of
    // 10.
    for (auto mode : { UIImage::ResizingMode::stretch, UIImage::ResizingMode::tile }) {
        auto view = UIImageView::create(framed->resizableImage({ 10, 10, 10, 10 }, mode));
        view->setFrame({ 0, 0, 100, 50 });
        auto image
            = render(*view, 1, mode == UIImage::ResizingMode::tile ? "resizable-tile" : "resizable-stretch");
        EXPECT_TRUE(near(pixel(*image, 5, 25), red));
        EXPECT_TRUE(near(pixel(*image, 50, 25), blue));
        EXPECT_TRUE(near(pixel(*image, 95, 45), red));
        EXPECT_TRUE(near(pixel(*image, 50, 5), red));
    }
}

TEST(Image, NamedAssetsComeFromTheAssetsFolderOncePerName)
{
    // The folder, the files and the environment variable all have to be in place before the first
    // lookup by name.
    auto resources = sandbox() / "Resources";
    auto& files = Foundation::FileManager::defaultManager();
    files.createDirectory(resources / "Assets");
    files.writeAtomically(resources / "Assets" / "icon.svg", std::string_view(squareSVG));
    files.writeAtomically(resources / "Assets" / "photo@2x.png", *halves(20, 10)->pngData());
    ::setenv("KASELS_RESOURCES", resources.c_str(), 1);

    auto icon = UIImage::named("icon");
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isVector());
    EXPECT_EQ(icon->size(), CGSize(12, 16));
    // This compares pointers: the second lookup must return the same object, not an equal copy.
    EXPECT_EQ(UIImage::named("icon"), icon);
    auto view = UIImageView::create(icon);
    auto image = render(*view, 3, "svg-asset");
    EXPECT_EQ(image->width(), 36u);
    EXPECT_TRUE(near(pixel(*image, 18, 6), green)) << "drawn as vectors at the render scale";
    // At scale 3 the picture is 48 pixels high and the green ends at 24, so row 40 is empty.
    EXPECT_TRUE(near(pixel(*image, 18, 40), clear));

    auto photo = UIImage::named("photo");
    ASSERT_TRUE(photo);
    // The @2x in the file name gives the scale, though the lookup leaves it out: 20 × 10 pixels
    // become 10 × 5 points.
    EXPECT_EQ(photo->scale(), 2);
    EXPECT_EQ(photo->size(), CGSize(10, 5));
    EXPECT_EQ(UIImage::named("nothing-by-this-name"), nullptr);
}

namespace {

// The radius is 1 less than half the box, so there is a clear margin around the disc.
const char* discSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<circle cx="10" cy="10" r="9" fill="#00ff00"/></svg>)";

// The scale is applied before the turn, and the rectangle is in the resulting coordinates, not in
// pixels.
struct Placement {
    const char* what;
    CGFloat scale;
    CGRect rect;
    double turn;
};

// The document drawn at `placement` into a fresh 120 × 120 bitmap.
std::vector<unsigned char> drawn(const SVGDocument& document, const Placement& placement)
{
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 120);
    auto* cr = cairo_create(surface);
    cairo_scale(cr, placement.scale, placement.scale);
    cairo_rotate(cr, placement.turn);
    document.draw(cr, placement.rect);
    cairo_destroy(cr);
    // Cairo asks for a flush before the pixels are read directly. They are copied out before the
    // surface that owns them is destroyed.
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * 120);
    cairo_surface_destroy(surface);
    return pixels;
}

unsigned char alphaAt(const std::vector<unsigned char>& pixels, int x, int y)
{
    // ARGB32 pixels take 4 bytes in native byte order, so on a little-endian machine alpha is the
    // last. A row of 120 pixels is 480 bytes, without padding.
    return pixels[static_cast<std::size_t>(y * 120 + x) * 4 + 3];
}

} // namespace

TEST(Image, AVectorDrawnAgainLandsWhereAndAsLargeAsItIsDrawnNow)
{
    std::string_view text(discSVG);
    Foundation::Data data(text.begin(), text.end());
    auto document = SVGDocument::create(data);
    ASSERT_TRUE(document);
    std::vector<Placement> placements {
        { "whole pixels", 2, { 10, 10, 40, 40 }, 0 },
        { "a larger size", 2, { 10, 10, 50, 50 }, 0 },
        { "half a pixel over", 1, { 20.5, 20.5, 60, 60 }, 0 },
        { "the first size again elsewhere", 2, { 5, 15, 40, 40 }, 0 },
        { "turned", 1, { 40, 0, 40, 40 }, 0.3 },
    };
    // In the second pass the document has already drawn each placement, so anything it keeps from
    // earlier drawings is put to use in a different order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& placement : placements) {
            // A document that has drawn only this placement is the reference for one that has drawn others.
            auto fresh = SVGDocument::create(data);
            auto expected = drawn(*fresh, placement);
            auto pixels = drawn(*document, placement);
            EXPECT_EQ(pixels, expected) << placement.what << ", pass " << pass;
            // The disc's centre is covered, the rectangle's corner is not.
            CGFloat s = placement.scale;
            // The sample positions are worked out without the rotation, so the turned placement
            // relies on the comparison of whole bitmaps.
            if (placement.turn == 0) {
                EXPECT_EQ(alphaAt(pixels, int(s * placement.rect.midX()), int(s * placement.rect.midY())), 255)
                    << placement.what;
                EXPECT_EQ(alphaAt(pixels, int(s * placement.rect.minX()), int(s * placement.rect.minY())), 0)
                    << placement.what;
            }
        }
    }
    // Half a pixel over, the disc's left edge (at 20.5 + 3 × 1) covers about half of pixel 23.
    auto shifted = drawn(*document, placements[2]);
    // The edge lies at 23.5, so an alpha near 128 is expected. A drawing moved to whole pixels
    // would leave this pixel almost full or empty, outside the limits below.
    int edge = alphaAt(shifted, 23, 50);
    EXPECT_GT(edge, 60);
    EXPECT_LT(edge, 200);
}
