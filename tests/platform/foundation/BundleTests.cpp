/*
 * Writes a small bundle to disk and reads it back through Bundle: info values, strings tables and
 * the choice of language. The fixture holds an English table in UTF-8 with awkward entries and a
 * Russian one in UTF-16. The language override belongs to the whole process, so it has to be
 * removed after use, or it would hide the environment from later readers.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PreferredLanguages.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Foundation;
namespace fs = std::filesystem;

namespace {

fs::path makeBundle()
{
    // The sandbox variable must be set, since a path cannot be made from a null pointer. Each call
    // writes the same files again.
    fs::path root = fs::path(std::getenv("KASELS_TEST_SANDBOX")) / "Fixture.bundle";
    auto& files = FileManager::defaultManager();
    files.createDirectory(root / "en.lproj");
    files.createDirectory(root / "ru.lproj");
    files.writeAtomically(root / "Info.json",
        std::string_view(
            R"({"CFBundleIdentifier": "org.example.fixture", "CFBundleShortVersionString": "2.1"})"));
    // A raw string, so the backslashes reach the parser as they stand. The entry without a
    // semicolon comes near the end because nothing after it is read.
    files.writeAtomically(root / "en.lproj" / "Localizable.strings", std::string_view(R"(/* A comment */
"done" = "Done";
// another comment
"quote" = "Say \"hi\"\nthen \\ leave";
bare_key = "Bare";
"only_english" = "Only English";
"broken" = "no semicolon"
"after_broken" = "never read";
)"));
    // UTF-16 little endian with a byte-order mark, as older tools write it.
    std::u16string russian = u"\"done\" = \"Готово\";\n";
    Data utf16 { 0xFF, 0xFE };
    // Low byte first, to agree with the mark FF FE: U+0413 is written as 13 04.
    for (char16_t unit : russian) {
        utf16.push_back(static_cast<uint8_t>(unit & 0xFF));
        utf16.push_back(static_cast<uint8_t>(unit >> 8));
    }
    files.writeAtomically(root / "ru.lproj" / "Localizable.strings", utf16);
    return root;
}

} // namespace

TEST(Bundle, ReadsInfoValues)
{
    auto bundle = Bundle::atPath(makeBundle());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "org.example.fixture");
    EXPECT_EQ(bundle->infoString("CFBundleShortVersionString"), "2.1");
    // An absent key gives an empty result, and so does a directory that does not exist.
    EXPECT_FALSE(bundle->infoString("missing"));
    EXPECT_FALSE(Bundle::atPath("/no/such/bundle"));
}

TEST(Bundle, ParsesStringsFilesWithCommentsEscapesAndDamage)
{
    auto bundle = Bundle::atPath(makeBundle());
    EXPECT_EQ(bundle->localizedString("done"), "Done");
    EXPECT_EQ(bundle->localizedString("quote"), "Say \"hi\"\nthen \\ leave");
    EXPECT_EQ(bundle->localizedString("bare_key"), "Bare");
    // The key itself comes back, which shows that parsing stopped at the damaged entry while the
    // ones before it were kept.
    EXPECT_EQ(bundle->localizedString("after_broken"), "after_broken");
}

TEST(Bundle, MissingKeysFallBackToTheDefaultOrTheKey)
{
    auto bundle = Bundle::atPath(makeBundle());
    EXPECT_EQ(bundle->localizedString("select_a_photo"), "select_a_photo");
    EXPECT_EQ(bundle->localizedString("select_a_photo", "Select a photo"), "Select a photo");
    // "done" exists in the default table, yet an unknown table does not fall back to it.
    EXPECT_EQ(bundle->localizedString("done", "", "NoSuchTable"), "done");
}

TEST(Bundle, ChoosesTheLocalizationFromThePreferredLanguages)
{
    auto bundle = Bundle::atPath(makeBundle());
    // The bundle was opened before the override, so the languages are looked up when a string is
    // asked for. "ru-RU" finds ru.lproj by its language part.
    PreferredLanguages::setOverride(std::vector<std::string> { "ru-RU", "en" });
    EXPECT_EQ(bundle->preferredLocalizations(), (std::vector<std::string> { "ru", "en" }));
    EXPECT_EQ(bundle->localizedString("done"), "Готово");
    // The Russian table lacks this key, so the search goes on to the next preferred localization.
    EXPECT_EQ(bundle->localizedString("only_english"), "Only English");

    PreferredLanguages::setOverride(std::vector<std::string> { "fr-FR" });
    // None of the bundle's localizations is French; English is used.
    EXPECT_EQ(bundle->preferredLocalizations(), std::vector<std::string> { "en" });
    EXPECT_EQ(bundle->localizedString("done"), "Done");
    PreferredLanguages::setOverride(std::nullopt);
}

TEST(PreferredLanguages, ReadTheEnvironmentInOrder)
{
    ::setenv("LANGUAGE", "uk:ru_RU", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // LANGUAGE comes first, in its own order, then LANG with its encoding cut off. Underscores
    // become hyphens.
    EXPECT_EQ(PreferredLanguages::list(), (std::vector<std::string> { "uk", "ru-RU", "de-DE" }));
    ::unsetenv("LANGUAGE");
    ::setenv("LC_ALL", "C", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    // The C locale names no language, so the list falls back to English rather than being empty.
    EXPECT_EQ(PreferredLanguages::list(), std::vector<std::string> { "en" });
}
