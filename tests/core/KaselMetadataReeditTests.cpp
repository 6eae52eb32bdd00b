// A saved split's photos after the fact: re-editing writes the record's texts and place into the
// whole picture and every tile in one photo-library change; deleting removes the photos, then the
// records. On the real photos folder, files read back by exiftool.
#include "core/Records/Kasel+Metadata.h"
#include "core/Records/KaselImage.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UUID.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "tests/core/MetadataTestSupport.h"
#include "tests/support/RefusedSplitWrites.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Kasels;
using namespace MetadataTest;

namespace {

// The whole picture and its tiles as an export leaves them: photos of the application carrying the
// source's metadata (IPTC, Exif, GPS), and the stored records.
struct SavedSplit {
    std::shared_ptr<Kasel> kasel;
    std::vector<std::string> photos; // whole picture first, then the tiles in row order
};

// Stores a split of the given number of tiles and returns its record with the identifiers of its
// photos. It makes one photo more than there are tiles: with 6 tiles, seven photos, the first 96
// pixels wide and the others 16.
SavedSplit saveSplit(
    const std::shared_ptr<ObjectStore::Database>& database, int tiles, const std::string& uuid)
{
    SavedSplit split;
    auto fixture = TestSupport::cameraPhoto();
    for (int position = 0; position <= tiles; ++position) {
        fixture.width = position == 0 ? 16 * tiles : 16;
        fixture.height = 16;
        split.photos.push_back(addPhoto(TestSupport::makeJPEG(fixture)));
    }
    split.kasel = Kasel::create();
    // The record is found by the whole picture's identifier, which is how recordsRemain() looks it
    // up later.
    split.kasel->setLocalIdentifier(split.photos[0]);
    split.kasel->setUuid(uuid);
    // The record and its tiles go in by one write, and a returned error means that it failed.
    auto error = database->write([&] {
        database->add(split.kasel);
        for (int index = 0; index < tiles; ++index) {
            auto image = KaselImage::create();
            // The shared uuid is all that ties a tile's record to the split, so two splits in one
            // test need different ones.
            image->setUuid(uuid);
            // The tile's index counts from 0, but position 0 of the photos is the whole picture,
            // hence the shift by one: tile 0 is photos[1], tile 5 is photos[6].
            image->setLocalIdentifier(split.photos[static_cast<std::size_t>(index + 1)]);
            image->setIndex(index);
            database->add(image);
        }
    });
    EXPECT_FALSE(error);
    return split;
}

// Gives a tag's value as text, so that a test can compare a missing tag like any other value. A
// value that is not a string comes back as its JSON text, the number 1 as "1".
std::string text(const nlohmann::json& tags, const std::string& key)
{
    if (!tags.contains(key))
        return "<absent>";
    return tags[key].is_string() ? tags[key].get<std::string>() : tags[key].dump();
}

// Gives each test a library and a database holding one split of six tiles, and the helpers that
// edit, re-edit and delete through them.
class KaselReeditTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The library and the database come before the split, because saveSplit() adds photos to
        // the one and records to the other.
        policy = setUpLibrary();
        database = setUpDatabase();
        split = saveSplit(database, 6, "7A0E1A44-61D8-4C55-9E2B-3F5C0D6A1B92");
    }
    // The timeout is shared by all tests of the program, so a test that shortens it and stops
    // early must not pass it on.
    void TearDown() override { editingInputTimeout = 60; }

    // Changes the split's record inside a database write. A failed assertion in here leaves only
    // this helper; the calling test goes on.
    void edit(const std::function<void(Kasel&)>& change)
    {
        ASSERT_FALSE(database->write([&] { change(*split.kasel); }));
    }

    // Runs the re-edit to its end; its result, and whether it came on the main queue.
    std::optional<bool> reedit(const std::shared_ptr<Kasel>& kasel)
    {
        std::optional<bool> result;
        int calls = 0;
        saveMetadataToImages(kasel, [&](bool success) {
            EXPECT_TRUE(Foundation::DispatchQueue::isMainThread());
            ++calls;
            result = success;
        });
        // When no answer comes within the 30 seconds the result stays empty, which equals neither
        // true nor false, so the caller's comparison fails too.
        waitUntil([&] { return result.has_value(); }, 30);
        // The condition is never met, so this just runs on for a moment: a completion that wrongly
        // came a second time would be counted before the check below.
        waitUntil([] { return false; }, 0.2);
        EXPECT_EQ(calls, 1);
        return result;
    }

    // Deletes one photo through the library itself and leaves the records alone, as when the user
    // removes it outside the application.
    void deletePhoto(const std::string& identifier)
    {
        auto error = Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
            [&] { Photos::PHAssetChangeRequest::deleteAssets({ fetchPhoto(identifier) }); });
        ASSERT_FALSE(error);
    }

    std::shared_ptr<Photos::PHScriptedSystemPolicy> policy;
    std::shared_ptr<ObjectStore::Database> database;
    SavedSplit split;
};

} // namespace

TEST_F(KaselReeditTest, WritesTheTextsAndThePlaceIntoEveryPhotoOfTheSplit)
{
    edit([](Kasel& kasel) {
        kasel.setTitle("Harbour, re-edited");
        kasel.setBody("Ünïcödé caption");
        // The text is emptied on purpose: the old keywords must go, and one empty keyword is what
        // the files then hold.
        kasel.setKeywords("");
        kasel.setLocation("48.8584,2.2945");
    });
    Foundation::ConsoleCapture capture;

    EXPECT_EQ(reedit(split.kasel), true);

    EXPECT_TRUE(capture.contains("   saved!"));
    auto lines = capture.lines();
    // One request for each photo: the whole picture and six tiles make seven.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#requestContentEditingInput"), 7);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   created request"), 7);
    // A single request that names all seven photos shows that they were changed together, with one
    // question to the user.
    ASSERT_EQ(policy->modificationRequests().size(), 1u);
    EXPECT_EQ(policy->modificationRequests()[0].size(), 7u);
    for (auto& identifier : split.photos) {
        SCOPED_TRACE(identifier);
        auto photo = fetchPhoto(identifier);
        // The assertions stop the test before a missing photo or place would be dereferenced.
        ASSERT_TRUE(photo);
        ASSERT_TRUE(photo->location);
        EXPECT_EQ(photo->location->coordinate, (Photos::PHLocationCoordinate { 48.8584, 2.2945 }));
        auto& adjustment = photo->record()->adjustmentData;
        ASSERT_TRUE(adjustment);
        EXPECT_EQ(adjustment->formatIdentifier, "com.kasels.app");
        EXPECT_EQ(adjustment->formatVersion, "1.0");
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with". What follows the title in the data is left open.
        EXPECT_EQ(std::string(adjustment->data.begin(), adjustment->data.end())
                      .rfind("metadata-change:{IPTC}:ObjectName:Harbour, re-edited", 0),
            0u);

        auto tags = TestSupport::exiftool(photoFile(identifier));
        EXPECT_EQ(text(tags, "IPTC:ObjectName"), "Harbour, re-edited");
        EXPECT_EQ(text(tags, "IPTC:Caption-Abstract"), "Ünïcödé caption");
        EXPECT_EQ(TestSupport::exiftoolList(tags, "IPTC:Keywords"), std::vector<std::string> { "" });
        // The city, the camera model and the Exif comment are not part of the edit and must come
        // through unchanged.
        EXPECT_EQ(text(tags, "IPTC:City"), "Lisbon");
        EXPECT_EQ(text(tags, "IFD0:Model"), "iPhone 12 Pro");
        EXPECT_EQ(text(tags, "ExifIFD:UserComment"), "Original comment");
        // The file says where the photo is too: the fixture's Lisbon, west, became Paris, east.
        EXPECT_EQ(tags.value("GPS:GPSLatitude", 0.0), 48.8584);
        // The coordinates in the file carry no sign; the hemisphere stands in its own tag. With
        // the old "W" left behind, 2.2945 would lie west of Greenwich.
        EXPECT_EQ(text(tags, "GPS:GPSLatitudeRef"), "N");
        EXPECT_EQ(tags.value("GPS:GPSLongitude", 0.0), 2.2945);
        EXPECT_EQ(text(tags, "GPS:GPSLongitudeRef"), "E");
    }
}

// Without storing the place, every photo loses it, in the library and in its file.
TEST_F(KaselReeditTest, TakesThePlaceAwayWhenItIsNotStoredOrNotAPlace)
{
    auto second = saveSplit(database, 2, "C3E1F0B2-9A7D-4E61-8F3B-2D4C5A6B7E80");
    // The first split has a valid place but its switch is off; the second keeps its switch as it
    // was and has a text that is no pair of coordinates. Both must end without a place.
    edit([](Kasel& kasel) {
        kasel.setStoreLocation(false);
        kasel.setLocation("48.8584,2.2945");
    });
    ASSERT_FALSE(database->write([&] { second.kasel->setLocation("somewhere,else"); }));

    EXPECT_EQ(reedit(split.kasel), true);
    EXPECT_EQ(reedit(second.kasel), true);

    auto photos = split.photos;
    photos.insert(photos.end(), second.photos.begin(), second.photos.end());
    for (auto& identifier : photos) {
        SCOPED_TRACE(identifier);
        EXPECT_FALSE(fetchPhoto(identifier)->location);
        auto tags = TestSupport::exiftool(photoFile(identifier));
        EXPECT_FALSE(hasGPS(tags));
        EXPECT_EQ(text(tags, "IFD0:Make"), "Apple");
    }
}

TEST_F(KaselReeditTest, AMissingTileStopsAtOnceAndChangesNothing)
{
    deletePhoto(split.photos[3]);
    auto before = Foundation::FileManager::defaultManager().contents(photoFile(split.photos[1]));
    std::optional<bool> result;

    // Called directly and not through reedit(), because the answer must be there when the call
    // returns; no queue runs before the check.
    saveMetadataToImages(split.kasel, [&](bool success) { result = success; });

    EXPECT_EQ(result, false);
    // Half a second of running lets any change that was started after all show itself before the
    // checks.
    waitUntil([] { return false; }, 0.5);
    EXPECT_TRUE(policy->modificationRequests().empty());
    EXPECT_EQ(Foundation::FileManager::defaultManager().contents(photoFile(split.photos[1])), before);
}

TEST_F(KaselReeditTest, AChangeTheUserDoesNotAllowReportsFailure)
{
    policy->setModificationAnswer(false);
    edit([](Kasel& kasel) { kasel.setTitle("Not allowed"); });

    EXPECT_EQ(reedit(split.kasel), false);

    // The title is still the one the fixture gave the file.
    EXPECT_EQ(text(TestSupport::exiftool(photoFile(split.photos[0])), "IPTC:ObjectName"), "Harbour at dusk");
}

// A re-edit is all or nothing: a photo that cannot be had (its download fails, or the library stays
// silent), or one that cannot be rendered again after others were, leaves every file as it was.
TEST_F(KaselReeditTest, APhotoThatCannotBeHadOrRenderedChangesNoPhoto)
{
    struct Case {
        const char* name;
        std::function<void(const SavedSplit&)> spoil;
        const char* consoleLine;
    };
    auto cutShort = [](const std::string& identifier) {
        // The head still reads, so the library keeps the photo; its picture data ends early.
        auto file = photoFile(identifier);
        // Eight bytes off the end also take the marker that closes a JPEG.
        std::filesystem::resize_file(file, std::filesystem::file_size(file) - 8);
        Photos::PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
        ASSERT_TRUE(fetchPhoto(identifier));
    };
    const Case cases[] = {
        { "download fails",
            [](const SavedSplit& split) {
                Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(split.photos[2], { 0.1, 2, true });
            },
            "saveMetadataToImages: not every photo could be had; no photo was changed" },
        { "library stays silent",
            [](const SavedSplit& split) {
                // Shortened from 60 seconds so that the silence is noticed quickly; the loop sets
                // it back after the case.
                editingInputTimeout = 0.5;
                Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(split.photos[4], { 3, 1, false });
            },
            "saveMetadataToImages: the photo library did not hand over every photo in time" },
        // The first tile is the last one rendered: the whole picture and five tiles were done.
        { "the last photo cannot be rendered again",
            [&](const SavedSplit& split) { cutShort(split.photos[1]); }, "could not be rewritten; no photo was changed" },
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case spoils a split of its own under a new uuid, so the damage of one cannot touch
        // the next.
        auto spoilt = saveSplit(database, 6, Foundation::UUID().uuidString());
        test.spoil(spoilt);
        ASSERT_FALSE(database->write([&] { spoilt.kasel->setTitle("Partly written"); }));
        // The bytes are read after the spoiling, since a case may itself shorten a file; the
        // comparison is about what the re-edit does.
        std::vector<Foundation::Data> before;
        for (auto& identifier : spoilt.photos)
            before.push_back(Foundation::FileManager::defaultManager().contents(photoFile(identifier)).value());
        Foundation::ConsoleCapture capture;

        EXPECT_EQ(reedit(spoilt.kasel), false);

        EXPECT_TRUE(capture.contains(test.consoleLine));
        for (std::size_t position = 0; position < spoilt.photos.size(); ++position) {
            EXPECT_EQ(Foundation::FileManager::defaultManager().contents(photoFile(spoilt.photos[position])),
                before[position])
                << position;
            // Equal bytes are not enough: the library's record must not say that the photo was
            // adjusted either.
            EXPECT_FALSE(fetchPhoto(spoilt.photos[position])->record()->adjustmentData) << position;
        }
        editingInputTimeout = 60;
    }
}

class KaselDeleteTest : public KaselReeditTest {
protected:
    // Deletes the split and waits for the answer; gives back the success and the error, both empty
    // if none came.
    std::pair<std::optional<bool>, std::optional<Foundation::Error>> remove()
    {
        std::optional<bool> result;
        std::optional<Foundation::Error> error;
        deleteKasel(split.kasel, [&](bool success, std::optional<Foundation::Error> given) {
            EXPECT_TRUE(Foundation::DispatchQueue::isMainThread());
            result = success;
            error = given;
        });
        waitUntil([&] { return result.has_value(); });
        return { result, error };
    }
    // True while either the split's record or any tile's record is left, so a false answer means
    // that both kinds are gone.
    bool recordsRemain() const
    {
        return kaselWithLocalIdentifier(split.photos[0]) != nullptr || !images(split.kasel->uuid()).isEmpty();
    }
};

TEST_F(KaselDeleteTest, RemovesThePhotosThenTheRecords)
{
    // Kept beforehand, so that the last check need not ask the deleted record for it.
    auto uuid = split.kasel->uuid();
    auto [success, error] = remove();

    EXPECT_EQ(success, true);
    EXPECT_FALSE(error);
    ASSERT_EQ(policy->deletionRequests().size(), 1u);
    EXPECT_EQ(policy->deletionRequests()[0].size(), 7u);
    for (auto& identifier : split.photos)
        EXPECT_FALSE(fetchPhoto(identifier));
    EXPECT_FALSE(kaselWithLocalIdentifier(split.photos[0]));
    EXPECT_TRUE(images(uuid).isEmpty());
}

TEST_F(KaselDeleteTest, KeepsEverythingWhenTheUserDeclines)
{
    policy->setDeletionAnswer(false);

    auto [success, error] = remove();

    EXPECT_EQ(success, false);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, static_cast<int>(Photos::PHPhotosError::userCancelled));
    EXPECT_TRUE(recordsRemain());
    // Six and not seven: the whole picture belongs to the split's own record and has no tile
    // record.
    EXPECT_EQ(images(split.kasel->uuid()).count(), 6u);
    for (auto& identifier : split.photos)
        EXPECT_TRUE(fetchPhoto(identifier));
}

TEST_F(KaselDeleteTest, DeletesWhatIsLeftWhenPhotosAreMissing)
{
    deletePhoto(split.photos[1]);
    deletePhoto(split.photos[5]);

    auto [success, error] = remove();

    EXPECT_EQ(success, true);
    // Two of the seven photos were already gone, so the request made by remove() names the five
    // that remain.
    EXPECT_EQ(policy->deletionRequests().back().size(), 5u);
    EXPECT_FALSE(recordsRemain());
}

TEST_F(KaselDeleteTest, ASplitWhosePhotosAreAllGoneLosesItsRecords)
{
    for (auto& identifier : split.photos)
        deletePhoto(identifier);

    auto [success, error] = remove();

    // Having no photo left to delete counts as success, and the records still go.
    EXPECT_EQ(success, true);
    EXPECT_FALSE(recordsRemain());
}

// The photos are gone but the records stay: that is no deletion, and saying so lets a retry finish it.
TEST_F(KaselDeleteTest, ARecordWriteThatFailsAfterThePhotosReportsFailureAndARetryFinishes)
{
    // Declared outside the block so that the result outlasts the object that refuses the writes;
    // the block's end lifts the refusal before the retry.
    std::pair<std::optional<bool>, std::optional<Foundation::Error>> first;
    {
        TestSupport::RefusedSplitWrites full(database->filePath());
        Foundation::ConsoleCapture capture;
        first = remove();
        EXPECT_TRUE(capture.contains("deleteKasel: the records could not be deleted: "));
    }
    EXPECT_EQ(first.first, false);
    EXPECT_TRUE(first.second);
    for (auto& identifier : split.photos)
        EXPECT_FALSE(fetchPhoto(identifier));
    EXPECT_TRUE(recordsRemain());

    // The second attempt finds no photos, as in the test above, and has only the records left to
    // delete.
    auto [success, error] = remove();

    EXPECT_EQ(success, true);
    EXPECT_FALSE(recordsRemain());
}
