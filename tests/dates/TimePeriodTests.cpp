/*
 * Checks periods built from two optional dates, with nearly all cases on one fixed day so that
 * expected values can be read as clock times. The first tests compare two periods (relation,
 * overlap, containment, equality), the next measure lengths and gaps, and the rest change a period
 * in place or through copies. Three irregular shapes recur throughout: the instant, the reversed
 * period and the period lacking a date, each with its own expected answers. In-place changes act
 * on the object itself, so tests that make several either build a fresh period for each or follow
 * the running result.
 */
#include "dates/Date+Manipulations.h"
#include "dates/Int+TimeChunk.h"
#include "dates/TimePeriod.h"
#include "platform/foundation/Console.h"
#include "tests/dates/TimePeriodTestSupport.h"

#include <limits>

using namespace Kasels;
using namespace CalendarTest;
using namespace DatesTest;
using Foundation::Date;

namespace {

class TimePeriodTest : public UserSettings { };

// Count reported when a date is missing, which keeps an unknown length apart from the 0 of a
// reversed period.
constexpr auto unknownCount = std::numeric_limits<std::int64_t>::max();
// The same marker for lengths and gaps in seconds.
constexpr auto unknownInterval = std::numeric_limits<double>::max();
// Compared word for word with the captured console lines, so it has to match what both lengthening
// and shortening write.
const std::string centerMessage = "Mutation via chunk from center anchor is not supported.";

} // namespace

TEST_F(TimePeriodTest, RelationsBetweenProperPeriods)
{
    // The expected relation is told from the side of `mine`: 11-12 against 10-11 is startTouching
    // because `mine` starts where the other ends. Swapping the two gives the mirrored answer,
    // endTouching.
    struct Case {
        std::shared_ptr<TimePeriod> mine, other;
        Relation expected;
    };
    const Case cases[] = {
        { period(12, 13), period(10, 11), Relation::after },
        { period(11, 12), period(10, 11), Relation::startTouching },
        { period(11, 13), period(10, 12), Relation::startInside },
        { period(10, 11), period(10, 12), Relation::insideStartTouching },
        { period(10, 12), period(10, 11), Relation::enclosingStartTouching },
        { period(10, 13), period(11, 12), Relation::enclosing },
        { period(10, 12), period(11, 12), Relation::enclosingEndTouching },
        { period(10, 11), period(10, 11), Relation::exactMatch },
        { period(11, 12), period(10, 13), Relation::inside },
        { period(11, 12), period(10, 12), Relation::insideEndTouching },
        { period(10, 12), period(11, 13), Relation::endInside },
        { period(10, 11), period(11, 12), Relation::endTouching },
        { period(10, 11), period(12, 13), Relation::before },
        // Not proper: an instant, a reversed period, a missing date.
        { period(10, 10), period(9, 12), Relation::none },
        { period(11, 10), period(9, 12), Relation::none },
        { period(9, 12), period(11, 10), Relation::none },
        { TimePeriod::create(clock(10), std::nullopt), period(9, 12), Relation::none },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.mine->relation(*c.other), c.expected);
}

// The two periods share only the moment 11:00. Overlapping needs more than a shared bound while
// intersecting accepts it, and preceding needs a real gap, so a touching neighbour neither
// precedes nor is separated.
TEST_F(TimePeriodTest, TouchingPeriods)
{
    auto first = period(10, 11);
    auto second = period(11, 12);
    EXPECT_FALSE(first->overlapsPeriod(*second));
    EXPECT_FALSE(second->overlapsPeriod(*first));
    EXPECT_TRUE(first->intersectsPeriod(*second));
    EXPECT_TRUE(second->intersectsPeriod(*first));
    EXPECT_FALSE(first->isSeparated(*second));
    EXPECT_FALSE(first->precedes(*second));
    EXPECT_EQ(first->gapInterval(*second), 0);
    EXPECT_TRUE(period(10, 11)->precedes(*period(12, 13)));
    EXPECT_TRUE(period(12, 13)->follows(*period(10, 11)));
    EXPECT_TRUE(period(12, 13)->isSeparated(*period(10, 11)));
}

// Containment counts the bounds, so equal periods lie inside and contain each other.
TEST_F(TimePeriodTest, EqualPeriods)
{
    auto a = period(10, 11);
    auto b = period(10, 11);
    EXPECT_TRUE(a->equalsPeriod(*b));
    EXPECT_TRUE(*a == *b);
    EXPECT_TRUE(a->liesInside(*b));
    EXPECT_TRUE(a->containsPeriod(*b));
    EXPECT_TRUE(a->overlapsPeriod(*b));
    // Two equal instants overlap although neither has any length.
    EXPECT_TRUE(period(10, 10)->overlapsPeriod(*period(10, 10)));
    // Two missing dates compare as equal, but a missing date never equals a present one.
    EXPECT_TRUE(*TimePeriod::create() == *TimePeriod::create());
    EXPECT_FALSE(*TimePeriod::create(clock(10), std::nullopt) == *period(10, 11));
}

TEST_F(TimePeriodTest, InstantsIntersectEverything)
{
    auto instant = period(10, 10);
    EXPECT_TRUE(instant->isInstant());
    // The instant at 10:00 lies two hours before the other period and still intersects it, in both
    // directions.
    EXPECT_TRUE(instant->intersectsPeriod(*period(12, 13)));
    EXPECT_TRUE(period(12, 13)->intersectsPeriod(*instant));
    // Zero length overlaps a longer period only strictly inside it; the longer one overlaps it when it
    // lies within, bounds included.
    EXPECT_FALSE(instant->overlapsPeriod(*period(10, 11)));
    EXPECT_TRUE(period(10, 11)->overlapsPeriod(*instant));
    EXPECT_TRUE(period(10, 30, 10, 30)->overlapsPeriod(*period(10, 11)));
}

TEST_F(TimePeriodTest, ContainingDates)
{
    auto p = period(10, 11);
    // An open interval leaves out the bounds themselves and a closed one takes them in, at the
    // beginning and at the end alike.
    EXPECT_FALSE(p->containsDate(clock(10), Interval::open));
    EXPECT_TRUE(p->containsDate(clock(10), Interval::closed));
    EXPECT_TRUE(p->containsDate(clock(11), Interval::closed));
    EXPECT_TRUE(p->containsDate(clock(10, 30), Interval::open));
    EXPECT_FALSE(p->containsDate(clock(11, 1), Interval::closed));
    // A period that lacks a date contains nothing, lies inside nothing and overlaps nothing.
    auto open = TimePeriod::create(clock(10), std::nullopt);
    EXPECT_FALSE(open->containsDate(clock(10), Interval::closed));
    EXPECT_FALSE(open->liesInside(*period(9, 12)));
    EXPECT_FALSE(period(9, 12)->containsPeriod(*open));
    EXPECT_FALSE(open->overlapsPeriod(*period(9, 12)));
    // With a date missing the gap is unknown, not 0, which would read as touching or overlapping.
    EXPECT_EQ(open->gapInterval(*period(9, 12)), unknownInterval);
}

TEST_F(TimePeriodTest, Lengths)
{
    // Four years to 1 January 2024 are 1461 days, with 2020 a leap year; 31 + 29 + 16 more reach
    // 17 March, giving 1537. Whole weeks are rounded down: 1537 / 7 is 219 and a remainder of 4.
    auto p = TimePeriod::create(utc(2020, 1, 1), utc(2024, 3, 17, 12, 30, 15));
    EXPECT_EQ(p->yearCount(), 4);
    EXPECT_EQ(p->dayCount(), 1537);
    EXPECT_EQ(p->weekCount(), 219);
    EXPECT_EQ(p->hourCount(), 1537 * 24 + 12);
    EXPECT_EQ(p->minuteCount(), (1537 * 24 + 12) * 60 + 30);
    EXPECT_EQ(p->secondCount(), ((1537 * 24 + 12) * 60 + 30) * 60 + 15);
    // The chunk splits the length into parts instead of restating it in each unit: 4 years, 2
    // months, 16 days, 12:30:15. Weeks stay 0, as the 16 days are not folded into them.
    EXPECT_EQ(p->chunkSpan(), TimeChunk(15, 30, 12, 16, 0, 2, 4));

    // Counts of a reversed period stop at 0, while spanInterval gives the distance without its
    // sign: 11:00 back to 10:00 is 3600.
    auto reversed = period(11, 10);
    for (auto count : { reversed->yearCount(), reversed->weekCount(), reversed->dayCount(),
             reversed->hourCount(), reversed->minuteCount(), reversed->secondCount() })
        EXPECT_EQ(count, 0);
    EXPECT_EQ(reversed->spanInterval(), 3600);

    auto open = TimePeriod::create(clock(10), std::nullopt);
    for (auto count : { open->yearCount(), open->weekCount(), open->dayCount(), open->hourCount(),
             open->minuteCount(), open->secondCount() })
        EXPECT_EQ(count, unknownCount);
    EXPECT_EQ(open->spanInterval(), unknownInterval);
    // A chunk has no marker for an unknown length, so a missing date yields an empty one.
    EXPECT_EQ(open->chunkSpan(), TimeChunk());
    // One missing date rules out an instant, but with both missing the dates count as equal and
    // the period is one.
    EXPECT_FALSE(open->isInstant());
    EXPECT_TRUE(TimePeriod::create()->isInstant());
}

TEST_F(TimePeriodTest, Gaps)
{
    auto first = period(10, 11);
    auto second = period(11, 30, 12, 0);
    EXPECT_EQ(first->gapInterval(*second), 1800);
    EXPECT_EQ(second->gapInterval(*first), 1800);
    // gapChunk runs from the end of the period asked to the beginning of the other and keeps its
    // sign: 11:00 to 11:30 is 30 minutes, but 12:00 back to 10:00 is -2 hours. gapInterval gives
    // 1800 from either side.
    EXPECT_EQ(first->gapChunk(*second), minutes(30));
    EXPECT_EQ(second->gapChunk(*first), hours(-2));
    EXPECT_EQ(period(10, 12)->gapInterval(*period(11, 13)), 0);
    // Overlap makes the chunk negative, from 12:00 back to 11:00, where the interval stays at 0.
    EXPECT_EQ(period(10, 12)->gapChunk(*period(11, 13)), hours(-1));
    EXPECT_EQ(TimePeriod::create(clock(10), std::nullopt)->gapChunk(*second), std::nullopt);
}

TEST_F(TimePeriodTest, ChangesInPlace)
{
    auto p = period(10, 11);
    p->shift(60.0);
    EXPECT_EQ(*p, *period(10, 1, 11, 1));
    p->shift(minutes(-1));
    EXPECT_EQ(*p, *period(10, 11));

    struct Case {
        std::function<void(TimePeriod&)> change;
        std::shared_ptr<TimePeriod> expected;
    };
    // The anchor names the part that stays put: from the beginning the end moves, from the end the
    // beginning moves, and around the center each takes half, so 600 seconds move both by 5
    // minutes.
    const Case cases[] = {
        { [](TimePeriod& p) { p.lengthenPeriod(600.0, Anchor::beginning); }, period(10, 0, 11, 10) },
        { [](TimePeriod& p) { p.lengthenPeriod(600.0, Anchor::center); }, period(9, 55, 11, 5) },
        { [](TimePeriod& p) { p.lengthenPeriod(600.0, Anchor::end); }, period(9, 50, 11, 0) },
        { [](TimePeriod& p) { p.shortenPeriod(600.0, Anchor::beginning); }, period(10, 0, 10, 50) },
        { [](TimePeriod& p) { p.shortenPeriod(600.0, Anchor::center); }, period(10, 5, 10, 55) },
        { [](TimePeriod& p) { p.shortenPeriod(600.0, Anchor::end); }, period(10, 10, 11, 0) },
        { [](TimePeriod& p) { p.lengthenPeriod(minutes(10), Anchor::beginning); }, period(10, 0, 11, 10) },
        { [](TimePeriod& p) { p.lengthenPeriod(minutes(10), Anchor::end); }, period(9, 50, 11, 0) },
        { [](TimePeriod& p) { p.shortenPeriod(minutes(10), Anchor::beginning); }, period(10, 0, 10, 50) },
        { [](TimePeriod& p) { p.shortenPeriod(minutes(10), Anchor::end); }, period(10, 10, 11, 0) },
        // Negative amounts work the other way.
        { [](TimePeriod& p) { p.lengthenPeriod(-600.0, Anchor::beginning); }, period(10, 0, 10, 50) },
    };
    for (auto& c : cases) {
        // Each change alters its period, so every case starts from a new one.
        auto changed = period(10, 11);
        c.change(*changed);
        EXPECT_EQ(*changed, *c.expected);
    }
}

TEST_F(TimePeriodTest, ChunksAroundTheCentreAreRefused)
{
    auto p = period(10, 11);
    // Has to exist before the calls whose lines it collects.
    Foundation::ConsoleCapture capture;
    p->lengthenPeriod(hours(1), Anchor::center);
    p->shortenPeriod(hours(1), Anchor::center);
    // A refused change leaves both dates alone and writes one line per call.
    EXPECT_EQ(*p, *period(10, 11));
    EXPECT_EQ(capture.lines(), (std::vector<std::string> { centerMessage, centerMessage }));
}

TEST_F(TimePeriodTest, OnlyPresentDatesMove)
{
    auto open = TimePeriod::create(clock(10), std::nullopt);
    // The beginning goes from 10:00 to 11:00, then back by half of 600 seconds to 10:55. The
    // missing end is not made up from the beginning.
    open->shift(3600.0);
    open->lengthenPeriod(600.0, Anchor::center);
    EXPECT_EQ(open->beginning(), clock(10, 55));
    EXPECT_EQ(open->end(), std::nullopt);
    auto shifted = open->shiftedPeriod(60.0);
    EXPECT_EQ(shifted->beginning(), clock(10, 56));
    EXPECT_EQ(shifted->end(), std::nullopt);
}

TEST_F(TimePeriodTest, Constructors)
{
    // Sets the present time that a period created from a chunk alone begins at; the quarter second
    // shows that fractions are kept.
    setNow(clock(10, 0, 0.25));
    auto empty = TimePeriod::create();
    EXPECT_EQ(empty->beginning(), std::nullopt);
    EXPECT_EQ(empty->end(), std::nullopt);
    EXPECT_EQ(*TimePeriod::createWithBeginning(clock(10), 5400.0), *period(10, 0, 11, 30));
    EXPECT_EQ(*TimePeriod::createWithEnd(clock(10), 5400.0), *period(8, 30, 10, 0));
    // Months follow the calendar and stop at the last day of a shorter one: 31 January plus a
    // month is 29 February 2024, and so is 31 March less a month.
    EXPECT_EQ(*TimePeriod::createWithBeginning(utc(2024, 1, 31), months(1)),
        *TimePeriod::create(utc(2024, 1, 31), utc(2024, 2, 29)));
    EXPECT_EQ(*TimePeriod::createWithEnd(utc(2024, 3, 31), months(1)),
        *TimePeriod::create(utc(2024, 2, 29), utc(2024, 3, 31)));
    auto fromNow = TimePeriod::create(days(1));
    EXPECT_EQ(fromNow->beginning(), clock(10, 0, 0.25));
    EXPECT_EQ(fromNow->end(), *fromNow->beginning() + days(1));
}

TEST_F(TimePeriodTest, CopiesLeaveTheOriginal)
{
    auto p = period(10, 11);
    EXPECT_EQ(*p->shiftedPeriod(60.0), *period(10, 1, 11, 1));
    EXPECT_EQ(*p->shiftedPeriod(hours(2)), *period(12, 13));
    // Around the centre the lengthened copy moves each end by the whole amount, the shortened one by half.
    EXPECT_EQ(*p->lengthenedPeriod(60.0, Anchor::center), *period(9, 59, 11, 1));
    EXPECT_EQ(
        *p->shortenedPeriod(60.0, Anchor::center), *TimePeriod::create(clock(10, 0, 30), clock(10, 59, 30)));
    EXPECT_EQ(*p->lengthenedPeriod(60.0, Anchor::end), *period(9, 59, 11, 0));
    // Nothing stops the beginning from passing the end: a day taken from a one-hour period leaves
    // it reversed, from 10:00 on the 18th to 11:00 on the 17th.
    EXPECT_EQ(
        *p->shortenedPeriod(days(1), Anchor::end), *TimePeriod::create(utc(2024, 3, 18, 10), clock(11)));
    EXPECT_EQ(*p->lengthenedPeriod(hours(1), Anchor::beginning), *period(10, 12));
    // Confirms that none of the copies above touched the period they came from.
    EXPECT_EQ(*p, *period(10, 11));
    auto empty = TimePeriod::create();
    EXPECT_EQ(*empty->shiftedPeriod(60.0), *TimePeriod::create());
    EXPECT_EQ(*empty->lengthenedPeriod(hours(1), Anchor::end), *TimePeriod::create());
}

// Unlike the in-place change, which keeps the dates, a refused copy comes back without any.
TEST_F(TimePeriodTest, ChunkCopiesAroundTheCentreHaveNoDates)
{
    auto p = period(10, 11);
    Foundation::ConsoleCapture capture;
    auto lengthened = p->lengthenedPeriod(hours(1), Anchor::center);
    auto shortened = p->shortenedPeriod(hours(1), Anchor::center);
    EXPECT_EQ(*lengthened, *TimePeriod::create());
    EXPECT_EQ(*shortened, *TimePeriod::create());
    EXPECT_EQ(capture.lines(), (std::vector<std::string> { centerMessage, centerMessage }));
}

// The operators return a new period and keep the beginning. Had the first sum altered `p`, the
// subtraction after it would end at 11:00 instead of 10:30.
TEST_F(TimePeriodTest, AddingAndSubtractingMoveTheEnd)
{
    auto p = period(10, 11);
    EXPECT_EQ(*(*p + 1800.0), *period(10, 0, 11, 30));
    EXPECT_EQ(*(*p - 1800.0), *period(10, 0, 10, 30));
    EXPECT_EQ(*(*p + hours(1)), *period(10, 12));
    EXPECT_EQ(*(*p - minutes(15)), *period(10, 0, 10, 45));
}
