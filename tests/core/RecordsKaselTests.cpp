/*
 * Covers the record of a split photo: its defaults, the values derived from its stored fields, and
 * look-up by identifier. The derived values are checked on records that are never added to a
 * database. The look-up tests first install the application's configuration, write records in one
 * transaction and then query them, including from another thread, with a duplicate key and with a
 * damaged database file.
 */
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "core/Startup/DatabaseSetup.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/objectstore/ObjectStoreError.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Kasels;

namespace {

std::shared_ptr<ObjectStore::Database> installDatabase()
{
    // The configuration has to be set before open, which takes no arguments and so works from the
    // default.
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    return ObjectStore::Database::open();
}

} // namespace

TEST(RecordsKasel, NewRecordHoldsTheDefaults)
{
    // With the clock fixed during creation, both default dates can be compared exactly; it is
    // reset before any check can fail.
    Foundation::Date::setClock([] { return 700000000.0; });
    auto kasel = Kasel::create();
    Foundation::Date::setClock({});
    auto now = Foundation::Date::fromTimeIntervalSinceReferenceDate(700000000);
    EXPECT_FALSE(kasel->isDeleted());
    EXPECT_TRUE(kasel->storeLocation());
    for (auto detail : { "lens", "exposure", "focal", "iso", "filesize" })
        EXPECT_EQ(kasel->value(detail), ObjectStore::Value(std::string("Not available"))) << detail;
    for (auto text : { "uuid", "localIdentifier", "title", "originalTitle", "body", "keywords", "appVersion",
             "location", "locationString", "copyrightName", "copyrightNotice" })
        EXPECT_EQ(kasel->value(text), ObjectStore::Value(std::string())) << text;
    EXPECT_EQ(kasel->_copyrightPosition(), "topLeft");
    EXPECT_EQ(kasel->copyrightPosition(), EditCopyrightPosition::topLeft);
    EXPECT_EQ(kasel->assetCreationDate(), now);
    EXPECT_EQ(kasel->assetModificationDate(), now);
    // Adding or removing a property changes this number, so the test has to be updated along with
    // the record.
    EXPECT_EQ(kasel->objectSchema().properties().size(), 21u);
    EXPECT_EQ(kasel->objectSchema().primaryKey(), "localIdentifier");
    EXPECT_EQ(kasel->objectSchema().ignoredProperties(),
        (std::vector<std::string> { "asset", "copyrightPosition", "isCopyrightEnabled", "copyrightText" }));
}

TEST(RecordsKasel, CopyrightTextJoinsNameAndNotice)
{
    struct Case {
        const char* name;
        const char* notice;
        std::optional<std::string> text;
    };
    // The line break appears only when both parts are present. With neither there is no text at
    // all, not an empty one, and isCopyrightEnabled follows from that.
    std::vector<Case> cases {
        { "Ana", "", "Ana" },
        { "", "All rights reserved", "All rights reserved" },
        { "Ana", "All rights reserved", "Ana\nAll rights reserved" },
        { "", "", std::nullopt },
    };
    for (auto& testCase : cases) {
        auto kasel = Kasel::create();
        kasel->setCopyrightName(testCase.name);
        kasel->setCopyrightNotice(testCase.notice);
        EXPECT_EQ(kasel->copyrightText(), testCase.text);
        EXPECT_EQ(kasel->isCopyrightEnabled(), testCase.text.has_value());
    }
}

TEST(RecordsKasel, CornerIsKeptAsItsRawText)
{
    auto kasel = Kasel::create();
    kasel->setCopyrightPosition(EditCopyrightPosition::bottomLeft);
    EXPECT_EQ(kasel->_copyrightPosition(), "bottomLeft");
    EXPECT_EQ(kasel->copyrightPosition(), EditCopyrightPosition::bottomLeft);
    // Writes the stored text by property name, bypassing the typed setter. The typed getter must
    // still see it, so the corner cannot be cached apart from the text.
    kasel->setValue("_copyrightPosition", std::string("bottomRight"));
    EXPECT_EQ(kasel->copyrightPosition(), EditCopyrightPosition::bottomRight);
}

TEST(RecordsKasel, GeoLocationReadsExactlyTwoFiniteNumbersInRange)
{
    auto kasel = Kasel::create();
    kasel->setLocation("48.8584,2.2945");
    auto location = kasel->geoLocation();
    ASSERT_TRUE(location);
    EXPECT_EQ(location->coordinate.latitude, 48.8584);
    EXPECT_EQ(location->coordinate.longitude, 2.2945);
    // Parsing is strict: a space after the comma, a missing half or a third number is refused.
    // "nan" and "inf" can be read as numbers but are not finite. The last four are finite but lie
    // outside ±90 for latitude or ±180 for longitude.
    for (auto text : { "48.8584", "1,2,3", "north,east", "", "48.8584, 2.2945", "48.8584,", ",2.2945",
             "nan,2.2945", "48.8584,inf", "-inf,0", "90.0001,0", "-91,0", "0,180.5", "0,-181" }) {
        kasel->setLocation(text);
        EXPECT_FALSE(kasel->geoLocation()) << text;
    }
}

TEST(RecordsKasel, LookUpByIdentifierBindsTheIdentifierAsAValue)
{
    auto database = installDatabase();
    ASSERT_TRUE(database);
    const std::string quoted = "ABC'D/L0/001";
    database->write([&] {
        // The identifiers contain quotes and query-like text on purpose, and all are stored as
        // ordinary keys.
        for (auto identifier : { quoted, std::string("ABC"), std::string("' OR '1'='1") }) {
            auto kasel = Kasel::create();
            kasel->setLocalIdentifier(identifier);
            // Only the quoted identifier is marked as deleted, so finding it below also proves
            // that look-up ignores the mark.
            kasel->setIsDeleted(identifier == quoted);
            database->add(kasel);
            auto tile = KaselImage::create();
            tile->setLocalIdentifier(identifier + "-tile");
            database->add(tile);
        }
    });
    auto found = kaselWithLocalIdentifier(quoted);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->localIdentifier(), quoted); // deleted-marked splits are found too
    // The beginning of a stored identifier is not enough; the whole text has to match.
    EXPECT_FALSE(kaselWithLocalIdentifier("ABC'"));
    // Pasted into the query text, '1'='1' would hold for every record. Bound as a value, it is
    // just an identifier that nobody has.
    EXPECT_FALSE(kaselWithLocalIdentifier("x' OR '1'='1"));
    auto tile = kaselImageWithLocalIdentifier(quoted + "-tile");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->localIdentifier(), quoted + "-tile");
    EXPECT_FALSE(kaselImageWithLocalIdentifier("' OR ''='"));
}

TEST(RecordsKasel, LookUpFromABackgroundThreadGivesThatThreadsRecord)
{
    auto database = installDatabase();
    database->write([&] {
        auto kasel = Kasel::create();
        kasel->setLocalIdentifier("photo-1");
        kasel->setTitle("Dunes");
        database->add(kasel);
    });
    std::string title;
    // The look-up runs on the new thread, and the record must belong to a database owned by that
    // thread. Only a copy of the title leaves it, read after the join.
    std::thread([&] {
        auto kasel = kaselWithLocalIdentifier("photo-1");
        title = kasel ? kasel->title() : "missing";
        EXPECT_TRUE(kasel->database()->isOwnerThread());
    }).join();
    EXPECT_EQ(title, "Dunes");
}

TEST(RecordsKasel, SecondSplitWithTheSameIdentifierIsRefusedNotACrash)
{
    auto database = installDatabase();
    // Returns the outcome of the write: empty on success, otherwise the error. Both calls use the
    // key "photo-1" for the split but different keys for the tile.
    auto store = [&](const std::string& uuid) {
        return database->write([&] {
            auto kasel = Kasel::create();
            kasel->setLocalIdentifier("photo-1");
            kasel->setUuid(uuid);
            database->add(kasel);
            auto tile = KaselImage::create();
            tile->setUuid(uuid);
            tile->setLocalIdentifier(uuid + "/0");
            database->add(tile);
        });
    };
    EXPECT_FALSE(store("first"));
    auto error = store("second");
    ASSERT_TRUE(error);
    EXPECT_TRUE(ObjectStore::hasCode(*error, ObjectStore::ErrorCode::duplicatePrimaryKey));
    EXPECT_EQ(database->objects<Kasel>().count(), 1u);
    // The second tile's key "second/0" collides with nothing, so its absence shows that the
    // refused write left nothing behind, not just no duplicate split.
    EXPECT_EQ(images("second").count(), 0u);
    EXPECT_EQ(images("first").count(), 1u);
}

TEST(RecordsKasel, DatabaseThatCannotBeOpenedGivesNoRecordsAndOneLine)
{
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    auto path = ObjectStore::Configuration::defaultConfiguration().filePath;
    // The file is spoiled at the configured path before anything opens it, so the look-ups below
    // are the first to meet the damage.
    Foundation::FileManager::defaultManager().writeAtomically(
        path, std::string_view("damaged beyond repair"));
    // Capturing starts just before the look-ups, so only their output is counted.
    Foundation::ConsoleCapture capture;
    EXPECT_FALSE(kaselWithLocalIdentifier("photo-1"));
    // A failed open looks to the caller like a search without results: a null record or an empty
    // list.
    EXPECT_EQ(images("uuid").count(), 0u);
    // Two look-ups, one for a split and one for tiles, leave two lines in total.
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(capture.contains("The database cannot be opened"));
}
