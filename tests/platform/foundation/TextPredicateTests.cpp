// "SELF MATCHES %@": a whole-text match of an ICU pattern given as the argument.
#include "platform/foundation/TextPredicate.h"

#include <gtest/gtest.h>

using Foundation::TextPredicate;

TEST(TextPredicate, MatchesTheWholeTextOnly)
{
    auto digits = TextPredicate::predicateWithFormat("SELF MATCHES %@", "[0-9]{2,3}");
    ASSERT_TRUE(digits.isValid());
    struct Case {
        const char* text;
        bool matches;
    };
    // "1234" and "a12" contain a matching part but do not match as a whole, and a trailing newline
    // counts as text too.
    const Case cases[] = { { "12", true }, { "123", true }, { "1234", false }, { "a12", false }, { "12\n", false },
        { "", false } };
    for (auto& check : cases)
        EXPECT_EQ(digits.evaluate(check.text), check.matches) << check.text;
    // The Greek letter takes several bytes in UTF-8, so the pattern has to see characters, not
    // bytes.
    auto unicode = TextPredicate::predicateWithFormat("SELF MATCHES %@", "\\p{L}+");
    EXPECT_TRUE(unicode.evaluate("Ωmega"));
}

TEST(TextPredicate, OtherFormatsAndBadPatternsMatchNothing)
{
    // An unsupported format gives an invalid predicate that answers false, even though "a"
    // contains "a".
    auto other = TextPredicate::predicateWithFormat("SELF CONTAINS %@", "a");
    EXPECT_FALSE(other.isValid());
    EXPECT_FALSE(other.evaluate("a"));
    // The unclosed group and set leave an invalid predicate that keeps its error.
    auto broken = TextPredicate::predicateWithFormat("SELF MATCHES %@", "([a-z");
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.evaluate("a"));
    ASSERT_TRUE(broken.error());
    EXPECT_NE(broken.error()->localizedDescription.find("does not compile"), std::string::npos);
}
