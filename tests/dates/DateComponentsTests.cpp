/*
 * Checks reading, changing, formatting and making dates through their calendar fields. The user's
 * zone and locale apply unless a call names its own, so the tests set them first and pick instants
 * that fall on different days in different zones. Values out of a field's usual range roll over
 * into the next unit. When the calendar can make no date at all, setters leave the date alone and
 * the makers return the current time.
 */
#include "dates/Date+Components.h"
#include <limits>
#include "platform/foundation/Console.h"

#include "tests/platform/calendar/CalendarTestSupport.h"

using namespace Kasels;
using namespace CalendarTest;
using C = Calendrical::CalendarComponent;
using Style = Calendrical::DateFormatter::Style;
using Foundation::Date;

namespace {

class DateComponentsTest : public UserSettings { };

} // namespace

TEST_F(DateComponentsTest, GettersReadTheUsersZone)
{
    useZone("Europe/Berlin");
    // Friday 31 May 2024 22:30:45 UTC is Saturday 1 June, 00:30:45 in Berlin.
    auto date = utc(2024, 5, 31, 22, 30, 45);
    EXPECT_EQ(era(date), 1);
    EXPECT_EQ(year(date), 2024);
    EXPECT_EQ(month(date), 6);
    EXPECT_EQ(day(date), 1);
    EXPECT_EQ(hour(date), 0);
    EXPECT_EQ(minute(date), 30);
    EXPECT_EQ(second(date), 45);
    // Weekdays count from Sunday as 1, so Saturday is 7; it is also the first Saturday of its
    // month, hence the ordinal of 1.
    EXPECT_EQ(weekday(date), 7);
    EXPECT_EQ(weekdayOrdinal(date), 1);
    EXPECT_EQ(quarter(date), 2);
    EXPECT_EQ(weekOfMonth(date), 1);
    EXPECT_EQ(weekOfYear(date), 22);
    EXPECT_EQ(yearForWeekOfYear(date), 2024);
    EXPECT_EQ(component(date, C::month), 6);
    EXPECT_TRUE(isWeekendDay(date));
    // 2 June 2024 is a Sunday and 3 June a Monday, so both edges of the weekend are covered.
    EXPECT_TRUE(isWeekendDay(at(2, 2024, 6, 2, 12)));
    EXPECT_FALSE(isWeekendDay(at(2, 2024, 6, 3, 12)));
}

TEST_F(DateComponentsTest, SettersRebuildTheDateOnAWholeSecond)
{
    useZone("Europe/Berlin");
    // The fraction is there to be lost: the first setter already returns the date to second 36.
    auto date = at(1, 2024, 3, 17, 9, 25, 36.75);
    setHour(date, 14);
    EXPECT_EQ(date, at(1, 2024, 3, 17, 14, 25, 36));
    // Minute 61 is one hour and one minute, so 14:25 becomes 15:01.
    setMinute(date, 61);
    EXPECT_EQ(date, at(1, 2024, 3, 17, 15, 1, 36));
    // March has 31 days, so day 32 is 1 April. Summer time has begun by then and the offset
    // changes from 1 to 2, but the wall clock stays at 15:01:36.
    setDay(date, 32);
    EXPECT_EQ(date, at(2, 2024, 4, 1, 15, 1, 36));
    setMonth(date, 2);
    EXPECT_EQ(date, at(1, 2024, 2, 1, 15, 1, 36));
    setYear(date, 2023);
    setSecond(date, 0);
    EXPECT_EQ(date, at(1, 2023, 2, 1, 15, 1, 0));
}

TEST_F(DateComponentsTest, ASetterGivenAnImpossibleValueLeavesTheDate)
{
    auto date = utc(2024, 3, 17, 9, 25, 36);
    Foundation::ConsoleCapture capture;
    // The two extremes of the integer range must be refused without overflowing on the way.
    setYear(date, std::numeric_limits<std::int64_t>::max());
    setDay(date, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(date, utc(2024, 3, 17, 9, 25, 36));
    // Each refused setter prints the line once, so two setters give two equal lines.
    EXPECT_EQ(capture.lines(),
        std::vector<std::string>(2, "The calendar cannot make a date of that value; the date is left unchanged."));
    EXPECT_EQ(dayOfWeek(date), weekday(date));
}

TEST_F(DateComponentsTest, UnitCounts)
{
    struct Case {
        Date date;
        // How many of the first unit fit into the second, around the given date.
        C of, in;
        std::optional<std::int64_t> expected;
    };
    // The date matters because lengths vary: 1900 is no leap year though divisible by 4, while
    // 2000 is one because 400 divides it. A unit counted in itself or in a smaller one has no
    // answer, and neither do weekdays in a year or days in a week of the year.
    const Case cases[] = {
        { utc(2024, 6, 1), C::day, C::year, 366 },
        { utc(2023, 6, 1), C::day, C::year, 365 },
        { utc(2000, 6, 1), C::day, C::year, 366 },
        { utc(1900, 6, 1), C::day, C::year, 365 },
        { utc(2023, 6, 1), C::month, C::year, 12 },
        { utc(2023, 6, 1), C::second, C::day, 86400 },
        { utc(2024, 2, 1), C::minute, C::month, 29 * 1440 },
        { utc(2023, 4, 1), C::minute, C::month, 30 * 1440 },
        { utc(2023, 4, 1), C::hour, C::year, 365 * 24 },
        { utc(2023, 4, 1), C::second, C::minute, 60 },
        { utc(2023, 4, 1), C::day, C::day, std::nullopt },
        { utc(2023, 4, 1), C::year, C::day, std::nullopt },
        { utc(2023, 4, 1), C::weekday, C::year, std::nullopt },
        { utc(2023, 4, 1), C::day, C::weekOfYear, std::nullopt },
    };
    for (auto& testCase : cases)
        EXPECT_EQ(unitCount(testCase.date, testCase.of, testCase.in), testCase.expected);
}

TEST_F(DateComponentsTest, MonthLengthsLeapYearsAndOrdinality)
{
    EXPECT_EQ(calendarDaysInMonth(utc(2024, 2, 10)), 29);
    EXPECT_EQ(calendarDaysInMonth(utc(1900, 2, 10)), 28);
    EXPECT_EQ(calendarDaysInMonth(utc(2024, 9, 10)), 30);
    EXPECT_TRUE(isLeapYear(utc(2000, 1, 1)));
    EXPECT_FALSE(isLeapYear(utc(2100, 1, 1)));
    EXPECT_TRUE(isLeapYear(utc(2024, 1, 1)));
    // January has 31 days and February 29 in 2024, so 1 March is day 31 + 29 + 1 = 61.
    EXPECT_EQ(ordinality(utc(2024, 3, 1), C::day, C::year), 61);
    // Quarters have no position in the year here, so the result is empty and not a number.
    EXPECT_EQ(ordinality(utc(2024, 3, 1), C::quarter, C::year), std::nullopt);
}

TEST_F(DateComponentsTest, DayTestsFollowTheClock)
{
    useZone("Europe/Berlin");
    // Half past midnight in Berlin is still 16 March in UTC, so using the wrong zone would shift
    // all three days.
    setNow(at(1, 2024, 3, 17, 0, 30));
    EXPECT_TRUE(isInToday(at(1, 2024, 3, 17, 23, 59)));
    EXPECT_TRUE(isInYesterday(at(1, 2024, 3, 16, 23, 59)));
    EXPECT_TRUE(isInTomorrow(at(1, 2024, 3, 18, 0, 0)));
    EXPECT_FALSE(isInToday(at(1, 2024, 3, 16, 23, 59)));
}

TEST_F(DateComponentsTest, FormattingWithStylesAndPatterns)
{
    useZone("America/New_York");
    useLocale("en_US");
    // In New York this is 22:05 on 17 March, so the day in the text shows which zone was used.
    auto date = utc(2024, 3, 18, 2, 5);
    EXPECT_EQ(formattedText(date, Style::mediumStyle), "Mar 17, 2024");
    EXPECT_EQ(formattedText(date, Style::longStyle, Calendrical::TimeZone::utc()), "March 18, 2024");
    EXPECT_EQ(
        formattedText(date, Style::shortStyle, Calendrical::TimeZone::utc(), Calendrical::Locale("en_GB")), "18/03/2024");
    EXPECT_EQ(formattedText(date, Style::shortStyle, std::nullopt, Calendrical::Locale("en_GB")), "17/03/2024");
    EXPECT_EQ(formattedText(date, Style::none), "");
    EXPECT_EQ(formattedText(date, "yyyy-MM-dd HH:mm"), "2024-03-17 22:05");
    EXPECT_EQ(formattedText(date, "HH:mm", Calendrical::TimeZone::named("Europe/Berlin")), "03:05");
    EXPECT_EQ(formattedText(date, "EEEE d MMMM", Calendrical::TimeZone::utc(), Calendrical::Locale("ru_RU")),
        "понедельник 18 марта");
}

TEST_F(DateComponentsTest, MakingDatesFromFields)
{
    useZone("Europe/Berlin");
    setNow(utc(2030, 1, 1));
    // The fields are read in the user's zone, and the clock set above lies far from them, so
    // falling back to the current time would be noticed.
    EXPECT_EQ(makeDate(2024, 3, 17, 14, 25, 36), at(1, 2024, 3, 17, 14, 25, 36));
    EXPECT_EQ(makeDate(2024, 7, 1), at(2, 2024, 7, 1));
    // February 2024 has 29 days, so day 30 rolls over to 1 March.
    EXPECT_EQ(makeDate(2024, 2, 30), at(1, 2024, 3, 1));
    // Fields the calendar cannot take give the current date and time.
    EXPECT_EQ(makeDate(2024, 1, 1, 10'000'000'000LL), utc(2030, 1, 1));
}

TEST_F(DateComponentsTest, ParsingTextOrTheCurrentDate)
{
    useZone("America/New_York");
    setNow(utc(2030, 1, 1));
    // Without a zone of its own the text is read in the user's, which is four hours behind UTC on
    // that date.
    EXPECT_EQ(makeDate("2024-03-17 14:25", "yyyy-MM-dd HH:mm"), at(-4, 2024, 3, 17, 14, 25));
    EXPECT_EQ(
        makeDate("2024-03-17 14:25", "yyyy-MM-dd HH:mm", Calendrical::TimeZone::utc()), utc(2024, 3, 17, 14, 25));
    // Text that does not fit the pattern gives the current time, so a caller cannot tell a failed
    // parse from a date that is really now.
    EXPECT_EQ(makeDate("17.03.2024", "yyyy-MM-dd"), utc(2030, 1, 1));
    // The whole text must match; a valid date followed by more words is refused.
    EXPECT_EQ(makeDate("2024-03-17 and more", "yyyy-MM-dd"), utc(2030, 1, 1));
}
