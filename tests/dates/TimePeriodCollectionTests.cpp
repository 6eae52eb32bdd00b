/*
 * Checks a collection of periods that may overlap and lie in any order, and the plain group it
 * builds on. The collection keeps the earliest beginning and latest end of its members up to date
 * as they come and go, and a member with a missing date leaves that extreme undefined. Members are
 * shared pointers, so many checks compare identity. Queries, ordered copies and mapping give new
 * collections with extremes of their own, while splitting and filtering give plain lists.
 */
#include "dates/TimePeriodCollection.h"
#include "platform/foundation/Console.h"
#include "tests/dates/TimePeriodTestSupport.h"

using namespace Kasels;
using namespace CalendarTest;
using namespace DatesTest;
using Period = TimePeriodGroup::Period;

namespace {

class TimePeriodCollectionTest : public UserSettings { };

// The periods passed in become the members themselves, so tests can keep a pointer and look for it
// in the results.
std::shared_ptr<TimePeriodCollection> collectionOf(std::vector<Period> periods)
{
    auto collection = TimePeriodCollection::create();
    collection->addPeriods(periods);
    return collection;
}

void expectExtremes(const TimePeriodGroup& group, std::optional<Foundation::Date> beginning,
    std::optional<Foundation::Date> end)
{
    EXPECT_EQ(group.beginning(), beginning);
    EXPECT_EQ(group.end(), end);
}

} // namespace

TEST_F(TimePeriodCollectionTest, NewGroupIsEmpty)
{
    auto group = TimePeriodGroup::create();
    EXPECT_EQ(group->count(), 0u);
    expectExtremes(*group, std::nullopt, std::nullopt);
    EXPECT_EQ(group->totalInterval(), std::nullopt);
    // The extremes are set by hand on a group with no members, which shows that the total interval
    // is simply end minus beginning. It is not made positive: 10:00 to 9:00 gives -3600.
    group->_beginning = clock(10);
    group->_end = clock(11, 30);
    EXPECT_EQ(group->totalInterval(), 5400);
    group->_end = clock(9);
    EXPECT_EQ(group->totalInterval(), -3600);
}

TEST_F(TimePeriodCollectionTest, AddingWidensTheExtremes)
{
    auto collection = TimePeriodCollection::create();
    collection->add(period(10, 11));
    // Only the beginning moves, to 9:00; the new end of 10:30 lies before 11:00 and changes
    // nothing.
    collection->add(period(9, 0, 10, 30));
    expectExtremes(*collection, clock(9), clock(11));
    EXPECT_EQ(collection->count(), 2u);
}

TEST_F(TimePeriodCollectionTest, AMemberWithoutABeginningHidesTheBeginningUntilRemoved)
{
    auto collection = collectionOf({ period(10, 11), TimePeriod::create(std::nullopt, clock(12)) });
    expectExtremes(*collection, std::nullopt, clock(12));
    // A new earliest beginning of 8:00 does not bring the extreme back while one member's
    // beginning is unknown. After that member is removed, the extremes are worked out from the
    // rest, and its 12:00 end goes too.
    collection->add(period(8, 9));
    EXPECT_EQ(collection->beginning(), std::nullopt);
    EXPECT_TRUE(collection->removePeriod(1));
    expectExtremes(*collection, clock(8), clock(11));
}

TEST_F(TimePeriodCollectionTest, RemovingRecomputes)
{
    // The middle period supplies both extremes, so removing it forces a fresh look at the others.
    // The period of no length at 12:00 still counts and gives the new end.
    auto collection = collectionOf({ period(10, 11), period(9, 13), period(12, 12) });
    EXPECT_TRUE(collection->removePeriod(1));
    expectExtremes(*collection, clock(10), clock(12));
    collection->removeAllPeriods();
    expectExtremes(*collection, std::nullopt, std::nullopt);
    EXPECT_EQ(collection->count(), 0u);
}

TEST_F(TimePeriodCollectionTest, InsertingAndIndexesOutOfRange)
{
    auto collection = TimePeriodCollection::create();
    EXPECT_TRUE(collection->insertPeriod(period(10, 11), 0));
    expectExtremes(*collection, clock(10), clock(11));
    EXPECT_TRUE(collection->insertPeriod(period(8, 9), 0));
    // Index 2 equals the count at this point, so the period is appended.
    EXPECT_TRUE(collection->insertPeriod(period(12, 13), 2));
    expectExtremes(*collection, clock(8), clock(13));
    EXPECT_EQ(*collection->periods()[0], *period(8, 9));
    EXPECT_EQ(*collection->periods()[2], *period(12, 13));

    Foundation::ConsoleCapture capture;
    // Inserting may go up to index 3 with 3 members, removing only up to 2; 4 and 3 are the first
    // values beyond each range.
    EXPECT_FALSE(collection->insertPeriod(period(1, 2), 4));
    EXPECT_FALSE(collection->removePeriod(3));
    EXPECT_EQ(capture.lines(),
        (std::vector<std::string> { "Index 4 is out of range for 3 periods; nothing was changed.",
            "Index 3 is out of range for 3 periods; nothing was changed." }));
    // A null period is turned away even at a valid index, so the loops over the members can rely
    // on real objects.
    EXPECT_FALSE(collection->insertPeriod(nullptr, 0));
    collection->add(nullptr);
    EXPECT_EQ(collection->count(), 3u);
    expectExtremes(*collection, clock(8), clock(13));
}

TEST_F(TimePeriodCollectionTest, AddingAGroupCopiesItsMembers)
{
    auto source = collectionOf({ period(10, 11), period(12, 13) });
    auto collection = collectionOf({ period(8, 9) });
    collection->addGroup(*source);
    EXPECT_EQ(collection->count(), 3u);
    expectExtremes(*collection, clock(8), clock(13));
    EXPECT_EQ(source->count(), 2u);
    // Adding a collection to itself must take in only the members present at the start: 3 become
    // 6, though the list being read is the one that grows.
    collection->addGroup(*collection);
    EXPECT_EQ(collection->count(), 6u);
    // Members are shared, not copied.
    EXPECT_EQ(collection->periods()[1], source->periods()[0]);
}

TEST_F(TimePeriodCollectionTest, OrderingByBeginning)
{
    auto noBeginning = TimePeriod::create(std::nullopt, clock(8));
    auto collection = collectionOf({ period(9, 10), period(11, 12), period(10, 11), noBeginning });
    // The ordered copy is made before the collection itself is sorted, so it has to do its own
    // sorting from the original order.
    auto ordered = collection->orderedByBeginning();
    collection->orderByBeginning();
    for (auto& sorted : { collection, ordered }) {
        ASSERT_EQ(sorted->count(), 4u);
        // A member without a beginning comes first, and the others follow with the latest
        // beginning first.
        EXPECT_EQ(sorted->periods()[0], noBeginning);
        EXPECT_EQ(*sorted->periods()[1], *period(11, 12));
        EXPECT_EQ(*sorted->periods()[2], *period(10, 11));
        EXPECT_EQ(*sorted->periods()[3], *period(9, 10));
    }
    expectExtremes(*ordered, std::nullopt, clock(12));
}

TEST_F(TimePeriodCollectionTest, OrderingByAPredicateIsStable)
{
    auto a = period(9, 12);
    auto b = period(10, 11);
    auto c = period(8, 11);
    auto collection = collectionOf({ a, b, c });
    // Reads the end of both periods without a check, so it suits only collections in which every
    // member has one.
    auto byEnd = [](const Period& x, const Period& y) { return *x->end() < *y->end(); };
    auto ordered = collection->ordered(byEnd);
    // b and c both end at 11:00. They keep their order from the list, b first, although c begins
    // earlier.
    EXPECT_EQ(ordered->periods(), (std::vector<Period> { b, c, a }));
    EXPECT_EQ(collection->periods(), (std::vector<Period> { a, b, c }));
    // order() rearranges the collection itself, whereas ordered() above left it as a, b, c.
    collection->order(byEnd);
    EXPECT_EQ(collection->periods(), (std::vector<Period> { b, c, a }));
}

TEST_F(TimePeriodCollectionTest, Queries)
{
    auto touchingBefore = period(8, 10);
    auto inside = period(10, 11);
    auto equal = period(10, 12);
    auto touchingAfter = period(12, 13);
    auto farAfter = period(14, 15);
    auto undated = TimePeriod::create(clock(11), std::nullopt);
    auto collection = collectionOf({ touchingBefore, inside, equal, touchingAfter, farAfter, undated });
    auto p = period(10, 12);

    // A period equal to the queried one counts as lying inside it.
    EXPECT_EQ(collection->periodsLyingInside(*p)->periods(), (std::vector<Period> { inside, equal }));
    auto intersecting = collection->periodsIntersecting(*p);
    // Sharing just an end point is enough to intersect, so 8:00 to 10:00 and 12:00 to 13:00 are
    // both found. The period from 11:00 with no end is found as well, which leaves the result's
    // own end undefined below.
    EXPECT_EQ(intersecting->periods(),
        (std::vector<Period> { touchingBefore, inside, equal, touchingAfter, undated }));
    expectExtremes(*intersecting, clock(8), std::nullopt);
    auto containing = collection->periodsContainingDate(clock(12));
    // Both ends belong to a period: 12:00 closes one and opens the other. The period with no end
    // is not taken to contain the date, although it begins at 11:00.
    EXPECT_EQ(containing->periods(), (std::vector<Period> { equal, touchingAfter }));
    expectExtremes(*containing, clock(10), clock(13));

    // A query with no match gives an empty collection, not a null pointer.
    auto none = collection->periodsContainingDate(clock(20));
    EXPECT_EQ(none->count(), 0u);
    expectExtremes(*none, std::nullopt, std::nullopt);
    auto dated = collectionOf({ inside, equal, touchingAfter });
    auto all = dated->periodsIntersecting(*period(9, 14));
    expectExtremes(*all, dated->beginning(), dated->end());
}

TEST_F(TimePeriodCollectionTest, MappingMakesANewCollection)
{
    auto collection = collectionOf({ period(10, 11), period(12, 13) });
    auto shifted = collection->mappedCollection([](const Period& p) -> Period {
        // The function shifts a copy because p is the collection's own member; shifting p would
        // move the source's dates too.
        auto copy = TimePeriod::create(p->beginning(), p->end());
        copy->shift(3600.0);
        return copy;
    });
    EXPECT_EQ(*shifted->periods()[0], *period(11, 12));
    expectExtremes(*shifted, clock(11), clock(14));
    expectExtremes(*collection, clock(10), clock(13));
    // An exception from the caller's function passes through to the caller.
    EXPECT_THROW(
        collection->mappedCollection([](const Period&) -> Period { throw std::runtime_error("no"); }),
        std::runtime_error);
}

TEST_F(TimePeriodCollectionTest, EqualityIgnoresOrderButNotEndsOfEqualBeginnings)
{
    EXPECT_TRUE(
        *collectionOf({ period(9, 10), period(10, 11) }) == *collectionOf({ period(10, 11), period(9, 10) }));
    // Order is ignored only as far as the beginnings can settle it. These two begin together at
    // 10:00, so they are compared in list order, and 11:00 meets 12:00.
    EXPECT_FALSE(*collectionOf({ period(10, 11), period(10, 12) })
        == *collectionOf({ period(10, 12), period(10, 11) }));
    EXPECT_FALSE(*collectionOf({ period(10, 11) }) == *collectionOf({ period(10, 11), period(10, 11) }));
    EXPECT_TRUE(*TimePeriodCollection::create() == *TimePeriodCollection::create());
    EXPECT_TRUE(TimePeriodGroup::create()->hasSamePeriods(*TimePeriodCollection::create()));
}

TEST_F(TimePeriodCollectionTest, WalkingTheList)
{
    auto a = period(9, 10), b = period(10, 11), c = period(11, 12), d = period(12, 13);
    auto collection = collectionOf({ a, b, c, d });

    auto iterator = collection->makeIterator();
    std::vector<Period> walked;
    // The iterator gives a null pointer after the last member, which ends the loop.
    while (auto next = iterator.next())
        walked.push_back(next);
    EXPECT_EQ(walked, collection->periods());

    auto spans = collection->mapPeriods([](const Period& p) { return p->spanInterval(); });
    EXPECT_EQ(spans, (std::vector<double> { 3600, 3600, 3600, 3600 }));
    // The predicate compares pointers, so it drops b itself and not every period with the same
    // dates.
    EXPECT_EQ(collection->filterPeriods([&](const Period& p) { return p != b; }),
        (std::vector<Period> { a, c, d }));
    int visits = 0;
    collection->forEachPeriod([&](const Period&) { ++visits; });
    EXPECT_EQ(visits, 4);
    EXPECT_THROW(collection->forEachPeriod([](const Period&) { throw std::runtime_error("stop"); }),
        std::runtime_error);
}

TEST_F(TimePeriodCollectionTest, SplittingLikeTheStandardSplit)
{
    auto a = period(9, 10), b = period(10, 11), c = period(11, 12), d = period(12, 13);
    auto collection = collectionOf({ a, b, c, d });
    using Pieces = std::vector<std::vector<Period>>;
    auto isB = [&](const Period& p) { return p == b; };
    auto isAOrD = [&](const Period& p) { return p == a || p == d; };
    auto isAny = [](const Period&) { return true; };
    // The matching period is a separator and appears in no piece.
    EXPECT_EQ(collection->splitPeriods(isB), (Pieces { { a }, { c, d } }));
    EXPECT_EQ(collection->splitPeriods(isAOrD), (Pieces { { b, c } }));
    // With empty pieces kept, the separators at both ends leave one before a and one after d.
    // SIZE_MAX sets no practical limit on the splits.
    EXPECT_EQ(collection->splitPeriods(SIZE_MAX, false, isAOrD), (Pieces { {}, { b, c }, {} }));
    // No split is allowed, so the whole list comes back as one piece with b still in it.
    EXPECT_EQ(collection->splitPeriods(0, true, isB), (Pieces { { a, b, c, d } }));
    // The one split is used up at a, leaving an empty piece before it. The rest stays whole,
    // though each period in it matches.
    EXPECT_EQ(collection->splitPeriods(1, false, isAny), (Pieces { {}, { b, c, d } }));
    // Omitted empty pieces do not count as splits.
    EXPECT_EQ(collection->splitPeriods(1, true, isAOrD), (Pieces { { b, c } }));
    auto empty = TimePeriodCollection::create();
    // An empty list is itself one empty piece: left out when empty pieces are omitted, returned
    // when they are kept.
    EXPECT_EQ(empty->splitPeriods(0, true, isAny), Pieces {});
    EXPECT_EQ(empty->splitPeriods(0, false, isAny), (Pieces { {} }));
}
