/*
 * Checks a chain of periods in which each one added begins where the one before it ends. Adding
 * takes only the length of a period and stores a copy, while inserting stores the caller's own
 * object with its own dates and lays the later ones after it. The chain's beginning and end must
 * follow each change, so most tests finish in one helper that compares the periods and both
 * extremes. Refused changes are observed through captured console lines.
 */
#include "dates/TimePeriodChain.h"
#include "platform/foundation/Console.h"
#include "tests/dates/TimePeriodTestSupport.h"

using namespace Kasels;
using namespace CalendarTest;
using namespace DatesTest;
using Period = TimePeriodGroup::Period;

namespace {

class TimePeriodChainTest : public UserSettings {
protected:
    // 10:00–11:00, 11:00–11:30
    std::shared_ptr<TimePeriodChain> twoPeriodChain()
    {
        auto chain = TimePeriodChain::create();
        chain->add(period(10, 11));
        // Only the half hour counts; the 8:00 start is given up and the copy begins at 11:00.
        chain->add(period(8, 0, 8, 30));
        return chain;
    }

    void expectPeriods(const TimePeriodChain& chain, std::vector<Period> expected)
    {
        // Stops the helper when the counts differ, because the loop below indexes both lists.
        // Periods are compared by value, so equal dates are enough and the objects may differ.
        ASSERT_EQ(chain.count(), expected.size());
        for (std::size_t index = 0; index < expected.size(); ++index)
            EXPECT_EQ(*chain.periods()[index], *expected[index]) << "period " << index;
        // The extremes must match the first and last period, and both must be absent when the
        // chain is empty.
        EXPECT_EQ(chain.beginning(), expected.empty() ? std::nullopt : expected.front()->beginning());
        EXPECT_EQ(chain.end(), expected.empty() ? std::nullopt : expected.back()->end());
    }
};

const std::string undefinedMessage
    = "All TimePeriods in a TimePeriodChain must contain a defined start and end date";

} // namespace

TEST_F(TimePeriodChainTest, AddingLaysCopiesEndToEnd)
{
    auto added = period(8, 0, 8, 30);
    auto chain = TimePeriodChain::create();
    chain->add(period(10, 11));
    chain->add(added);
    expectPeriods(*chain, { period(10, 11), period(11, 0, 11, 30) });
    EXPECT_EQ(*added, *period(8, 0, 8, 30));
    // The stored period is a different object, so laying it at 11:00 leaves the caller's 8:00 to
    // 8:30 as it was.
    EXPECT_NE(chain->periods()[1], added);
    EXPECT_EQ(chain->totalInterval(), 5400);
}

TEST_F(TimePeriodChainTest, AReversedPeriodIsLaidForward)
{
    auto chain = twoPeriodChain();
    // The length is taken without its sign: 9:00 back to 8:00 is one hour, laid from 11:30 to
    // 12:30.
    chain->add(period(9, 8));
    expectPeriods(*chain, { period(10, 11), period(11, 0, 11, 30), period(11, 30, 12, 30) });

    auto first = TimePeriodChain::create();
    // With nothing before it, a first period keeps its own beginning, 11:00, and its hour still
    // runs forward from there.
    first->add(period(11, 10));
    expectPeriods(*first, { period(11, 12) });
}

TEST_F(TimePeriodChainTest, AddingAPeriodWithoutBothDatesIsRefused)
{
    auto chain = twoPeriodChain();
    Foundation::ConsoleCapture capture;
    // Three refusals, one for each way to lack a date: no end, neither date, and no period at all.
    // Each writes its own line, so one refusal does not stop the rest of the list from being
    // tried.
    chain->addPeriods({ TimePeriod::create(clock(9), std::nullopt), TimePeriod::create(), nullptr });
    expectPeriods(*chain, { period(10, 11), period(11, 0, 11, 30) });
    EXPECT_EQ(capture.lines(), (std::vector<std::string>(3, undefinedMessage)));
}

TEST_F(TimePeriodChainTest, InsertingPushesLaterPeriodsAlong)
{
    auto chain = twoPeriodChain();
    auto inserted = period(9, 0, 9, 15);
    EXPECT_TRUE(chain->insertPeriod(inserted, 0));
    expectPeriods(*chain, { period(9, 0, 9, 15), period(9, 15, 10, 15), period(10, 15, 10, 45) });
    // Unlike add(), inserting keeps the very object that was passed in.
    EXPECT_EQ(chain->periods()[0], inserted);

    // An index equal to the count is allowed and appends. The period keeps its own 20:00, so a gap
    // opens after 10:45.
    EXPECT_TRUE(chain->insertPeriod(period(20, 21), 3));
    EXPECT_EQ(chain->end(), clock(21));
    // The inserted period again keeps its dates, even though 0:00 lies before the end of its
    // predecessor. All later ones are laid from 0:05 with their lengths kept, which also closes
    // the gap before the 20:00 period.
    EXPECT_TRUE(chain->insertPeriod(period(0, 0, 0, 5), 1));
    expectPeriods(*chain,
        { period(9, 0, 9, 15), period(0, 0, 0, 5), period(0, 5, 1, 5), period(1, 5, 1, 35),
            period(1, 35, 2, 35) });
}

TEST_F(TimePeriodChainTest, InsertingIsRefusedWithoutBothDatesOrBeyondTheEnd)
{
    auto chain = twoPeriodChain();
    Foundation::ConsoleCapture capture;
    EXPECT_FALSE(chain->insertPeriod(TimePeriod::create(clock(9), std::nullopt), 0));
    EXPECT_EQ(capture.lines(), std::vector<std::string> { undefinedMessage });
    // Inserting accepts indexes up to the count and removing only those below it. With 2 periods,
    // 3 is too far for the first and 2 for the second.
    EXPECT_FALSE(chain->insertPeriod(period(9, 10), 3));
    EXPECT_FALSE(chain->removePeriod(2));
    EXPECT_EQ(capture.lines(),
        (std::vector<std::string> { undefinedMessage, "Index 3 is out of range for 2 periods; nothing was changed.",
            "Index 2 is out of range for 2 periods; nothing was changed." }));
    expectPeriods(*chain, { period(10, 11), period(11, 0, 11, 30) });
}

TEST_F(TimePeriodChainTest, RemovingPullsLaterPeriodsBack)
{
    auto chain = twoPeriodChain();
    // The half hour that followed moves back to 10:00, where the removed period began, and keeps
    // its length.
    EXPECT_TRUE(chain->removePeriod(0));
    expectPeriods(*chain, { period(10, 0, 10, 30) });
    EXPECT_FALSE(chain->removePeriod(1));
    EXPECT_TRUE(chain->removePeriod(0));
    expectPeriods(*chain, {});
}

TEST_F(TimePeriodChainTest, PoppingTheLastPeriod)
{
    auto empty = TimePeriodChain::create();
    EXPECT_EQ(empty->popLastPeriod(), nullptr);
    expectPeriods(*empty, {});

    auto chain = twoPeriodChain();
    // Keeps a pointer to the last period before it leaves the chain, so the returned object can be
    // checked for identity and not just for equal dates.
    auto last = chain->periods().back();
    EXPECT_EQ(chain->popLastPeriod(), last);
    expectPeriods(*chain, { period(10, 11) });
    chain->popLastPeriod();
    expectPeriods(*chain, {});
}

TEST_F(TimePeriodChainTest, ShiftingMovesPeriodsAndExtremes)
{
    auto chain = twoPeriodChain();
    chain->shiftPeriods(3600);
    expectPeriods(*chain, { period(11, 12), period(12, 0, 12, 30) });

    auto empty = TimePeriodChain::create();
    // Shifting an empty chain must leave its extremes absent; there is no date to move.
    empty->shiftPeriods(3600);
    expectPeriods(*empty, {});
}

TEST_F(TimePeriodChainTest, RemoveAllAndEquality)
{
    auto chain = twoPeriodChain();
    EXPECT_TRUE(*chain == *twoPeriodChain());
    chain->removeAllPeriods();
    expectPeriods(*chain, {});
    EXPECT_FALSE(*chain == *twoPeriodChain());
    EXPECT_TRUE(*chain == *TimePeriodChain::create());
}

TEST_F(TimePeriodChainTest, AChainWhoseLastPeriodLostItsEndRefusesToGrow)
{
    auto chain = TimePeriodChain::create();
    auto own = period(10, 11);
    // insertPeriod() is needed here because it shares the object. With add() the chain would hold
    // a copy, and clearing the end below would not reach it.
    chain->insertPeriod(own, 0);
    own->setEnd(std::nullopt);
    Foundation::ConsoleCapture capture;
    // The new period is complete, but without the end of the last one there is no point to lay it
    // from, so it is refused with the same message.
    chain->add(period(12, 13));
    EXPECT_EQ(chain->count(), 1u);
    EXPECT_TRUE(capture.contains(undefinedMessage));
}
