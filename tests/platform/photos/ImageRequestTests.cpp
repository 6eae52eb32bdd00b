// Pictures and data of photos: sizes, delivery, degraded results, damaged files and photos kept in
// the cloud library.
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/photos/PHImageManager.h"

#include <mutex>

using namespace Photos;
using namespace PhotosTest;
using CoreGraphics::CGImage;
using CoreGraphics::CGSize;

namespace {

class ImageRequests : public PhotosTestCase { };

// One call of the result handler. The thread flag is sampled inside the handler, so it tells where
// the delivery ran, not where the test later reads it.
struct Result {
    std::shared_ptr<CGImage> image;
    std::optional<PHInfoDictionary> info;
    bool onMainThread { false };
};

// Collects every result of a request.
class Results {
public:
    // The returned handler keeps a plain pointer to this object, so a Results must stay alive and
    // in place until the last delivery of every request it was handed to.
    PHImageManager::ImageResultHandler handler()
    {
        return [this](std::shared_ptr<CGImage> image, std::optional<PHInfoDictionary> info) {
            // A delivery may append while the test thread reads through all() or waitForFinal(),
            // so each access to the list takes this lock.
            std::lock_guard lock(m_mutex);
            m_results.push_back(
                { std::move(image), std::move(info), Foundation::DispatchQueue::isMainThread() });
        };
    }
    // Hands out a copy, so the caller can look through the results without holding the lock. The
    // pictures themselves are shared, not copied.
    std::vector<Result> all() const
    {
        std::lock_guard lock(m_mutex);
        return m_results;
    }
    // Looks at the latest result alone. It counts as final when its degraded flag is false or
    // missing, so an answer with an error and no picture also ends the wait. A quick picture keeps
    // the wait going. Every delivery must carry an info dictionary, because it is read here
    // without a test for its presence.
    bool waitForFinal(double seconds = 10) const
    {
        return waitUntil(
            [&] {
                std::lock_guard lock(m_mutex);
                return !m_results.empty()
                    && !m_results.back().info->boolValue(PHImageResultIsDegradedKey).value_or(false);
            },
            seconds);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Result> m_results;
};

// Fetches anew on each call and takes the first photo, so it names the right one just in tests
// that put a single photo in the library.
std::shared_ptr<PHAsset> onlyPhoto()
{
    return PHAsset::fetchAssetsWithOptions(std::nullopt)->firstObject();
}

// Leaves the delivery mode at its default, which is what lets a quick picture come before the
// final one. Tests that want a single answer set highQualityFormat on top.
PHImageRequestOptions networkAllowed()
{
    PHImageRequestOptions options;
    options.isNetworkAccessAllowed = true;
    return options;
}

} // namespace

TEST_F(ImageRequests, AQuickPictureComesFirstOnlyWhileTheFinalOneIsSlowToCome)
{
    writePhoto("wide.jpg", jpeg(PhotoFile().size(800, 400)));
    grantAccess();
    // A local photo decodes at once: only the final picture comes.
    Results local;
    PHImageManager::defaultManager().requestImageForAsset(
        onlyPhoto(), CGSize { 100, 100 }, PHImageContentMode::aspectFill, std::nullopt, local.handler());
    ASSERT_TRUE(local.waitForFinal());
    EXPECT_EQ(local.all().size(), 1u);

    // Kept in the cloud: the quick picture first, then the final one once downloaded.
    PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(onlyPhoto()->localIdentifier, { 0.05, 2, false });
    Results results;
    // The ID is kept to compare it with the one in the final result's info dictionary further
    // down.
    auto requestID = PHImageManager::defaultManager().requestImageForAsset(
        onlyPhoto(), CGSize { 100, 100 }, PHImageContentMode::aspectFill, networkAllowed(), results.handler());
    EXPECT_NE(requestID, PHInvalidImageRequestID);
    // The call returns before even the quick picture is delivered, so the caller knows the request
    // ID by the time its handler first runs.
    EXPECT_TRUE(results.all().empty());
    ASSERT_TRUE(results.waitForFinal());
    auto all = results.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].info->boolValue(PHImageResultIsDegradedKey).value_or(false));
    // The exact size of the quick picture is left open. It just has to be narrower than the final
    // one, which is 200 wide.
    EXPECT_LT(all[0].image->width(), 200u);
    auto& final = all[1];
    ASSERT_TRUE(final.image);
    // Filling takes the larger of the two scales: 100/800 is 0.125 and 100/400 is 0.25, so 800 by
    // 400 becomes 200 by 100. The picture covers the target and is not cropped to it.
    EXPECT_EQ(final.image->width(), 200u);
    EXPECT_EQ(final.image->height(), 100u);
    EXPECT_EQ(final.info->integerValue(PHImageResultRequestIDKey), requestID);
    EXPECT_TRUE(all[0].onMainThread && final.onMainThread);
}

TEST_F(ImageRequests, TheQuickPictureIsTheOneTheCameraEmbedded)
{
    // Orientation 6 turns the picture by a quarter, so the stored 800 by 600 is seen as 600 by
    // 800.
    writePhoto("camera.jpg", jpeg(PhotoFile().size(800, 600).oriented(6).withThumbnail()));
    grantAccess();
    PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(onlyPhoto()->localIdentifier, { 0.05, 2, false });
    Results results;
    PHImageManager::defaultManager().requestImageForAsset(
        onlyPhoto(), CGSize { 300, 300 }, PHImageContentMode::aspectFit, networkAllowed(), results.handler());
    ASSERT_TRUE(results.waitForFinal());
    auto all = results.all();
    ASSERT_EQ(all.size(), 2u);
    ASSERT_TRUE(all[0].image);
    // The embedded picture arrives upright, with the same 3 to 4 shape as the final one, and at
    // its own small size instead of being enlarged towards the 300 asked for.
    EXPECT_EQ(all[0].image->width(), 12u);
    EXPECT_EQ(all[0].image->height(), 16u);
    // Fitting takes the smaller scale of the upright 600 by 800: 300/600 is 0.5 and 300/800 is
    // 0.375, which gives 225 by 300.
    EXPECT_EQ(all[1].image->width(), 225u);
    EXPECT_EQ(all[1].image->height(), 300u);
}

TEST_F(ImageRequests, SizesFollowTheContentModeAndTheOrientation)
{
    writePhoto("portrait.jpg", jpeg(PhotoFile().size(400, 200).oriented(6)));
    grantAccess();
    struct Case {
        CGSize target;
        PHImageContentMode mode;
        std::size_t width;
        std::size_t height;
    };
    // Stored as 400 by 200 with orientation 6, the photo is seen as 200 by 400. For a target of
    // 100 by 100 the scales are 0.5 and 0.25: fitting uses 0.25 and gives 50 by 100, filling uses
    // 0.5 and gives 100 by 200. Fitting into 1000 by 1000 would need a scale of 2.5, which is held
    // at 1.
    const std::vector<Case> cases = {
        { { 100, 100 }, PHImageContentMode::aspectFit, 50, 100 },
        { { 100, 100 }, PHImageContentMode::aspectFill, 100, 200 },
        { PHImageManagerMaximumSize, PHImageContentMode::aspectFill, 200, 400 },
        // Never enlarged.
        { { 1000, 1000 }, PHImageContentMode::aspectFit, 200, 400 },
    };
    PHImageRequestOptions synchronous;
    // A synchronous request has called its handler by the time it returns, so the loop below reads
    // the results without waiting and expects exactly one.
    synchronous.isSynchronous = true;
    synchronous.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    for (auto& testCase : cases) {
        Results results;
        PHImageManager::defaultManager().requestImageForAsset(
            onlyPhoto(), testCase.target, testCase.mode, synchronous, results.handler());
        auto all = results.all();
        ASSERT_EQ(all.size(), 1u);
        ASSERT_TRUE(all[0].image);
        EXPECT_EQ(all[0].image->width(), testCase.width);
        EXPECT_EQ(all[0].image->height(), testCase.height);
        EXPECT_TRUE(all[0].onMainThread);
    }
}

TEST_F(ImageRequests, ADamagedPhotoAnswersWithAnErrorAndNoPicture)
{
    auto bytes = jpeg(PhotoFile().size(300, 200));
    // Keeps the first two thirds of the file. The start is intact, so the photo still enters the
    // library, but the picture data ends early and decoding fails.
    bytes.resize(bytes.size() * 2 / 3);
    writePhoto("cut.jpg", bytes);
    grantAccess();
    // Makes sure the cut file was accepted as a photo. Otherwise the request below would be tested
    // without an asset.
    ASSERT_TRUE(onlyPhoto());
    Results results;
    PHImageManager::defaultManager().requestImageForAsset(
        onlyPhoto(), CGSize { 60, 60 }, PHImageContentMode::aspectFill, networkAllowed(), results.handler());
    ASSERT_TRUE(results.waitForFinal());
    // The failure comes as an ordinary final result: the picture pointer is empty and the reason
    // is in the info dictionary.
    auto final = results.all().back();
    EXPECT_FALSE(final.image);
    EXPECT_TRUE(final.info->error(PHImageErrorKey));
}

TEST_F(ImageRequests, ACancelledRequestDeliversNothingMore)
{
    writePhoto("a.jpg", jpeg(PhotoFile().size(300, 200)));
    grantAccess();
    Results results;
    auto& manager = PHImageManager::defaultManager();
    auto requestID = manager.requestImageForAsset(
        onlyPhoto(), CGSize { 60, 60 }, PHImageContentMode::aspectFill, std::nullopt, results.handler());
    // Cancelled straight after the request, before the test waits for anything, so no result has
    // been taken in yet.
    manager.cancelImageRequest(requestID);
    // A second request for the same photo at the same size serves as a clock: once it is answered,
    // the cancelled one has had time to answer too.
    Results later;
    manager.requestImageForAsset(
        onlyPhoto(), CGSize { 60, 60 }, PHImageContentMode::aspectFill, std::nullopt, later.handler());
    ASSERT_TRUE(later.waitForFinal());
    // Runs whatever is still queued on the main thread, so a late delivery of the cancelled
    // request would show up in the check below.
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(results.all().empty());
}

TEST_F(ImageRequests, PhotosInTheCloudDownloadOnlyWhenAllowed)
{
    writePhoto("cloud.jpg", jpeg(PhotoFile().size(300, 200)));
    grantAccess();
    auto photo = onlyPhoto();
    auto library = PHPhotoLibrary::sharedPhotoLibrary();
    // The second value sets the number of download steps, as the progress check below shows, and
    // the third decides whether the download fails.
    library->keepInCloud(photo->localIdentifier, { 0.1, 4, false });

    Results offline;
    PHImageRequestOptions local;
    // Asks for the final picture alone, so no quick picture precedes the answer that there is
    // nothing local to show.
    local.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    PHImageManager::defaultManager().requestImageForAsset(
        photo, CGSize { 60, 60 }, PHImageContentMode::aspectFit, local, offline.handler());
    ASSERT_TRUE(offline.waitForFinal());
    EXPECT_FALSE(offline.all().back().image);
    // Compared as an optional, so a missing key fails the check just as a false one does.
    EXPECT_EQ(offline.all().back().info->boolValue(PHImageResultIsInCloudKey), true);

    std::mutex mutex;
    std::vector<double> progress;
    auto options = networkAllowed();
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    // Captures the mutex and the list by reference, and the same options serve the failing request
    // at the end. Both must therefore outlive that request, and the list has to be checked before
    // it starts.
    options.progressHandler
        = [&](double value, const std::optional<Foundation::Error>&, bool*, const PHInfoDictionary&) {
              std::lock_guard lock(mutex);
              progress.push_back(value);
          };
    Results downloaded;
    PHImageManager::defaultManager().requestImageForAsset(
        photo, CGSize { 60, 60 }, PHImageContentMode::aspectFit, options, downloaded.handler());
    ASSERT_TRUE(downloaded.waitForFinal());
    EXPECT_TRUE(downloaded.all().back().image);
    // Four steps report a quarter each, and the last report is exactly 1.0.
    EXPECT_EQ(progress, (std::vector<double> { 0.25, 0.5, 0.75, 1.0 }));

    // Now local: no network needed.
    Results again;
    PHImageManager::defaultManager().requestImageForAsset(
        photo, CGSize { 60, 60 }, PHImageContentMode::aspectFit, local, again.handler());
    ASSERT_TRUE(again.waitForFinal());
    EXPECT_TRUE(again.all().back().image);

    // Puts the downloaded photo back in the cloud, this time with a download that fails. Without
    // this step the request would be answered from the local copy.
    library->keepInCloud(photo->localIdentifier, { 0.05, 2, true });
    Results failed;
    PHImageManager::defaultManager().requestImageForAsset(
        photo, CGSize { 60, 60 }, PHImageContentMode::aspectFit, options, failed.handler());
    ASSERT_TRUE(failed.waitForFinal());
    EXPECT_FALSE(failed.all().back().image);
    EXPECT_EQ(failed.all().back().info->error(PHImageErrorKey)->code,
        static_cast<int>(PHPhotosError::networkError));
}

TEST_F(ImageRequests, ImageDataIsTheFileAsStored)
{
    auto path = writePhoto("rotated.jpg", jpeg(PhotoFile().size(120, 80).oriented(6)));
    grantAccess();
    std::optional<Foundation::Data> data;
    std::string type;
    int orientation = 0;
    // Set last in the handler. A wait that sees it true therefore also sees the data, type and
    // orientation written before it.
    std::atomic<bool> done { false };
    PHImageManager::defaultManager().requestImageDataAndOrientationForAsset(onlyPhoto(), networkAllowed(),
        [&](std::optional<Foundation::Data> bytes, std::string dataUTI, int imageOrientation,
            std::optional<PHInfoDictionary> info) {
            EXPECT_TRUE(Foundation::DispatchQueue::isMainThread());
            EXPECT_FALSE(info->error(PHImageErrorKey));
            data = std::move(bytes);
            type = dataUTI;
            orientation = imageOrientation;
            done = true;
        });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    // The bytes equal the file on disk, so nothing is encoded again. The rotation is not applied
    // to them but reported beside them, as orientation 6.
    EXPECT_EQ(data, Foundation::FileManager::defaultManager().contents(path));
    EXPECT_EQ(type, "public.jpeg");
    EXPECT_EQ(orientation, 6);
}
