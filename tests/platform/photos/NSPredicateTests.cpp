/*
 * Checks predicates built from a format string and bound arguments against one fixed photo.
 * Sample::matches evaluates them through a lookup into a map of keys, so these tests need no
 * photos folder. Besides plain true and false answers, they cover arguments that look like format
 * text, formats that cannot be parsed, keys the object lacks, and the text a predicate gives of
 * itself.
 */
#include "platform/photos/NSPredicate.h"
#include "platform/photos/PhotosTypes.h"

#include <gtest/gtest.h>
#include <map>

using namespace Photos;

namespace {

// An object with a few keys, as a fetch presents a photo or an album.
struct Sample {
    std::map<std::string, NSPredicateValue> values;

    // The lookup keeps a missing key (nullopt) apart from a key whose value is false, which the
    // unknown-key test relies on.
    bool matches(const NSPredicate& predicate, Foundation::Error* error = nullptr) const
    {
        return predicate.evaluate(
            [&](std::string_view key) -> std::optional<NSPredicateValue> {
                auto found = values.find(std::string(key));
                if (found == values.end())
                    return std::nullopt;
                return found->second;
            },
            error);
    }
};

const Sample photo { {
    { "mediaType", std::int64_t(1) },
    { "mediaSubtypes", std::int64_t(PHAssetMediaSubtype::photoPanorama) },
    { "title", std::string("Kasels") },
    { "pixelWidth", std::int64_t(4000) },
    { "isFavorite", false },
    { "creationDate", Foundation::Date::fromTimeIntervalSinceReferenceDate(1000) },
} };

} // namespace

TEST(NSPredicate, EvaluatesFormatsWithBoundArguments)
{
    struct Case {
        const char* format;
        std::vector<NSPredicateArgument> arguments;
        bool expected;
    };
    // In the row with pixelWidth < 10, 4000 fails the first half, so only the title half can make
    // it true. In the row with three arguments, "Other" is not the title, but mediaType is 1 and
    // 4000 exceeds 100, so the whole holds.
    const std::vector<Case> cases = {
        { "mediaType != %i", { PHAssetMediaType::video }, true },
        { "mediaType == %i", { PHAssetMediaType::video }, false },
        { "title = %@", { "Kasels" }, true },
        { "title = %@", { "kasels" }, false },
        { "title ==[c] %@", { "kasels" }, true },
        { "title BEGINSWITH %@", { "Kas" }, true },
        { "title CONTAINS[c] 'SEL'", {}, true },
        { "title IN %@", { std::vector<std::string> { "A", "Kasels" } }, true },
        { "pixelWidth > 3000 AND NOT isFavorite == YES", {}, true },
        { "pixelWidth < %d OR title = \"Kasels\"", { 10 }, true },
        { "(mediaSubtypes & %d) != 0", { PHAssetMediaSubtype::photoPanorama }, true },
        { "(%@ = title OR mediaType = %i) AND pixelWidth > %d", { "Other", 1, 100 }, true },
        { "creationDate < %@", { Foundation::Date::fromTimeIntervalSinceReferenceDate(2000) }, true },
        { "isFavorite == YES", {}, false },
        { "TRUEPREDICATE", {}, true },
        // An argument stays a value, whatever characters it holds.
        { "title = %@", { "x' OR title != '" }, false },
    };
    for (auto& testCase : cases) {
        auto predicate = NSPredicate::predicateWithFormat(testCase.format, testCase.arguments);
        // Without this check a row expecting false could pass for the wrong reason, since an
        // invalid predicate matches nothing.
        ASSERT_TRUE(predicate->isValid())
            << testCase.format << ": " << predicate->error()->localizedDescription;
        EXPECT_EQ(photo.matches(*predicate), testCase.expected) << testCase.format;
    }
}

TEST(NSPredicate, AnArgumentIsNeverParsedAsFormat)
{
    auto predicate
        = NSPredicate::predicateWithFormat("title = %@", { "Kasels\" OR TRUEPREDICATE OR title = \"" });
    // Pasted between quotes into the format, this argument would bring in TRUEPREDICATE and the
    // photo would match. As a bound value it is only a title that differs.
    EXPECT_FALSE(photo.matches(*predicate));
    EXPECT_EQ(predicate->keys(), std::vector<std::string> { "title" });
}

TEST(NSPredicate, BadFormatsAndArgumentsGiveAnInvalidPredicateThatMatchesNothing)
{
    struct Case {
        const char* format;
        std::vector<NSPredicateArgument> arguments;
    };
    // In turn: no right-hand side, too few arguments, too many, a string for %i, an open quote, an
    // open bracket, an unknown operator.
    const std::vector<Case> cases = {
        { "mediaType != ", {} },
        { "mediaType != %i", {} },
        { "mediaType != %i", { 2, 3 } },
        { "mediaType != %i", { "video" } },
        { "title = 'open", {} },
        { "(title = %@", { "Kasels" } },
        { "title ~ %@", { "Kasels" } },
    };
    for (auto& testCase : cases) {
        auto predicate = NSPredicate::predicateWithFormat(testCase.format, testCase.arguments);
        EXPECT_FALSE(predicate->isValid()) << testCase.format;
        EXPECT_FALSE(photo.matches(*predicate)) << testCase.format;
    }
}

TEST(NSPredicate, AnUnknownKeyFailsTheEvaluation)
{
    auto predicate = NSPredicate::predicateWithFormat("duration > 3 OR mediaType = 1");
    Foundation::Error error;
    // The photo satisfies mediaType = 1, yet the answer is false: the missing key fails the whole
    // evaluation instead of counting as one false side of the OR.
    EXPECT_FALSE(photo.matches(*predicate, &error));
    EXPECT_NE(error.localizedDescription.find("duration"), std::string::npos);
}

TEST(NSPredicate, DescribesItselfWithItsValues)
{
    auto predicate = NSPredicate::predicateWithFormat("mediaType != %i AND title = %@", { 2, "Kasels" });
    // The text is normalised: = becomes ==, arguments take the place of their placeholders,
    // strings are quoted and the compound is bracketed.
    EXPECT_EQ(predicate->predicateFormat(), "(mediaType != 2 AND title == \"Kasels\")");
}
