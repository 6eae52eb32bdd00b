// Saving a split's files into the photo library: date order whatever order they come in, the album
// found or made, one tile record per saved tile with the batch's UUID and the tile's own index, a
// failed save that leaves no identifier or record and moves nobody's place, a whole picture that
// cannot be saved taking no tile with it, limited access, and an empty list.
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "core/Records/Kasel.h"
#include "core/Records/SplitJournal.h"
#include "platform/foundation/UUID.h"
#include "split/Export/SplitAlbumSaver.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

using namespace Kasels;
using namespace Photos;

namespace {

// Every test starts with the access request already answered and the library open. A test then
// makes the album if it needs one, runs save() on entries whose shades tell them apart, and reads
// the library back through albumShades() and shadeOf() rather than trusting only what the saver
// reports.
class AlbumSaver : public testing::Test {
protected:
    void SetUp() override
    {
        Foundation::RunLoop::main().useVirtualClock(true);
        policy = PHScriptedSystemPolicy::create();
        // access() is virtual and is called here rather than in a constructor, so a derived
        // fixture's answer takes effect. The policy has to be in place before the request below,
        // which is answered from it.
        policy->setAuthorizationAnswer({ access(), {} });
        PHPhotoLibrary::setSystemPolicy(policy);
        std::atomic<bool> answered { false };
        PHPhotoLibrary::requestAuthorizationForAccessLevel(
            PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // access or an open library.
        ASSERT_TRUE(Foundation::RunLoop::main().runUntil([&] { return answered.load(); }, 10));
        ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
    }

    void makeAlbum()
    {
        // Three states: -1 while waiting, 0 for a failure, 1 for success. The wait ends on either
        // answer, so the last check tells a refused album from one that was never answered.
        std::atomic<int> result { -1 };
        SplitAlbumSaver::createAppAlbum([&](bool success, std::optional<Foundation::Error>) { result = success; });
        ASSERT_TRUE(Foundation::RunLoop::main().runUntil([&] { return result >= 0; }, 10));
        ASSERT_EQ(result, 1);
    }

    // A small picture whose one colour tells the images apart.
    static ExportImageEntry entry(int position, double secondsAfterStart, std::uint8_t shade)
    {
        TestSupport::ImageFixture fixture;
        fixture.width = 16, fixture.height = 16;
        // All four quadrants get the same shade, so reading one pixel is enough to recognise the
        // picture later.
        fixture.quadrants.fill({ shade, shade, shade });
        return { TestSupport::makeJPEG(fixture), start.addingTimeInterval(secondsAfterStart), position };
    }

    struct Saved {
        SplitAlbumSaver::SavedIdentifiers identifiers;
        std::vector<std::shared_ptr<KaselImage>> tileRecords;
        std::vector<int> progress;
        bool completedOnMain { false };
    };
    // As the split saves them: with its journal, whose staging folder holds the written files until
    // the library moves them in. None is left there afterwards, saved or not.
    Saved save(std::vector<ExportImageEntry> entries)
    {
        // The state is shared with the handlers rather than captured by reference, so a handler
        // that runs after the wait below has timed out still writes to live memory.
        auto saved = std::make_shared<Saved>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto progressLock = std::make_shared<std::mutex>();
        auto journal = SplitJournal::begin(*Kasel::create(), Foundation::UUID().uuidString(), int(entries.size()));
        EXPECT_TRUE(journal);
        // The checks here are the non-fatal kind because gtest's ASSERT macros need a function
        // returning void; hence the separate test for a missing journal.
        if (journal) {
            auto& files = Foundation::FileManager::defaultManager();
            EXPECT_FALSE(files.createDirectory(journal->stagingFolder()));
            for (auto& image : entries) {
                // The position names the file, so positions must differ within one call, or a
                // later picture would replace an earlier one.
                image.file = journal->stagingFolder() / (std::to_string(image.position) + ".jpg");
                EXPECT_FALSE(files.writeAtomically(*image.file, image.data));
                // With the bytes gone, the staged file is the only source the saver has for this
                // picture.
                image.data.clear();
            }
        }
        SplitAlbumSaver::saveSlideImages(
            std::move(entries), "BATCH-UUID", journal,
            [saved, done](SplitAlbumSaver::SavedIdentifiers identifiers, std::vector<std::shared_ptr<KaselImage>> records) {
                // The results are stored before the flag is set, so the waiting loop never sees
                // the flag without them.
                saved->identifiers = std::move(identifiers);
                saved->tileRecords = std::move(records);
                saved->completedOnMain = Foundation::DispatchQueue::isMainThread();
                *done = true;
            },
            [saved, progressLock](int position) {
                std::lock_guard guard(*progressLock);
                saved->progress.push_back(position);
            });
        EXPECT_TRUE(Foundation::RunLoop::main().runUntil([&] { return done->load(); }, 30));
        if (journal) {
            std::error_code error;
            // The path is copied first because it is still needed after finish(). Before finish()
            // the folder may be gone or merely empty; afterwards it must be gone.
            auto staging = journal->stagingFolder();
            EXPECT_TRUE(!std::filesystem::exists(staging) || std::filesystem::is_empty(staging, error));
            journal->finish();
            EXPECT_FALSE(std::filesystem::exists(staging));
        }
        return *saved;
    }

    // The photos of the album "Kasels", oldest first, by their shade.
    static std::vector<int> albumShades()
    {
        std::vector<int> shades;
        // No album and an empty album both give an empty list, so a test that must tell them apart
        // has to make the album first.
        auto album = SplitAlbumSaver::findAppAlbum();
        if (!album)
            return shades;
        PHFetchOptions options;
        // The order comes from each photo's creation date, not from when it was added.
        options.sortDescriptors = { NSSortDescriptor { "creationDate", true } };
        auto photos = PHAsset::fetchAssetsInAssetCollection(album, options);
        for (std::size_t k = 0; k < photos->count(); ++k)
            shades.push_back(shadeOf(photos->objectAtIndex(k)->localIdentifier));
        return shades;
    }

    static int shadeOf(const std::string& identifier)
    {
        // -1 stands for a photo that is not found or cannot be decoded; no real shade is negative.
        auto photo = PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
        if (!photo)
            return -1;
        auto bytes = Foundation::FileManager::defaultManager().contents(
            PHPhotoLibrary::sharedPhotoLibrary()->fileOf(*photo->record()));
        int width = 0, height = 0;
        auto rgb = TestSupport::decodedRGB(bytes->data(), bytes->size(), width, height);
        // JPEG may shift a colour slightly, so the first sample is rounded to the nearest ten: 98
        // gives (98 + 5) / 10 * 10 = 100, and 245 to 254 all give 250. Shades used in tests must
        // therefore be multiples of ten.
        return rgb.empty() ? -1 : (rgb[0] + 5) / 10 * 10;
    }

    static Foundation::Data notAPicture()
    {
        std::string text = "not a picture";
        return Foundation::Data(text.begin(), text.end());
    }

    // What the user answers when asked for access.
    virtual PHAuthorizationStatus access() const { return PHAuthorizationStatus::authorized; }

    // One start for the whole run, so the dates of any two entries differ by exactly their offsets
    // in seconds.
    static inline const Foundation::Date start = Foundation::Date::now();
    std::shared_ptr<PHScriptedSystemPolicy> policy;
};

} // namespace

TEST_F(AlbumSaver, SavesInDateOrderAndRecordsEachTileByItsPosition)
{
    makeAlbum();
    // Finished in the order tile 2, picture, tile 1.
    auto saved = save({ entry(2, 2, 200), entry(0, 0, 0), entry(1, 1, 100) });
    EXPECT_TRUE(saved.completedOnMain);
    EXPECT_EQ(albumShades(), (std::vector<int> { 0, 100, 200 }));
    ASSERT_EQ(saved.identifiers.size(), 3u);
    for (auto& [position, identifier] : saved.identifiers)
        EXPECT_EQ(shadeOf(identifier), position * 100);
    ASSERT_EQ(saved.tileRecords.size(), 2u);
    // Position 0 is the whole picture, which gets no record. Tile indexes count from zero, so the
    // tile at position 1 has index 0 and the one at position 2 has index 1.
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(saved.tileRecords[k]->uuid(), "BATCH-UUID");
        EXPECT_EQ(saved.tileRecords[k]->index(), static_cast<std::int64_t>(k));
        EXPECT_EQ(saved.tileRecords[k]->localIdentifier(), saved.identifiers.at(static_cast<int>(k) + 1));
    }
    // The album is read back sorted by date, so it is the progress calls that show the order of
    // the saving itself.
    EXPECT_EQ(saved.progress, (std::vector<int> { 0, 1, 2 }));
}

TEST_F(AlbumSaver, AFailedSaveLeavesNoTraceAndMovesNobody)
{
    makeAlbum();
    // The capture has to exist before the save to catch the message logged during it.
    Foundation::ConsoleCapture console;
    auto broken = entry(2, 2, 200);
    broken.data = notAPicture();
    auto saved = save({ entry(0, 0, 0), entry(1, 1, 100), broken, entry(3, 3, 250) });
    EXPECT_TRUE(console.contains("saveImage: there was a problem: the new photo's data is not a readable picture"));
    EXPECT_EQ(albumShades(), (std::vector<int> { 0, 100, 250 }));
    EXPECT_EQ(saved.identifiers.count(2), 0u);
    ASSERT_EQ(saved.tileRecords.size(), 2u);
    EXPECT_EQ(saved.tileRecords[0]->index(), 0);
    // The tile at position 3 is the second record but keeps index 3 - 1 = 2; closing the gap would
    // give it 1.
    EXPECT_EQ(saved.tileRecords[1]->index(), 2);
    EXPECT_EQ(shadeOf(saved.tileRecords[1]->localIdentifier()), 250);
    // Progress counts the failed picture too: four entries, four calls.
    EXPECT_EQ(saved.progress.size(), 4u);
}

TEST_F(AlbumSaver, NoTileIsSavedWithoutItsWholePicture)
{
    makeAlbum();
    auto broken = entry(0, 0, 0);
    broken.data = notAPicture();
    // Both tiles are readable here, so only the broken picture at position 0 can hold them back.
    auto saved = save({ broken, entry(1, 1, 100), entry(2, 2, 200) });
    EXPECT_TRUE(saved.identifiers.empty());
    EXPECT_TRUE(saved.tileRecords.empty());
    EXPECT_TRUE(albumShades().empty());

    // A whole picture that was never written holds the tiles back as well.
    saved = save({ entry(1, 1, 100), entry(2, 2, 200) });
    EXPECT_TRUE(saved.identifiers.empty());
    EXPECT_TRUE(albumShades().empty());
}

TEST_F(AlbumSaver, AnEmptyListCompletesOnTheMainQueueAndNoAlbumSavesNothing)
{
    // Without the album nothing is saved, and the split hears so: it must not wait for ever.
    std::atomic<bool> completed { false };
    std::atomic<bool> progressed { false };
    // This call bypasses save(): there is no journal, and the picture is still in memory. The flag
    // turns true only if both results are empty, so an unexpected result would show up as a
    // timeout.
    SplitAlbumSaver::saveSlideImages({ entry(0, 0, 0) }, "BATCH-UUID", nullptr,
        [&](auto identifiers, auto records) { completed = identifiers.empty() && records.empty(); },
        [&](int) { progressed = true; });
    EXPECT_TRUE(Foundation::RunLoop::main().runUntil([&] { return completed.load(); }, 10));
    EXPECT_FALSE(progressed);
    EXPECT_TRUE(albumShades().empty());

    makeAlbum();
    // With the album in place, the empty list is the only reason nothing is saved.
    auto saved = save({});
    EXPECT_TRUE(saved.completedOnMain);
    EXPECT_TRUE(saved.identifiers.empty());
    EXPECT_TRUE(saved.tileRecords.empty());
}

TEST_F(AlbumSaver, TheFirstAlbumTitledKaselsIsUsed)
{
    // Each call makes a new album even if one with the title exists, which is how the duplicate
    // arises.
    makeAlbum();
    makeAlbum();
    auto albums = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::album, PHAssetCollectionSubtype::any, std::nullopt);
    ASSERT_EQ(albums->count(), 2u);
    EXPECT_EQ(SplitAlbumSaver::findAppAlbum()->localIdentifier, albums->firstObject()->localIdentifier);
}

namespace {
// Only the answer differs; the inherited SetUp passes it to the policy.
class LimitedAlbumSaver : public AlbumSaver {
protected:
    PHAuthorizationStatus access() const override { return PHAuthorizationStatus::limited; }
};
} // namespace

TEST_F(LimitedAlbumSaver, UnderLimitedAccessTheFilesGoIntoTheLibrary)
{
    // No album is made first: under limited access the lookup yields the user library itself, and
    // the save below succeeds with that as its target.
    auto album = SplitAlbumSaver::findAppAlbum();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumUserLibrary);
    auto saved = save({ entry(0, 0, 0), entry(1, 1, 100) });
    ASSERT_EQ(saved.identifiers.size(), 2u);
    EXPECT_EQ(shadeOf(saved.identifiers.at(1)), 100);
}
