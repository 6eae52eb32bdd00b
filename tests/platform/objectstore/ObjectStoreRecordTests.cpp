/*
 * Follows a record through its life: free when created, managed once added, changeable only inside
 * a write transaction on its own thread, and invalidated when its row is deleted. A write is
 * stored whole or rolled back whole, and a rollback restores the record objects too. Refusals come
 * back as an optional error that is empty on success, so ASSERT_FALSE around a write means that it
 * worked. Threads hold separate Database instances on one file and see each other's commits after
 * a refresh, a new query or a run of the main loop.
 */
#include "TestRecords.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/objectstore/ObjectStoreError.h"

#include <gtest/gtest.h>
#include <thread>

using namespace ObjectStoreTests;

namespace {

std::shared_ptr<Database> openNotes()
{
    Foundation::Error error;
    auto database = Database::open(noteConfiguration(), &error);
    // EXPECT is used because gtest's ASSERT macros only work in functions that return void; on
    // failure the caller receives a null pointer.
    EXPECT_TRUE(database) << error.localizedDescription;
    return database;
}

} // namespace

TEST(ObjectStoreRecord, NewRecordHoldsDefaultsAndChangesFreelyByName)
{
    // The clock stands still only while the note is created, because that is when the default of
    // "created" is taken. It is reset at once so that other tests are not affected.
    Foundation::Date::setClock([] { return 1000.0; });
    auto note = Note::create();
    Foundation::Date::setClock({});
    EXPECT_FALSE(note->isManaged());
    EXPECT_EQ(note->value("title"), Value(std::string("Untitled")));
    EXPECT_EQ(note->value("pinned"), Value(true));
    // Values are equal only if they hold the same kind, so this also fixes the field as a 64-bit
    // integer.
    EXPECT_EQ(note->value("rank"), Value(std::int64_t(0)));
    EXPECT_EQ(note->value("weight"), Value(1.5));
    EXPECT_EQ(note->value("created"), Value(Foundation::Date::fromTimeIntervalSinceReferenceDate(1000)));

    EXPECT_FALSE(note->setValue("title", std::string("Harbour")));
    EXPECT_EQ(note->title(), "Harbour");

    // An ignored name, an unknown name and a value of the wrong kind are refused with a reason.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(note->value("preview")));
    auto unknown = note->setValue("preview", std::string("x"));
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(hasCode(*unknown, ErrorCode::unknownProperty));
    auto mismatch = note->setValue("pinned", std::string("enabled"));
    ASSERT_TRUE(mismatch);
    EXPECT_TRUE(hasCode(*mismatch, ErrorCode::typeMismatch));
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(note->value("pinned"), Value(true));
}

TEST(ObjectStoreRecord, StoredRecordChangesOnlyInsideWriteTransaction)
{
    auto database = openNotes();
    auto note = Note::create("a");
    ASSERT_FALSE(database->write([&] { database->add(note); }));
    EXPECT_TRUE(note->isManaged());
    EXPECT_EQ(note->database(), database);

    Foundation::ConsoleCapture capture;
    // Outside a write the setter changes nothing and leaves one line on the console, while
    // setValue returns the reason to its caller.
    note->setTitle("outside");
    EXPECT_EQ(note->title(), "Untitled");
    EXPECT_EQ(capture.lines().size(), 1u);
    auto refused = note->setValue("title", std::string("outside"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(hasCode(*refused, ErrorCode::notInWriteTransaction));

    ASSERT_FALSE(database->write([&] { note->setTitle("inside"); }));
    EXPECT_EQ(note->title(), "inside");
    // The query is asked as well as the record, to show that the store and the object agree.
    EXPECT_EQ(database->objects<Note>().first()->title(), "inside");

    auto keyChange = std::optional<Foundation::Error>();
    // The primary key of a stored record is fixed, so even a write transaction does not allow
    // this. The error is carried out of the callback to be checked after the write.
    database->write([&] { keyChange = note->setValue("identifier", std::string("b")); });
    ASSERT_TRUE(keyChange);
    EXPECT_TRUE(hasCode(*keyChange, ErrorCode::primaryKeyChange));
}

// The C++ object outlives its row: whoever still holds the pointer can ask it for values and gets
// empty ones.
TEST(ObjectStoreRecord, DeletedRecordIsDetectedNotACrash)
{
    auto database = openNotes();
    auto note = Note::create("gone");
    database->write([&] { database->add(note); });
    auto sameRow = database->objects<Note>().first();
    EXPECT_EQ(sameRow, note); // one record object per row on a thread
    ASSERT_FALSE(database->write([&] { database->deleteObject(note); }));

    EXPECT_TRUE(note->isInvalidated());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(note->value("title")));
    // The typed getter has no way to say "no value", so it gives an empty string where value()
    // gives monostate.
    EXPECT_EQ(note->title(), "");
    database->write([&] {
        auto refused = note->setValue("title", std::string("again"));
        // A failing ASSERT leaves only this callback, not the test around it.
        ASSERT_TRUE(refused);
        EXPECT_TRUE(hasCode(*refused, ErrorCode::invalidatedObject));
    });
    EXPECT_EQ(database->objects<Note>().count(), 0u);
    EXPECT_NE(note->description().find("deleted"), std::string::npos);
}

TEST(ObjectStoreRecord, ExistingPrimaryKeyIsAnErrorAndTheWholeWriteRollsBack)
{
    auto database = openNotes();
    database->write([&] { database->add(Note::create("dup")); });

    auto fresh = Note::create("fresh");
    auto duplicate = Note::create("dup", 7);
    // The callback takes the refusal and carries on, yet the write as a whole still fails: a
    // refused add cannot be overlooked by the code that made it. fresh, added without an error
    // just before, is rolled back with it.
    auto error = database->write([&] {
        EXPECT_FALSE(database->add(fresh));
        auto refused = database->add(duplicate);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(hasCode(*refused, ErrorCode::duplicatePrimaryKey));
    });
    ASSERT_TRUE(error);
    EXPECT_TRUE(hasCode(*error, ErrorCode::duplicatePrimaryKey));
    // The message has to name the key that was already taken.
    EXPECT_NE(error->localizedDescription.find("\"dup\""), std::string::npos);

    // Nothing of the failed write is stored, and its records are free again.
    EXPECT_EQ(database->objects<Note>().count(), 1u);
    EXPECT_FALSE(fresh->isManaged());
    EXPECT_FALSE(duplicate->isManaged());
    // The rollback detaches the record but keeps the values it was created with.
    EXPECT_EQ(duplicate->rank(), 7);
    // The same object that took part in the failed write can be added again.
    ASSERT_FALSE(database->write([&] { database->add(fresh); }));
    EXPECT_EQ(database->objects<Note>().count(), 2u);
}

TEST(ObjectStoreRecord, CancelledWriteRestoresChangedAndDeletedRecords)
{
    auto database = openNotes();
    auto kept = Note::create("kept");
    auto removed = Note::create("removed");
    database->write([&] { database->add(std::vector { kept, removed }); });

    // The transaction is opened and cancelled by hand here, so that the state in between can be
    // looked at.
    ASSERT_FALSE(database->beginWrite());
    kept->setTitle("changed");
    database->deleteObject(removed);
    // Queries made inside the open transaction already miss the deleted record.
    EXPECT_EQ(database->objects<Note>().count(), 1u);
    database->cancelWrite();

    EXPECT_FALSE(database->isInWriteTransaction());
    // The objects held since before the transaction show the old state again; they do not have to
    // be fetched anew.
    EXPECT_EQ(kept->title(), "Untitled");
    EXPECT_FALSE(removed->isInvalidated());
    EXPECT_EQ(removed->identifier(), "removed");
    EXPECT_EQ(database->objects<Note>().count(), 2u);
}

TEST(ObjectStoreRecord, WritesAreRefusedOutsideTransactionsAndNotNested)
{
    auto database = openNotes();
    auto outside = database->add(Note::create("x"));
    ASSERT_TRUE(outside);
    EXPECT_TRUE(hasCode(*outside, ErrorCode::notInWriteTransaction));
    database->write([&] {
        // Asking for a second transaction is refused and does not wait, which on the same thread
        // would never end.
        auto nested = database->beginWrite();
        ASSERT_TRUE(nested);
        EXPECT_TRUE(hasCode(*nested, ErrorCode::alreadyInWriteTransaction));
    });
    EXPECT_EQ(database->objects<Note>().count(), 0u);
}

TEST(ObjectStoreRecord, EachThreadHasItsOwnInstanceAndRecordsStayOnTheirThread)
{
    auto database = openNotes();
    // Opening the same configuration again on the same thread gives the instance that is already
    // there.
    EXPECT_EQ(Database::open(noteConfiguration()), database);
    auto note = Note::create("shared");
    database->write([&] { database->add(note); });

    // Everything the thread learns is stored in these variables and checked after join. Holding
    // other here also keeps its instance alive, so the comparison below is between two live
    // objects.
    std::shared_ptr<Database> other;
    std::string seenTitle;
    Value crossThreadRead;
    std::optional<Foundation::Error> crossThreadWrite;
    {
        Foundation::ConsoleCapture capture;
        std::thread([&] {
            other = Database::open(noteConfiguration());
            seenTitle = other->objects<Note>().filter(KeyPath("identifier") == "shared").first()->title();
            // note belongs to the main thread. Reading it from here gives no value, and changing
            // it gives wrongThread; the thread has to fetch its own record, as the line above
            // does.
            crossThreadRead = note->value("title");
            crossThreadWrite = note->setValue("title", std::string("x"));
        }).join();
    }
    EXPECT_NE(other, database);
    EXPECT_EQ(seenTitle, "Untitled");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(crossThreadRead));
    ASSERT_TRUE(crossThreadWrite);
    EXPECT_TRUE(hasCode(*crossThreadWrite, ErrorCode::wrongThread));
}

TEST(ObjectStoreRecord, RecordsSeeWritesOfOtherThreadsAfterRefresh)
{
    auto database = openNotes();
    auto note = Note::create("seen");
    database->write([&] { database->add(note); });
    std::thread([] {
        auto other = Database::open(noteConfiguration());
        // The thread fetches its own record for the row, because note may not be used here.
        auto mine = other->objects<Note>().first();
        other->write([&] {
            mine->setTitle("from another thread");
            other->add(Note::create("second"));
        });
    }).join();
    EXPECT_EQ(database->objects<Note>().count(), 2u); // a new query brings the instance up to date
    EXPECT_EQ(note->title(), "from another thread");

    std::thread([] {
        auto other = Database::open(noteConfiguration());
        other->write([&] { other->deleteObjects(other->objects<Note>()); });
    }).join();
    // No new query follows the second thread's commit, so the instance has to be told to catch up
    // before note learns that its row is gone.
    database->refresh();
    EXPECT_TRUE(note->isInvalidated());
}

TEST(ObjectStoreRecord, MainThreadFollowsOtherThreadsCommitsOnTheMainQueue)
{
    auto database = openNotes();
    // These results are made before any note exists and are kept throughout, so the counts below
    // also show that they follow the store.
    auto notes = database->objects<Note>();
    auto note = Note::create("watched");
    database->write([&] { database->add(note); });
    EXPECT_EQ(notes.count(), 1u);
    std::thread([] {
        auto other = Database::open(noteConfiguration());
        other->write([&] {
            other->objects<Note>().first()->setTitle("changed elsewhere");
            other->add(Note::create("new"));
        });
    }).join();
    // Neither refresh nor a new objects() call is made here; running the main loop is what brings
    // this instance up to date.
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(notes.count(), 2u);
    EXPECT_EQ(note->title(), "changed elsewhere");
}
