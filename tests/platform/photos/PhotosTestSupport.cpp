/*
 * Gives the photo tests their picture files, access to the library, and ways to wait for its
 * answers. A test usually writes files with jpeg and writePhoto, calls grantAccess, then fetches
 * or changes through the shared library. Answers may arrive on other threads, so the helpers that
 * wait go through waitUntil, which keeps the main run loop turning meanwhile. The photos folder
 * and the sandbox come from environment variables that must be set before these helpers run.
 */
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/photos/DesktopTrash.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>

namespace PhotosTest {

using namespace Photos;

fs::path libraryFolder()
{
    return std::getenv("KASELS_PHOTO_LIBRARY");
}

fs::path trashFolder()
{
    return DesktopTrash::folder().value_or(fs::path());
}

Foundation::Data jpeg(const PhotoFile& photo)
{
    TestSupport::ImageFixture fixture;
    fixture.width = photo.width;
    fixture.height = photo.height;
    if (photo.dateTaken)
        fixture.exif.push_back({ "Exif.Photo.DateTimeOriginal", *photo.dateTaken });
    // Orientation 1 is left out, so a default PhotoFile adds no Exif tags of its own here.
    if (photo.orientation != 1)
        fixture.exif.push_back({ "Exif.Image.Orientation", std::to_string(photo.orientation) });
    fixture.gps = photo.gps;
    fixture.thumbnail = photo.embeddedThumbnail;
    return TestSupport::makeJPEG(fixture);
}

fs::path writePhoto(
    const std::string& relativePath, const Foundation::Data& bytes, std::optional<double> fileTime)
{
    auto path = libraryFolder() / relativePath;
    fs::create_directories(path.parent_path());
    // Written beside and renamed in, as a file manager copies, so the watcher sees it whole.
    auto partial = path.parent_path() / ("." + path.filename().string() + ".part");
    {
        // The inner scope closes the stream before the time is set; a later flush of buffered
        // bytes would move the modification time to now.
        std::ofstream file(partial, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (fileTime) {
        // The first entry is the access time, the second the modification time. Fractions of a
        // second are dropped, so 1000.9 is stored as 1000.
        timespec times[2] = { { 0, UTIME_NOW }, { static_cast<time_t>(*fileTime), 0 } };
        ::utimensat(AT_FDCWD, partial.c_str(), times, 0);
    }
    // The rename keeps the modification time and replaces an older file of that name in one step.
    fs::rename(partial, path);
    return path;
}

bool waitUntil(const std::function<bool()>& condition, double seconds)
{
    return Foundation::RunLoop::main().runUntil(condition, seconds);
}

std::shared_ptr<PHScriptedSystemPolicy> grantAccess(
    PHAuthorizationStatus status, std::vector<std::string> selection)
{
    auto policy = PHScriptedSystemPolicy::create();
    // The answer is set before the policy is installed, and the policy is installed before access
    // is asked for, so the request meets this test's answer.
    policy->setAuthorizationAnswer({ status, std::move(selection) });
    PHPhotoLibrary::setSystemPolicy(policy);
    std::atomic<bool> answered { false };
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    EXPECT_TRUE(waitUntil([&] { return answered.load(); }));
    return policy;
}

std::optional<Foundation::Error> change(const std::function<void()>& block)
{
    // The completion handler fulfils the promise, possibly on another thread, and the future
    // carries the error back to the caller.
    std::promise<std::optional<Foundation::Error>> done;
    auto result = done.get_future();
    PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        block, [&](bool success, std::optional<Foundation::Error> error) {
            EXPECT_EQ(success, !error.has_value());
            done.set_value(error);
        });
    // Waiting zero seconds only polls the future. A blocking wait here would stop the main run
    // loop, and with it any work the change needs done there.
    EXPECT_TRUE(
        waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return result.get();
}

std::vector<std::string> identifiers(const PHFetchResult<PHAsset>& result)
{
    std::vector<std::string> list;
    for (auto& asset : result)
        list.push_back(asset->localIdentifier);
    return list;
}

std::vector<std::string> fileNames(const PHFetchResult<PHAsset>& result)
{
    std::vector<std::string> list;
    for (auto& asset : result)
        list.push_back(std::get<std::string>(asset->valueForKey("filename")));
    return list;
}

std::shared_ptr<PHAssetCollection> smartAlbum(PHAssetCollectionSubtype subtype)
{
    return PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::smartAlbum, subtype, std::nullopt)
        ->firstObject();
}

std::shared_ptr<PHAssetCollection> userAlbum(const std::string& title)
{
    PHFetchOptions options;
    // The title is bound as an argument, so quotes or operators in an album's name cannot alter
    // the query.
    options.predicate = NSPredicate::predicateWithFormat("title = %@", { title });
    return PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::any, options)
        ->firstObject();
}

PHFetchOptions newestFirst(std::size_t limit)
{
    PHFetchOptions options;
    options.predicate = NSPredicate::predicateWithFormat("mediaType != %i", { PHAssetMediaType::video });
    options.sortDescriptors = { { "creationDate", false } };
    options.fetchLimit = limit;
    return options;
}

std::shared_ptr<RecordingObserver> RecordingObserver::registered()
{
    auto observer = std::make_shared<RecordingObserver>();
    PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(observer);
    return observer;
}

void RecordingObserver::photoLibraryDidChange(const PHChange& change)
{
    if (Foundation::DispatchQueue::isMainThread())
        m_onMain = true;
    {
        std::lock_guard lock(m_mutex);
        // The change is copied because the reference is only known to be valid during this call.
        // The lock guards the pointer against last() on the test's thread.
        m_last = std::make_shared<PHChange>(change);
    }
    // Counted last, so a test that has seen the count rise finds that change, or a newer one, in
    // last().
    ++m_count;
}

std::shared_ptr<PHChange> RecordingObserver::last() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

bool RecordingObserver::waitForCount(int count, double seconds) const
{
    // At least, not exactly: two changes may arrive between two looks at the count, and it never
    // goes down.
    return waitUntil([&] { return m_count >= count; }, seconds);
}

void PhotosTestCase::SetUp()
{
    auto sandbox = fs::path(std::getenv("KASELS_TEST_SANDBOX"));
    ::setenv("XDG_DATA_HOME", (sandbox / "data").c_str(), 1);
}

} // namespace PhotosTest
