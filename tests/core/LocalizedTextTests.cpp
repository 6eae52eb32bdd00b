/*
 * Checks the app's display texts, which are looked up by key in a language's strings table. The
 * first two tests read the shipped table; the others first point the main bundle at a small
 * English and German fixture, which must happen before any text is read. A text is resolved on
 * first use and then kept, so the order of reads and language changes decides what each test sees.
 */
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PreferredLanguages.h"
#include "platform/foundation/StringFormat.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Kasels;
using namespace Foundation;

namespace {

// Points the main bundle at a small fixture before anything reads it (each test runs in its own process).
void useFixtureBundle()
{
    auto root = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "resources";
    auto& files = FileManager::defaultManager();
    files.createDirectory(root / "en.lproj");
    files.createDirectory(root / "de.lproj");
    files.writeAtomically(root / "en.lproj" / "Localizable.strings",
        std::string_view("\"done\" = \"Done\";\n\"cancel\" = \"Cancel\";\n"));
    files.writeAtomically(root / "de.lproj" / "Localizable.strings",
        std::string_view("\"done\" = \"Fertig\";\n\"cancel\" = \"Abbrechen\";\n"));
    ::setenv("KASELS_RESOURCES", root.c_str(), 1);
}

} // namespace

TEST(LocalizedText, EveryEntryOfTheShippedTableIsTranslated)
{
    auto bundle = Bundle::main();
    size_t entries = 0;
// A missing key reads as the key itself, so a text equal to its key counts as untranslated.
// Trailing underscores are removed before comparing, because delete_ stands for the key "delete".
#define KASELS_CHECK_TEXT(name)                                                                              \
    ++entries;                                                                                               \
    EXPECT_NE(                                                                                               \
        LocalizedText::name(), std::string(#name).substr(0, std::string(#name).find_last_not_of('_') + 1))   \
        << #name << " is missing from en.lproj/Localizable.strings";
    KASELS_LOCALIZED_TEXTS(KASELS_CHECK_TEXT)
#undef KASELS_CHECK_TEXT
    EXPECT_EQ(entries, 91u);
    EXPECT_EQ(LocalizedText::delete_(), "Delete");
}

TEST(LocalizedText, FormatEntriesTakeTheirArguments)
{
    EXPECT_EQ(formatString(LocalizedText::x_of_x_photos(), { "2", "6" }), "2 of 6 photos");
    EXPECT_EQ(formatString(LocalizedText::build_version(), { "2.0" }), "Version 2.0");
}

TEST(LocalizedText, AMissingKeyReadsAsTheKey)
{
    useFixtureBundle();
    // The fixture tables hold just "done" and "cancel", so this key is in neither.
    EXPECT_EQ(LocalizedText::select_a_photo(), "select_a_photo");
}

TEST(LocalizedText, EachEntryIsResolvedOnceAndKeepsItsFirstValue)
{
    useFixtureBundle();
    PreferredLanguages::setOverride(std::vector<std::string> { "en" });
    EXPECT_EQ(LocalizedText::done(), "Done");
    // Comparing addresses shows that both calls return the same stored text, not equal copies.
    EXPECT_EQ(&LocalizedText::done(), &LocalizedText::done());

    PreferredLanguages::setOverride(std::vector<std::string> { "de-DE" });
    EXPECT_EQ(LocalizedText::done(), "Done");
    // This text is read for the first time after the switch, so it comes out in German, while
    // "done" was already fixed in English.
    EXPECT_EQ(LocalizedText::cancel(), "Abbrechen");
    PreferredLanguages::setOverride(std::nullopt);
}
