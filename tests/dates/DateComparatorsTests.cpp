/*
 * Checks how two dates are compared and how the distance between them is counted in each unit.
 * Years down to days follow a calendar and so depend on the time zone, while hours, minutes and
 * seconds come from the elapsed time. Signed counts are split into before and after forms that
 * give zero in the other direction, and the ago and until forms do the same against a clock the
 * test sets.
 */
#include "dates/Date+Comparators.h"
#include "dates/Int+TimeChunk.h"

#include "tests/platform/calendar/CalendarTestSupport.h"

using namespace Kasels;
using namespace CalendarTest;
using Foundation::Date;

namespace {

class DateComparatorsTest : public UserSettings { };

} // namespace

TEST_F(DateComparatorsTest, CalendarCountsAreSignedAndSplitIntoBeforeAndAfter)
{
    auto d = utc(2020, 1, 15, 12);
    auto r = utc(2022, 12, 20, 12);
    EXPECT_EQ(yearsFrom(r, d), 2);
    // From 15 January 2020 two years lead to 15 January 2022 and eleven more months to 15
    // December, so 24 + 11 = 35; the last five days do not count.
    EXPECT_EQ(monthsFrom(r, d), 35);
    EXPECT_EQ(yearsAfter(r, d), 2);
    EXPECT_EQ(yearsBefore(r, d), 0);
    EXPECT_EQ(yearsFrom(d, r), -2);
    EXPECT_EQ(monthsFrom(d, r), -35);
    EXPECT_EQ(yearsBefore(d, r), 2);
    EXPECT_EQ(monthsBefore(d, r), 35);
    EXPECT_EQ(monthsAfter(d, r), 0);

    auto thirteenDaysLater = utc(2024, 3, 14);
    // Thirteen days hold one whole week; the remaining six days are dropped.
    EXPECT_EQ(weeksFrom(thirteenDaysLater, utc(2024, 3, 1)), 1);
    EXPECT_EQ(daysFrom(thirteenDaysLater, utc(2024, 3, 1)), 13);
    EXPECT_EQ(weeksBefore(utc(2024, 3, 1), thirteenDaysLater), 1);
    EXPECT_EQ(daysAfter(thirteenDaysLater, utc(2024, 3, 1)), 13);
}

// Stepping by months alone would give 12 here, because 13 months after 29 February 2020 is 29
// March 2021, a day too late.
TEST_F(DateComparatorsTest, MonthsAreCountedAfterTheYears)
{
    // A year from 29 February ends on 28 February, which leaves room for one more whole month.
    EXPECT_EQ(monthsFrom(utc(2021, 3, 28, 12), utc(2020, 2, 29)), 13);
}

TEST_F(DateComparatorsTest, CountsTakeTheGivenCalendar)
{
    // Noon to noon across the night the clocks go forward in Berlin: a day there, 23 hours in UTC.
    auto from = at(1, 2024, 3, 30, 12);
    auto to = at(2, 2024, 3, 31, 12);
    auto berlin = Calendrical::Calendar(*Calendrical::TimeZone::named("Europe/Berlin"), Calendrical::Locale("en_US"));
    EXPECT_EQ(daysFrom(to, from), 0);
    EXPECT_EQ(daysFrom(to, from, berlin), 1);
    EXPECT_EQ(daysFrom(from, to, berlin), -1);
    // The before and after forms always use the user's calendar.
    EXPECT_EQ(daysAfter(to, from), 0);
    // The same two instants now count as one day, because the user's calendar has moved to Berlin.
    useZone("Europe/Berlin");
    EXPECT_EQ(daysAfter(to, from), 1);
}

TEST_F(DateComparatorsTest, ElapsedCountsTruncateTowardZero)
{
    auto d = utc(2024, 3, 17, 12);
    auto r = utc(2024, 3, 17, 10, 30);
    // The distance is minus one and a half hours, which gives -1; rounding down would give -2.
    EXPECT_EQ(hoursFrom(r, d), -1);
    EXPECT_EQ(minutesFrom(r, d), -90);
    EXPECT_EQ(secondsFrom(r, d), -5400);
    EXPECT_EQ(hoursBefore(r, d), 1);
    EXPECT_EQ(hoursAfter(r, d), 0);
    EXPECT_EQ(minutesAfter(d, r), 90);
    // Distances beyond 64 bits stop at the limit.
    auto far = Date::fromTimeIntervalSince1970(1e300);
    EXPECT_EQ(secondsFrom(far, d), std::numeric_limits<std::int64_t>::max());
    // The before form stops at the same limit and does not wrap around to a negative count.
    EXPECT_EQ(secondsBefore(d, far), std::numeric_limits<std::int64_t>::max());
}

TEST_F(DateComparatorsTest, EqualDates)
{
    auto r = utc(2024, 3, 17, 12);
    auto same = Date::fromTimeIntervalSince1970(r.timeIntervalSince1970());
    for (auto count :
        { yearsFrom(r, same), monthsFrom(r, same), weeksFrom(r, same), daysFrom(r, same), hoursFrom(r, same),
            minutesFrom(r, same), secondsFrom(r, same), yearsBefore(r, same), secondsAfter(r, same) })
        EXPECT_EQ(count, 0);
    EXPECT_TRUE(isSameInstant(r, same));
    EXPECT_TRUE(isBeforeOrSame(r, same));
    EXPECT_TRUE(isAfterOrSame(r, same));
    EXPECT_FALSE(isBefore(r, same));
    EXPECT_FALSE(isAfter(r, same));
    EXPECT_EQ(earlierOf(r, same), r);
    EXPECT_EQ(laterOf(r, same), r);
    // One second apart, so the arguments are tried in both orders to show that position does not
    // decide the result.
    auto later = r.addingTimeInterval(1);
    EXPECT_EQ(earlierOf(later, r), r);
    EXPECT_EQ(laterOf(r, later), later);
    EXPECT_TRUE(isBefore(r, later));
    EXPECT_TRUE(isAfter(later, r));
}

TEST_F(DateComparatorsTest, SameDayInTheUsersZone)
{
    useZone("America/New_York");
    EXPECT_FALSE(isOnSameDay(at(-4, 2024, 3, 17, 23, 59), at(-4, 2024, 3, 18, 0, 1)));
    EXPECT_TRUE(isOnSameDay(at(-4, 2024, 3, 17, 0, 0), at(-4, 2024, 3, 17, 23, 59)));
    // Same UTC day, different days in New York.
    EXPECT_FALSE(isOnSameDay(utc(2024, 3, 17, 2), utc(2024, 3, 17, 12)));
}

TEST_F(DateComparatorsTest, ChunkBetweenDates)
{
    auto from = utc(2024, 1, 10, 8);
    auto to = utc(2024, 3, 12, 9, 30);
    // Two months lead from 10 January to 10 March at 08:00, two days to 12 March, and one hour and
    // thirty minutes remain. The reverse direction negates every part.
    EXPECT_EQ(chunkTo(from, to), TimeChunk(0, 30, 1, 2, 0, 2, 0));
    EXPECT_EQ(chunkTo(to, from), TimeChunk(0, -30, -1, -2, 0, -2, 0));
    EXPECT_EQ(chunkTo(from, from), TimeChunk());
}

TEST_F(DateComparatorsTest, AgoAndUntilMeasureAgainstTheClock)
{
    // Fixes the current time, so the counts do not depend on the day the tests run.
    setNow(utc(2024, 3, 17, 12));
    auto past = utc(2021, 3, 1);
    auto future = utc(2027, 4, 1);
    EXPECT_EQ(yearsAgo(past), 3);
    EXPECT_EQ(yearsUntil(past), 0);
    EXPECT_EQ(yearsAgo(future), 0);
    EXPECT_EQ(yearsUntil(future), 3);
    // Three years lead to 17 March 2027; the 15 days left until 1 April make no further month, so
    // the count is 36.
    EXPECT_EQ(monthsUntil(future), 36);
    EXPECT_EQ(daysAgo(utc(2024, 3, 15, 12)), 2);
    EXPECT_EQ(hoursAgo(utc(2024, 3, 17, 9, 30)), 2);
    // Ten minutes and 59 seconds remain, and the unfinished minute is not counted.
    EXPECT_EQ(minutesUntil(utc(2024, 3, 17, 12, 10, 59)), 10);
    EXPECT_EQ(secondsAgo(utc(2024, 3, 17, 11, 59)), 60);
    EXPECT_EQ(weeksAgo(utc(2024, 3, 3, 12)), 2);
}
