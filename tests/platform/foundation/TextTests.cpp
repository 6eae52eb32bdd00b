/*
 * Pins down the exact texts that the formatting and parsing helpers produce, along with the input
 * they refuse. Parsers return an optional, empty for malformed text, while formatString copes with
 * mismatched arguments and still returns a text. The expected strings are compared literally, so a
 * change in rounding, spacing or letter case shows up here.
 */
#include "platform/foundation/ByteCountFormatter.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"

#include <cmath>
#include <optional>
#include <gtest/gtest.h>
#include <regex>

using namespace Foundation;

TEST(StringFormat, FillsThePlaceholdersResourcesUse)
{
    EXPECT_EQ(formatString("%@ of %@ photos", { "2", "6" }), "2 of 6 photos");
    EXPECT_EQ(formatString("%2$@ / %1$@", { "a", "b" }), "b / a");
    EXPECT_EQ(formatString("%d/%ld", { 3LL, 5LL }), "3/5");
    EXPECT_EQ(formatString("%.f%% Complete", { 42.6 }), "43% Complete");
    // A tie rounds to the even digit, so 2.5 becomes 2.
    EXPECT_EQ(formatString("%.0f", { 2.5 }), "2");
    EXPECT_EQ(formatString("%@ : %@", { "me@example.org", "Hi" }), "me@example.org : Hi");
    EXPECT_EQ(formatString("%02d:%02d", { 4LL, 7LL }), "04:07");
}

TEST(StringFormat, WrongOrExtraPlaceholdersAreHarmless)
{
    // The one argument fills the first placeholder. The next two and %s become empty, while %n is
    // kept as text, which leaves three spaces before it and one after.
    EXPECT_EQ(formatString("%@ %@ %@ %n %s", { "only" }), "only   %n ");
    EXPECT_EQ(formatString("%d", { "text" }), "text");
    EXPECT_EQ(formatString("%@", { 7LL }), "7");
    EXPECT_EQ(formatString("%9$@", { "a" }), "");
    EXPECT_EQ(formatString("100%", {}), "100%");
    // A huge width is capped, so a format string cannot demand a giant result.
    EXPECT_EQ(formatString("%99999999999d", { 1LL }).size() < 20000, true);
}

TEST(NumberText, ShortestRoundTripTextsInThePlatformsForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole numbers keep a ".0", and exponents appear from 1e16 upward and at 0.00001 but not at
    // 0.0001. They have at least two digits.
    for (auto [value, text] : std::initializer_list<Case> { { 45, "45.0" }, { 48.8584, "48.8584" },
             { -122.4194, "-122.4194" }, { 0.00001, "1e-05" }, { 0.0001, "0.0001" }, { 1e16, "1e+16" },
             { 123456789012.0, "123456789012.0" }, { 0.1 + 0.2, "0.30000000000000004" }, { -0.0, "-0.0" },
             { 2.5e-7, "2.5e-07" } })
        EXPECT_EQ(shortestText(value), text) << value;
    // The float must be handled as a float: widened to double, 2.8f would need many more digits to
    // round-trip.
    EXPECT_EQ(shortestText(2.8f), "2.8");
    EXPECT_EQ(shortestText(1.0f / 3.0f), "0.33333334");
}

TEST(NumberText, ParsesOnlyWholeDecimalTexts)
{
    EXPECT_EQ(parseDecimal("48.8584"), 48.8584);
    EXPECT_EQ(parseDecimal("-2"), -2.0);
    EXPECT_EQ(parseDecimal("+2.5"), 2.5);
    EXPECT_EQ(parseDecimal("1e-05"), 0.00001);
    // Spaces, a comma and a second sign each make the whole text invalid, although a single
    // leading plus is accepted.
    for (auto bad : { "", " 1", "1 ", "1,5", "abc", "1.2.3", "+-1", "--1" })
        EXPECT_FALSE(parseDecimal(bad)) << bad;
}

TEST(ByteCountText, BinaryCountStyle)
{
    EXPECT_EQ(byteCountText(0), "Zero KB");
    EXPECT_EQ(byteCountText(1), "1 byte");
    EXPECT_EQ(byteCountText(512), "512 bytes");
    // 1000000 / 1024 is 976.6, shown without decimals as 977. Megabytes get up to one decimal
    // (2500000 / 1048576 = 2.38, so 2.4) and gigabytes up to two.
    EXPECT_EQ(byteCountText(1000000), "977 KB");
    EXPECT_EQ(byteCountText(1048576), "1 MB");
    EXPECT_EQ(byteCountText(2500000), "2.4 MB");
    EXPECT_EQ(byteCountText(1342177280), "1.25 GB");
}

TEST(URL, DecidesLikeThePlatformWhetherATextFormsAURL)
{
    auto url = URL::fromString("https://example.org:8443/features?platform=ios#top");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "example.org");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/features");
    EXPECT_EQ(url->query(), "platform=ios");
    EXPECT_EQ(url->fragment(), "top");
    auto instagram = URL::fromString("instagram://library?LocalIdentifier=ABC-123/L0/001");
    ASSERT_TRUE(instagram);
    EXPECT_EQ(instagram->scheme(), "instagram");
    EXPECT_EQ(instagram->host(), "library");
    // These fail for being empty, a raw space, a percent sign without hex digits, a second
    // fragment mark and an unescaped non-ASCII letter.
    for (auto bad :
        { "", "https://exa mple.org", "https://example.org/%zz", "a#b#c", "https://example.org/ü" })
        EXPECT_FALSE(URL::fromString(bad)) << bad;
    EXPECT_EQ(URL::fileURL("/tmp/a b.jpg").filePath(), "/tmp/a b.jpg");
}

TEST(URL, ReadsAnIPv6LiteralHostApartFromItsPort)
{
    struct Case {
        const char* text;
        const char* host;
        std::optional<int> port;
        const char* path;
    };
    // The brackets are stripped from the host, and colons inside them do not start a port. User
    // information before the @ is left out of the host too.
    for (auto& c : std::initializer_list<Case> {
             { "http://[::1]:8080/services/hook", "::1", 8080, "/services/hook" },
             { "https://[2001:db8::7]/a", "2001:db8::7", std::nullopt, "/a" },
             { "http://user@[fe80::1]:99", "fe80::1", 99, "" },
             { "http://127.0.0.1:8080/x", "127.0.0.1", 8080, "/x" },
         }) {
        auto url = URL::fromString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->port(), c.port) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
    }
    // An unclosed bracket, stray text after the bracket and a port with a letter are each refused.
    for (auto bad : { "http://[::1:8080/", "http://[::1]x/", "http://[::1]:80a/" })
        EXPECT_FALSE(URL::fromString(bad)) << bad;
}

TEST(UUID, CanonicalUpperCaseTextThatReadsBack)
{
    // The pattern fixes the version digit at 4 and limits the variant digit to 8, 9, A or B, as in
    // a random UUID.
    auto text = UUID().uuidString();
    EXPECT_TRUE(std::regex_match(
        text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << text;
    EXPECT_NE(text, UUID().uuidString());
    EXPECT_EQ(UUID::fromString(text)->uuidString(), text);
    EXPECT_FALSE(UUID::fromString("not-a-uuid"));
}
