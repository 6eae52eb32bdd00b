// The crop-and-rotate view over a camera-like panorama, as the split screen shows it: the default
// 1 × 3 grid, and a 3 × 3 grid with the photo turned. With KASELS_SNAPSHOT_DIR set the screens are
// written there as crop-1x3.png and crop-3x3-rotated.png.
#include "tests/platform/uikit/RenderSupport.h"
#include "tests/split/CropTestSupport.h"
#include "platform/imageio/CGImageSource.h"
#include "split/crop/PhotoPreviewImageView.h"

#include <cstdlib>

using namespace UIKit;
using namespace CropTestSupport;

namespace {

class CropViewSnapshotTest : public CropViewTest {
protected:
    std::shared_ptr<CoreGraphics::CGImage> screen(const char* name)
    {
        auto image = driver->screenshot();
        if (const char* folder = std::getenv("KASELS_SNAPSHOT_DIR"))
            driver->writePNG(std::filesystem::path(folder) / (std::string(name) + ".png"));
        return image;
    }
    RenderSupport::RGBA at(const CoreGraphics::CGImage& image, CGFloat x, CGFloat y)
    {
        return RenderSupport::pixel(image, std::size_t(x * 2), std::size_t(y * 2));
    }
    static int brightness(const RenderSupport::RGBA& c) { return c.red + c.green + c.blue; }
};

} // namespace

TEST_F(CropViewSnapshotTest, TheOneByThreeGridOverAPanorama)
{
    show(panoramaPhoto(4800, 1200));
    applyGrid(1, 3);
    tweak->bottomRightCopyrightLabel->setText("© Ada Lovelace");
    advance(1);
    auto image = screen("crop-1x3");
    ASSERT_TRUE(image);
    // The crop is 380 × 126.67 round (195, 422): the photo inside it, the masks' grey outside.
    auto sky = at(*image, 195, 372);
    EXPECT_GT(sky.blue, 60) << sky;
    auto masked = at(*image, 195, 200);
    EXPECT_TRUE(RenderSupport::near(masked, { 33, 33, 33, 255 }, 4)) << masked;
    // The crop lines at the thirds are lighter than the photo beside them.
    CGFloat third = 5 + 380.0 / 3;
    EXPECT_GT(brightness(at(*image, third, 400)), brightness(at(*image, third + 4, 400)));
    // The gradient frame along the top edge: cyan at the left end, blue at the right.
    auto left = at(*image, 30, 359.5);
    auto right = at(*image, 360, 359.5);
    EXPECT_GT(left.green, 150) << left;
    EXPECT_LT(right.green, 100) << right;
    EXPECT_GT(right.blue, 150) << right;
}

TEST_F(CropViewSnapshotTest, TheThreeByThreeGridOverATurnedPanorama)
{
    show(panoramaPhoto(4800, 1200));
    applyGrid(3, 3);
    tweak->applyRotationAngle(12 * M_PI / 180);
    tweak->topLeftCopyrightLabel->setText("© Ada Lovelace\nKasels");
    advance(1);
    auto image = screen("crop-3x3-rotated");
    ASSERT_TRUE(image);
    // The turned photo covers the whole 380 × 380 square, corners included.
    for (CGPoint corner : { CGPoint { 8, 235 }, CGPoint { 382, 235 }, CGPoint { 8, 609 }, CGPoint { 382, 609 } }) {
        auto c = at(*image, corner.x, corner.y);
        EXPECT_FALSE(RenderSupport::near(c, { 33, 33, 33, 255 }, 6)) << toString(corner) << c;
    }
    // Outside the square only the mask shows.
    EXPECT_TRUE(RenderSupport::near(at(*image, 195, 150), { 33, 33, 33, 255 }, 10));
}

// A photo handed over while its full pixels are still being decoded shows at once from its screen
// copy; zooming in past that copy brings finer copies made from the full pixels once they are
// decoded.
TEST_F(CropViewSnapshotTest, APhotoStillBeingDecodedShowsFromItsScreenCopy)
{
    auto jpeg = panoramaPhoto(4800, 1200)->jpegData(0.9);
    ASSERT_TRUE(jpeg);
    auto source = ImageIO::CGImageSource::createWithData(*jpeg);
    ImageIO::CGImageSourceThumbnailOptions reduced;
    reduced.maxPixelSize = 1688;
    reduced.scaleToMaxPixelSize = false;
    auto decoding = UIImage::createDecodingInBackground(*source)->withScreenCopy(source->createThumbnailAtIndex(0, reduced));
    ASSERT_TRUE(decoding && decoding->screenCopy());
    show(decoding);
    applyGrid(1, 3);
    advance(1);
    auto image = screen("crop-1x3-screen-copy");
    ASSERT_TRUE(image);
    auto sky = at(*image, 195, 372);
    EXPECT_GT(sky.blue, 60) << sky;
    auto preview = std::dynamic_pointer_cast<Kasels::PhotoPreviewImageView>(tweak->photoContentView()->imageView());
    ASSERT_TRUE(preview);
    // The decoder's 3/8 scale is the smallest that covers 1688 pixels.
    EXPECT_EQ(preview->previews().front().width, 1800u);

    tweak->scrollView()->setZoomScale(tweak->scrollView()->zoomScale() * 4);
    for (int step = 0; step < 200 && preview->previews().front().width != 4800; ++step) {
        driver->screenshot();
        advance(0.05);
    }
    EXPECT_EQ(preview->previews().front().width, 4800u);
}

// The reduced copies made on the way down to the one a draw needs are let go; zooming in to one of
// their sizes makes it again, and the copy drawn before stays.
TEST_F(CropViewSnapshotTest, OnlyTheReducedCopiesDrawnAreKept)
{
    show(panoramaPhoto(4800, 1200));
    applyGrid(1, 3);
    advance(1);
    ASSERT_TRUE(driver->screenshot());
    auto preview = std::dynamic_pointer_cast<Kasels::PhotoPreviewImageView>(tweak->photoContentView()->imageView());
    ASSERT_TRUE(preview);
    auto kept = [&] {
        std::vector<std::size_t> indices;
        for (std::size_t k = 0; k < preview->previews().size(); ++k) {
            if (preview->previews()[k].image)
                indices.push_back(k);
        }
        return indices;
    };
    auto first = kept();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], 0u);
    auto drawn = first[1];
    ASSERT_GE(drawn, 2u) << "no copy was made on the way to the one drawn";

    tweak->scrollView()->setZoomScale(tweak->scrollView()->zoomScale() * 1.5);
    advance(1);
    ASSERT_TRUE(driver->screenshot());
    auto second = kept();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], 0u);
    EXPECT_LT(second[1], drawn);
    EXPECT_EQ(second[2], drawn);
}
