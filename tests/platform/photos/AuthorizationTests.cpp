/*
 * Checks how the access status decides what fetches return, whether a change goes through and
 * whether the picker is shown. The tests set the status with grantAccess, which hands back the
 * scripted policy, and then compare fetch results, the folder or the policy's counters with what
 * that status allows. Answers that arrive by callback are stored in locals captured by reference,
 * so a test waits on an atomic before it reads them.
 */
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/Console.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"

using namespace Photos;
using namespace PhotosTest;

namespace {

class Authorization : public PhotosTestCase { };

} // namespace

TEST_F(Authorization, TheSystemAsksOnceAndTheAnswerStands)
{
    // Written before the first fetch, so the zero counts below come from the missing permission
    // and not from an empty folder.
    writePhoto("a.jpg", jpeg());
    EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite),
        PHAuthorizationStatus::notDetermined);
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(std::nullopt)->count(), 0u);

    auto policy = grantAccess(PHAuthorizationStatus::denied);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatus::denied);
    std::atomic<int> answers { 0 };
    PHPhotoLibrary::requestAuthorization([&](PHAuthorizationStatus status) {
        EXPECT_EQ(status, PHAuthorizationStatus::denied);
        ++answers;
    });
    ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
    // The status was denied before requestAuthorization was called, so a count of one shows that
    // the request was answered from the standing answer, without a second question.
    EXPECT_EQ(policy->authorizationRequestCount(), 1);
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(std::nullopt)->count(), 0u);
    EXPECT_EQ(PHAssetCollection::fetchAssetCollectionsWithType(
                  PHAssetCollectionType::smartAlbum, PHAssetCollectionSubtype::any, std::nullopt)
                  ->count(),
        0u);

    auto error = change(
        [] { PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kasels"); });
    // Has to stop the test on failure, because the next line dereferences the error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, static_cast<int>(PHPhotosError::accessUserDenied));
    EXPECT_FALSE(fs::exists(libraryFolder() / "Kasels"));
}

TEST_F(Authorization, LimitedAccessShowsTheChosenPhotosAndTheProgramsOwn)
{
    writePhoto("chosen.jpg", jpeg(PhotoFile().taken("2020:01:01 00:00:00")));
    writePhoto("other.jpg", jpeg(PhotoFile().taken("2020:01:02 00:00:00")));
    writePhoto("Album/inside.jpg", jpeg());
    // Nothing in the folder is read before access is given.
    auto library = PHPhotoLibrary::sharedPhotoLibrary();
    // Without this wait an empty snapshot could simply mean that the library had not opened yet.
    ASSERT_TRUE(library->waitUntilOpen(10));
    EXPECT_TRUE(library->currentView().snapshot->assets.empty());
    auto firstPolicy = grantAccess(PHAuthorizationStatus::limited, {});
    std::string chosen;
    // Looks in the snapshot instead of a fetch, because the identifier is needed before the photo
    // has been chosen.
    for (auto& record : library->currentView().snapshot->assets) {
        if (record->relativePath == "chosen.jpg")
            chosen = record->localIdentifier;
    }
    ASSERT_FALSE(chosen.empty());
    // Then the user chooses among the photos the system shows.
    firstPolicy->setPickerAnswer(std::vector<std::string> { chosen, "missing/L0/001" });
    std::atomic<bool> chose { false };
    library->presentLimitedLibraryPicker([&](std::vector<std::string>) { chose = true; });
    ASSERT_TRUE(waitUntil([&] { return chose.load(); }));

    // The two queries differ on purpose: asked with an access level the library answers limited,
    // asked without one it answers authorized.
    EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite),
        PHAuthorizationStatus::limited);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatus::authorized);
    // other.jpg stays hidden because it was not picked, and the picked identifier "missing/L0/001"
    // matches no photo and adds nothing.
    EXPECT_EQ(
        identifiers(*PHAsset::fetchAssetsWithOptions(std::nullopt)), std::vector<std::string> { chosen });
    // No album is listed, the application's own neither; the library smart album is.
    EXPECT_FALSE(userAlbum("Album"));
    auto userLibrary = smartAlbum(PHAssetCollectionSubtype::smartAlbumUserLibrary);
    ASSERT_TRUE(userLibrary);

    // Photos the program saves into the library are visible at once.
    std::string saved;
    auto error = change([&] {
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(PHAssetResourceType::photo, jpeg());
        // This date falls in November 2023, later than the January 2020 of chosen.jpg, so
        // newestFirst() has to list the saved photo first.
        request->setCreationDate(Foundation::Date::fromTimeIntervalSince1970(1'700'000'000));
        PHAssetCollectionChangeRequest::changeRequestForAssetCollection(userLibrary)
            ->addAssets({ request->placeholderForCreatedAsset() });
        // Copied out of the block because the request is local to it; the fetch below finds the
        // finished photo under this same identifier.
        saved = request->placeholderForCreatedAsset()->localIdentifier;
    });
    ASSERT_FALSE(error) << error->localizedDescription;
    EXPECT_EQ(identifiers(*PHAsset::fetchAssetsInAssetCollection(userLibrary, newestFirst())),
        (std::vector<std::string> { saved, chosen }));

    // The picker changes the choice, and observers hear of it.
    auto observer = RecordingObserver::registered();
    // The cast is unchecked and relies on grantAccess having installed a scripted policy.
    auto policy = std::static_pointer_cast<PHScriptedSystemPolicy>(PHPhotoLibrary::systemPolicy());
    policy->setPickerAnswer(std::vector<std::string> {});
    std::atomic<bool> picked { false };
    library->presentLimitedLibraryPicker([&](std::vector<std::string> selection) {
        // Checked before picked is set, so the check is done by the time the wait ends.
        EXPECT_TRUE(selection.empty());
        picked = true;
    });
    ASSERT_TRUE(waitUntil([&] { return picked.load(); }));
    ASSERT_TRUE(observer->waitForCount(1));
    // Two counts the first choice as well as this one.
    EXPECT_EQ(policy->pickerPresentationCount(), 2);
    // The empty choice takes chosen.jpg away, while the saved photo stays visible because the
    // program made it.
    EXPECT_EQ(
        identifiers(*PHAsset::fetchAssetsWithOptions(std::nullopt)), std::vector<std::string> { saved });
}

TEST_F(Authorization, ThePickerIsOnlyForLimitedAccess)
{
    auto policy = grantAccess(PHAuthorizationStatus::authorized);
    // Has to exist before the call, since it collects the message that the call prints.
    Foundation::ConsoleCapture capture;
    PHPhotoLibrary::sharedPhotoLibrary()->presentLimitedLibraryPicker();
    EXPECT_EQ(policy->pickerPresentationCount(), 0);
    EXPECT_TRUE(capture.contains("only under limited access"));
}
