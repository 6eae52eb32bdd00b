#pragma once

// A real photos folder for each test: picture files written at test time, the scripted system
// policy, an observer that records changes, and waiting for answers that arrive on other queues.
#include "platform/foundation/Data.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHChange.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "tests/support/ImageFixtures.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PhotosTest {

namespace fs = std::filesystem;

fs::path libraryFolder();
fs::path trashFolder();

struct PhotoFile {
    int width { 64 };
    int height { 48 };
    // EXIF date taken, "2020:01:02 03:04:05".
    std::optional<std::string> dateTaken;
    std::optional<TestSupport::GPSPosition> gps;
    int orientation { 1 };
    // A 16 x 12 picture embedded in the Exif data, as cameras add.
    bool embeddedThumbnail { false };

    PhotoFile& size(int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
        return *this;
    }
    PhotoFile& taken(std::string date)
    {
        dateTaken = std::move(date);
        return *this;
    }
    PhotoFile& located(TestSupport::GPSPosition position)
    {
        gps = position;
        return *this;
    }
    PhotoFile& oriented(int value)
    {
        orientation = value;
        return *this;
    }
    PhotoFile& withThumbnail()
    {
        embeddedThumbnail = true;
        return *this;
    }
};
Foundation::Data jpeg(const PhotoFile& = PhotoFile());
// Writes into the photos folder (making sub-folders); the file's time is set when given (seconds
// since 1970).
fs::path writePhoto(const std::string& relativePath, const Foundation::Data& bytes,
    std::optional<double> fileTime = std::nullopt);

// Runs the main run loop until the condition holds or `seconds` pass.
bool waitUntil(const std::function<bool()>& condition, double seconds = 10);

// Installs a scripted policy that grants `status` (with the chosen photos under limited access) and
// asks for read-write access.
std::shared_ptr<Photos::PHScriptedSystemPolicy> grantAccess(
    Photos::PHAuthorizationStatus = Photos::PHAuthorizationStatus::authorized,
    std::vector<std::string> selection = {});

// Runs a change block and waits for it; the error when it failed.
std::optional<Foundation::Error> change(const std::function<void()>& block);

std::vector<std::string> identifiers(const Photos::PHFetchResult<Photos::PHAsset>&);
std::vector<std::string> fileNames(const Photos::PHFetchResult<Photos::PHAsset>&);
std::shared_ptr<Photos::PHAssetCollection> smartAlbum(Photos::PHAssetCollectionSubtype);
std::shared_ptr<Photos::PHAssetCollection> userAlbum(const std::string& title);
Photos::PHFetchOptions newestFirst(std::size_t limit = 0);

class RecordingObserver : public Photos::PHPhotoLibraryChangeObserver {
public:
    static std::shared_ptr<RecordingObserver> registered();
    void photoLibraryDidChange(const Photos::PHChange&) override;

    int count() const { return m_count; }
    bool everCalledOnMainThread() const { return m_onMain; }
    // The most recent change.
    std::shared_ptr<Photos::PHChange> last() const;
    bool waitForCount(int count, double seconds = 10) const;

private:
    mutable std::mutex m_mutex;
    std::atomic<int> m_count { 0 };
    std::atomic<bool> m_onMain { false };
    std::shared_ptr<Photos::PHChange> m_last;
};

// Points the desktop trash into the test's sandbox.
class PhotosTestCase : public testing::Test {
protected:
    void SetUp() override;
};

} // namespace PhotosTest
