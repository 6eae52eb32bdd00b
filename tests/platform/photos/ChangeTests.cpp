// Change blocks on a real folder: the application's album, saving photos into it, changing and
// deleting only the application's own photos, with the system's confirmation.
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"

#include <fstream>
#include <sstream>

using namespace Photos;
using namespace PhotosTest;

namespace {

class Changes : public PhotosTestCase { };

// Makes an album titled Kasels in a change of its own and fetches the finished album by the
// identifier its placeholder was given. It does not look for an existing album, so a second call
// makes a second one.
std::shared_ptr<PHAssetCollection> createAppAlbum()
{
    std::string identifier;
    auto error = change([&] {
        identifier = PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kasels")
                         ->placeholderForCreatedAssetCollection()
                         ->localIdentifier;
    });
    EXPECT_FALSE(error);
    return PHAssetCollection::fetchAssetCollectionsWithLocalIdentifiers({ identifier }, std::nullopt)
        ->firstObject();
}

// Saves one photo into the album as the album saver does, synchronously.
std::string save(
    const std::shared_ptr<PHAssetCollection>& album, const Foundation::Data& bytes, Foundation::Date date)
{
    std::string identifier;
    // The call returns after the change has ended, so the block can write to identifier by
    // reference and the caller can use the photo at once.
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto albumRequest = PHAssetCollectionChangeRequest::changeRequestForAssetCollection(album);
        // Leaves before a photo is requested, so no photo is made outside the album; the function
        // then returns an empty identifier.
        if (!albumRequest)
            return;
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(PHAssetResourceType::photo, bytes);
        // Set explicitly, so that tests can choose a date order that differs from the order of
        // saving.
        request->setCreationDate(date);
        identifier = request->placeholderForCreatedAsset()->localIdentifier;
        // The placeholder stands for the photo within the same change, so the photo and its place
        // in the album are committed together.
        albumRequest->addAssets({ request->placeholderForCreatedAsset() });
    });
    // The message is evaluated only when the expectation fails, which is just when error holds a
    // value.
    EXPECT_FALSE(error) << error->localizedDescription;
    return identifier;
}

// Fetches again by identifier, so a test checks what the library holds after a change instead of
// an asset object from before it.
std::shared_ptr<PHAsset> assetWithIdentifier(const std::string& identifier)
{
    return PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
}

Foundation::Date at(double secondsSince1970)
{
    return Foundation::Date::fromTimeIntervalSince1970(secondsSince1970);
}

// Reads a whole text file. A file that cannot be opened gives an empty string, so searches in the
// result then fail the test's expectations.
std::string readText(const fs::path& file)
{
    std::ifstream stream(file);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

} // namespace

TEST_F(Changes, TheAppAlbumIsAFolderNamedKaselsAndKeepsTheOrderOfItsPhotos)
{
    grantAccess();
    // Registered before the album is made, because the count checked at the end includes that
    // change.
    auto observer = RecordingObserver::registered();
    auto album = createAppAlbum();
    ASSERT_TRUE(album);
    EXPECT_TRUE(fs::is_directory(libraryFolder() / "Kasels"));
    EXPECT_EQ(album->localizedTitle, "Kasels");
    // Looking the album up by title has to lead to the same album as looking it up by identifier.
    EXPECT_EQ(userAlbum("Kasels")->localIdentifier, album->localIdentifier);

    // Saved out of date order, as encodings finish; dates keep the split's order.
    auto tile2 = save(album, jpeg(PhotoFile().size(30, 30)), at(1'700'000'008));
    auto picture = save(album, jpeg(PhotoFile().size(90, 30)), at(1'700'000'000));
    auto tile1 = save(album, jpeg(PhotoFile().size(30, 30)), at(1'700'000'004));
    auto byDate = PHAsset::fetchAssetsInAssetCollection(album, std::nullopt);
    // The photos were saved with offsets of 8, 0 and 4 seconds. Sorted by date they are 0, 4 and
    // 8, which gives picture, tile1, tile2.
    EXPECT_EQ(identifiers(*byDate), (std::vector<std::string> { picture, tile1, tile2 }));
    EXPECT_EQ(byDate->firstObject()->creationDate->timeIntervalSince1970(), 1'700'000'000);
    EXPECT_TRUE(byDate->firstObject()->canPerformEditOperation(PHAssetEditOperation::deleteAsset));
    for (auto& name : fileNames(*byDate))
        EXPECT_TRUE(fs::exists(libraryFolder() / "Kasels" / name)) << name;
    // With newest first and a limit of one, the photo at 8 seconds is left, although it was saved
    // first.
    EXPECT_EQ(
        PHAsset::fetchAssetsInAssetCollection(album, newestFirst(1))->firstObject()->localIdentifier, tile2);
    // Four changes: one for the album and one for each of the three photos.
    EXPECT_TRUE(observer->waitForCount(4));
    EXPECT_FALSE(observer->everCalledOnMainThread());
}

TEST_F(Changes, CompletionsRunOnTheLibrarysQueueAndBadDataChangesNothing)
{
    grantAccess();
    std::atomic<bool> done { false };
    // Starts as true, so the check for false below also proves that the completion has written to
    // it.
    std::atomic<bool> onMain { true };
    std::optional<Foundation::Error> failure;
    PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        [] {
            PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Kasels");
            auto request = PHAssetCreationRequest::creationRequestForAsset();
            // Nine plain characters that form no picture. The album request before them is valid,
            // so the failure has to come from the photo.
            request->addResourceWithType(
                PHAssetResourceType::photo, Foundation::Data { 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c' });
        },
        [&](bool success, std::optional<Foundation::Error> error) {
            EXPECT_FALSE(success);
            failure = error;
            onMain = Foundation::DispatchQueue::isMainThread();
            // Set last, after failure and onMain, because the test reads both as soon as it sees
            // done.
            done = true;
        });
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_FALSE(onMain);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, static_cast<int>(PHPhotosError::invalidResource));
    // The album of the same change was not made either.
    EXPECT_FALSE(fs::exists(libraryFolder() / "Kasels"));

    Foundation::ConsoleCapture capture;
    // Called outside a change block on purpose: the result is null and the reason goes to the
    // console.
    EXPECT_FALSE(PHAssetCreationRequest::creationRequestForAsset());
    EXPECT_TRUE(capture.contains("can only be made inside a photo library change block"));
}

TEST_F(Changes, OnlyTheProgramsOwnPhotosAndAlbumCanBeChanged)
{
    writePhoto("Family/mine.jpg", jpeg());
    grantAccess();
    // The folder holds one photo, so the first object is bound to be it.
    auto theirs = PHAsset::fetchAssetsWithOptions(std::nullopt)->firstObject();
    // Taken before the attempts, so that a refused change that still rewrote the file would show
    // up in the comparison at the end.
    auto before = fs::last_write_time(libraryFolder() / "Family/mine.jpg");
    EXPECT_FALSE(theirs->canPerformEditOperation(PHAssetEditOperation::content));

    Foundation::ConsoleCapture capture;
    // The request is used without a null check: for a photo that is not the program's own, the
    // refusal is reported as the error of the whole change.
    auto changed = change([&] { PHAssetChangeRequest::changeRequestForAsset(theirs)->setFavorite(true); });
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->code, static_cast<int>(PHPhotosError::accessRestricted));
    EXPECT_TRUE(capture.contains("Photos: refused to change Family/mine.jpg"));
    // Fetched again, so the check does not rest on the asset object used in the attempt.
    EXPECT_FALSE(assetWithIdentifier(theirs->localIdentifier)->isFavorite);

    auto deleted = change([&] { PHAssetChangeRequest::deleteAssets({ theirs }); });
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(capture.contains("Photos: refused to delete Family/mine.jpg"));
    EXPECT_TRUE(fs::exists(libraryFolder() / "Family/mine.jpg"));
    EXPECT_EQ(fs::last_write_time(libraryFolder() / "Family/mine.jpg"), before);

    // Kept outside the block so that it can be examined afterwards. Unlike a photo, an album that
    // is not the program's own gives no request at all.
    std::shared_ptr<PHAssetCollectionChangeRequest> request;
    change([&] {
        request = PHAssetCollectionChangeRequest::changeRequestForAssetCollection(userAlbum("Family"));
    });
    EXPECT_FALSE(request);
    EXPECT_TRUE(capture.contains("refused to change the album \"Family\""));
}

TEST_F(Changes, DeletingAsksTheUserAndMovesTheFilesToTheTrash)
{
    auto policy = grantAccess();
    auto album = createAppAlbum();
    auto first = save(album, jpeg(), at(1'700'000'000));
    auto second = save(album, jpeg(), at(1'700'000'001));
    auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({ first, second }, std::nullopt);
    // The names are collected while the photos still exist, because they are needed to look for
    // the files after the deletion.
    auto names = fileNames(*assets);

    // No home folder and no data folder: no trash to move them into, and no shared folder instead.
    policy->setDeletionAnswer(true);
    // XDG_DATA_HOME has to be set here, since a string cannot be built from a null pointer; HOME
    // may be missing.
    std::string dataHome = std::getenv("XDG_DATA_HOME"), home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    Foundation::ConsoleCapture capture;
    auto homeless = change([&] { PHAssetChangeRequest::deleteAssets(*assets); });
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    // Both variables are set again before this check, because a failing ASSERT leaves the test at
    // once and would skip any restoring placed after it.
    ASSERT_TRUE(homeless);
    EXPECT_NE(homeless->localizedDescription.find("no home folder and no data folder"), std::string::npos);
    EXPECT_TRUE(capture.contains("the change was not made"));
    // The user had agreed, yet without a trash the photos stay both in the album and, as checked
    // next, on disk.
    EXPECT_EQ(PHAsset::fetchAssetsInAssetCollection(album, std::nullopt)->count(), 2u);
    for (auto& name : names)
        EXPECT_TRUE(fs::exists(libraryFolder() / "Kasels" / name));

    // Refused: nothing changes.
    policy->setDeletionAnswer(false);
    auto refused = change([&] { PHAssetChangeRequest::deleteAssets(*assets); });
    ASSERT_TRUE(refused);
    // This code tells a refusal by the user apart from a deletion that failed for another reason.
    EXPECT_EQ(refused->code, static_cast<int>(PHPhotosError::userCancelled));
    EXPECT_EQ(PHAsset::fetchAssetsInAssetCollection(album, std::nullopt)->count(), 2u);
    for (auto& name : names)
        EXPECT_TRUE(fs::exists(libraryFolder() / "Kasels" / name));

    // Confirmed: into the desktop trash, with where they came from.
    auto observer = RecordingObserver::registered();
    policy->setDeletionAnswer(true);
    EXPECT_FALSE(change([&] { PHAssetChangeRequest::deleteAssets(*assets); }));
    // One entry for each attempt so far: without a trash, refused and confirmed. The first entry
    // shows that the user was asked even though that deletion then failed.
    EXPECT_EQ(policy->deletionRequests(),
        (std::vector<std::vector<std::string>> { { first, second }, { first, second }, { first, second } }));
    EXPECT_EQ(PHAsset::fetchAssetsInAssetCollection(album, std::nullopt)->count(), 0u);
    for (auto& name : names) {
        EXPECT_FALSE(fs::exists(libraryFolder() / "Kasels" / name));
        EXPECT_TRUE(fs::exists(trashFolder() / "files" / name));
        auto info = readText(trashFolder() / "info" / (name + ".trashinfo"));
        // The info file carries the photo's name plus .trashinfo, and its Path line holds the full
        // former location, which is what a restore needs.
        EXPECT_NE(info.find("[Trash Info]\nPath=" + (libraryFolder() / "Kasels" / name).string()),
            std::string::npos)
            << info;
        EXPECT_NE(info.find("DeletionDate="), std::string::npos);
    }
    ASSERT_TRUE(observer->waitForCount(1));
    // Compares the fetch result from before the deletion with the state after it. The indexes are
    // positions in the old result, so losing both photos gives 0 and 1.
    auto details = observer->last()->changeDetailsForFetchResult(assets);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->removedIndexes, (std::vector<std::size_t> { 0, 1 }));

    // Photos already gone need no deleting.
    EXPECT_FALSE(change([&] { PHAssetChangeRequest::deleteAssets(*assets); }));
    // Still three, so the last deletion succeeded without asking the user.
    EXPECT_EQ(policy->deletionRequests().size(), 3u);
}

TEST_F(Changes, PhotosAreWrittenOnlyInsideTheLibrary)
{
    grantAccess();
    auto album = createAppAlbum();
    // The album's folder turned into a link to a folder outside the library.
    auto outside = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "outside";
    fs::create_directories(outside);
    // The real folder has to go first, because a link cannot be made under a name that is taken.
    fs::remove_all(libraryFolder() / "Kasels");
    fs::create_directory_symlink(outside, libraryFolder() / "Kasels");
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        // The photo is requested before the album, so the change still contains something to save
        // when no album request is given.
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(PHAssetResourceType::photo, jpeg());
        auto albumRequest = PHAssetCollectionChangeRequest::changeRequestForAssetCollection(album);
        if (albumRequest)
            albumRequest->addAssets({ request->placeholderForCreatedAsset() });
    });
    EXPECT_TRUE(error);
    // An error alone would not be enough: the folder must also be empty, which shows that no file
    // was left behind the link.
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(Changes, LocationAndFavouriteOfOwnPhotos)
{
    grantAccess();
    auto album = createAppAlbum();
    auto identifier = save(album, jpeg(), at(1'700'000'000));
    PHLocation where;
    where.coordinate = { 59.3293, 18.0686 };
    // Both settings go into one change, so a single commit has to carry the two of them.
    EXPECT_FALSE(change([&] {
        auto request = PHAssetChangeRequest::changeRequestForAsset(assetWithIdentifier(identifier));
        request->setLocation(where);
        request->setFavorite(true);
    }));
    // Fetched after the commit, so the values below come from the library and not from the
    // request.
    auto asset = assetWithIdentifier(identifier);
    EXPECT_EQ(asset->location, where);
    EXPECT_TRUE(asset->isFavorite);
    // The favourites album is not filled by the test; the photo has to appear there because of its
    // flag.
    EXPECT_EQ(PHAsset::fetchAssetsInAssetCollection(
                  smartAlbum(PHAssetCollectionSubtype::smartAlbumFavorites), std::nullopt)
                  ->count(),
        1u);

    // An empty optional removes the location instead of setting a new one.
    EXPECT_FALSE(
        change([&] { PHAssetChangeRequest::changeRequestForAsset(asset)->setLocation(std::nullopt); }));
    EXPECT_FALSE(assetWithIdentifier(identifier)->location);
}

TEST_F(Changes, AnotherAlbumTitledKaselsGetsAFolderOfItsOwn)
{
    grantAccess();
    auto first = createAppAlbum();
    auto second = createAppAlbum();
    EXPECT_NE(first->localIdentifier, second->localIdentifier);
    // The first album has the folder Kasels, so the second has to take another name on disk.
    EXPECT_TRUE(fs::is_directory(libraryFolder() / "Kasels 2"));
    PHFetchOptions byTitle;
    byTitle.predicate = NSPredicate::predicateWithFormat("title = %@", { "Kasels" });
    auto found = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::any, byTitle);
    // Both albums match the title Kasels, so the number belongs to the folder name and not to the
    // title. The ASSERT also guards the use of firstObject below.
    ASSERT_EQ(found->count(), 2u);
    EXPECT_EQ(found->firstObject()->localIdentifier, first->localIdentifier);
}
