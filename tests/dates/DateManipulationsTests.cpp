/*
 * Checks adding and subtracting amounts of time and finding the first and last instant of a
 * calendar unit. Days and larger units move along the calendar and keep the wall clock, while
 * hours and smaller ones move the instant itself, which matters wherever clocks change. Amounts
 * beyond the calendar's range return the date unchanged and print one line. The later tests use
 * days with a repeated hour or without a midnight, where a unit's edges are hardest to find.
 */
#include "dates/Date+Manipulations.h"
#include "dates/Int+TimeChunk.h"
#include "platform/foundation/Console.h"

#include "tests/platform/calendar/CalendarTestSupport.h"

using namespace Kasels;
using namespace CalendarTest;
using Foundation::Date;

namespace {

class DateManipulationsTest : public UserSettings { };

} // namespace

// The order of units shows in a mixed chunk: from 30 January one month leads to 29 February and
// one day to 1 March, while adding the day first would end on 29 February.
TEST_F(DateManipulationsTest, AddingChunksFollowsTheCalendar)
{
    auto date = utc(2024, 1, 30, 10, 15);
    EXPECT_EQ(addingChunk(date, weeks(2)), addingChunk(date, days(14)));
    EXPECT_EQ(date + weeks(2), utc(2024, 2, 13, 10, 15));
    // Every unit has a value, so a subtraction that forgot to negate one of them would be noticed.
    auto mixed = TimeChunk(5, 4, 3, 2, 1, 1, 1);
    EXPECT_EQ(subtractingChunk(date, mixed), addingChunk(date, -mixed));
    EXPECT_EQ(date - mixed, subtractingChunk(date, mixed));
    // Years, then months (pinned to the month's end), then days.
    EXPECT_EQ(date + (months(1) + days(1)), utc(2024, 3, 1, 10, 15));
    // 2025 has no 29 February, so the day is pulled back to the 28th and does not run over into
    // March.
    EXPECT_EQ(utc(2024, 2, 29) + years(1), utc(2025, 2, 28));
    EXPECT_EQ(date + TimeChunk(), date);
    // An empty chunk must not pass the date through whole-second fields, which would lose the
    // fraction.
    auto precise = utc(2024, 1, 30, 10, 15, 0.123456);
    EXPECT_EQ(precise + TimeChunk(), precise);
}

TEST_F(DateManipulationsTest, DaysKeepTheWallClockWhileHoursPass)
{
    useZone("America/New_York");
    // Clocks go forward on 10 March 2024.
    auto saturday = at(-5, 2024, 3, 9, 9);
    // That night lasts an hour less, so keeping 09:00 on the wall takes only 23 hours.
    EXPECT_EQ(saturday + days(1), at(-4, 2024, 3, 10, 9));
    // With 24 hours really elapsed, the wall clock shows 10:00.
    EXPECT_EQ(saturday + hours(24), at(-4, 2024, 3, 10, 10));
}

TEST_F(DateManipulationsTest, ChunksBeyondTheCalendarLeaveTheDate)
{
    auto date = utc(2024, 1, 30);
    Foundation::ConsoleCapture capture;
    EXPECT_EQ(date + years(std::numeric_limits<std::int64_t>::max()), date);
    EXPECT_EQ(capture.lines(),
        std::vector<std::string> { "The amount is beyond the calendar's range; the date is left unchanged." });
    EXPECT_EQ(date + days(std::numeric_limits<std::int64_t>::max()), date);
    EXPECT_EQ(date + weeks(std::numeric_limits<std::int64_t>::min()), date);
    // The smallest 64-bit number has no positive counterpart, so subtracting it cannot simply add
    // its negation; this too must leave the date as it was.
    EXPECT_EQ(date - years(std::numeric_limits<std::int64_t>::min()), date);
    // The units that move the instant itself refuse in the same way, each with its one line.
    Foundation::ConsoleCapture timeUnits;
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    // The last chunk overflows in three units at once and still prints only one line, so five
    // chunks give five lines.
    for (auto chunk : { seconds(most), minutes(most), hours(most), -hours(most),
             TimeChunk(most, most, most, 0, 0, 0, 0) })
        EXPECT_EQ(date + chunk, date);
    EXPECT_EQ(timeUnits.lines().size(), 5u);
    // A million hours is large but within range: 1,000,000 × 3,600 = 3,600,000,000 seconds.
    EXPECT_EQ(date + hours(1'000'000), date.addingTimeInterval(3'600'000'000.0));
}

TEST_F(DateManipulationsTest, StartOfUnitDropsEverythingBelowIt)
{
    useZone("Europe/Berlin");
    auto date = at(1, 2024, 3, 17, 14, 25, 36.5);
    EXPECT_EQ(startOfUnit(date, Component::year), at(1, 2024, 1, 1));
    EXPECT_EQ(startOfUnit(date, Component::month), at(1, 2024, 3, 1));
    EXPECT_EQ(startOfUnit(date, Component::day), at(1, 2024, 3, 17));
    EXPECT_EQ(startOfUnit(date, Component::hour), at(1, 2024, 3, 17, 14));
    EXPECT_EQ(startOfUnit(date, Component::minute), at(1, 2024, 3, 17, 14, 25));
    // Even the second is a unit with something below it: the half second is dropped.
    EXPECT_EQ(startOfUnit(date, Component::second), at(1, 2024, 3, 17, 14, 25, 36));
}

TEST_F(DateManipulationsTest, EndOfUnit)
{
    useZone("Europe/Berlin");
    auto date = at(1, 2024, 2, 17, 10, 15, 20.25);
    // For an hour and anything longer the end is the start of the last whole second, 59, without a
    // fraction.
    EXPECT_EQ(endOfUnit(date, Component::year), at(1, 2024, 12, 31, 23, 59, 59));
    EXPECT_EQ(endOfUnit(date, Component::month), at(1, 2024, 2, 29, 23, 59, 59));
    // 1900 is divisible by 100 but not by 400, so February ends on the 28th.
    EXPECT_EQ(endOfUnit(at(1, 1900, 2, 3), Component::month), at(1, 1900, 2, 28, 23, 59, 59));
    EXPECT_EQ(endOfUnit(date, Component::day), at(1, 2024, 2, 17, 23, 59, 59));
    EXPECT_EQ(endOfUnit(date, Component::hour), at(1, 2024, 2, 17, 10, 59, 59));
    // Millisecond precision: the platform's instants below it are not calendar business.
    EXPECT_NEAR(
        endOfUnit(date, Component::minute).timeIntervalSince(at(1, 2024, 2, 17, 10, 15, 59.999)), 0, 1e-6);
    EXPECT_NEAR(
        endOfUnit(date, Component::second).timeIntervalSince(at(1, 2024, 2, 17, 10, 15, 20.999)), 0, 1e-6);
    // The last minute of the year carries over and back again.
    EXPECT_EQ(endOfUnit(at(1, 2024, 12, 31, 23, 59, 30), Component::month), at(1, 2024, 12, 31, 23, 59, 59));
}

TEST_F(DateManipulationsTest, DaysInMonthAndWholeSeconds)
{
    EXPECT_EQ(daysInMonthCount(utc(2024, 2, 10)), 29);
    EXPECT_EQ(daysInMonthCount(utc(2023, 2, 10)), 28);
    EXPECT_EQ(daysInMonthCount(utc(2000, 2, 10)), 29);
    EXPECT_EQ(daysInMonthCount(utc(1900, 2, 10)), 28);
    EXPECT_EQ(daysInMonthCount(utc(2023, 4, 10)), 30);
    EXPECT_EQ(daysInMonthCount(utc(2023, 12, 10)), 31);
    // A plain integer counts as seconds, so 90 moves the date by a minute and a half.
    EXPECT_EQ(utc(2024, 1, 1) + std::int64_t(90), utc(2024, 1, 1, 0, 1, 30));
    EXPECT_EQ(utc(2024, 1, 1) - std::int64_t(1), utc(2023, 12, 31, 23, 59, 59));
}

TEST_F(DateManipulationsTest, UnitsInsideARepeatedHourStartAndEndAroundTheirDate)
{
    useZone("Europe/Berlin");
    // 27 October 2024: at 03:00 summer time the clocks go back to 02:00, so 02:00 to 02:59 happens twice.
    for (double offset : { 2.0, 1.0 }) {
        // The offset picks the occurrence: 02:30:15.5 is 00:30:15.5 UTC with offset 2 and
        // 01:30:15.5 UTC with offset 1.
        auto date = at(offset, 2024, 10, 27, 2, 30, 15.5);
        // The start must lie in the same occurrence as the date. Rebuilding it from the wall-clock
        // fields alone could not tell the two hours apart.
        EXPECT_EQ(startOfUnit(date, Component::hour), at(offset, 2024, 10, 27, 2)) << offset;
        EXPECT_EQ(endOfUnit(date, Component::hour), at(offset, 2024, 10, 27, 2, 59, 59)) << offset;
        EXPECT_EQ(startOfUnit(date, Component::minute), at(offset, 2024, 10, 27, 2, 30)) << offset;
        // One millisecond before 02:31 is 02:30:59.999, still in the same occurrence.
        EXPECT_EQ(endOfUnit(date, Component::minute), at(offset, 2024, 10, 27, 2, 31).addingTimeInterval(-0.001))
            << offset;
        EXPECT_EQ(startOfUnit(date, Component::second), at(offset, 2024, 10, 27, 2, 30, 15)) << offset;
        EXPECT_EQ(
            endOfUnit(date, Component::second), at(offset, 2024, 10, 27, 2, 30, 16).addingTimeInterval(-0.001))
            << offset;
        // Both occurrences share one day, which begins in summer time and ends in winter time and
        // so lasts 25 hours.
        EXPECT_EQ(startOfUnit(date, Component::day), at(2, 2024, 10, 27)) << offset;
        EXPECT_EQ(endOfUnit(date, Component::day), at(1, 2024, 10, 27, 23, 59, 59)) << offset;
    }
}

TEST_F(DateManipulationsTest, ADayWithoutMidnightStartsAtItsFirstInstant)
{
    useZone("America/Sao_Paulo");
    // 4 November 2018: midnight became 01:00 summer time.
    auto date = at(-2, 2018, 11, 4, 10, 20);
    // The day's first instant is 01:00, since 00:00 was skipped that night.
    EXPECT_EQ(startOfUnit(date, Component::day), at(-2, 2018, 11, 4, 1));
    EXPECT_EQ(endOfUnit(date, Component::day), at(-2, 2018, 11, 4, 23, 59, 59));
    // The month began before the change, so its start has the offset of -3 and not the date's own
    // -2.
    EXPECT_EQ(startOfUnit(date, Component::month), at(-3, 2018, 11, 1));
    auto evening = at(-3, 2018, 11, 3, 23, 30);
    // The day before still ends at 23:59:59, although the midnight that would follow it does not
    // exist.
    EXPECT_EQ(endOfUnit(evening, Component::day), at(-3, 2018, 11, 3, 23, 59, 59));
    EXPECT_EQ(endOfUnit(evening, Component::hour), at(-3, 2018, 11, 3, 23, 59, 59));
}
