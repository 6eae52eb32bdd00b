/*
 * Checks the value types and text helpers that need no place source or run loop: coordinates and
 * distances, the folding and counting of text, country names, and the layout of postal addresses.
 * Most tests walk a table of cases and print the case that failed. The last one changes the
 * process-wide language override and has to put it back.
 */
#include "platform/location/CLLocation.h"
#include "platform/location/CNPostalAddressFormatter.h"
#include "platform/location/PlaceText.h"

#include "platform/foundation/PreferredLanguages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Location;

TEST(CLLocation, CoordinatesOutOfRangeOrNotFiniteAreInvalidAndHaveNoDistance)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // The limits themselves are valid: 90, 180 passes and 90.0001 does not. One bad component is
    // enough to make the coordinate invalid.
    struct Case {
        double latitude, longitude;
        bool valid;
    } cases[] = {
        { 0, 0, true },
        { 90, 180, true },
        { -90, -180, true },
        { 48.8584, 2.2945, true },
        { 90.0001, 0, false },
        { 0, -180.5, false },
        { nan, 0, false },
        { 0, infinity, false },
        { -infinity, 0, false },
    };
    // A valid point, so a distance that is NaN can come only from the other location.
    CLLocation paris(48.8566, 2.3522);
    for (const auto& c : cases) {
        CLLocation location(c.latitude, c.longitude);
        EXPECT_EQ(CLLocationCoordinate2DIsValid(location.coordinate), c.valid)
            << c.latitude << "," << c.longitude;
        // An invalid coordinate gives NaN and not 0, which would read as "the same place". NaN
        // compares false, so a caller's test for "nearer than" fails for it too. It does not equal
        // itself either, hence isnan.
        EXPECT_EQ(std::isnan(location.distance(paris)), !c.valid) << c.latitude << "," << c.longitude;
    }
}

TEST(CLLocation, DistanceIsTheGreatCircleDistanceInMetres)
{
    CLLocation paris(48.8566, 2.3522), london(51.5074, -0.1278);
    EXPECT_NEAR(paris.distance(london), 343'900, 1'000);
    EXPECT_DOUBLE_EQ(paris.distance(london), london.distance(paris));
    EXPECT_DOUBLE_EQ(paris.distance(paris), 0);
    // Across the 180th meridian the short way round, and pole to pole half the circumference.
    EXPECT_NEAR(CLLocation(0, 179.5).distance(CLLocation(0, -179.5)), 111'195, 10);
    // On a sphere the two figures agree: 20,015,115 metres over 180 degrees is 111,195 metres for
    // the one degree above.
    EXPECT_NEAR(CLLocation(90, 0).distance(CLLocation(-90, 0)), 20'015'115, 10);
    // Without an altitude the field is empty, not 0, which would mean sea level.
    EXPECT_FALSE(CLLocation(1, 2).altitude.has_value());
}

// Whatever is not a letter or digit separates words: a run of it becomes one space, and none is
// left at the ends. In "Zürich (Kreis 1) / Lindenhof" the four characters between 1 and Lindenhof
// become a single space. Text with nothing else in it folds to an empty string.
TEST(PlaceText, FoldingIgnoresCaseAccentsAndPunctuation)
{
    // Unicode does not split ł, ø and ß into a base letter and an accent, so removing accents is
    // not enough for them, and ß even becomes two letters. Bytes that are not UTF-8 act as
    // separators. The literal with \xff is in two pieces because the b after it would be read as
    // part of the hex escape.
    struct Case {
        const char* text;
        const char* folded;
    } cases[] = {
        { "Zürich", "zurich" },
        { "ZÜRICH", "zurich" },
        { "Zürich (Kreis 1) / Lindenhof", "zurich kreis 1 lindenhof" },
        { "Sant Julià de Lòria", "sant julia de loria" },
        { "ŁÓDŹ", "lodz" },
        { "Straße", "strasse" },
        { "İstanbul", "istanbul" },
        { "Tromsø", "tromso" },
        { "Saint-Étienne", "saint etienne" },
        { "Київ", "киів" }, // ї is і with a diaeresis
        { "  --Paris--  ", "paris" },
        { ".*[(\\", "" },
        { "\xff\xfe", "" },
        { "a\xff"
          "b",
            "a b" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceText::folded(c.text), c.folded) << c.text;
}

TEST(PlaceText, CharactersAreCountedAsAReaderSeesThem)
{
    // Neither bytes nor code points will do: the flag is eight bytes and two code points but one
    // character, and é counts as 1 in both its spellings. A byte that cannot be decoded counts as
    // 1 as well.
    struct Case {
        const char* text;
        size_t characters;
    } cases[] = {
        { "", 0 },
        { "Pa", 2 },
        { "\xC3\xA9", 1 }, // é precomposed
        { "e\xCC\x81", 1 }, // e and a combining acute accent
        { "\xC3\xA9t", 2 },
        { "東京", 2 },
        { "Мо", 2 },
        { "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 1 }, // a flag: two regional indicators
        { "\xff", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceText::characterCount(c.text), c.characters) << c.text;
}

TEST(PlaceText, CountryNamesComeFromICUInTheLanguageAsked)
{
    EXPECT_EQ(PlaceText::countryName("FR", "en"), "France");
    EXPECT_EQ(PlaceText::countryName("UA", "en"), "Ukraine");
    EXPECT_EQ(PlaceText::countryName("US", "en"), "United States");
    EXPECT_EQ(PlaceText::countryName("CH", "en"), "Switzerland");
    EXPECT_EQ(PlaceText::countryName("DE", "de"), "Deutschland");
    // A code that names no country comes back unchanged.
    EXPECT_EQ(PlaceText::countryName("Q", "en"), "Q");
}

TEST(CNPostalAddressFormatter, LaysOutTheFieldsTheAddressHasTheWayItsCountryWritesThem)
{
    // District and County are set in every address and appear in none of the expected texts, so
    // the table also shows that the formatter leaves these two fields out.
    auto address = [](std::string street, std::string postalCode, std::string city, std::string state,
                       std::string country, std::string code) {
        CNMutablePostalAddress a;
        a.street = street;
        a.postalCode = postalCode;
        a.city = city;
        a.state = state;
        a.country = country;
        a.isoCountryCode = code;
        a.subLocality = "District";
        a.subAdministrativeArea = "County";
        return a;
    };
    // The country decides the layout: France and the United Kingdom leave the state out, the
    // United States puts it between city and postal code, and Ukraine gives it a line of its own.
    // The code may be in lower case, as "fr" shows. Empty fields and those with nothing but spaces
    // leave no blank line behind.
    struct Case {
        CNPostalAddress address;
        const char* text;
    } cases[] = {
        { address("", "", "Paris", "Île-de-France", "France", "FR"), "Paris\nFrance" },
        { address("1 Rue de Rivoli", "75001", "Paris", "Île-de-France", "France", "fr"),
            "1 Rue de Rivoli\n75001 Paris\nFrance" },
        { address("", "", "Boston", "MA", "United States", "US"), "Boston MA\nUnited States" },
        { address("1 Main St", "02108", "Boston", "MA", "United States", "US"),
            "1 Main St\nBoston MA 02108\nUnited States" },
        { address("", "", "London", "England", "United Kingdom", "GB"), "London\nUnited Kingdom" },
        { address("", "", "Kyiv", "Kyiv City", "Ukraine", "UA"), "Kyiv\nKyiv City\nUkraine" },
        { address("", "", "", "", "Ukraine", "UA"), "Ukraine" },
        { address("", "", "  ", "Kyiv City", "", "UA"), "Kyiv City" },
        { address("", "", "", "", "", ""), "" },
    };
    CNPostalAddressFormatter formatter;
    for (const auto& c : cases)
        EXPECT_EQ(formatter.string(c.address), c.text) << c.text;
}

TEST(CNPostalAddressFormatter, AnAddressWithoutCountryCodeFollowsTheUserRegion)
{
    CNPostalAddress address;
    address.city = "Boston";
    address.state = "MA";
    // "en-US" carries a region, so the address is laid out as an American one, with city and state
    // on one line.
    Foundation::PreferredLanguages::setOverride(std::vector<std::string> { "en-US" });
    EXPECT_EQ(CNPostalAddressFormatter::string(address, CNPostalAddressFormatter::Style::mailingAddress),
        "Boston MA");
    // "en" names a language but no region, and the state moves to its own line.
    Foundation::PreferredLanguages::setOverride(std::vector<std::string> { "en" });
    EXPECT_EQ(CNPostalAddressFormatter().string(address), "Boston\nMA");
    // The override holds for the whole process; left in place, it would change the results of
    // later tests.
    Foundation::PreferredLanguages::setOverride(std::nullopt);
}
