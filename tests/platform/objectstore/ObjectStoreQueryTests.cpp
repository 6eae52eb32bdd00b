/*
 * Checks how queries over stored notes filter, sort, follow later writes and report mistakes. The
 * fixture stores five notes, and the tests narrow database->objects<Note>() with filter and sorted
 * and compare the identifiers that come back. Results stand for the query and not for a fixed
 * list, so the same object gives new answers after a write. A faulty condition does not fail where
 * it is written; it shows as empty results that carry an error.
 */
#include "TestRecords.h"

#include "platform/objectstore/ObjectStoreError.h"

#include <gtest/gtest.h>

using namespace ObjectStoreTests;

namespace {

class ObjectStoreQuery : public testing::Test {
protected:
    void SetUp() override
    {
        database = Database::open(noteConfiguration());
        ASSERT_TRUE(database);
        database->write([&] {
            int rank = 0;
            // This order is neither alphabetical nor by rank, so the tests can tell the order of
            // adding from a sorted one.
            for (auto identifier : { "c", "a", "d", "b", "e" }) {
                // The ranks repeat, 0 and 1 twice each, so that sorting by rank has ties to
                // settle.
                auto note = Note::create(identifier, rank % 3);
                // The flag can be set freely here because the note is not stored yet; after add,
                // changes need the write transaction.
                note->setValue("pinned", rank % 2 == 0);
                database->add(note);
                ++rank;
            }
        });
    }

    std::vector<std::string> identifiers(const Results<Note>& results)
    {
        std::vector<std::string> list;
        for (auto& note : results.array())
            list.push_back(note->identifier());
        return list;
    }

    std::shared_ptr<Database> database;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(ObjectStoreQuery, ConditionsSelectTheMatchingRecordsInTheOrderAdded)
{
    auto all = database->objects<Note>();
    // ranks: c 0, a 1, d 2, b 0, e 1; pinned: c, d, e
    struct Case {
        Predicate predicate;
        Names expected;
    };
    std::vector<Case> cases {
        { KeyPath("identifier") == "d", { "d" } },
        { KeyPath("rank") == 0, { "c", "b" } },
        { KeyPath("rank") != 0, { "a", "d", "e" } },
        { KeyPath("rank") > 0, { "a", "d", "e" } },
        { KeyPath("rank") <= 1, { "c", "a", "b", "e" } },
        { KeyPath("pinned") == true && KeyPath("rank") >= 1, { "d", "e" } },
        { KeyPath("identifier") == "a" || KeyPath("identifier") == "b", { "a", "b" } },
        { !(KeyPath("pinned") == true), { "a", "b" } },
        { KeyPath("weight") == 1.5, { "c", "a", "d", "b", "e" } },
        { KeyPath("weight") < 1, {} },
    };
    for (auto& testCase : cases)
        EXPECT_EQ(identifiers(all.filter(testCase.predicate)), testCase.expected)
            << testCase.predicate.description();
    // Chained filters must both hold: rank 0 leaves c and b, and the second filter then removes c.
    EXPECT_EQ(
        identifiers(all.filter(KeyPath("rank") == 0).filter(KeyPath("identifier") != "c")), Names { "b" });
}

// The identifier contains quotes that would end a text literal if it were pasted into the
// statement. It can only be stored and found again when it travels as a value.
TEST_F(ObjectStoreQuery, ValuesAreNeverPartOfTheSQL)
{
    auto tricky = Note::create("it's ' OR '1'='1");
    database->write([&] { database->add(tricky); });
    auto all = database->objects<Note>();
    auto found = all.filter(KeyPath("identifier") == "it's ' OR '1'='1");
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.first(), tricky);
    // Pasted between single quotes, this would read '' OR '1'='1', which is true for each row, and
    // the count would be 6 instead of 0. The next line tries the same with double quotes.
    EXPECT_EQ(all.filter(KeyPath("identifier") == "' OR '1'='1").count(), 0u);
    EXPECT_EQ(all.filter(KeyPath("identifier") == "a\" OR \"1\"=\"1").count(), 0u);
}

TEST_F(ObjectStoreQuery, SortingByFieldKeepsTheAddedOrderForTies)
{
    auto all = database->objects<Note>();
    EXPECT_EQ(identifiers(all.sorted("identifier")), (Names { "a", "b", "c", "d", "e" }));
    EXPECT_EQ(identifiers(all.sorted("identifier", false)), (Names { "e", "d", "c", "b", "a" }));
    EXPECT_EQ(identifiers(all.sorted("rank")), (Names { "c", "b", "a", "e", "d" }));
    // Descending order is not the ascending list reversed. Rank 1 is shared by a and e, and a,
    // added first, comes first in both directions; the same goes for c and b at rank 0.
    EXPECT_EQ(identifiers(all.sorted("rank", false)), (Names { "d", "a", "e", "c", "b" }));
    EXPECT_EQ(identifiers(all.filter(KeyPath("rank") == 0).sorted("identifier")), (Names { "b", "c" }));
    EXPECT_EQ(all.sorted("identifier").first()->identifier(), "a");
    EXPECT_EQ(all.sorted("identifier").last()->identifier(), "e");
    // Five notes have positions 0 to 4; one past the end gives null.
    EXPECT_EQ(all[5], nullptr);
}

TEST_F(ObjectStoreQuery, ResultsAreLive)
{
    // At first this matches b and c. Adding aa makes three, raising b to rank 5 leaves aa and c,
    // and deleting those two leaves four of the six notes.
    auto ranked = database->objects<Note>().filter(KeyPath("rank") == 0).sorted("identifier");
    EXPECT_EQ(ranked.count(), 2u);
    // b is held in a variable because ranked.first() would give aa once that note is added.
    auto first = ranked.first();
    database->write([&] {
        database->add(Note::create("aa", 0));
        EXPECT_EQ(ranked.count(), 3u); // the open transaction's writes are seen
        first->setRank(5);
    });
    EXPECT_EQ(identifiers(ranked), (Names { "aa", "c" }));
    // The results being deleted are live themselves: their own condition matches fewer records as
    // the deletion goes on, yet both must go.
    database->write([&] { database->deleteObjects(ranked); });
    EXPECT_TRUE(ranked.isEmpty());
    EXPECT_EQ(database->objects<Note>().count(), 4u);
}

TEST_F(ObjectStoreQuery, RecordsOfTheSameRowAreTheSameObject)
{
    auto a = database->objects<Note>().filter(KeyPath("identifier") == "a").first();
    auto again = database->objects<Note>().sorted("identifier").first();
    auto b = database->objects<Note>().filter(KeyPath("identifier") == "b").first();
    EXPECT_TRUE(a->isSameObject(*again));
    EXPECT_FALSE(a->isSameObject(*b));
    // An equal primary key is not enough: this note was never added, so it stands for no row.
    auto unmanaged = Note::create("a");
    EXPECT_FALSE(unmanaged->isSameObject(*a));
}

TEST_F(ObjectStoreQuery, BadConditionsAreErrorsWithNoResults)
{
    auto all = database->objects<Note>();
    struct Case {
        Results<Note> results;
        const char* why;
    };
    // Kinds are not converted to make a condition fit: the text "1" is no match for an integer
    // field, nor is the integer 1 for a Boolean one.
    std::vector<Case> cases {
        { all.filter(KeyPath("missing") == "x"), "unknown field" },
        { all.filter(KeyPath("rank") == "1"), "text against integer" },
        { all.filter(KeyPath("pinned") == 1), "integer against Boolean" },
        { all.sorted("missing"), "unknown sort field" },
    };
    for (auto& testCase : cases) {
        EXPECT_EQ(testCase.results.count(), 0u) << testCase.why;
        ASSERT_TRUE(testCase.results.error()) << testCase.why;
        EXPECT_TRUE(hasCode(*testCase.results.error(), ErrorCode::invalidQuery)) << testCase.why;
    }
    // Results made without any database are empty as well, and asking for the first record gives
    // null.
    Results<Note> none;
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(none.first(), nullptr);
}

TEST_F(ObjectStoreQuery, FieldValuesAreReadInTheResultsOrderWithoutRecords)
{
    auto ranked = database->objects<Note>().filter(KeyPath("rank") <= 1).sorted("rank", false);
    // The values of a row come in the order in which the fields are named here, so at(0) is the
    // identifier. std::get throws if a value is of another kind.
    auto rows = ranked.values({ "identifier", "rank" });
    std::vector<std::pair<std::string, std::int64_t>> read;
    for (auto& row : rows)
        read.emplace_back(std::get<std::string>(row.at(0)), std::get<std::int64_t>(row.at(1)));
    EXPECT_EQ(read, (std::vector<std::pair<std::string, std::int64_t>> { { "a", 1 }, { "e", 1 }, { "c", 0 }, { "b", 0 } }));

    Foundation::Error error;
    // One unknown name spoils the whole read: no rows come back, although "identifier" on its own
    // would be readable.
    EXPECT_TRUE(ranked.values({ "identifier", "colour" }, &error).empty());
    EXPECT_TRUE(hasCode(error, ErrorCode::invalidQuery));
    // The failed read leaves the results usable.
    EXPECT_EQ(ranked.count(), 4u);
}
