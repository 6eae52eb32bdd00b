/*
 * Checks an amount of time kept as seven separate counts, from seconds to years. The counts are
 * added and subtracted field by field and are brought together only when a total in one unit is
 * asked for, using fixed lengths. Applying an amount to a date goes by the calendar instead, which
 * is why months work there but not in a conversion. The tests that need the current time set the
 * clock first.
 */
#include "dates/Int+TimeChunk.h"
#include "dates/TimeChunk.h"
#include "platform/foundation/Console.h"

#include "tests/platform/calendar/CalendarTestSupport.h"

#include <limits>

using namespace Kasels;
using namespace CalendarTest;

namespace {

class TimeChunkTest : public UserSettings { };

// Arguments run from the smallest unit to the largest, so days come fourth and years last.
TimeChunk chunk(std::int64_t seconds, std::int64_t minutes, std::int64_t hours, std::int64_t days,
    std::int64_t weeks, std::int64_t months, std::int64_t years)
{
    return TimeChunk(seconds, minutes, hours, days, weeks, months, years);
}

} // namespace

TEST_F(TimeChunkTest, CountsInOneUnitTruncatingTowardZero)
{
    struct Case {
        TimeChunk amount;
        TimeUnits unit;
        std::int64_t expected;
    };
    // A year counts as 365 days and a week as 7. The fields are summed before the division: 47
    // hours, 3 days and a week make 11 days with 23 hours dropped, and 60 seconds on top of 23:59
    // complete the 24th hour. Negative totals are cut toward zero, so -90 seconds are -1 minute,
    // not -2.
    const Case cases[] = {
        { chunk(0, 0, 47, 3, 1, 0, 0), TimeUnits::days, 11 },
        { days(13), TimeUnits::weeks, 1 },
        { chunk(0, 0, 0, 7, 0, 0, 1), TimeUnits::weeks, 53 },
        { days(364), TimeUnits::years, 0 },
        { chunk(0, 0, 0, 1, 52, 0, 0), TimeUnits::years, 1 },
        { years(1), TimeUnits::seconds, 31536000 },
        { seconds(-90), TimeUnits::minutes, -1 },
        { chunk(30, 59, 23, 0, 0, 0, 0), TimeUnits::hours, 23 },
        { chunk(60, 59, 23, 0, 0, 0, 0), TimeUnits::hours, 24 },
        { chunk(59, 1, 1, 1, 1, 0, 1), TimeUnits::minutes, 1 + 60 + 1440 + 10080 + 525600 },
        { weeks(2), TimeUnits::hours, 336 },
    };
    for (auto& testCase : cases)
        EXPECT_EQ(testCase.amount.count(testCase.unit), testCase.expected);
}

TEST_F(TimeChunkTest, ChunksWithMonthsAreNotConverted)
{
    Foundation::ConsoleCapture capture;
    // A single month makes the whole conversion give 0, even though the 5 days alone could be
    // counted. The console line is what tells this 0 from a real one.
    EXPECT_EQ(chunk(0, 0, 0, 5, 0, 1, 0).count(TimeUnits::days), 0);
    EXPECT_EQ(capture.lines(),
        std::vector<std::string> {
            "Months are not supported for conversion due to their uncertain number of days." });
}

TEST_F(TimeChunkTest, ArithmeticWorksFieldByField)
{
    auto a = chunk(1, 2, 3, 4, 5, 6, 7);
    auto b = chunk(10, 20, 30, 40, 50, 60, 70);
    EXPECT_EQ(a + b, chunk(11, 22, 33, 44, 55, 66, 77));
    EXPECT_EQ(b - a, chunk(9, 18, 27, 36, 45, 54, 63));
    EXPECT_EQ(a.plus(b), a + b);
    EXPECT_EQ(a.minus(b), -(b - a));
    // Works on a copy because increase() and decrease() change the object itself; a is needed
    // unchanged to check the round trip.
    auto c = a;
    c.increase(b);
    EXPECT_EQ(c, a + b);
    c.decrease(b);
    EXPECT_TRUE(c.equals(a));
    EXPECT_FALSE(a.equals(b));
    EXPECT_EQ(TimeChunk(), chunk(0, 0, 0, 0, 0, 0, 0));
    // Fields stay separate: 90 minutes are not an hour and a half.
    EXPECT_NE(minutes(90), hours(1) + minutes(30));
}

TEST_F(TimeChunkTest, OneUnitChunksHoldOnlyTheirUnit)
{
    EXPECT_EQ(seconds(5), chunk(5, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(minutes(5), chunk(0, 5, 0, 0, 0, 0, 0));
    EXPECT_EQ(hours(5), chunk(0, 0, 5, 0, 0, 0, 0));
    EXPECT_EQ(days(5), chunk(0, 0, 0, 5, 0, 0, 0));
    EXPECT_EQ(weeks(5), chunk(0, 0, 0, 0, 5, 0, 0));
    EXPECT_EQ(months(5), chunk(0, 0, 0, 0, 0, 5, 0));
    EXPECT_EQ(years(-5), chunk(0, 0, 0, 0, 0, 0, -5));
}

TEST_F(TimeChunkTest, ResultsStopAtTheLimitsOf64Bits)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    // Results are held at the nearest limit and do not wrap round. Negating the least value needs
    // this as well, since its positive counterpart is one more than the greatest value.
    // Conversions are held in the same way: the greatest number of weeks times 7 stays at the
    // limit.
    EXPECT_EQ((days(most) + days(1)).days, most);
    EXPECT_EQ((days(least) - days(1)).days, least);
    EXPECT_EQ((-days(least)).days, most);
    EXPECT_EQ(weeks(most).count(TimeUnits::days), most);
    EXPECT_EQ(years(least).count(TimeUnits::seconds), least);
}

TEST_F(TimeChunkTest, DatesBeforeAndAfter)
{
    auto now = utc(2024, 3, 17, 12);
    setNow(now);
    auto amount = days(1) + hours(2);
    EXPECT_EQ(amount.dateAfterNow(), utc(2024, 3, 18, 14));
    EXPECT_EQ(amount.dateBeforeNow(), utc(2024, 3, 16, 10));
    // The day is cut to the length of the target month: 31 January plus a month would be 31
    // February, so it becomes the 29th, 2024 being a leap year. Going back from 31 March ends on
    // the same day.
    EXPECT_EQ(months(1).dateAfter(utc(2024, 1, 31)), utc(2024, 2, 29));
    EXPECT_EQ(months(1).dateBefore(utc(2024, 3, 31)), utc(2024, 2, 29));
}
