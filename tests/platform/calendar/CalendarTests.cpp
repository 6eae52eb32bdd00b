/*
 * Pins down calendar arithmetic against fixed instants: fields read from a date, differences,
 * additions, dates made from fields, ranges, ordinals and day tests. The instants come from
 * utc(...) or from at(...), whose first argument is the offset from UTC in hours, so an expected
 * value does not depend on the zone under test. Where a test sets no zone, the calendar works in
 * UTC. A calendar from autoupdatingCurrent() follows a later useZone, while one from current()
 * keeps the zone it began with. A request that cannot be answered is expected as std::nullopt, not
 * as a clamped date.
 */
#include "platform/calendar/Calendar.h"

#include "tests/platform/calendar/CalendarTestSupport.h"

using namespace CalendarTest;
using Calendrical::Calendar;
using Calendrical::DateComponents;
using C = Calendrical::CalendarComponent;
using Foundation::Date;

namespace {

class CalendarTest : public UserSettings { };

// The week-based units are requested here too, but their values hang on the locale's week rules,
// so they are checked in WeekRulesComeFromTheLocale with explicit locales.
const std::set<C> allUnits { C::era, C::year, C::yearForWeekOfYear, C::quarter, C::month, C::weekOfYear,
    C::weekOfMonth, C::day, C::weekday, C::weekdayOrdinal, C::hour, C::minute, C::second };

} // namespace

TEST_F(CalendarTest, ReadsFieldsInTheUsersZoneWithMonthsAndWeekdaysFromOne)
{
    useZone("Europe/Berlin");
    // Sunday 17 March 2024, 23:30 UTC is already Monday the 18th in Berlin.
    auto date = utc(2024, 3, 17, 23, 30, 15.75);
    auto calendar = Calendar::autoupdatingCurrent();
    // Berlin is one hour ahead of UTC in March, so 23:30 becomes 00:30 on the 18th. Weekdays count
    // from Sunday as 1, which makes Monday 2. The 18th is the third Monday of the month after the
    // 4th and the 11th, hence weekdayOrdinal 3. The seconds are cut, not rounded: 15.75 reads as
    // 15.
    auto fields = calendar.dateComponents(allUnits, date);
    EXPECT_EQ(fields.era, 1);
    EXPECT_EQ(fields.year, 2024);
    EXPECT_EQ(fields.quarter, 1);
    EXPECT_EQ(fields.month, 3);
    EXPECT_EQ(fields.day, 18);
    EXPECT_EQ(fields.weekday, 2);
    EXPECT_EQ(fields.weekdayOrdinal, 3);
    EXPECT_EQ(fields.hour, 0);
    EXPECT_EQ(fields.minute, 30);
    EXPECT_EQ(fields.second, 15);

    // The same calendar object is asked again without being rebuilt. New York is already on summer
    // time, four hours behind UTC, so the instant reads as 19:30 on the 17th.
    useZone("America/New_York");
    EXPECT_EQ(calendar.component(C::day, date), 17);
    EXPECT_EQ(calendar.component(C::hour, date), 19);
}

TEST_F(CalendarTest, WeekRulesComeFromTheLocale)
{
    // Sunday 1 January 2023.
    auto date = utc(2023, 1, 1, 12);
    Calendar us(Calendrical::TimeZone::utc(), Calendrical::Locale("en_US"));
    Calendar gb(Calendrical::TimeZone::utc(), Calendrical::Locale("en_GB"));
    Calendar ru(Calendrical::TimeZone::utc(), Calendrical::Locale("ru_RU"));
    EXPECT_EQ(us.firstWeekday(), 1);
    EXPECT_EQ(us.minimumDaysInFirstWeek(), 1);
    EXPECT_EQ(gb.firstWeekday(), 2);
    EXPECT_EQ(gb.minimumDaysInFirstWeek(), 4);
    EXPECT_EQ(ru.firstWeekday(), 2);

    // With weeks from Sunday and a minimum of one day, 1 January opens week 1 of 2023. With weeks
    // from Monday and a minimum of four days, the week from 26 December to 1 January has a single
    // day in 2023, so it remains week 52 of 2022. The week's year therefore differs from the
    // calendar year.
    EXPECT_EQ(us.component(C::weekOfYear, date), 1);
    EXPECT_EQ(us.component(C::yearForWeekOfYear, date), 2023);
    EXPECT_EQ(gb.component(C::weekOfYear, date), 52);
    EXPECT_EQ(gb.component(C::yearForWeekOfYear, date), 2022);
    // The ordinal is the place within the locale's own week: Sunday comes first in the US week and
    // seventh in the British one, although its weekday number is the same.
    EXPECT_EQ(us.ordinality(C::weekday, C::weekOfYear, date), 1);
    EXPECT_EQ(gb.ordinality(C::weekday, C::weekOfYear, date), 7);
}

TEST_F(CalendarTest, DifferencesTakeEachUnitAfterTheLargerOnes)
{
    // The units are a set, so a caller cannot choose the order in which they are taken. What the
    // requested units cannot express is dropped.
    struct Case {
        Date from, to;
        std::set<C> units;
        DateComponents expected;
    };
    // Each unit takes as many whole steps as fit, and the next one starts from the date reached.
    // From 15 January 2022, one year leads to 15 January 2023 and eleven months to 15 December;
    // the last five days go unreported. From 29 February 2020, months alone give 12, because the
    // thirteenth would land on 29 March 2021, after the end date.
    const Case cases[] = {
        { utc(2024, 3, 1), utc(2024, 3, 14), { C::weekOfYear, C::day }, { .weekOfYear = 1, .day = 6 } },
        { utc(2022, 1, 15), utc(2023, 12, 20), { C::year, C::month }, { .year = 1, .month = 11 } },
        { utc(2024, 1, 10, 8), utc(2024, 3, 12, 9, 30),
            { C::year, C::month, C::day, C::hour, C::minute, C::second },
            { .year = 0, .month = 2, .day = 2, .hour = 1, .minute = 30, .second = 0 } },
        // Years first pins 29 February to the 28th, so one more whole month fits.
        { utc(2020, 2, 29), utc(2021, 3, 28, 12), { C::year, C::month }, { .year = 1, .month = 1 } },
        { utc(2020, 2, 29), utc(2021, 3, 28, 12), { C::month }, { .month = 12 } },
        // Backwards, every unit counts down.
        { utc(2024, 3, 12, 9, 30), utc(2024, 1, 10, 8), { C::month, C::day, C::hour, C::minute },
            { .month = -2, .day = -2, .hour = -1, .minute = -30 } },
        // The era stays, both ways, and does not stop the units after it.
        { utc(2022, 1, 15), utc(2023, 12, 20), { C::era, C::year, C::month },
            { .era = 0, .year = 1, .month = 11 } },
        { utc(2023, 12, 20), utc(2022, 1, 15), { C::era, C::year, C::month },
            { .era = 0, .year = -1, .month = -11 } },
        // A quarter is never counted and leaves the months to the month unit.
        { utc(2024, 1, 1), utc(2024, 8, 1), { C::quarter, C::month }, { .quarter = 0, .month = 7 } },
    };
    auto calendar = Calendar::autoupdatingCurrent();
    for (auto& testCase : cases)
        EXPECT_EQ(calendar.dateComponents(testCase.units, testCase.from, testCase.to), testCase.expected);
}

TEST_F(CalendarTest, DayDifferencesKeepTheWallClockAcrossAClockChange)
{
    useZone("Europe/Berlin");
    // 30 March 12:00 CET to 31 March 11:30 CEST: 22.5 hours pass, 23.5 on the wall clock.
    auto from = at(1, 2024, 3, 30, 12);
    auto to = at(2, 2024, 3, 31, 11, 30);
    auto difference
        = Calendar::autoupdatingCurrent().dateComponents({ C::day, C::hour, C::minute }, from, to);
    // One day on from the start is 31 March 12:00 on the wall clock, which lies past 11:30, so no
    // whole day fits. The hours are then counted as passing time, from 11:00 UTC to 09:30 UTC the
    // next day, which is 22 hours and 30 minutes.
    EXPECT_EQ(difference, (DateComponents { .day = 0, .hour = 22, .minute = 30 }));
}

TEST_F(CalendarTest, DifferenceKeepsTheExactDistanceBelowAMillisecond)
{
    // The distance is 1.9999 seconds, so one whole second fits. Rounding both ends to milliseconds
    // first would make it exactly 2 and give the wrong count.
    auto from = utc(2024, 1, 1, 0, 0, 0.0004);
    auto to = utc(2024, 1, 1, 0, 0, 2.0003);
    EXPECT_EQ(Calendar::autoupdatingCurrent().dateComponents({ C::second }, from, to).second, 1);
}

TEST_F(CalendarTest, AddingPinsTheDayAndKeepsTheOrderOfUnits)
{
    struct Case {
        Date start;
        DateComponents amount;
        Date expected;
    };
    // Larger units go first, and the day is pinned after the month step. 30 January plus a month
    // is 29 February, and a day more is 1 March; taking the day first would end on 29 February. In
    // the last case 23:00 plus two hours is 01:00, minus 60 minutes is midnight, plus 30 seconds.
    const Case cases[] = {
        { utc(2024, 1, 31, 10), { .month = 1 }, utc(2024, 2, 29, 10) },
        { utc(2024, 2, 29), { .year = 1 }, utc(2025, 2, 28) },
        { utc(2024, 3, 31), { .month = -1 }, utc(2024, 2, 29) },
        { utc(2024, 1, 30), { .month = 1, .day = 1 }, utc(2024, 3, 1) },
        { utc(2024, 1, 30), { .weekOfYear = 2, .day = -14 }, utc(2024, 1, 30) },
        { utc(2024, 1, 30, 23), { .hour = 2, .minute = -60, .second = 30 }, utc(2024, 1, 31, 0, 0, 30) },
    };
    auto calendar = Calendar::autoupdatingCurrent();
    for (auto& testCase : cases)
        EXPECT_EQ(calendar.dateByAdding(testCase.amount, testCase.start), testCase.expected);
}

TEST_F(CalendarTest, AddingDaysKeepsTheWallTimeAndHoursArePassingTime)
{
    useZone("Europe/Berlin");
    auto calendar = Calendar::autoupdatingCurrent();
    auto saturdayNoon = at(1, 2024, 3, 30, 12);
    EXPECT_EQ(calendar.dateByAdding({ .day = 1 }, saturdayNoon), at(2, 2024, 3, 31, 12));
    // Noon CET is 11:00 UTC, and 24 hours later 11:00 UTC is 13:00 CEST. The one-day step above
    // reaches noon after just 23 hours, so .day = 1 and .hour = 24 must not be swapped for each
    // other.
    EXPECT_EQ(calendar.dateByAdding({ .hour = 24 }, saturdayNoon), at(2, 2024, 3, 31, 13));
    // 02:30 does not exist on 31 March: the time moves on to 03:30.
    EXPECT_EQ(calendar.dateByAdding({ .day = 1 }, at(1, 2024, 3, 30, 2, 30)), at(2, 2024, 3, 31, 3, 30));
    // 02:30 happens twice on 27 October: the first time counts.
    EXPECT_EQ(calendar.dateByAdding({ .day = 1 }, at(2, 2024, 10, 26, 2, 30)), utc(2024, 10, 27, 0, 30));
}

TEST_F(CalendarTest, AddingNothingKeepsTheFractionOfASecond)
{
    // The fraction is finer than a millisecond, so a trip through whole milliseconds would show up
    // in these exact comparisons.
    auto date = utc(2024, 5, 6, 7, 8, 9.12345678);
    auto calendar = Calendar::autoupdatingCurrent();
    EXPECT_EQ(calendar.dateByAdding({}, date), date);
    EXPECT_EQ(calendar.dateByAdding({ .day = 1 }, date), date.addingTimeInterval(86400));
}

TEST_F(CalendarTest, AddingMoreThanTheCalendarTakesGivesNoDate)
{
    auto calendar = Calendar::autoupdatingCurrent();
    // 2^40 days does not fit a 32-bit integer and must not be truncated on the way. Two billion
    // years does fit one, so there the refusal has to come from the calendar's own limits. In the
    // third case the amount is small and the starting date is what lies out of range.
    EXPECT_EQ(calendar.dateByAdding({ .day = 1LL << 40 }, utc(2024, 1, 1)), std::nullopt);
    EXPECT_EQ(calendar.dateByAdding({ .year = 2'000'000'000 }, utc(2024, 1, 1)), std::nullopt);
    EXPECT_EQ(calendar.dateByAdding({ .day = 1 }, Date::fromTimeIntervalSince1970(1e300)), std::nullopt);
    EXPECT_EQ(calendar.date({ .year = 2'000'000'000, .month = 1, .day = 1 }), std::nullopt);
}

TEST_F(CalendarTest, MakingADateCarriesOverflowingFields)
{
    useZone("Europe/Berlin");
    auto calendar = Calendar::autoupdatingCurrent();
    EXPECT_EQ(calendar.date({ .year = 2024, .month = 3, .day = 17, .hour = 14, .minute = 25, .second = 36 }),
        at(1, 2024, 3, 17, 14, 25, 36));
    // A field past its end carries into the next larger one: second 60 becomes the next minute, 32
    // January becomes 1 February, and month 13 becomes January of the following year.
    EXPECT_EQ(calendar.date({ .year = 2024, .month = 3, .day = 17, .hour = 14, .minute = 25, .second = 60 }),
        at(1, 2024, 3, 17, 14, 26));
    EXPECT_EQ(calendar.date({ .year = 2024, .month = 1, .day = 32 }), at(1, 2024, 2, 1));
    EXPECT_EQ(calendar.date({ .year = 2024, .month = 13, .day = 1 }), at(1, 2025, 1, 1));
    // The repeated hour of 27 October: the first 02:30, still summer time.
    EXPECT_EQ(calendar.date({ .year = 2024, .month = 10, .day = 27, .hour = 2, .minute = 30 }),
        utc(2024, 10, 27, 0, 30));
    // The skipped hour of 31 March moves forward.
    EXPECT_EQ(calendar.date({ .year = 2024, .month = 3, .day = 31, .hour = 2, .minute = 30 }),
        at(2, 2024, 3, 31, 3, 30));
    // Carrying has a limit. Five billion is more than 32 bits hold; cut down to them it would be
    // 705,032,704, a different day count, so the answer has to be no date.
    EXPECT_EQ(calendar.date({ .year = 2024, .month = 1, .day = 5'000'000'000LL }), std::nullopt);
}

TEST_F(CalendarTest, RangesOfUnits)
{
    auto calendar = Calendar::autoupdatingCurrent();
    using Range = Calendar::Range;
    // The second number of a Range is exclusive: { 1, 30 } means days 1 to 29. February 1900 has
    // 28 days, because a century year is a leap year only when 400 divides it. Minutes and seconds
    // start at 0, days and months at 1.
    EXPECT_EQ(calendar.range(C::day, C::month, utc(2024, 2, 10)), (Range { 1, 30 }));
    EXPECT_EQ(calendar.range(C::day, C::month, utc(1900, 2, 10)), (Range { 1, 29 }));
    EXPECT_EQ(calendar.range(C::day, C::month, utc(2023, 4, 10)), (Range { 1, 31 }));
    EXPECT_EQ(calendar.range(C::day, C::year, utc(2024, 2, 10)), (Range { 1, 367 }));
    EXPECT_EQ(calendar.range(C::month, C::year, utc(2024, 2, 10)), (Range { 1, 13 }));
    EXPECT_EQ(calendar.range(C::minute, C::hour, utc(2024, 2, 10)), (Range { 0, 60 }));
    EXPECT_EQ(calendar.range(C::second, C::minute, utc(2024, 2, 10)), (Range { 0, 60 }));
    EXPECT_EQ(calendar.range(C::day, C::hour, utc(2024, 2, 10)), std::nullopt);

    // The platform answers 24 hours for every day, even one that has 23.
    useZone("Europe/Berlin");
    EXPECT_EQ(calendar.range(C::hour, C::day, at(2, 2024, 3, 31, 12)), (Range { 0, 24 }));
}

TEST_F(CalendarTest, OrdinalityOfCommonPairs)
{
    auto calendar = Calendar::autoupdatingCurrent();
    auto date = utc(2024, 3, 17, 14, 25, 36);
    // Ordinals count from 1 even where the field counts from 0, so hour 14 is the 15th hour of its
    // day and second 36 is the 37th of its minute. A pair with the larger unit first has no
    // answer.
    EXPECT_EQ(calendar.ordinality(C::day, C::month, date), 17);
    EXPECT_EQ(calendar.ordinality(C::day, C::year, date), 31 + 29 + 17);
    EXPECT_EQ(calendar.ordinality(C::month, C::year, date), 3);
    EXPECT_EQ(calendar.ordinality(C::hour, C::day, date), 15);
    EXPECT_EQ(calendar.ordinality(C::minute, C::hour, date), 26);
    EXPECT_EQ(calendar.ordinality(C::second, C::minute, date), 37);
    EXPECT_EQ(calendar.ordinality(C::year, C::era, date), 2024);
    EXPECT_EQ(calendar.ordinality(C::year, C::day, date), std::nullopt);
}

TEST_F(CalendarTest, DayTestsFollowTheClockAndTheZone)
{
    useZone("America/New_York");
    // 18 March 2024 01:00 UTC is still the 17th, 21:00, in New York.
    setNow(utc(2024, 3, 18, 1));
    auto calendar = Calendar::autoupdatingCurrent();
    // A day includes its first midnight and excludes the next one. The expected instants use -4
    // because New York is on summer time on this date.
    EXPECT_TRUE(calendar.isDateInToday(at(-4, 2024, 3, 17, 0, 0)));
    EXPECT_TRUE(calendar.isDateInToday(at(-4, 2024, 3, 17, 23, 59, 59)));
    EXPECT_FALSE(calendar.isDateInToday(at(-4, 2024, 3, 18, 0, 0)));
    EXPECT_TRUE(calendar.isDateInTomorrow(at(-4, 2024, 3, 18, 0, 0)));
    EXPECT_TRUE(calendar.isDateInYesterday(at(-4, 2024, 3, 16, 12)));
    EXPECT_FALSE(calendar.isDateInYesterday(at(-4, 2024, 3, 15, 23, 59)));
    EXPECT_EQ(calendar.startOfDay(utc(2024, 3, 18, 1)), at(-4, 2024, 3, 17));
}

TEST_F(CalendarTest, SnapshotKeepsItsZoneWhileTheAutoupdatingCalendarFollows)
{
    auto date = utc(2024, 3, 17, 23, 30);
    // Both calendars are made before the zone changes; otherwise the snapshot would start out in
    // Berlin and the two could not be told apart.
    auto snapshot = Calendar::current();
    auto following = Calendar::autoupdatingCurrent();
    useZone("Europe/Berlin");
    EXPECT_EQ(snapshot.component(C::day, date), 17);
    EXPECT_EQ(following.component(C::day, date), 18);
    EXPECT_EQ(snapshot.timeZone().identifier(), "UTC");
}
