/*
 * Puts a store in the default place, runs the database start-up on it, and checks both the records
 * it then returns and what lies on disk. The outcomes covered are a new store, a migrated one, one
 * opened as it was, one set aside for a fresh one, one left alone because it is newer, and a
 * refusal to start. The fixture writers create their tables outright, so the default place must be
 * vacant when such a test begins. setUpDatabase has to run before the records are read, since it
 * prepares the store that later opens use.
 */
#include "DatabaseSetupFixtures.h"

#include "core/Records/Kasel.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "core/Services/KSLAppVersion.h"
#include "core/Startup/DatabaseSetup.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UUID.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

using namespace Kasels;
using namespace DatabaseSetupFixtures;

namespace {

// Opens without naming a file, so it relies on the set-up just done. A fatal assertion cannot be
// used in a function that returns a value, hence the plain expectation here and the callers' own
// check of the pointer.
std::shared_ptr<ObjectStore::Database> setUpAndOpen()
{
    EXPECT_TRUE(setUpDatabase());
    return ObjectStore::Database::open();
}

} // namespace

TEST(DatabaseSetup, NewFileIsCreatedAtVersion25AndItsLocationPrinted)
{
    // Capture starts before the set-up, so the single line counted below covers everything it
    // prints.
    Foundation::ConsoleCapture capture;
    auto database = setUpAndOpen();
    ASSERT_TRUE(database);
    EXPECT_EQ(database->configuration().schemaVersion, 25u);
    EXPECT_TRUE(capture.contains("Database file: " + defaultFile().string()));
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(database->objects<Kasel>().count(), 0u);
}

TEST(DatabaseSetup, Version8StoreLosesItsSplitsAndKeepsItsTiles)
{
    writeVersion8WithThreeSplits();
    auto database = setUpAndOpen();
    ASSERT_TRUE(database);
    EXPECT_EQ(database->objects<Kasel>().count(), 0u);
    // The tiles are not removed along with their splits: 3 splits with 2 tiles each leave 6, still
    // to be found by the uuid of the split they belonged to.
    auto tiles = database->objects<KaselImage>();
    ASSERT_EQ(tiles.count(), 6u);
    EXPECT_EQ(tiles.first()->uuid(), "U1");
    EXPECT_EQ(tiles.first()->localIdentifier(), "tile-1-0");
    EXPECT_EQ(images("U3").count(), 2u);
}

TEST(DatabaseSetup, MigrationMarksEverySplitOfAVersion8Store)
{
    writeVersion8WithThreeSplits();
    // Installing the configuration by hand and opening runs the migration without the deletion
    // that setUpDatabase does afterwards, so the marked splits can still be seen.
    ObjectStore::Configuration::setDefaultConfiguration(databaseConfiguration());
    auto database = ObjectStore::Database::open(); // open only: no clean-up yet
    ASSERT_TRUE(database);
    auto splits = database->objects<Kasel>().array();
    ASSERT_EQ(splits.size(), 3u);
    std::set<std::string> identifiers;
    for (auto& kasel : splits) {
        EXPECT_TRUE(kasel->isDeleted());
        EXPECT_EQ(kasel->appVersion(), "1.3");
        // The fixture's "photo-1" to "photo-3" have been replaced by fresh UUIDs, so the old
        // identifiers are no longer taken.
        EXPECT_TRUE(Foundation::UUID::fromString(kasel->localIdentifier())) << kasel->localIdentifier();
        // Parsing and printing again must give the same text, which shows that the UUID is stored
        // in its standard spelling.
        EXPECT_EQ(
            kasel->localIdentifier(), Foundation::UUID::fromString(kasel->localIdentifier())->uuidString());
        identifiers.insert(kasel->localIdentifier());
    }
    EXPECT_EQ(identifiers.size(), 3u);
}

TEST(DatabaseSetup, StoreOfAVersionBetween9And24KeepsItsValuesAndGainsDefaults)
{
    writeVersion12WithOneSplit();
    // The modification date is new to this store and defaults to the present time. A clock held at
    // 9000 makes that value predictable.
    Foundation::Date::setClock([] { return 9000.0; });
    auto database = setUpAndOpen();
    // Put back before the first assertion, because a fatal one would leave the test and keep the
    // false clock for those after it.
    Foundation::Date::setClock({});
    ASSERT_TRUE(database);
    auto kasel = database->objects<Kasel>().first();
    ASSERT_TRUE(kasel);
    EXPECT_FALSE(kasel->isDeleted());
    EXPECT_EQ(kasel->uuid(), "BATCH");
    EXPECT_EQ(kasel->localIdentifier(), "photo/L0/001");
    EXPECT_EQ(kasel->title(), "Dunes");
    EXPECT_EQ(kasel->body(), "Sand at dusk");
    EXPECT_EQ(kasel->keywords(), "desert,sand");
    EXPECT_EQ(kasel->appVersion(), "1.1");
    EXPECT_EQ(kasel->location(), "48.8584,2.2945");
    EXPECT_EQ(kasel->locationString(), "Paris, France");
    EXPECT_EQ(kasel->lens(), "iPhone 8 back camera");
    EXPECT_EQ(kasel->exposure(), "1/250s ƒ/1.8");
    EXPECT_EQ(kasel->filesize(), "3.2 MB");
    EXPECT_EQ(kasel->assetCreationDate(), Foundation::Date::fromTimeIntervalSinceReferenceDate(2000));
    // Fields added since take their defaults; the dropped one is gone.
    EXPECT_TRUE(kasel->storeLocation());
    EXPECT_EQ(kasel->assetModificationDate(), Foundation::Date::fromTimeIntervalSinceReferenceDate(9000));
    EXPECT_EQ(kasel->copyrightName(), "");
    EXPECT_EQ(kasel->copyrightPosition(), EditCopyrightPosition::topLeft);
    // The empty alternative means that the record has no such field, although the old table held a
    // 5 in it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(kasel->value("rating")));
    EXPECT_EQ(images("BATCH").first()->localIdentifier(), "photo/L0/002");
}

TEST(DatabaseSetup, Version25StoreIsOpenedUnchanged)
{
    // Neither app version is "1.3", so the clean-up at launch has nothing to delete here.
    writeVersion25({ { "photo-a", "2.0" }, { "photo-b", "1.9" } });
    // Read through plain SQLite, apart from the record classes, so a change to any column would
    // show.
    auto splitsBefore = rows("Kasel");
    auto tilesBefore = rows("KaselImage");
    auto database = setUpAndOpen();
    ASSERT_TRUE(database);
    EXPECT_EQ(rows("Kasel"), splitsBefore);
    EXPECT_EQ(rows("KaselImage"), tilesBefore);
    auto kasel = kaselWithLocalIdentifier("photo-b");
    ASSERT_TRUE(kasel);
    EXPECT_EQ(kasel->copyrightName(), "Ana");
    EXPECT_EQ(kasel->copyrightPosition(), EditCopyrightPosition::bottomLeft);
    EXPECT_FALSE(kasel->storeLocation());
}

TEST(DatabaseSetup, SplitMarked13IsDeletedAtLaunchHoweverItWasMade)
{
    // The fixture writes isDeleted as 0 for both splits. The version text "1.3" alone is enough to
    // have one deleted, and its tile stays behind.
    writeVersion25({ { "kept", "2.0" }, { "marked", "1.3" } });
    auto database = setUpAndOpen();
    ASSERT_TRUE(database);
    auto splits = database->objects<Kasel>();
    ASSERT_EQ(splits.count(), 1u);
    EXPECT_EQ(splits.first()->localIdentifier(), "kept");
    EXPECT_EQ(images("U-marked").count(), 1u);
}

TEST(DatabaseSetup, DamagedDatabaseIsKeptAsideAndANewOneTakesItsPlace)
{
    // With this name taken, the damaged store must go to the next one, "default (damaged
    // 2).sqlite", and not overwrite the earlier file.
    auto aside = defaultFile().parent_path() / "default (damaged).sqlite";
    // One set aside earlier keeps its name too.
    Foundation::FileManager::defaultManager().writeAtomically(aside, std::string_view("an earlier one"));
    Foundation::FileManager::defaultManager().writeAtomically(defaultFile(), std::string_view("garbage, not a store"));
    std::optional<std::filesystem::path> keptAs;
    Foundation::ConsoleCapture capture;
    EXPECT_TRUE(setUpDatabase(&keptAs));
    EXPECT_TRUE(capture.contains("The database cannot be opened"));
    auto second = defaultFile().parent_path() / "default (damaged 2).sqlite";
    EXPECT_EQ(keptAs, second);
    // A missing file reads as empty text, so the comparison fails with a message and the test does
    // not break off.
    auto contents = [](const std::filesystem::path& file) {
        auto bytes = Foundation::FileManager::defaultManager().contents(file).value_or(Foundation::Data {});
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(contents(second), "garbage, not a store");
    EXPECT_EQ(contents(aside), "an earlier one");
    // The default place now holds a new, empty store that opens normally.
    auto database = openDefaultDatabase();
    ASSERT_TRUE(database);
    EXPECT_EQ(database->objects<Kasel>().count(), 0u);
}

TEST(DatabaseSetup, DatabaseOfANewerVersionIsLeftAloneAndStartUpGoesOn)
{
    // One version above the 25 that this code writes is enough to be refused.
    execute(metadata(26));
    auto before = Foundation::FileManager::defaultManager().contents(defaultFile());
    Foundation::ConsoleCapture capture;
    std::optional<std::filesystem::path> keptAs;
    // Start-up still reports success, but no path is handed back and the file keeps its bytes.
    // With no store open, a lookup finds nothing and does not fail.
    EXPECT_TRUE(setUpDatabase(&keptAs));
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("The database cannot be opened"));
    EXPECT_FALSE(keptAs);
    EXPECT_TRUE(Foundation::FileManager::defaultManager().contents(defaultFile()) == before);
    EXPECT_FALSE(kaselWithLocalIdentifier("anything"));
}

// A log lying beside a store that is refused is never folded into it: the file stays as it was, and
// what is kept aside for the user is the file and its log, byte for byte.
TEST(DatabaseSetup, RefusedStoreAndTheLogBesideItAreLeftByteForByte)
{
    auto contents = [](const std::filesystem::path& file) {
        return Foundation::FileManager::defaultManager().contents(file).value_or(Foundation::Data {});
    };
    // SQLite appends "-wal" to the whole file name, so the extension stays: "default.sqlite-wal".
    auto log = [](const std::filesystem::path& file) { return std::filesystem::path(file.string() + "-wal"); };
    // Its own log, which moves the store to a newer version: refused, left where it is.
    writeVersion25({ { "photo-a", "2.0" } });
    // The version 26 stands only in the log; the file beside it still says 25. The store counts as
    // newer only when the two are read together.
    executeIntoLog("UPDATE objectstore_metadata SET value = 26 WHERE key = 'schemaVersion';"
                   "UPDATE \"Kasel\" SET title = 'changed in the log';");
    auto file = contents(defaultFile());
    auto ownLog = contents(log(defaultFile()));
    // A missing log also reads as empty, so without this check the comparison below could pass
    // with no log at all.
    ASSERT_FALSE(ownLog.empty());
    std::optional<std::filesystem::path> keptAs;
    EXPECT_TRUE(setUpDatabase(&keptAs));
    EXPECT_FALSE(keptAs);
    EXPECT_TRUE(contents(defaultFile()) == file);
    EXPECT_TRUE(contents(log(defaultFile())) == ownLog);

    // Another database's log, which makes the store read as no store at all: kept aside unchanged.
    std::filesystem::remove(log(defaultFile()));
    auto other = defaultFile().parent_path() / "other.sqlite";
    // This connection closes in the normal way, which puts the `notes` table into the file. The
    // next call then leaves its own changes in a log.
    execute("PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT);", other);
    executeIntoLog("CREATE TABLE more (text TEXT); INSERT INTO notes VALUES ('not a split');", other);
    // SQLite finds a log by its name, so renaming it is enough to attach it to the other store.
    std::filesystem::rename(log(other), log(defaultFile()));
    auto foreignLog = contents(log(defaultFile()));
    EXPECT_TRUE(setUpDatabase(&keptAs));
    ASSERT_TRUE(keptAs);
    EXPECT_TRUE(contents(*keptAs) == file);
    EXPECT_TRUE(contents(log(*keptAs)) == foreignLog);
}

// Splits whose version text is "1.3" are deleted at launch, so a shipped build must not bear that
// version itself.
TEST(DatabaseSetup, ShippedShortVersionIsNot13)
{
    auto version = KSLAppVersion::versionString();
    EXPECT_FALSE(version.empty());
    EXPECT_NE(version, "1.3");
}

TEST(DatabaseSetup, BuildWhoseShortVersionIs13RefusesToStart)
{
    // KASELS_TEST_SANDBOX must be set, since a path cannot be made from the null that getenv
    // returns otherwise.
    auto resources = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "resources";
    Foundation::FileManager::defaultManager().createDirectory(resources);
    Foundation::FileManager::defaultManager().writeAtomically(resources / "Info.json",
        std::string_view(R"({"CFBundleName": "Kasels", "CFBundleShortVersionString": "1.3"})"));
    ::setenv("KASELS_RESOURCES", resources.c_str(), 1);
    writeVersion25({ { "kept", "2.0" } });
    // The refusal must come before any change to the store, so the rows are compared with this
    // copy at the end.
    auto before = rows("Kasel");

    Foundation::ConsoleCapture capture;
    EXPECT_FALSE(setUpDatabase());
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("\"1.3\""));
    EXPECT_EQ(rows("Kasel"), before);
}
