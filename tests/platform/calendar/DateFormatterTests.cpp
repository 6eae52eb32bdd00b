/*
 * Checks how DateFormatter turns dates into text and back. Output is driven either by a date style
 * or by a pattern, and setting one clears the other. Most tests go through formatter(), which
 * fixes zone and locale so that the user's settings have no influence; the last one builds a bare
 * DateFormatter to see those settings picked up.
 */
#include "platform/calendar/DateFormatter.h"

#include "tests/platform/calendar/CalendarTestSupport.h"

using namespace CalendarTest;
using Calendrical::DateFormatter;
using Style = Calendrical::DateFormatter::Style;

namespace {

class DateFormatterTest : public UserSettings { };

// The zone name has to be a known one, since the result of TimeZone::named is dereferenced without
// a check.
DateFormatter formatter(const std::string& zone, const std::string& locale)
{
    DateFormatter formatter;
    formatter.setTimeZone(*Calendrical::TimeZone::named(zone));
    formatter.setLocale(Calendrical::Locale(locale));
    return formatter;
}

} // namespace

TEST_F(DateFormatterTest, DateStylesGiveTheDateAlone)
{
    auto date = utc(2024, 3, 17, 13, 25);
    auto us = formatter("UTC", "en_US");
    const std::pair<Style, std::string> cases[] = {
        { Style::none, "" },
        { Style::shortStyle, "3/17/24" },
        { Style::mediumStyle, "Mar 17, 2024" },
        { Style::longStyle, "March 17, 2024" },
        { Style::fullStyle, "Sunday, March 17, 2024" },
    };
    // One formatter serves all the styles, so each setDateStyle must fully replace the one before
    // it.
    for (auto& [style, text] : cases) {
        us.setDateStyle(style);
        EXPECT_EQ(us.string(date), text);
    }
}

TEST_F(DateFormatterTest, PatternsFollowTheZoneAndTheGregorianCalendar)
{
    auto date = utc(2024, 3, 17, 23, 30, 5);
    auto berlin = formatter("Europe/Berlin", "en_US_POSIX");
    berlin.setDateFormat("yyyy-MM-dd HH:mm:ss");
    // Berlin's extra hour carries the text past midnight into the next date.
    EXPECT_EQ(berlin.string(date), "2024-03-18 00:30:05");
    auto newYork = formatter("America/New_York", "en_US_POSIX");
    newYork.setDateFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(newYork.string(date), "2024-03-17 19:30");
    // A locale whose own calendar is not Gregorian still counts Gregorian years.
    auto thai = formatter("UTC", "th_TH");
    // The Buddhist calendar usual in Thailand would give 2567 for this date, 543 more.
    thai.setDateFormat("yyyy");
    EXPECT_EQ(thai.string(date), "2024");
}

TEST_F(DateFormatterTest, ParsingIsStrict)
{
    auto berlin = formatter("Europe/Berlin", "en_US_POSIX");
    berlin.setDateFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(berlin.date("2024-03-17 14:25"), at(1, 2024, 3, 17, 14, 25));
    // Trailing spaces are tolerated, other trailing text is not. A day that does not exist is
    // refused here, whereas Calendar::date would carry it into March.
    EXPECT_EQ(berlin.date("2024-03-17 14:25  "), at(1, 2024, 3, 17, 14, 25));
    EXPECT_EQ(berlin.date("2024-03-17 14:25 junk"), std::nullopt);
    EXPECT_EQ(berlin.date("2024-02-30 14:25"), std::nullopt);
    EXPECT_EQ(berlin.date("17/03/2024"), std::nullopt);
    EXPECT_EQ(berlin.date(""), std::nullopt);

    // With neither a pattern nor a style there is nothing to parse by, so even a well-formed date
    // gives none.
    auto nothing = formatter("UTC", "en_US_POSIX");
    EXPECT_EQ(nothing.date("2024-03-17"), std::nullopt);
}

TEST_F(DateFormatterTest, MissingFieldsTakeTheEpochsValues)
{
    auto utcFormatter = formatter("UTC", "en_US_POSIX");
    utcFormatter.setDateFormat("HH:mm");
    EXPECT_EQ(utcFormatter.date("10:15"), utc(1970, 1, 1, 10, 15));
}

TEST_F(DateFormatterTest, StyleReplacesAPatternAndAPatternReplacesTheStyles)
{
    auto us = formatter("UTC", "en_US");
    us.setDateFormat("yyyy");
    us.setDateStyle(Style::shortStyle);
    // The pattern reads back empty once a style is set, and the style reads back as none once a
    // pattern is set.
    EXPECT_EQ(us.dateFormat(), "");
    us.setDateFormat("yyyy");
    EXPECT_EQ(us.dateStyle(), Style::none);
    EXPECT_EQ(us.string(utc(2024, 3, 17)), "2024");
}

TEST_F(DateFormatterTest, StartsWithTheUsersZoneAndLocale)
{
    // Zone and locale are set before the formatter is constructed, because it is the initial
    // values that are checked.
    useZone("America/New_York");
    useLocale("en_GB");
    DateFormatter fresh;
    EXPECT_EQ(fresh.timeZone().identifier(), "America/New_York");
    EXPECT_EQ(fresh.locale().identifier(), "en_GB");
}
