/*
 * Checks what an observer of a live query is told, and when. The fixture stores a, c and e and
 * registers an observer that only collects what it receives. Deliveries arrive while the main run
 * loop runs, so a test writes, runs the loop until idle and then looks at the collected changes.
 * Tests about later writes first run the loop once to take the initial delivery out of the way.
 * The last test hands rows straight to ChangeSet::between and needs no database.
 */
#include "TestRecords.h"

#include "platform/foundation/RunLoop.h"
#include "platform/objectstore/ObjectStoreError.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

using namespace ObjectStoreTests;
using Positions = std::vector<std::size_t>;

namespace {

class ObjectStoreNotification : public testing::Test {
protected:
    void SetUp() override
    {
        database = Database::open(noteConfiguration());
        ASSERT_TRUE(database);
        database->write([&] {
            for (auto identifier : { "a", "c", "e" })
                database->add(Note::create(identifier));
        });
        // A new note is pinned by default, so notes match this filter until the flag is switched
        // off. The token has to be kept in the fixture, because releasing it ends the deliveries.
        token = database->objects<Note>()
                    .filter(KeyPath("pinned") == true)
                    .sorted("identifier")
                    .observe([&](auto& change) { deliveries.push_back(change); });
    }

    void runMainQueue() { Foundation::RunLoop::main().runUntilIdle(); }

    std::shared_ptr<Note> note(const std::string& identifier)
    {
        return database->objects<Note>().filter(KeyPath("identifier") == identifier).first();
    }

    std::shared_ptr<Database> database;
    std::shared_ptr<NotificationToken> token;
    std::vector<CollectionChange<Note>> deliveries;
};

} // namespace

TEST_F(ObjectStoreNotification, FirstDeliveryIsTheInitialResultsOnTheMainQueue)
{
    // Registering the observer calls nothing by itself; even the initial results wait for the run
    // loop.
    EXPECT_TRUE(deliveries.empty());
    runMainQueue();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].kind, ChangeSet::Kind::initial);
    EXPECT_EQ(deliveries[0].results.count(), 3u);
    // With no write in between, running the loop again must not repeat the delivery.
    runMainQueue();
    EXPECT_EQ(deliveries.size(), 1u);
}

// The steps build on each other, so their order matters: the positions expected in one step depend
// on the records the steps before it left behind.
TEST_F(ObjectStoreNotification, UpdatesReportPositionsOfAddedChangedAndDeletedRecords)
{
    runMainQueue();
    struct Step {
        const char* what;
        std::function<void()> write;
        // Deletions count in the results before the write, insertions in the results after it.
        // Adding b and d to a, c, e gives a, b, c, d, e, hence insertions 1 and 3; removing a and
        // e from those five gives deletions 0 and 4.
        Positions deletions, insertions, modifications;
    };
    std::vector<Step> steps {
        { "add b and d",
            [&] {
                database->add(std::vector { Note::create("b"), Note::create("d") });
            },
            {}, { 1, 3 }, {} },
        { "change c", [&] { note("c")->setTitle("changed"); }, {}, {}, { 2 } },
        { "delete a and e",
            [&] {
                database->deleteObject(note("a"));
                database->deleteObject(note("e"));
            },
            { 0, 4 }, {}, {} },
        { "c leaves the condition", [&] { note("c")->setValue("pinned", false); }, { 1 }, {}, {} },
        { "a record that does not match",
            [&] {
                database->add([] {
                    auto n = Note::create("z");
                    // The flag is cleared before the record is added, so it never enters the
                    // observed results.
                    n->setValue("pinned", false);
                    return n;
                }());
            },
            {}, {}, {} },
    };
    // Results now: a, b, c, d, e -> b, c, d -> b, d.
    for (auto& step : steps) {
        // Only what this step causes may be counted, so the initial delivery and those of earlier
        // steps are dropped first.
        deliveries.clear();
        ASSERT_FALSE(database->write(step.write)) << step.what;
        runMainQueue();
        // A write that leaves the observed results alone must cause no delivery, not one with
        // three empty lists.
        if (step.deletions.empty() && step.insertions.empty() && step.modifications.empty()) {
            EXPECT_TRUE(deliveries.empty()) << step.what;
            continue;
        }
        ASSERT_EQ(deliveries.size(), 1u) << step.what;
        auto& change = deliveries[0];
        EXPECT_EQ(change.kind, ChangeSet::Kind::update) << step.what;
        EXPECT_EQ(change.deletions, step.deletions) << step.what;
        EXPECT_EQ(change.insertions, step.insertions) << step.what;
        EXPECT_EQ(change.modifications, step.modifications) << step.what;
    }
    EXPECT_EQ(note("b")->isInvalidated(), false);
}

// The initial delivery reads the rows' identifiers alone and their contents a turn later; a record
// changed in between is still reported, with every row whose contents were not read yet.
TEST_F(ObjectStoreNotification, ARecordChangedRightAfterTheInitialDeliveryIsReported)
{
    std::vector<CollectionChange<Note>> seen;
    // This observer has no filter and writes from inside its own initial callback, so the change
    // falls between the initial delivery and the later reading of the contents.
    auto changing = database->objects<Note>().sorted("identifier").observe([&](auto& change) {
        seen.push_back(change);
        if (change.kind == ChangeSet::Kind::initial)
            database->write([&] { note("c")->setTitle("changed"); });
    });
    // One run until idle has to carry both the initial delivery and the update caused by the write
    // made during it.
    runMainQueue();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, ChangeSet::Kind::update);
    EXPECT_TRUE(seen[1].deletions.empty());
    EXPECT_TRUE(seen[1].insertions.empty());
    // Other positions may be listed as well, so the test only looks for that of c, which is 1 in
    // a, c, e.
    EXPECT_NE(std::find(seen[1].modifications.begin(), seen[1].modifications.end(), 1u), seen[1].modifications.end());
}

// Changes are measured against the results last delivered, not commit by commit. Two commits
// before the loop runs turn a, c, e into a, b, c, d, e and arrive as one change with insertions 1
// and 3.
TEST_F(ObjectStoreNotification, WritesBeforeADeliveryArriveAsOneAndRolledBackWritesAsNone)
{
    runMainQueue();
    deliveries.clear();
    database->write([&] { database->add(Note::create("b")); });
    database->write([&] { database->add(Note::create("d")); });
    database->write([&] {
        database->add(Note::create("x"));
        // x was added inside this transaction, but cancelling it leaves no trace in the next
        // delivery: the count is 5, not 6.
        database->cancelWrite();
    });
    runMainQueue();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].insertions, (Positions { 1, 3 }));
    EXPECT_EQ(deliveries[0].results.count(), 5u);

    deliveries.clear();
    database->write([&] { database->add(Note::create("a")); }); // duplicate: rolled back
    runMainQueue();
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(ObjectStoreNotification, WritesOfOtherThreadsAreDelivered)
{
    runMainQueue();
    deliveries.clear();
    std::thread([] {
        // A Database instance belongs to the thread that opened it, so this thread opens its own
        // and looks c up through it.
        auto other = Database::open(noteConfiguration());
        other->write([&] {
            other->deleteObject(other->objects<Note>().filter(KeyPath("identifier") == "c").first());
            other->add(Note::create("f"));
        });
    }).join();
    // The commit was made on another thread, so the loop is run until a delivery has arrived
    // instead of just until it is idle.
    ASSERT_TRUE(Foundation::RunLoop::main().runUntil([&] { return !deliveries.empty(); }, 5));
    // a, c, e becomes a, e, f: c stood at 1 before the write, and f stands at 2 after it.
    EXPECT_EQ(deliveries[0].deletions, (Positions { 1 }));
    EXPECT_EQ(deliveries[0].insertions, (Positions { 2 }));
}

// Covers both ways to end an observation: calling invalidate on a token that is still held, and
// letting go of the last reference to it.
TEST_F(ObjectStoreNotification, ReleasedOrInvalidatedTokensStopDeliveries)
{
    runMainQueue();
    deliveries.clear();
    token->invalidate();
    database->write([&] { database->add(Note::create("b")); });
    runMainQueue();
    EXPECT_TRUE(deliveries.empty());

    int calls = 0;
    auto second = database->objects<Note>().observe([&](auto&) { ++calls; });
    // The token is released before the loop has run, so not even the initial delivery may be made.
    second.reset();
    database->write([&] { database->add(Note::create("d")); });
    runMainQueue();
    EXPECT_EQ(calls, 0);
}

TEST_F(ObjectStoreNotification, BadQueryDeliversOneError)
{
    std::vector<ChangeSet::Kind> kinds;
    std::optional<Foundation::Error> error;
    // Registering a query on an unknown field still returns normally; the error reaches the
    // observer through the run loop.
    auto bad = database->objects<Note>().filter(KeyPath("missing") == 1).observe([&](auto& change) {
        kinds.push_back(change.kind);
        error = change.error;
    });
    runMainQueue();
    database->write([&] { database->add(Note::create("b")); });
    runMainQueue();
    // Comparing the whole list shows that the error came once, with no initial delivery before it
    // and nothing for the write that followed.
    EXPECT_EQ(kinds, std::vector { ChangeSet::Kind::error });
    ASSERT_TRUE(error);
    EXPECT_TRUE(hasCode(*error, ErrorCode::invalidQuery));
}

// A move has no kind of its own: the record is reported as deleted at its old position and
// inserted at its new one.
TEST(ObjectStoreChangeSet, MovedRecordsAreDeletedAndInserted)
{
    // A row is an id and a digest. The id tells which record it is, and a different digest under
    // the same id means that its contents changed.
    auto rows = [](std::vector<std::pair<std::int64_t, std::uint64_t>> list) {
        std::vector<Query::Row> result;
        for (auto [id, digest] : list)
            result.push_back({ id, digest });
        return result;
    };
    struct Case {
        std::vector<Query::Row> before, after;
        Positions deletions, insertions, modifications;
    };
    // In the first case 2 and 3 keep their relative order, so only 1 is reported, from 0 to 2. In
    // the second the order is reversed: 3 counts as staying, while 1 and 2 leave positions 0 and 1
    // and return at 2 and 1. Record 3 also has a new digest, and its modification is given as 2,
    // its position before the change, not 0.
    std::vector<Case> cases {
        { rows({ { 1, 0 }, { 2, 0 }, { 3, 0 } }), rows({ { 2, 0 }, { 3, 0 }, { 1, 0 } }), { 0 }, { 2 }, {} },
        { rows({ { 1, 0 }, { 2, 0 }, { 3, 0 } }), rows({ { 3, 9 }, { 2, 0 }, { 1, 0 } }), { 0, 1 }, { 1, 2 },
            { 2 } },
        { rows({}), rows({ { 1, 0 } }), {}, { 0 }, {} },
        { rows({ { 1, 0 }, { 2, 0 } }), rows({}), { 0, 1 }, {}, {} },
        { rows({ { 1, 0 }, { 2, 0 } }), rows({ { 1, 5 }, { 2, 0 } }), {}, {}, { 0 } },
    };
    for (auto& testCase : cases) {
        auto changes = ChangeSet::between(testCase.before, testCase.after);
        EXPECT_EQ(changes.deletions, testCase.deletions);
        EXPECT_EQ(changes.insertions, testCase.insertions);
        EXPECT_EQ(changes.modifications, testCase.modifications);
    }
}
