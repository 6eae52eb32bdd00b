/*
 * Checks the palette's colours and fonts against literal values, and checks that an entry is one
 * shared object however often and from whichever thread it is read. The colour test runs a table
 * of accessors through one loop, while the fonts are checked one by one because the named face may
 * be absent. The sharing tests compare pointers, not contents.
 */
#include "core/Palette/Palette.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

using Kasels::Palette;

namespace {

// Holds the accessor itself, not its result, so the palette entry is read inside the loop and a
// failure is reported under its name.
struct Expected {
    const char* name;
    const Palette::Color& (*entry)();
    double red, green, blue, alpha;
};

// Turns a byte component into a fraction: n(144) is 144 / 255.0, about 0.565. The divisor has to
// be a double, as integer division would give 0 for every value below 255.
constexpr double n(int value)
{
    return value / 255.0;
}

} // namespace

TEST(Palette, ColoursHaveTheirExactComponents)
{
    const Expected colours[] = {
        { "purpleColor", &Palette::purpleColor, n(144), n(19), n(254), 1 },
        { "orangeColor", &Palette::orangeColor, 1.0, 0.58, 0.0, 1 },
        { "purpleFadedColor", &Palette::purpleFadedColor, n(144), n(19), n(254), 0.4 },
        { "nearBlackTranslucentColor", &Palette::nearBlackTranslucentColor, n(10), n(10), n(10), 0.95 },
        { "paleLavenderTranslucentColor", &Palette::paleLavenderTranslucentColor, n(239), n(239), n(244),
            0.95 },
        { "mediumGreyColor", &Palette::mediumGreyColor, n(155), n(155), n(155), 1 },
        { "charcoalColor", &Palette::charcoalColor, n(31), n(31), n(31), 1 },
        { "separatorTranslucentColor", &Palette::separatorTranslucentColor, n(205), n(206), n(211), 0.8 },
        { "silverGreyColor", &Palette::silverGreyColor, n(161), n(161), n(161), 1 },
        { "blackishTranslucentColor", &Palette::blackishTranslucentColor, n(26), n(26), n(26), 0.8 },
        { "paleGreyColor", &Palette::paleGreyColor, 0.78, 0.78, 0.78, 1 },
        { "cloudWhiteColor", &Palette::cloudWhiteColor, 0.96, 0.96, 0.97, 1 },
        { "mistWhiteColor", &Palette::mistWhiteColor, 0.95, 0.96, 0.96, 1 },
    };
    for (const auto& expected : colours) {
        const auto& c = expected.entry()->components();
        EXPECT_DOUBLE_EQ(c.red, expected.red) << expected.name;
        EXPECT_DOUBLE_EQ(c.green, expected.green) << expected.name;
        EXPECT_DOUBLE_EQ(c.blue, expected.blue) << expected.name;
        EXPECT_DOUBLE_EQ(c.alpha, expected.alpha) << expected.name;
    }
    // The fractions are used as written, not rounded to a byte.
    EXPECT_NE(Palette::orangeColor()->components().green, 148 / 255.0);
    // 0.78 of 255 is 198.9, so a byte-rounded grey would hold 199 / 255, about 0.7804, and fail
    // here.
    EXPECT_NE(Palette::paleGreyColor()->components().red, 199 / 255.0);
    EXPECT_NE(Palette::paleGreyColor()->components().red, 200 / 255.0);
}

TEST(Palette, FontsHaveTheirFacesAndSizes)
{
    EXPECT_EQ(Palette::boldSystemFont16()->pointSize(), 16);
    EXPECT_EQ(Palette::boldSystemFont16()->weightValue(), 700);
    EXPECT_TRUE(Palette::boldSystemFont16()->isSystemFont());
    EXPECT_EQ(Palette::semiboldSystemFont20()->pointSize(), 20);
    EXPECT_EQ(Palette::semiboldSystemFont20()->weightValue(), 600);
    EXPECT_EQ(Palette::systemFont15()->pointSize(), 15);
    EXPECT_EQ(Palette::systemFont15()->weightValue(), 400);
    // The named face is optional; where it resolves it is "Averta-Regular" at its size.
    for (const auto* font : { &Palette::regularFont15(), &Palette::regularFontAlt13() }) {
        if (*font) {
            EXPECT_EQ((*font)->fontName(), "Averta-Regular");
            EXPECT_FALSE((*font)->isSystemFont());
        }
    }
    // Size is checked only where the face resolved; a null font is accepted and skipped.
    if (Palette::regularFont15()) {
        EXPECT_EQ(Palette::regularFont15()->pointSize(), 15);
    }
    if (Palette::regularFontAlt13()) {
        EXPECT_EQ(Palette::regularFontAlt13()->pointSize(), 13);
    }
}

TEST(Palette, EachEntryIsOneSharedObject)
{
    // Comparing the shared pointers tests identity. For the optional font this also holds when
    // both reads give null.
    EXPECT_EQ(Palette::purpleColor(), Palette::purpleColor());
    EXPECT_EQ(Palette::regularFont15(), Palette::regularFont15());
    EXPECT_NE(Palette::purpleColor(), Palette::purpleFadedColor());
    // Dereferenced, so this compares values: raising the faded purple's alpha from 0.4 to 1 must
    // give the full purple.
    EXPECT_TRUE(*Palette::purpleColor() == *Palette::purpleFadedColor()->withAlphaComponent(1))
        << "the two purples differ only in alpha";
}

// Creation is contested only if nothing in the process has read charcoalColor before; otherwise
// the threads merely read the existing object.
TEST(Palette, AFirstReadFromManyThreadsMakesOneObject)
{
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts and each thread writes its own slot,
    // so no lock is needed. The index is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = Palette::charcoalColor().get(); });
    for (auto& thread : threads)
        thread.join();
    // Equal addresses collapse in the set, so a size of 1 means all eight threads got the same
    // object.
    EXPECT_EQ(std::set<const void*>(seen.begin(), seen.end()).size(), 1u);
}
