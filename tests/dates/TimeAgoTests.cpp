/*
 * Checks the wording of relative times, from "Just now" up to years, along with the plural marks
 * and phrase tables behind it. The first fixture runs rows of dates through one shared check and
 * relies on English texts. The second builds resource folders on disk, points the main bundle at
 * them through an environment variable, and then picks a language. That order matters: the folders
 * must be in place before the main bundle is opened, and the language is chosen before the text
 * that depends on it is requested.
 */
#include "dates/Date+Manipulations.h"
#include "dates/Date+TimeAgo.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PreferredLanguages.h"
#include "tests/platform/calendar/CalendarTestSupport.h"

#include <cstdlib>
#include <filesystem>

using namespace Kasels;
using namespace CalendarTest;
using Foundation::Date;

namespace {

class TimeAgoTest : public UserSettings {
protected:
    // A row with three values asks for the worded forms, such as "Yesterday" or "An hour ago".
    // Setting a flag asks for a digit instead, separately for calendar units (days and longer) and
    // clock units (hours and shorter).
    struct Case {
        Date date;
        Date reference;
        std::string expected;
        bool numericCalendarUnits { false };
        bool numericClockUnits { false };
    };

    void expectTexts(const std::vector<Case>& cases)
    {
        for (auto& c : cases) {
            // The rows of a table share this one check, so a failure's source position cannot tell
            // them apart. The two instants in the message identify the row.
            EXPECT_EQ(
                timeAgoText(c.date, c.reference, c.numericCalendarUnits, c.numericClockUnits), c.expected)
                << "from " << c.date.timeIntervalSince1970() << " to " << c.reference.timeIntervalSince1970();
        }
    }
};

} // namespace

TEST_F(TimeAgoTest, ClockUnits)
{
    // Rows sit on both sides of each boundary, since a unit counts only once it is whole: 59
    // seconds are still seconds, 119 seconds are one minute, 120 are two, and 90 minutes read as
    // one hour.
    auto r = utc(2024, 3, 17, 12);
    expectTexts({
        { r, r, "Just now" },
        { r - 2, r, "Just now" },
        { r - 2, r, "1 second ago", false, true },
        { r - 3, r, "3 seconds ago" },
        { r - 59, r, "59 seconds ago" },
        { r - 60, r, "A minute ago" },
        { r - 119, r, "A minute ago" },
        { r - 119, r, "1 minute ago", false, true },
        { r - 120, r, "2 minutes ago" },
        { r - 90 * 60, r, "An hour ago" },
        { r - 90 * 60, r, "1 hour ago", false, true },
        { r - 5 * 3600, r, "5 hours ago" },
        // The calendar flag does not touch clock units.
        { r - 60, r, "A minute ago", true, false },
    });
}

TEST_F(TimeAgoTest, CalendarUnits)
{
    // Partial units are dropped here too. From 4 March to 17 March is 13 days, so one week; 3
    // March is 14 days back, so two. April 2022 is 23 months back and still reads as one year.
    auto r = utc(2024, 3, 17, 12);
    expectTexts({
        { utc(2024, 3, 16, 11), r, "Yesterday" },
        { utc(2024, 3, 16, 11), r, "1 day ago", true, false },
        { utc(2024, 3, 14, 12), r, "3 days ago" },
        { utc(2024, 3, 4, 12), r, "Last week" },
        { utc(2024, 3, 4, 12), r, "1 week ago", true, false },
        { utc(2024, 3, 3, 12), r, "2 weeks ago" },
        { utc(2024, 2, 17, 12), r, "Last month" },
        { utc(2024, 2, 17, 12), r, "1 month ago", true, false },
        { utc(2023, 12, 1), r, "3 months ago" },
        { utc(2022, 4, 17, 12), r, "Last year" },
        { utc(2022, 4, 17, 12), r, "1 year ago", true, false },
        { utc(2019, 1, 1), r, "5 years ago" },
    });
}

TEST_F(TimeAgoTest, YesterdayGoesByTheCalendarDayInTheUsersZone)
{
    useZone("Europe/Berlin");
    auto halfPastMidnight = at(1, 2024, 3, 17, 0, 30);
    auto afternoon = at(1, 2024, 3, 17, 15);
    // The same 90-minute gap gives two texts. From 15:00 it reaches 13:30 on the same day; from
    // 00:30 it reaches 23:00 the evening before, and the change of day wins over the hour count.
    expectTexts({
        { afternoon - 90 * 60, afternoon, "An hour ago" },
        { halfPastMidnight - 90 * 60, halfPastMidnight, "Yesterday" },
        { halfPastMidnight - 24 * 3600, halfPastMidnight, "Yesterday" },
    });
    // 00:30 in Berlin is 19:30 on 16 March in New York, and 90 minutes earlier is 18:00 that same
    // day. No midnight lies between them, so the hours are shown.
    useZone("America/New_York");
    // The same instants, on one day in New York.
    EXPECT_EQ(timeAgoText(halfPastMidnight - 90 * 60, halfPastMidnight, false, false), "An hour ago");
}

TEST_F(TimeAgoTest, AWholeDayThatIsNotYesterdayReadsAsOneDay)
{
    // 47 hours before 00:30 is 01:30 two calendar days back: one whole day, but not yesterday.
    auto r = utc(2024, 3, 17, 0, 30);
    // The last row lies 30 hours after the reference. It also holds one whole day, and a later
    // date cannot be yesterday, so it takes the digit form even with both flags off.
    expectTexts({
        { r - 47 * 3600, r, "1 day ago" },
        { r - 47 * 3600, r, "1 day ago", true, true },
        { r + 30 * 3600, r, "1 day ago" },
    });
    // The short form has no word for yesterday, so only the whole days count: 47 hours and 30
    // hours both give 1.
    EXPECT_EQ(shortTimeAgoText(r - 47 * 3600, r), "1d");
    EXPECT_EQ(shortTimeAgoText(r + 30 * 3600, r), "1d");
}

TEST_F(TimeAgoTest, DatesAfterTheReferenceReadLikeDatesBeforeIt)
{
    // The late hour is deliberate: 90 minutes after 23:30 is 01:00 on the next calendar day, which
    // tests that a change of day in the other direction does not trigger the yesterday wording.
    auto r = utc(2024, 3, 17, 23, 30);
    expectTexts({
        { r + 3 * 86400, r, "3 days ago" },
        { r + 14 * 86400, r, "2 weeks ago" },
        // Early next morning, but never "Yesterday".
        { r + 90 * 60, r, "An hour ago" },
    });
}

TEST_F(TimeAgoTest, ShortForm)
{
    // The short form shows the largest unit that is at least one whole, so 25 hours give "1d" and
    // 8 days give "1w". Letter case separates minutes ("m") from months ("M"), and a zero gap
    // gives "0s" rather than a phrase.
    auto r = utc(2024, 3, 17, 12);
    const std::pair<Date, std::string> cases[] = {
        { r, "0s" },
        { r - 30, "30s" },
        { r - 5 * 60, "5m" },
        { r - 3 * 3600, "3h" },
        { r - 25 * 3600, "1d" },
        { r - 3 * 86400, "3d" },
        { r - 8 * 86400, "1w" },
        { utc(2024, 2, 10), "1M" },
        { utc(2022, 1, 10), "2y" },
    };
    for (auto& [date, text] : cases)
        EXPECT_EQ(shortTimeAgoText(date, r), text);
}

TEST_F(TimeAgoTest, SinceNowUsesTheClockWithBothFlagsOff)
{
    // The clock must be fixed before the calls below, because they take their reference from it
    // and not from an argument.
    setNow(utc(2024, 3, 17, 12));
    EXPECT_EQ(timeAgoTextSinceNow(utc(2024, 3, 17, 11)), "An hour ago");
    EXPECT_EQ(timeAgoTextSinceNow(utc(2024, 3, 15, 12)), "2 days ago");
    EXPECT_EQ(shortTimeAgoTextSinceNow(utc(2024, 3, 17, 11)), "1h");
}

TEST_F(TimeAgoTest, EnglishTakesNoPluralMarks)
{
    // 21 and 104 would take a mark in Russian or Ukrainian, so empty results here show that the
    // language decides and not the number alone.
    for (double count : { 0.0, 1.0, 2.0, 21.0, 104.0 })
        EXPECT_EQ(pluralSuffix(count), "");
    // The key is filled in two steps. The plural mark goes into %@ while %%d becomes %d, which
    // gives the table key "%d days ago"; the count is put in after the lookup.
    EXPECT_EQ(localizedUnitText("%%d %@days ago", 21), "21 days ago");
}

namespace {

// Resources of their own: the main bundle's localizations decide the plural marks, Horalis.bundle
// holds the phrases. Each test runs in a process of its own, so the main bundle can be pointed here.
class LocalizedTimeAgoTest : public UserSettings {
protected:
    // Call this first in a test, before anything else touches the main bundle. The second flag
    // matters only when the first is true: without Horalis.bundle there is no place for
    // translations.
    void writeResources(bool withHoralis, bool horalisTranslated)
    {
        namespace fs = std::filesystem;
        // The sandbox variable must be set in the environment, as a path cannot be built from the
        // null pointer that getenv returns for an unset name.
        auto resources = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "resources";
        // The single entry is only filler. What counts is that each folder exists, which offers
        // its language as a localization of the main bundle.
        for (auto folder : { "en.lproj", "ru.lproj", "uk.lproj", "uk_UA.lproj" })
            write(resources / folder / "Localizable.strings", "\"Done\" = \"Done\";\n");
        if (withHoralis) {
            auto horalis = resources / "Horalis.bundle";
            write(horalis / "en.lproj" / "Horalis.strings",
                "\"%d days ago\" = \"%d days ago\";\n\"Yesterday\" = \"Yesterday\";\n");
            if (horalisTranslated) {
                // A double underscore marks the form for 1, 21 and so on, a single one the form
                // for 2 to 4, and no mark the form for the rest.
                write(horalis / "ru.lproj" / "Horalis.strings",
                    "\"%d __years ago\" = \"%d год назад\";\n\"%d _years ago\" = \"%d года назад\";\n"
                    "\"%d years ago\" = \"%d лет назад\";\n\"%d _days ago\" = \"%d дня назад\";\n"
                    "\"%d days ago\" = \"%d дней назад\";\n\"Yesterday\" = \"Вчера\";\n");
                // This table leaves out "Yesterday" and "Last week" so that a test can see what
                // happens to a phrase with no translation.
                write(horalis / "uk.lproj" / "Horalis.strings",
                    "\"%d __days ago\" = \"%d день тому\";\n\"%d _days ago\" = \"%d дні тому\";\n"
                    "\"%d days ago\" = \"%d днів тому\";\n");
            }
        }
        ::setenv("KASELS_RESOURCES", resources.c_str(), 1);
        // Compares paths after the variable is set, so a main bundle that was opened earlier with
        // another folder is noticed here and not through puzzling texts later.
        ASSERT_EQ(Foundation::Bundle::main()->bundlePath(), resources)
            << "the main bundle was opened before the test";
    }

    void prefer(std::vector<std::string> languages)
    {
        Foundation::PreferredLanguages::setOverride(std::move(languages));
    }

    void TearDown() override
    {
        // Drops the language chosen by prefer(), so that it does not outlast the test. Tests that
        // never called prefer() pass through here as well.
        Foundation::PreferredLanguages::setOverride(std::nullopt);
        UserSettings::TearDown();
    }

private:
    static void write(const std::filesystem::path& path, const std::string& text)
    {
        // The language folders do not exist yet, so they are created before the file is written
        // into them.
        std::filesystem::create_directories(path.parent_path());
        Foundation::FileManager::defaultManager().writeAtomically(
            path, Foundation::Data(text.begin(), text.end()));
    }
};

} // namespace

TEST_F(LocalizedTimeAgoTest, RussianAndUkrainianCountsTakeTheirMarks)
{
    writeResources(true, true);
    for (auto language : { "ru", "uk" }) {
        prefer({ language });
        // The last digit is 1 but the last two are not 11. A fraction goes by its whole part, so
        // 1.5 is treated like 1.
        for (double count : { 1.0, 21.0, 101.0, 1.5 })
            EXPECT_EQ(pluralSuffix(count), "__") << count;
        for (double count : { 2.0, 3.0, 4.0, 22.0, 104.0 })
            EXPECT_EQ(pluralSuffix(count), "_") << count;
        // Numbers ending in 11 to 14 take no mark in spite of their last digit: 111 ends in 1, but
        // its last two digits are 11. Negative counts take none either, so -21 differs from 21.
        for (double count : { 0.0, 5.0, 11.0, 12.0, 14.0, 15.0, 20.0, 25.0, 111.0, 112.0, -1.0, -2.0, -21.0 })
            EXPECT_EQ(pluralSuffix(count), "") << count;
    }
}

TEST_F(LocalizedTimeAgoTest, RegionalLocalizationsTakeNoMarks)
{
    writeResources(true, true);
    // The hyphenated preference is matched to the uk_UA folder. Marks are tied to the plain "uk"
    // name, so 1 and 3, which are marked there, stay bare here.
    prefer({ "uk-UA" });
    EXPECT_EQ(Foundation::Bundle::main()->preferredLocalizations().front(), "uk_UA");
    EXPECT_EQ(pluralSuffix(1), "");
    EXPECT_EQ(pluralSuffix(3), "");
}

TEST_F(LocalizedTimeAgoTest, PhrasesComeFromTheTranslatedTable)
{
    writeResources(true, true);
    auto r = utc(2024, 3, 17, 12);
    prefer({ "ru" });
    // The years are chosen to reach each of the three forms: 21 takes the double mark, 22 the
    // single one, 25 none, and 111 none because of its ending in 11.
    EXPECT_EQ(timeAgoText(utc(2003, 1, 1), r, false, false), "21 год назад");
    EXPECT_EQ(timeAgoText(utc(2002, 1, 1), r, false, false), "22 года назад");
    EXPECT_EQ(timeAgoText(utc(1999, 1, 1), r, false, false), "25 лет назад");
    EXPECT_EQ(timeAgoText(utc(1913, 1, 1), r, false, false), "111 лет назад");
    EXPECT_EQ(timeAgoText(utc(2024, 3, 14, 12), r, false, false), "3 дня назад");
    EXPECT_EQ(timeAgoText(utc(2024, 3, 12, 12), r, false, false), "5 дней назад");
    EXPECT_EQ(timeAgoText(utc(2024, 3, 16, 12), r, false, false), "Вчера");
    // The language changes in the middle of the test, so the texts that follow must be looked up
    // afresh and not reused from the Russian table.
    prefer({ "uk" });
    EXPECT_EQ(timeAgoText(utc(2024, 3, 14, 12), r, false, false), "3 дні тому");
    EXPECT_EQ(timeAgoText(utc(2024, 3, 12, 12), r, false, false), "5 днів тому");
    // A phrase the table lacks shows in English.
    EXPECT_EQ(timeAgoText(utc(2024, 3, 16, 12), r, false, false), "Yesterday");
    EXPECT_EQ(timeAgoText(utc(2024, 3, 4, 12), r, false, false), "Last week");
}

TEST_F(LocalizedTimeAgoTest, UntranslatedPhrasesFallBackToTheUnmarkedEnglishKey)
{
    writeResources(true, false);
    ASSERT_TRUE(relativeTimeBundle());
    // With no Russian or Ukrainian table inside it, the bundle used for phrases is Horalis.bundle
    // itself.
    EXPECT_EQ(relativeTimeBundle()->bundlePath(), horalisBundle()->bundlePath());
    prefer({ "ru" });
    // The mark comes from the main bundle, which does have a Russian folder, so the key becomes
    // "%d _days ago". No table holds that key, and the lookup must then use the unmarked one, or
    // the underscore would show up in the text.
    EXPECT_EQ(pluralSuffix(3), "_");
    EXPECT_EQ(timeAgoText(utc(2024, 3, 14, 12), utc(2024, 3, 17, 12), false, false), "3 days ago");
}

TEST_F(LocalizedTimeAgoTest, WithoutTheBundleTheEnglishKeysAreShown)
{
    writeResources(false, false);
    // Both lookups give null here, and the texts below must still be produced, with the English
    // key itself serving as the phrase.
    EXPECT_EQ(horalisBundle(), nullptr);
    EXPECT_EQ(relativeTimeBundle(), nullptr);
    auto r = utc(2024, 3, 17, 12);
    EXPECT_EQ(timeAgoText(utc(2024, 3, 14, 12), r, false, false), "3 days ago");
    EXPECT_EQ(timeAgoText(utc(2024, 3, 16, 12), r, false, false), "Yesterday");
    EXPECT_EQ(shortTimeAgoText(utc(2024, 3, 16, 12), r), "1d");
}
