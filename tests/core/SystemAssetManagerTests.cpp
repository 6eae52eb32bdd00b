// The shared photo-library service over a real photos folder: its albums, an album's photos newest
// first without videos, the change callback on the main queue, and image requests.
#include "core/Photos/AssetImageRequest.h"
#include "core/Photos/SystemAssetManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "tests/support/ImageFixtures.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace Kasels;
using namespace Photos;
namespace fs = std::filesystem;

namespace {

// A photo taken on the given day of January 2020.
void writePhoto(const std::string& relativePath, int day, int width = 40, int height = 30)
{
    TestSupport::ImageFixture fixture;
    fixture.width = width;
    fixture.height = height;
    char date[32];
    // EXIF dates have fixed-width fields, so the day is padded: day 5 becomes "2020:01:05
    // 12:00:00". The tests keep the day between 1 and 31.
    std::snprintf(date, sizeof date, "2020:01:%02d 12:00:00", day);
    fixture.exif.push_back({ "Exif.Photo.DateTimeOriginal", date });
    auto bytes = TestSupport::makeJPEG(fixture);
    // The library folder comes from the environment and must be set before the tests run. A
    // subfolder in the relative path becomes an album of that name.
    auto path = fs::path(std::getenv("KASELS_PHOTO_LIBRARY")) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeVideo(const std::string& relativePath)
{
    // The content is plain text, so these tests can rely only on the file name's extension to make
    // it a video.
    auto path = fs::path(std::getenv("KASELS_PHOTO_LIBRARY")) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "not really a movie";
}

// Returns false when ten seconds pass without the condition holding, so callers assert the result.
bool waitUntil(const std::function<bool()>& condition)
{
    return Foundation::RunLoop::main().runUntil(condition, 10);
}

// Answers the permission request by script and waits until the answer has arrived. The policy has
// to be installed before the request, which would otherwise not get the scripted answer.
void grantAccess()
{
    auto policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    PHPhotoLibrary::setSystemPolicy(policy);
    std::atomic<bool> answered { false };
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    // A failure here records the error and leaves only this helper; the calling test goes on.
    ASSERT_TRUE(waitUntil([&] { return answered.load(); }));
}

// Returns the first album with exactly this title, or null when there is none, which lets tests
// check for absence too.
std::shared_ptr<PHAssetCollection> albumTitled(
    const std::vector<std::shared_ptr<PHAssetCollection>>& albums, const std::string& title)
{
    for (auto& album : albums) {
        if (album->localizedTitle == title)
            return album;
    }
    return nullptr;
}

// Keeps the order of the result, so tests can check sorting by name. The get throws if the file
// name is not held as a string.
std::vector<std::string> fileNames(const PHFetchResult<PHAsset>& result)
{
    std::vector<std::string> names;
    for (auto& asset : result)
        names.push_back(std::get<std::string>(asset->valueForKey("filename")));
    return names;
}

} // namespace

TEST(SystemAssetManager, ListsTheThreeSmartAlbumsAndTheUserAlbumsThatHoldSomething)
{
    // The files are in place before access is granted and the library is read, so no rescan is
    // needed here.
    writePhoto("Trips/a.jpg", 1);
    writeVideo("Clips/b.mp4");
    fs::create_directories(fs::path(std::getenv("KASELS_PHOTO_LIBRARY")) / "Empty");
    grantAccess();
    auto manager = SystemAssetManager::shared();
    // Both calls must give the same instance, since callers share its state and its change
    // callback.
    EXPECT_EQ(manager, SystemAssetManager::shared());
    EXPECT_FALSE(manager->isFetching);

    auto smart = manager->smartAlbums();
    // The count is asserted first because the lines below index into the list, and the order of
    // the three is part of what is checked.
    ASSERT_EQ(smart.size(), 3u);
    EXPECT_EQ(smart[0]->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumUserLibrary);
    EXPECT_EQ(smart[1]->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumFavorites);
    // Listed although empty.
    EXPECT_EQ(smart[2]->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumPanoramas);

    auto user = manager->userAlbums();
    // A folder becomes a user album once it holds a photo or a video; the empty folder is left
    // out.
    EXPECT_TRUE(albumTitled(user, "Trips"));
    EXPECT_TRUE(albumTitled(user, "Clips"));
    EXPECT_FALSE(albumTitled(user, "Empty"));
    // An album of videos only has no photos to show.
    EXPECT_EQ(manager->assets(albumTitled(user, "Clips"))->count(), 0u);
}

TEST(SystemAssetManager, FetchesAnAlbumsPhotosNewestFirstWithoutVideos)
{
    // Twenty photos, one a day, so the number in the name also gives the place in time.
    for (int day = 1; day <= 20; ++day)
        writePhoto("Lots/p" + std::to_string(day) + ".jpg", day);
    writeVideo("Lots/movie.mov");
    // Taken on day 21, this is the newest photo, and at 200 by 50 it is four times as wide as
    // high, which also puts it among the panoramas. The others are 40 by 30 and stay out.
    writePhoto("Lots/wide.jpg", 21, 200, 50);
    grantAccess();
    auto manager = SystemAssetManager::shared();
    auto lots = albumTitled(manager->userAlbums(), "Lots");
    ASSERT_TRUE(lots);

    // Twenty daily photos and the wide one make 21; the movie is not counted.
    EXPECT_EQ(manager->assets(lots)->count(), 21u);
    EXPECT_EQ(manager->assets(lots, 3)->count(), 3u);
    EXPECT_EQ(fileNames(*manager->coverAsset(lots)), std::vector<std::string> { "wide.jpg" });
    auto recent = manager->recentAssets(lots);
    // Position 0 is the wide photo of day 21, so day 20 follows at position 1 and day 1 comes
    // last.
    EXPECT_EQ(fileNames(*recent).at(1), "p20.jpg");
    EXPECT_EQ(fileNames(*recent).back(), "p1.jpg");
    // Index 2 is the panorama album, in the order that the first test pins down.
    auto panoramas = manager->smartAlbums()[2];
    EXPECT_EQ(fileNames(*manager->coverAsset(panoramas)), std::vector<std::string> { "wide.jpg" });
}

TEST(SystemAssetManager, TheFirstPageHoldsTheNewest150)
{
    // The remainder keeps the day between 1 and 28: index 27 gives day 28 and index 28 starts
    // again at day 1. Dates therefore repeat, and only the counts are checked, not the order.
    for (int index = 0; index < 160; ++index)
        writePhoto("Many/p" + std::to_string(index) + ".jpg", 1 + index % 28, 8, 8);
    grantAccess();
    auto manager = SystemAssetManager::shared();
    auto many = albumTitled(manager->userAlbums(), "Many");
    // With 160 photos the first page stops at its limit of 150, while the plain fetch returns them
    // all.
    EXPECT_EQ(manager->recentAssets(many)->count(), 150u);
    EXPECT_EQ(manager->assets(many)->count(), 160u);
}

TEST(SystemAssetManager, EveryLibraryChangeCallsTheCallbackOnTheMainQueue)
{
    grantAccess();
    auto manager = SystemAssetManager::shared();
    // With no callback a change has no effect.
    writePhoto("first.jpg", 1);
    PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
    // Gives the first change time to be delivered while no callback is set, so that it does not
    // count towards the calls below.
    Foundation::RunLoop::main().runUntil([] { return false; }, 0.3);

    std::atomic<int> calls { 0 };
    // Set once and never cleared, so a single call on another thread is enough to fail the test,
    // whatever follows it.
    std::atomic<bool> offMain { false };
    manager->photoLibraryChangeCallback = [&] {
        if (!Foundation::DispatchQueue::isMainThread())
            offMain = true;
        ++calls;
    };
    writePhoto("second.jpg", 2);
    PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
    writePhoto("third.jpg", 3);
    PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
    // Two rescans must bring at least two calls; more are accepted.
    ASSERT_TRUE(waitUntil([&] { return calls >= 2; }));
    EXPECT_FALSE(offMain);
}

TEST(SystemAssetManager, ImageResultsArriveOnTheMainQueueAndDegradedOnesCanBeDropped)
{
    writePhoto("cloud.jpg", 1, 400, 300);
    grantAccess();
    auto photo = PHAsset::fetchAssetsWithOptions(std::nullopt)->firstObject();
    // Without options network access is allowed, so a photo kept in the cloud comes down.
    PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(photo->localIdentifier, { 0.05, 2, false });

    std::vector<bool> degraded;
    std::atomic<bool> offMain { false };
    std::shared_ptr<UIKit::UIImage> final;
    requestAssetImage(std::nullopt, photo, { 100, 100 }, PHImageContentMode::aspectFit,
        [&](std::shared_ptr<UIKit::UIImage> image, std::optional<PHInfoDictionary> info) {
            offMain = offMain || !Foundation::DispatchQueue::isMainThread();
            // A result without the degraded key counts as the final one.
            degraded.push_back(info->boolValue(PHImageResultIsDegradedKey).value_or(false));
            // Only a full-quality image ends the wait below, so a preview arriving first cannot
            // finish the test early.
            if (!degraded.back())
                final = image;
        });
    ASSERT_TRUE(waitUntil([&] { return final != nullptr; }));
    // Exactly one degraded result comes first and the final one after it.
    EXPECT_EQ(degraded, (std::vector<bool> { true, false }));
    // Fitting 400 by 300 into 100 by 100 scales by a quarter, to 100 by 75, so the width fills the
    // target.
    EXPECT_EQ(final->size().width, 100);
    EXPECT_FALSE(offMain);

    // A synchronous request still answers later, on the main queue.
    PHImageRequestOptions synchronous;
    synchronous.isSynchronous = true;
    int answers = 0;
    requestAssetImage(synchronous, photo, { 100, 100 }, PHImageContentMode::aspectFill,
        [&](std::shared_ptr<UIKit::UIImage>, std::optional<PHInfoDictionary>) { ++answers; });
    // Nothing may have been called yet when the request returns; the answer comes only once the
    // main loop runs.
    EXPECT_EQ(answers, 0);
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, 1);

    std::vector<std::string> passed;
    // The wrapper holds back results marked as degraded and passes on the rest, including those
    // that come without an info dictionary.
    auto wrapped
        = ignoringDegradedResults([&](std::shared_ptr<UIKit::UIImage>, std::optional<PHInfoDictionary> info) {
              passed.push_back(info ? "final" : "no info");
          });
    PHInfoDictionary low;
    low.set(PHImageResultIsDegradedKey, true);
    PHInfoDictionary high;
    high.set(PHImageResultIsDegradedKey, false);
    // Of these three calls the first is dropped, so "final" and "no info" remain, in that order.
    wrapped(nullptr, low);
    wrapped(nullptr, high);
    wrapped(nullptr, std::nullopt);
    EXPECT_EQ(passed, (std::vector<std::string> { "final", "no info" }));
}
