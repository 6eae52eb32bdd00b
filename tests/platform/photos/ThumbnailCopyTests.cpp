// Small pictures of large photos come from the library's copies: the first picture shown is the copy's
// own picture, made from the whole file, the copy is written after it and is what is read once
// written, and a changed file or a damaged copy is never shown.
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/FileManager.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/ThumbnailStore.h"

#include <algorithm>
#include <cmath>

using namespace Photos;
using namespace PhotosTest;
using CoreGraphics::CGImage;
using CoreGraphics::CGSize;

namespace {

class ThumbnailCopies : public PhotosTestCase { };

std::shared_ptr<CGImage> requestPicture(CGSize target)
{
    PHImageRequestOptions options;
    options.isSynchronous = true;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    std::shared_ptr<CGImage> picture;
    PHImageManager::defaultManager().requestImageForAsset(PHAsset::fetchAssetsWithOptions(std::nullopt)->firstObject(),
        target, PHImageContentMode::aspectFill, options,
        [&](std::shared_ptr<CGImage> image, std::optional<PHInfoDictionary>) { picture = std::move(image); });
    return picture;
}

// The whole file decoded at a reduced scale and turned upright, as without copies.
std::shared_ptr<CGImage> reducedDecode(const fs::path& file, std::size_t longSide)
{
    ImageIO::CGImageSourceThumbnailOptions options;
    options.maxPixelSize = longSide;
    return ImageIO::CGImageSource::createWithURL(file)->createThumbnailAtIndex(0, options);
}

// The mean difference of the colour components, 0 to 255; 255 for pictures of different sizes.
double difference(const CGImage& a, const CGImage& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return 255;
    double total = 0;
    for (std::size_t y = 0; y < a.height(); ++y) {
        auto* rowA = a.bytes() + y * a.bytesPerRow();
        auto* rowB = b.bytes() + y * b.bytesPerRow();
        for (std::size_t x = 0; x < a.width() * 4; ++x) {
            if (x % 4 != 3)
                total += std::abs(int(rowA[x]) - int(rowB[x]));
        }
    }
    return total / double(a.width() * a.height() * 3);
}

fs::path onlyCopy()
{
    auto folder = ThumbnailStore::shared().entryFile("any").parent_path();
    auto entries = Foundation::FileManager::defaultManager().contentsOfDirectory(folder);
    return entries.size() == 1 ? entries[0] : fs::path();
}

// The copy is made in the background once the picture is shown.
bool waitForCopyLargerThan(std::size_t bytes)
{
    return waitUntil([&] {
        auto copy = onlyCopy();
        auto contents = copy.empty() ? std::nullopt : Foundation::FileManager::defaultManager().contents(copy);
        return contents && contents->size() > bytes;
    });
}

// Replaces the picture inside the copy, keeping what it says of the file it was made from.
void replacePictureOfCopy(const fs::path& copy, const Foundation::Data& jpeg)
{
    auto bytes = *Foundation::FileManager::defaultManager().contents(copy);
    const std::uint8_t start[] = { 0xFF, 0xD8, 0xFF };
    auto picture = std::search(bytes.begin(), bytes.end(), std::begin(start), std::end(start));
    bytes.erase(picture, bytes.end());
    bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
    Foundation::FileManager::defaultManager().writeAtomically(copy, bytes);
}

} // namespace

TEST_F(ThumbnailCopies, AreTheSamePictureAndFollowTheFile)
{
    // Turned on its side: 960 x 1280 upright, so a copy is 320 x 427.
    auto file = writePhoto("camera.jpg", jpeg(PhotoFile().size(1280, 960).oriented(6)));
    grantAccess();
    ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
    const CGSize cell { 300, 300 };

    // The first request shows the copy's picture, the file decoded at the reduced scale that covers
    // 320 x 427 (3/8: 360 x 480) and made smaller to it, then writes the copy; the next picture is
    // the written copy, decoded whole since no smaller scale of it covers the cell.
    auto first = requestPicture(cell);
    auto copyPicture = reducedDecode(file, 427);
    ASSERT_TRUE(first && copyPicture);
    EXPECT_EQ(first->width(), 320u);
    EXPECT_EQ(first->height(), 427u);
    EXPECT_EQ(difference(*first, *copyPicture), 0.0);
    ASSERT_TRUE(waitForCopyLargerThan(0));
    auto copy = onlyCopy();
    auto second = requestPicture(cell);
    ASSERT_TRUE(second);
    EXPECT_LT(difference(*second, *copyPicture), 2.0);

    // What is in the copy is what is shown while the file stays as it was.
    TestSupport::ImageFixture black;
    black.width = 320, black.height = 427;
    black.quadrants.fill({ 0, 0, 0 });
    replacePictureOfCopy(copy, TestSupport::makeJPEG(black));
    auto fromCopy = requestPicture(cell);
    ASSERT_TRUE(fromCopy);
    EXPECT_LT(fromCopy->bytes()[0] + fromCopy->bytes()[1] + fromCopy->bytes()[2], 10);

    // A picture larger than the copy comes from the file itself.
    auto large = requestPicture({ 600, 600 });
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width(), 600u);
    EXPECT_LT(difference(*large, *reducedDecode(file, 800)), 1.0);

    // A damaged copy is passed over and made again.
    auto copyBytes = *Foundation::FileManager::defaultManager().contents(copy);
    copyBytes.resize(copyBytes.size() / 2);
    Foundation::FileManager::defaultManager().writeAtomically(copy, copyBytes);
    auto afterDamage = requestPicture(cell);
    ASSERT_TRUE(afterDamage);
    EXPECT_EQ(difference(*afterDamage, *copyPicture), 0.0);
    EXPECT_TRUE(waitForCopyLargerThan(copyBytes.size()));

    // The file changed: its new picture, not the old copy.
    replacePictureOfCopy(copy, TestSupport::makeJPEG(black));
    PhotoFile changed = PhotoFile().size(1280, 960).oriented(8);
    file = writePhoto("camera.jpg", jpeg(changed));
    PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
    auto afterChange = requestPicture(cell);
    ASSERT_TRUE(afterChange);
    EXPECT_EQ(difference(*afterChange, *reducedDecode(file, 427)), 0.0);
    EXPECT_GT(difference(*afterChange, *first), 20.0);
}

TEST_F(ThumbnailCopies, RequestsBeforeTheCopyIsWrittenShareOneDecode)
{
    writePhoto("panorama.jpg", jpeg(PhotoFile().size(2560, 640)));
    grantAccess();
    ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
    auto asset = PHAsset::fetchAssetsWithOptions(std::nullopt)->firstObject();

    // A cell and an album cover ask at once, as the drawer does when it opens: the one that waits
    // gets the picture made for the other, not a second decode of the file.
    PHImageRequestOptions options;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    std::shared_ptr<CGImage> cell, cover;
    PHImageManager::defaultManager().requestImageForAsset(asset, { 652, 300 }, PHImageContentMode::aspectFill, options,
        [&](std::shared_ptr<CGImage> image, std::optional<PHInfoDictionary>) { cell = std::move(image); });
    PHImageManager::defaultManager().requestImageForAsset(asset, { 96, 96 }, PHImageContentMode::aspectFill, options,
        [&](std::shared_ptr<CGImage> image, std::optional<PHInfoDictionary>) { cover = std::move(image); });
    ASSERT_TRUE(waitUntil([&] { return cell && cover; }));
    EXPECT_TRUE(cell->sharesPixels(*cover));
    EXPECT_EQ(cell->width(), 1280u);
    EXPECT_EQ(cell->height(), 320u);
}
