/*
 * Checks what opening a store does with the file it finds: create it, use it as it is, bring an
 * older one up to date, or refuse it with an error. Starting files are written as SQL, as raw
 * bytes or through Database itself, then opened with a configuration of a chosen schema version
 * and, in some tests, a migration callback. A lower version in the file leads to migration, an
 * equal one requires the same fields, and a higher one is refused. A failed open must leave the
 * file as it was.
 */
#include "TestRecords.h"

#include "platform/foundation/FileManager.h"
#include "platform/objectstore/Migration.h"
#include "platform/objectstore/ObjectStoreError.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace ObjectStoreTests;

namespace {

// A file of schema version 3 as an older program wrote it: no "weight" and "created" fields yet, and a
// "colour" field that has since been removed.
void writeVersion3(const std::filesystem::path& path)
{
    // The first note is stored with pinned 0, the opposite of the default, so that a value kept by
    // the update can be told from one filled in.
    writeFile(path, R"(
        CREATE TABLE objectstore_metadata (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);
        INSERT INTO objectstore_metadata VALUES ('schemaVersion', 3);
        CREATE TABLE "Note" ("_id" INTEGER PRIMARY KEY, "identifier" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL,
            "pinned" BOOLEAN NOT NULL, "rank" INTEGER NOT NULL, "colour" TEXT NOT NULL);
        INSERT INTO "Note" VALUES (1, 'first', 'Harbour', 0, 4, 'red');
        INSERT INTO "Note" VALUES (2, 'second', 'Bridge', 1, 9, 'blue');
    )");
}

// Returns the reason why opening failed, or nothing if it succeeded, so callers assert that a
// value is present. An instance that does open is let go at once.
std::optional<Foundation::Error> openFails(const Configuration& configuration)
{
    Foundation::Error error;
    if (Database::open(configuration, &error))
        return std::nullopt;
    return error;
}

} // namespace

TEST(ObjectStoreSchema, NewFileKeepsItsSchemaVersion)
{
    auto configuration = noteConfiguration(7);
    ASSERT_TRUE(Database::open(configuration));
    // The version is read over a plain SQLite connection, so the test sees what is in the file and
    // not what Database reports.
    sqlite3* handle = nullptr;
    sqlite3_open(configuration.filePath.c_str(), &handle);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "SELECT value FROM objectstore_metadata WHERE key = 'schemaVersion'", -1,
        &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(statement, 0), 7);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

TEST(ObjectStoreSchema, OlderFileIsUpdatedKeepingValuesAddingDefaultsDroppingRemovedFields)
{
    auto configuration = noteConfiguration(5);
    writeVersion3(configuration.filePath);
    // The new field "created" gets its default while the file is being updated, so the clock is
    // held at 500 just around the open.
    Foundation::Date::setClock([] { return 500.0; });
    auto database = Database::open(configuration);
    Foundation::Date::setClock({});
    ASSERT_TRUE(database);

    auto notes = database->objects<Note>().sorted("identifier");
    ASSERT_EQ(notes.count(), 2u);
    auto first = notes[0];
    EXPECT_EQ(first->identifier(), "first");
    EXPECT_EQ(first->title(), "Harbour");
    // The stored false wins over the default true.
    EXPECT_EQ(first->value("pinned"), Value(false));
    EXPECT_EQ(first->rank(), 4);
    EXPECT_EQ(first->value("weight"), Value(1.5));
    EXPECT_EQ(first->value("created"), Value(Foundation::Date::fromTimeIntervalSinceReferenceDate(500)));
    // A field that the schema no longer declares reads as no value, as an unknown name does.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(first->value("colour")));
    EXPECT_EQ(notes[1]->rank(), 9);

    // Added records go after the migrated ones, and the primary key is still unique.
    auto added = database->write([&] { database->add(Note::create("third")); });
    EXPECT_FALSE(added);
    auto duplicate = database->write([&] { database->add(Note::create("first")); });
    EXPECT_TRUE(duplicate);
    // Unsorted results keep the order of adding, so last() shows that the new note follows the two
    // migrated ones.
    EXPECT_EQ(database->objects<Note>().last()->identifier(), "third");
}

TEST(ObjectStoreSchema, MigrationSeesOldAndNewVersionsOfEveryRecord)
{
    std::vector<std::string> seen;
    std::uint64_t calledWith = 0;
    auto configuration = noteConfiguration(5, [&](Migration& migration, std::uint64_t oldVersion) {
        // The callback receives the version found in the file, 3, and not the 5 being opened.
        calledWith = oldVersion;
        migration.enumerateObjects("Note", [&](const MigrationObject& oldObject, MigrationObject& newObject) {
            auto colour = std::get<std::string>(oldObject.value("colour"));
            seen.push_back(colour);
            // The two objects have different fields: "colour" exists only in the old one and
            // "weight" only in the new one. Reading a field that an object lacks gives monostate.
            EXPECT_TRUE(std::holds_alternative<std::monostate>(newObject.value("colour")));
            EXPECT_TRUE(std::holds_alternative<std::monostate>(oldObject.value("weight")));
            EXPECT_FALSE(newObject.setValue(
                "title", std::get<std::string>(oldObject.value("title")) + " (" + colour + ")"));
            // setValue returns an error when it refuses, so this line expects a refusal and the
            // one above it expects none. A refused value does not stop the migration by itself;
            // the open below still succeeds.
            EXPECT_TRUE(newObject.setValue("rank", std::string("wrong kind")));
        });
        // For a type the file does not hold, the callback must not run even once.
        migration.enumerateObjects(
            "Missing", [&](const MigrationObject&, MigrationObject&) { ADD_FAILURE(); });
    });
    writeVersion3(configuration.filePath);
    auto database = Database::open(configuration);
    ASSERT_TRUE(database);
    EXPECT_EQ(calledWith, 3u);
    EXPECT_EQ(seen, (std::vector<std::string> { "red", "blue" }));
    EXPECT_EQ(database->objects<Note>().first()->title(), "Harbour (red)");
}

TEST(ObjectStoreSchema, FailedMigrationLeavesTheFileAsItWas)
{
    // Both records receive the same identifier, which breaks the uniqueness of the primary key and
    // makes the migration fail.
    auto configuration = noteConfiguration(5, [](Migration& migration, std::uint64_t) {
        migration.enumerateObjects("Note", [](const MigrationObject&, MigrationObject& newObject) {
            newObject.setValue("identifier", std::string("same for all"));
        });
    });
    writeVersion3(configuration.filePath);
    auto error = openFails(configuration);
    ASSERT_TRUE(error);
    EXPECT_TRUE(hasCode(*error, ErrorCode::migrationFailed));

    // Still version 3 with its values: a later program can open it.
    auto database = Database::open(noteConfiguration(4));
    ASSERT_TRUE(database);
    EXPECT_EQ(database->objects<Note>().first()->identifier(), "first");
}

TEST(ObjectStoreSchema, SameVersionOpensWithoutMigration)
{
    // Must stay false for both opens: creating the file and finding it again at version 2.
    bool migrated = false;
    auto configuration = noteConfiguration(2, [&](Migration&, std::uint64_t) { migrated = true; });
    {
        auto database = Database::open(configuration);
        database->write([&] { database->add(Note::create("kept", 3)); });
    }
    // Another thread gets an instance of its own, so this open has to look at the file and cannot
    // hand back the earlier instance.
    std::thread([&] {
        auto again = Database::open(configuration);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->objects<Note>().first()->rank(), 3);
    }).join();
    EXPECT_FALSE(migrated);
}

TEST(ObjectStoreSchema, FilesThisProgramMustNotUseAreRefusedAndLeftUntouched)
{
    auto path = noteConfiguration().filePath;
    struct Case {
        const char* what;
        std::function<void()> write;
        ErrorCode expected;
    };
    // The loop below opens each of these files at version 2. A file of version 3 therefore counts
    // as newer, and one that claims version 2 must also have the expected fields.
    std::vector<Case> cases {
        { "damaged file",
            [&] {
                Foundation::FileManager::defaultManager().writeAtomically(
                    path, std::string_view("not a database at all, just some bytes"));
            },
            ErrorCode::damagedFile },
        { "damaged pages",
            [&] {
                // The file is filled on another thread, so the thread that later tries to open it
                // has no instance for this path.
                std::thread([] {
                    auto database = Database::open(noteConfiguration(2));
                    database->write([&] {
                        // 400 identifiers of more than 200 bytes make over 80,000 bytes, so the
                        // file reaches well past its third page.
                        for (int i = 0; i < 400; ++i)
                            database->add(Note::create(std::string(200, 'a') + std::to_string(i), i));
                    });
                }).join();
                // Readable header and schema, garbage in the third page.
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                // With pages of 4096 bytes the third one starts at 8192, and exactly that page is
                // overwritten.
                file.seekp(2 * 4096);
                file << std::string(4096, '\x5A');
            },
            ErrorCode::damagedFile },
        { "newer schema", [&] { writeVersion3(path); }, ErrorCode::newerSchema },
        { "another program's database",
            [&] { writeFile(path, "CREATE TABLE photos (name TEXT); INSERT INTO photos VALUES ('x');"); },
            ErrorCode::damagedFile },
        { "same version, other fields",
            [&] {
                // Only the stored version is set back to 2; the table keeps its "colour" field and
                // still lacks "weight" and "created". The number matches but the fields do not,
                // which calls for a migration.
                writeVersion3(path);
                writeFile(path, "UPDATE objectstore_metadata SET value = 2");
            },
            ErrorCode::migrationRequired },
    };
    for (auto& testCase : cases) {
        // Each case starts without a file, since the SQL of the earlier ones could not create its
        // tables twice.
        std::filesystem::remove(path);
        testCase.write();
        auto before = readBytes(path);
        auto error = openFails(noteConfiguration(2));
        ASSERT_TRUE(error) << testCase.what;
        EXPECT_TRUE(hasCode(*error, testCase.expected))
            << testCase.what << ": " << error->localizedDescription;
        // The message has to name the file, so that the user can tell which one was refused.
        EXPECT_NE(error->localizedDescription.find(path.string()), std::string::npos) << testCase.what;
        // Comparing the bytes from before and after shows that a refused open neither repairs nor
        // replaces anything.
        EXPECT_TRUE(readBytes(path) == before) << testCase.what << ": the file changed";
    }
}

// Three declarations that must be refused: a text default for a Boolean field, a Boolean field as
// primary key, and a field name with a space in it. The schemas are static because the
// configuration holds only pointers to them.
TEST(ObjectStoreSchema, UnusableDeclarationsAreRefused)
{
    static const ObjectSchema badDefault("Bad", { { "flag", PropertyType::Bool, std::string("yes") } }, "",
        {}, [] { return std::shared_ptr<Record>(); });
    static const ObjectSchema badKey("Bad", { { "flag", PropertyType::Bool, false } }, "flag", {},
        [] { return std::shared_ptr<Record>(); });
    static const ObjectSchema badName("Bad", { { "no spaces", PropertyType::Bool, false } }, "", {},
        [] { return std::shared_ptr<Record>(); });
    for (auto* schema : { &badDefault, &badKey, &badName }) {
        auto configuration = noteConfiguration();
        // The faulty type is added to those the configuration already lists; one bad declaration
        // is enough to refuse the whole open.
        configuration.objectTypes.push_back(schema);
        auto error = openFails(configuration);
        ASSERT_TRUE(error);
        EXPECT_TRUE(hasCode(*error, ErrorCode::invalidSchema)) << error->localizedDescription;
    }
}

TEST(ObjectStoreSchema, FolderThatCannotHoldTheFileIsAnError)
{
    auto configuration = noteConfiguration();
    // An ordinary file takes the place where the store's folder would have to be, so the folder
    // can neither be used nor created.
    auto blocker = Foundation::Sandbox::documents() / "blocker";
    Foundation::FileManager::defaultManager().writeAtomically(
        blocker, std::string_view("a file, not a folder"));
    configuration.filePath = blocker / "notes.sqlite";
    auto error = openFails(configuration);
    ASSERT_TRUE(error);
    EXPECT_TRUE(hasCode(*error, ErrorCode::fileAccess));
}
