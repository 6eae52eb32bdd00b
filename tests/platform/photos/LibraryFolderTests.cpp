// The library over a real folder: what becomes a photo and an album, what each photo's index entry
// holds, and how the library follows files changed outside the program.
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/FileFacts.h"
#include "platform/photos/PHAssetResource.h"

#include <fmt/format.h>
#include <fstream>
#include <regex>
#include <sqlite3.h>

using namespace Photos;
using namespace PhotosTest;

namespace {

class LibraryFolder : public PhotosTestCase { };

// Searches the whole library, sub-folders included, by bare file name: "pano.jpeg" finds the file
// in Trips. Where names repeat, the first in library order wins. Returns null when there is no
// match.
std::shared_ptr<PHAsset> photoNamed(const std::string& name)
{
    auto all = PHAsset::fetchAssetsWithOptions(std::nullopt);
    for (auto& asset : *all) {
        if (std::get<std::string>(asset->valueForKey("filename")) == name)
            return asset;
    }
    return nullptr;
}

} // namespace

TEST_F(LibraryFolder, EveryPictureIsAPhotoAndEverySubFolderAnAlbum)
{
    writePhoto("beach.jpg", jpeg(PhotoFile().size(80, 60).taken("2019:07:14 18:30:05")));
    // The last argument becomes the file's own date. It counts here because this picture carries
    // no date taken.
    writePhoto("rotated.JPG", jpeg(PhotoFile().size(80, 60).oriented(6)), 1'600'000'000);
    writePhoto("Trips/pano.jpeg",
        jpeg(PhotoFile().size(300, 100).located(TestSupport::GPSPosition { 48.8584, -2.2945, 30 })));
    writePhoto("Trips/clip.mp4", Foundation::Data { 0, 0, 0, 24, 'f', 't', 'y', 'p' });
    // The folder holds nothing but a hidden file, so it becomes an album with no photos in it.
    writePhoto("Empty/.hidden.jpg", jpeg());
    writePhoto("notes.txt", Foundation::Data { 'h', 'i' });
    writePhoto("broken.jpg", Foundation::Data { 0xFF, 0xD8, 0xFF, 0x00, 0x01 });
    // Must start before access is granted, because the message about the refused file is written
    // while the library opens.
    Foundation::ConsoleCapture capture;
    grantAccess();

    auto all = PHAsset::fetchAssetsWithOptions(std::nullopt);
    // The four are beach.jpg, rotated.JPG, pano.jpeg and clip.mp4. The hidden file, the text file
    // and the unreadable picture stay out.
    EXPECT_EQ(all->count(), 4u);
    EXPECT_TRUE(capture.contains("Photos: left out broken.jpg"));
    // A UUID in capital letters followed by a fixed ending. The same form holds for pictures and
    // for the video.
    std::regex identifierForm("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}/L0/001");
    for (auto& asset : *all)
        EXPECT_TRUE(std::regex_match(asset->localIdentifier, identifierForm)) << asset->localIdentifier;

    auto beach = photoNamed("beach.jpg");
    ASSERT_TRUE(beach);
    EXPECT_EQ(beach->mediaType, PHAssetMediaType::image);
    EXPECT_EQ(beach->pixelWidth, 80);
    EXPECT_EQ(beach->pixelHeight, 60);
    // A null offset means that the date is read as local time, on both sides of this comparison.
    EXPECT_EQ(*beach->creationDate, *parseExifDate("2019:07:14 18:30:05", nullptr));
    EXPECT_FALSE(beach->location);

    // Sizes are as the picture is seen; without a date taken the file's date counts.
    auto rotated = photoNamed("rotated.JPG");
    // Stored as 80 by 60 with orientation 6, so width and height change places.
    EXPECT_EQ(rotated->pixelWidth, 60);
    EXPECT_EQ(rotated->pixelHeight, 80);
    EXPECT_EQ(rotated->creationDate->timeIntervalSince1970(), 1'600'000'000);

    auto pano = photoNamed("pano.jpeg");
    // The subtypes are flags, so the panorama bit is masked out before comparing. At 300 by 100
    // the picture is three times as wide as high.
    EXPECT_EQ(pano->mediaSubtypes & PHAssetMediaSubtype::photoPanorama, PHAssetMediaSubtype::photoPanorama);
    ASSERT_TRUE(pano->location);
    // EXIF keeps coordinates as fractions of degrees, minutes and seconds plus a letter for the
    // hemisphere, so the value comes back rounded. The negative longitude checks that the letter
    // for west is honoured.
    EXPECT_NEAR(pano->location->coordinate.latitude, 48.8584, 1e-4);
    EXPECT_NEAR(pano->location->coordinate.longitude, -2.2945, 1e-4);
    EXPECT_EQ(photoNamed("clip.mp4")->mediaType, PHAssetMediaType::video);

    auto panoramas = PHAsset::fetchAssetsInAssetCollection(
        smartAlbum(PHAssetCollectionSubtype::smartAlbumPanoramas), std::nullopt);
    EXPECT_EQ(fileNames(*panoramas), std::vector<std::string> { "pano.jpeg" });
    auto trips = userAlbum("Trips");
    ASSERT_TRUE(trips);
    // The panorama and the video both count.
    EXPECT_EQ(trips->estimatedAssetCount, 2);
    EXPECT_EQ(userAlbum("Empty")->estimatedAssetCount, 0);
    auto resources = PHAssetResource::assetResourcesForAsset(beach);
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(resources[0]->valueForKey("fileSize")),
        static_cast<std::int64_t>(fs::file_size(libraryFolder() / "beach.jpg")));
}

TEST_F(LibraryFolder, SmartAlbumsComeInTheirOrderAndUserAlbumsBehindThem)
{
    writePhoto("Zoo/a.jpg", jpeg());
    writePhoto("Art/b.jpg", jpeg());
    grantAccess();
    auto smart = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::smartAlbum, PHAssetCollectionSubtype::any, std::nullopt);
    // Asking for any subtype lists the smart albums in a fixed order: the whole library, then
    // favorites, then panoramas.
    ASSERT_EQ(smart->count(), 3u);
    EXPECT_EQ(
        smart->objectAtIndex(0)->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumUserLibrary);
    EXPECT_EQ(smart->objectAtIndex(1)->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumFavorites);
    EXPECT_EQ(smart->objectAtIndex(2)->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumPanoramas);
    // The album of the whole library gives no estimate. Callers must be ready for NSNotFound
    // instead of a number.
    EXPECT_EQ(smart->objectAtIndex(0)->estimatedAssetCount, NSNotFound);
    auto regular = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::albumRegular, std::nullopt);
    EXPECT_EQ(regular->count(), 2u);
    // A kind of smart album the library does not offer gives an empty result, not a null one.
    auto none = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::smartAlbum, PHAssetCollectionSubtype::smartAlbumVideos, std::nullopt);
    EXPECT_EQ(none->count(), 0u);
}

TEST_F(LibraryFolder, FetchesFilterSortAndLimit)
{
    // Single-digit days keep the hand-built date at two digits. File pN.jpg is taken on day N, so
    // the names show the order.
    for (int day = 1; day <= 9; ++day)
        writePhoto("p" + std::to_string(day) + ".jpg",
            jpeg(PhotoFile().taken("2020:01:0" + std::to_string(day) + " 12:00:00")));
    writePhoto("movie.mov", Foundation::Data { 1, 2, 3 });
    grantAccess();
    auto library = smartAlbum(PHAssetCollectionSubtype::smartAlbumUserLibrary);

    EXPECT_EQ(PHAsset::fetchAssetsInAssetCollection(library, std::nullopt)->count(), 10u);
    // The movie is one of the ten items counted above, yet it does not appear among these three,
    // although its file is newer than any date taken here.
    auto newest = PHAsset::fetchAssetsInAssetCollection(library, newestFirst(3));
    EXPECT_EQ(fileNames(*newest), (std::vector<std::string> { "p9.jpg", "p8.jpg", "p7.jpg" }));
    // Without sort descriptors the order runs from the oldest to the newest, so p1.jpg leads.
    auto oldestFirst = PHAsset::fetchAssetsInAssetCollection(library, std::nullopt);
    EXPECT_EQ(std::get<std::string>(oldestFirst->firstObject()->valueForKey("filename")), "p1.jpg");

    // By identifiers: in the order asked, without duplicates or unknown ones.
    auto wanted = identifiers(*newest);
    // The list asks for p7, an unknown identifier, p9 and p7 again. The unknown one is skipped and
    // the repeat dropped, which leaves p7 and p9 in that order.
    auto byIdentifier = PHAsset::fetchAssetsWithLocalIdentifiers(
        { wanted[2], "nope/L0/001", wanted[0], wanted[2] }, std::nullopt);
    EXPECT_EQ(identifiers(*byIdentifier), (std::vector<std::string> { wanted[2], wanted[0] }));

    Foundation::ConsoleCapture capture;
    PHFetchOptions unknown;
    // A sort key the library does not know makes the whole fetch come back empty, with a line on
    // the console, instead of falling back to another order.
    unknown.sortDescriptors = { { "shoeSize", true } };
    EXPECT_EQ(PHAsset::fetchAssetsInAssetCollection(library, unknown)->count(), 0u);
    EXPECT_TRUE(capture.contains("cannot sort by \"shoeSize\""));
}

TEST_F(LibraryFolder, FollowsFilesAddedChangedAndRemovedOutsideTheProgram)
{
    writePhoto("old.jpg", jpeg(PhotoFile().taken("2018:01:01 10:00:00")));
    grantAccess();
    auto observer = RecordingObserver::registered();
    // Change details are worked out against a result fetched earlier, so this one must be taken
    // before the file is added.
    auto newest = PHAsset::fetchAssetsWithOptions(newestFirst());
    ASSERT_EQ(newest->count(), 1u);
    auto oldIdentifier = newest->firstObject()->localIdentifier;

    writePhoto("Holiday/new.jpg", jpeg(PhotoFile().taken("2021:05:05 10:00:00")));
    // Waits for the library's content first and for the observer after it, since the two are
    // checked separately.
    ASSERT_TRUE(waitUntil([&] { return PHAsset::fetchAssetsWithOptions(std::nullopt)->count() == 2; }));
    ASSERT_TRUE(observer->waitForCount(1));
    EXPECT_FALSE(observer->everCalledOnMainThread());
    auto details = observer->last()->changeDetailsForFetchResult(newest);
    ASSERT_TRUE(details);
    // The 2021 photo is newer than the one from 2018, so it enters the newest-first result at the
    // front.
    EXPECT_EQ(details->insertedIndexes, std::vector<std::size_t> { 0 });
    EXPECT_TRUE(details->removedIndexes.empty());
    EXPECT_TRUE(userAlbum("Holiday"));

    // Rewritten in place: same photo, new content.
    auto before = PHAsset::fetchAssetsWithOptions(newestFirst());
    // The count is taken before the file is touched. Taken afterwards, it could already include
    // the announcement, and the wait would be for one that does not come.
    auto seen = observer->count();
    writePhoto("old.jpg", jpeg(PhotoFile().size(200, 20).taken("2018:01:01 10:00:00")));
    ASSERT_TRUE(observer->waitForCount(seen + 1));
    auto changed = observer->last()->changeDetailsForFetchResult(before);
    ASSERT_TRUE(changed);
    // new.jpg stands at index 0 and old.jpg at 1. The rewritten file keeps its date taken, so it
    // changes in place and does not move.
    EXPECT_EQ(changed->changedIndexes, std::vector<std::size_t> { 1 });
    auto oldAsset = PHAsset::fetchAssetsWithLocalIdentifiers({ oldIdentifier }, std::nullopt)->firstObject();
    ASSERT_TRUE(oldAsset);
    EXPECT_EQ(oldAsset->pixelWidth, 200);
    EXPECT_TRUE(observer->last()->changeDetailsForObject(before->objectAtIndex(1))->assetContentChanged);

    // Renamed: still the same photo. Removed: gone.
    seen = observer->count();
    // The identifier noted at the start must now lead to the new name, so a rename is not taken
    // for a removal and an addition.
    fs::rename(libraryFolder() / "old.jpg", libraryFolder() / "renamed.jpg");
    ASSERT_TRUE(observer->waitForCount(seen + 1));
    EXPECT_EQ(fileNames(*PHAsset::fetchAssetsWithLocalIdentifiers({ oldIdentifier }, std::nullopt)),
        std::vector<std::string> { "renamed.jpg" });
    seen = observer->count();
    auto beforeRemoval = PHAsset::fetchAssetsWithOptions(newestFirst());
    fs::remove(libraryFolder() / "renamed.jpg");
    ASSERT_TRUE(observer->waitForCount(seen + 1));
    auto removed = observer->last()->changeDetailsForFetchResult(beforeRemoval);
    ASSERT_TRUE(removed);
    // Indexes of removed photos refer to the result before the change, where renamed.jpg was
    // second.
    EXPECT_EQ(removed->removedIndexes, std::vector<std::size_t> { 1 });
    EXPECT_TRUE(observer->last()->changeDetailsForObject(beforeRemoval->objectAtIndex(1))->objectWasDeleted);
}

TEST_F(LibraryFolder, ChangeDetailsOfALimitedResultMatchAFreshFetch)
{
    auto taken = [](int day) { return jpeg(PhotoFile().taken(fmt::format("2020:01:{:02} 12:00:00", day))); };
    // The photos run from day 2 to day 6, so a newest-first window of three begins as d6, d5, d4.
    for (int day = 2; day <= 6; ++day)
        writePhoto(fmt::format("d{}.jpg", day), taken(day));
    grantAccess();
    auto observer = RecordingObserver::registered();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Each step builds on the one before. The window goes from d6 d5 d4 to d9 d6 d5, stays so when
    // d1 arrives, and becomes d9 d5 d4 once d6 is gone. With d5 moved to day 3, d4 comes second
    // and d3 and d5 tie for the last place. With d2 moved to day 8 it is d9 d2 d4, and the rename
    // keeps that order.
    std::vector<Step> steps {
        { "a newer photo", [&] { writePhoto("d9.jpg", taken(9)); } },
        { "an older photo, outside the window", [&] { writePhoto("d1.jpg", taken(1)); } },
        { "a photo inside the window removed", [&] { fs::remove(libraryFolder() / "d6.jpg"); } },
        { "a photo inside the window made older", [&] { writePhoto("d5.jpg", taken(3)); } },
        { "a photo outside the window made newer", [&] { writePhoto("d2.jpg", taken(8)); } },
        { "a photo inside the window moved", [&] { fs::rename(libraryFolder() / "d4.jpg", libraryFolder() / "e4.jpg"); } },
    };
    for (auto& step : steps) {
        // Fetched anew for every step, so the details describe exactly one change.
        auto held = PHAsset::fetchAssetsWithOptions(newestFirst(3));
        int seen = observer->count();
        step.change();
        ASSERT_TRUE(observer->waitForCount(seen + 1)) << step.what;
        auto details = observer->last()->changeDetailsForFetchResult(held);
        // No details means that the change did not touch this result, as when d1 falls outside the
        // window. The held result must then already equal a fresh fetch.
        auto after = details ? details->fetchResultAfterChanges : held;
        EXPECT_EQ(identifiers(*after), identifiers(*PHAsset::fetchAssetsWithOptions(newestFirst(3)))) << step.what;
        // Both ways round, the library kept in creation order after the change matches a sort of it
        // (a second key all photos share leaves ties to the library order).
        for (bool ascending : { false, true }) {
            // From the fourth step on, d3 and d5 share the same date, so the two fetches must also
            // agree on the order of a real tie, both ascending and descending.
            PHFetchOptions byDate;
            byDate.sortDescriptors = { { "creationDate", ascending } };
            auto sorted = byDate;
            sorted.sortDescriptors.push_back({ "pixelWidth", true });
            EXPECT_EQ(identifiers(*PHAsset::fetchAssetsWithOptions(byDate)),
                identifiers(*PHAsset::fetchAssetsWithOptions(sorted)))
                << step.what;
        }
    }
}

TEST_F(LibraryFolder, FilesAddedWhileTheLibraryOpensAreAllAnnounced)
{
    writePhoto("before.jpg", jpeg());
    // Prepared beforehand, so the pause callback has nothing to do but write files.
    auto bytes = jpeg();
    // The folder has been listed and is being read: these come too late for that listing.
    PHPhotoLibrary::setOpeningPause([&](PHLibraryOpeningStage stage) {
        // The callback is told which stage the opening has reached. Writing at any other stage
        // would not test files that miss the listing.
        if (stage != PHLibraryOpeningStage::folderListed)
            return;
        writePhoto("late.jpg", bytes);
        for (int index = 0; index < 10; ++index)
            writePhoto("Later/added-" + std::to_string(index) + ".jpg", bytes);
    });
    // Registered before access is granted, so changes found while the library opens reach it too.
    auto observer = RecordingObserver::registered();
    grantAccess();
    // Looks at the view carried by the latest announcement, not at a fetch, because a photo could
    // be in the library without having been announced. There is no announcement at first, hence
    // the test for null. Twelve is before.jpg, late.jpg and the ten in Later.
    auto announced = [&] {
        auto last = observer->last();
        return last && last->viewAfter().snapshot->assets.size() == 12;
    };
    EXPECT_TRUE(waitUntil(announced));
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(std::nullopt)->count(), 12u);
    ASSERT_TRUE(userAlbum("Later"));
    EXPECT_EQ(userAlbum("Later")->estimatedAssetCount, 10);
    // The callback refers to a local variable of this test, so it has to be taken out before the
    // test ends.
    PHPhotoLibrary::setOpeningPause({});
}

TEST_F(LibraryFolder, ARestartKeepsIdentifiersAccessAndWhatWasLeftOut)
{
    // Forked before the library starts any thread, so the child shares this test's sandbox.
    GTEST_FLAG_SET(death_test_style, "fast");
    writePhoto("kept.jpg", jpeg());
    writePhoto("broken.jpg", Foundation::Data { 0xFF, 0xD8, 0xFF, 0x00, 0x01 });
    // Lies in the sandbox, which both processes use, because the child cannot hand a value back in
    // memory.
    auto record = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "identifier.txt";
    // The first run, in a process of its own.
    EXPECT_EXIT(
        {
            grantAccess();
            std::ofstream(record)
                << PHAsset::fetchAssetsWithOptions(std::nullopt)->firstObject()->localIdentifier;
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    // The child wrote through a temporary stream, which closes at the end of its statement. The
    // text is therefore on disk even though _Exit skips the usual cleanup.
    std::string earlier;
    std::ifstream(record) >> earlier;
    // An empty string means that the first run left no identifier, and the comparison further down
    // would prove nothing.
    ASSERT_FALSE(earlier.empty());

    // The same folder spelled another way: through a link, with a trailing slash.
    auto link = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "pictures-link";
    fs::create_directory_symlink(libraryFolder(), link);
    ::setenv("KASELS_PHOTO_LIBRARY", (link.string() + "/").c_str(), 1);
    // Starts before this process opens the library, so the two checks for absent messages cover
    // the whole opening.
    Foundation::ConsoleCapture capture;
    // Access granted in the first run is remembered too.
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatus::authorized);
    ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
    // The same identifier shows that the link and the slash lead to the index of the first run and
    // not to a new one.
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(std::nullopt)->firstObject()->localIdentifier, earlier);
    EXPECT_FALSE(capture.contains("starting afresh"));
    // The file refused in the first run is not read again until it changes.
    EXPECT_FALSE(capture.contains("left out broken.jpg"));
    // New content makes the library read the file again. It now holds a picture, which brings the
    // count to two.
    writePhoto("broken.jpg", jpeg());
    EXPECT_TRUE(waitUntil([] { return PHAsset::fetchAssetsWithOptions(std::nullopt)->count() == 2; }));
}

TEST_F(LibraryFolder, ADamagedIndexIsSetAsideAndRebuilt)
{
    writePhoto("a.jpg", jpeg());
    auto index = Foundation::Sandbox::library() / "Photos" / "PhotoLibraryIndex.sqlite";
    // The library has not run yet, so the folder for its index does not exist and is made here.
    fs::create_directories(index.parent_path());
    std::ofstream(index)
        << "this is not a database at all, but it is long enough to look like a file header......";
    // Capturing begins ahead of the opening, since that is when the damage is reported.
    Foundation::ConsoleCapture capture;
    grantAccess();
    EXPECT_TRUE(capture.contains("is damaged; moved it to"));
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(std::nullopt)->count(), 1u);
    bool setAside = false;
    // The ending after "damaged-" is not fixed, so the folder is searched for the beginning of the
    // name.
    for (auto& entry : fs::directory_iterator(index.parent_path()))
        setAside
            = setAside || entry.path().filename().string().starts_with("PhotoLibraryIndex.sqlite.damaged-");
    EXPECT_TRUE(setAside);
}

// A file that opens as an index but has a damaged page: found only once the access is known, so the
// first frame never waits for every page to be read, and then handled as a damaged file.
TEST_F(LibraryFolder, AnIndexWithADamagedPageIsFoundAfterOpeningAndRebuilt)
{
    writePhoto("a.jpg", jpeg());
    writePhoto("b.jpg", jpeg());
    // The first run builds a sound index in a process of its own. The library in this process
    // stays unopened, so it meets the damaged file on its first opening.
    EXPECT_EXIT(
        {
            grantAccess();
            PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    auto index = Foundation::Sandbox::library() / "Photos" / "PhotoLibraryIndex.sqlite";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(index.c_str(), &database), SQLITE_OK);
    // Moves everything from the write-ahead log into the main file and empties the log. Otherwise
    // SQLite could read a sound copy of the page from the log and miss the damage.
    sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    // Finds the root page of the index SQLite made by itself for a unique or primary key of the
    // assets table, and the page size. Damage there leaves the file header and the tables alone,
    // so the file still opens.
    sqlite3_prepare_v2(database,
        "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
        "WHERE name = 'sqlite_autoindex_assets_1'",
        -1, &statement, nullptr);
    // Also stops the test if that index is missing, since there would be no page to damage.
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    auto page = sqlite3_column_int64(statement, 0), pageSize = sqlite3_column_int64(statement, 1);
    // The statement must be finalized before the connection can close, and the connection closes
    // before the file is written to directly.
    sqlite3_finalize(statement);
    sqlite3_close(database);
    {
        // Opened for reading as well as writing, because opening for output alone would empty the
        // file.
        std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite counts pages from 1. With pages of 4096 bytes, page 5 begins at 4 times 4096,
        // which is 16384.
        file.seekp((page - 1) * pageSize);
        // Exactly one page long, so the pages on either side stay as they were.
        std::string garbage(static_cast<std::size_t>(pageSize), '\x7F');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }

    Foundation::ConsoleCapture capture;
    // The answer stored in the damaged index is kept: nobody is asked again.
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatus::authorized);
    // Waits for the opening to end. The damage is found on the way, so its message can be checked
    // right after.
    ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
    EXPECT_TRUE(capture.contains("is damaged; moved it to"));
    // Both photos come back from the folder itself, not from the damaged index.
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions(std::nullopt)->count(), 2u);
    // Asked again after the rebuild, to show that the answer was carried over into the new index.
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), PHAuthorizationStatus::authorized);
    bool setAside = false;
    for (auto& entry : fs::directory_iterator(index.parent_path()))
        setAside
            = setAside || entry.path().filename().string().starts_with("PhotoLibraryIndex.sqlite.damaged-");
    EXPECT_TRUE(setAside);
}

TEST(ExifDates, LocalTimesFollowTheZoneOnBothSidesOfASummerTimeChange)
{
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    const std::string utc = "+00:00", lisbonSummer = "+01:00", newYork = "-05:00";
    struct Case {
        const char* text;
        // Null means that the text is local time in the zone set above. Otherwise it points to the
        // offset stored with the picture.
        const std::string* offset;
        double seconds;
    };
    // Noon in Berlin is 11:00 UTC in January and 10:00 UTC in July. The two times on 28 March are
    // two hours apart on the clock but 3600 seconds apart in fact, because the hour from 2 to 3 is
    // skipped. With an offset given the local zone plays no part: noon at -05:00 is 17:00 UTC,
    // which is 1609520400.
    const Case cases[] = {
        { "2021:01:01 12:00:00", nullptr, 1'609'498'800 }, // winter, one hour ahead
        { "2021:07:01 12:00:00", nullptr, 1'625'133'600 }, // summer, two hours ahead
        { "2021:03:28 01:30:00", nullptr, 1'616'891'400 }, // the last half hour of winter time
        { "2021:03:28 03:30:00", nullptr, 1'616'895'000 }, // the first of summer time
        { "2021:07:01 12:00:00", &utc, 1'625'140'800 },
        { "2021:07:01 12:00:00", &lisbonSummer, 1'625'137'200 },
        { "2021:01:01 12:00:00", &newYork, 1'609'520'400 },
    };
    for (auto& testCase : cases) {
        auto date = parseExifDate(testCase.text, testCase.offset);
        ASSERT_TRUE(date) << testCase.text;
        EXPECT_EQ(date->timeIntervalSince1970(), testCase.seconds) << testCase.text;
    }
    // A thirteenth month is refused and not carried over into January of the next year.
    EXPECT_FALSE(parseExifDate("2021:13:01 12:00:00", nullptr));
}
