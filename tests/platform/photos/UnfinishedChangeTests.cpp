// Writes that could not be kept, and what a change cut short by a crash leaves in the folders: a
// photo whose flush failed is not saved and leaves nothing behind; at the next start the hidden
// temporary files and any name the index never learnt are gone, and the application's own photos
// keep their link to the application whatever path reaches the folder.
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"
#include "tests/support/FileCallFaults.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace Photos;
using namespace PhotosTest;

namespace {

class UnfinishedChanges : public PhotosTestCase { };

// One photo into the application's album (made on first use), as the album saver saves it.
std::optional<Foundation::Error> saveIntoAppAlbum(const Foundation::Data& bytes, std::string* identifier = nullptr)
{
    auto album = userAlbum("Kasels");
    return PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto albumRequest = album ? PHAssetCollectionChangeRequest::changeRequestForAssetCollection(album)
                                  : PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kasels");
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(PHAssetResourceType::photo, bytes);
        if (identifier)
            *identifier = request->placeholderForCreatedAsset()->localIdentifier;
        albumRequest->addAssets({ request->placeholderForCreatedAsset() });
    });
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `run` in a process of its own (forked before the library starts a thread, so it shares
// this test's sandbox) and expects it to exit with 0.
void inOwnProcess(const std::function<void()>& run)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            run();
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

TEST_F(UnfinishedChanges, AFlushThatFailsSavesNothing)
{
    grantAccess();
    ASSERT_FALSE(saveIntoAppAlbum(jpeg()));
    auto before = namesIn(libraryFolder() / "Kasels");
    auto count = PHAsset::fetchAssetsWithOptions(std::nullopt)->count();
    {
        TestSupport::FileCallFaults failing("/Kasels/");
        Foundation::ConsoleCapture capture;
        auto error = saveIntoAppAlbum(jpeg());
        ASSERT_TRUE(error);
        EXPECT_GE(TestSupport::FileCallFaults::failedFlushes(), 1);
        EXPECT_NE(error->localizedDescription.find("Input/output error"), std::string::npos)
            << error->localizedDescription;
    }
    EXPECT_EQ(namesIn(libraryFolder() / "Kasels"), before);
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(std::nullopt)->count(), count);
}

TEST_F(UnfinishedChanges, TheNextStartRemovesWhatACrashLeftInTheFolders)
{
    std::string kept;
    inOwnProcess([&] {
        grantAccess();
        ASSERT_FALSE(saveIntoAppAlbum(jpeg(), &kept));
        std::ofstream(fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "kept.txt") << kept;
    });
    std::ifstream(fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "kept.txt") >> kept;
    auto album = libraryFolder() / "Kasels";
    auto keptName = namesIn(album).front();
    // A photo written but not yet placed, and one placed (a second link of its temporary file) but
    // never recorded; a user's file whose name only looks alike stays.
    std::ofstream(album / ".kasels-0A1B2C3D-0000-4000-8000-000000000001.tmp") << "cut short";
    auto placed = album / ".kasels-0A1B2C3D-0000-4000-8000-000000000002.tmp";
    std::ofstream(placed, std::ios::binary) << std::string(jpeg().begin(), jpeg().end());
    fs::create_hard_link(placed, album / "IMG_0099.JPG");
    // The application's own photo keeps its place although a temporary file still links to it.
    fs::create_hard_link(album / keptName, album / ".kasels-0A1B2C3D-0000-4000-8000-000000000003.tmp");
    std::ofstream(libraryFolder() / ".kasels-notes.txt") << "the user's";
    Foundation::ConsoleCapture capture;
    grantAccess();
    ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
    EXPECT_EQ(namesIn(album), std::vector<std::string> { keptName });
    EXPECT_TRUE(fs::exists(libraryFolder() / ".kasels-notes.txt"));
    auto photos = PHAsset::fetchAssetsWithOptions(std::nullopt);
    ASSERT_EQ(photos->count(), 1u);
    EXPECT_EQ(photos->firstObject()->localIdentifier, kept);
    EXPECT_TRUE(photos->firstObject()->canPerformEditOperation(PHAssetEditOperation::deleteAsset));
}

// Another path to the same folder (a bind mount where this test may make one in a mount namespace
// of its own, else the folder moved to another place) keeps the index and the application's link
// to its photos, there and after going back to the usual path.
TEST_F(UnfinishedChanges, TheSameFolderByAnotherPathIsTheSameLibrary)
{
    std::string saved;
    auto note = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "saved.txt";
    inOwnProcess([&] {
        grantAccess();
        ASSERT_FALSE(saveIntoAppAlbum(jpeg(), &saved));
        std::ofstream(note) << saved;
    });
    std::ifstream(note) >> saved;
    auto usual = libraryFolder();
    auto other = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "mounted";
    fs::create_directory(other);
    bool bound = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount(usual.c_str(), other.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (!bound) {
        fs::remove(other);
        fs::rename(usual, other);
    }
    struct stat usualFacts {}, otherFacts {};
    ::stat(other.c_str(), &otherFacts);
    // The photo saved through the usual path is still the application's own.
    auto expectStillOwnPhoto = [&] {
        Foundation::ConsoleCapture capture;
        grantAccess();
        ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
        EXPECT_FALSE(capture.contains("starting afresh"));
        auto photo = PHAsset::fetchAssetsWithLocalIdentifiers({ saved }, std::nullopt)->firstObject();
        ASSERT_TRUE(photo);
        EXPECT_TRUE(photo->canPerformEditOperation(PHAssetEditOperation::deleteAsset));
    };
    ::setenv("KASELS_PHOTO_LIBRARY", other.c_str(), 1);
    inOwnProcess(expectStillOwnPhoto);
    if (!bound)
        fs::rename(other, usual);
    ::stat(usual.c_str(), &usualFacts);
    EXPECT_EQ(usualFacts.st_ino, otherFacts.st_ino);
    ::setenv("KASELS_PHOTO_LIBRARY", usual.c_str(), 1);
    expectStillOwnPhoto();
    // The sandbox can be removed only without the second path onto the library.
    if (bound)
        ::umount2(other.c_str(), MNT_DETACH);
}
