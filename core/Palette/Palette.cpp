/*
 * Turns colour components and font descriptions into shared objects, one accessor function for
 * each entry. The macro writes every accessor in the same shape, a static local and a return by
 * const reference, so callers can copy the pointer but not replace the entry. Colours come either
 * through `bytes` or straight from fractions; the macro is undefined again after the last entry.
 */
#include "core/Palette/Palette.h"

namespace Kasels {

using UIKit::UIColor;
using UIKit::UIFont;

namespace {

// Components given as whole numbers are n/255.
Palette::Color bytes(int red, int green, int blue, double alpha)
{
    // Dividing by 255.0 keeps the fraction; whole-number division would turn 144 / 255 into 0
    // instead of about 0.565. Alpha is already a fraction and passes unchanged.
    return UIColor::create(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

} // namespace

// A function-local static is initialised once, under the language's thread-safe guard.
#define KASELS_PALETTE_ENTRY(type, name, expression)                                                         \
    const Palette::type& Palette::name()                                                                     \
    {                                                                                                        \
        static const type value = expression;                                                                \
        return value;                                                                                        \
    }

// Commas in the expression must stay inside parentheses, or the macro would see extra arguments.
// Whatever the first read produces is kept, so a font that comes back null then stays null for the
// rest of the process.
KASELS_PALETTE_ENTRY(Color, purpleColor, bytes(144, 19, 254, 1))
KASELS_PALETTE_ENTRY(Color, orangeColor, UIColor::create(1.0, 0.58, 0.0, 1))
KASELS_PALETTE_ENTRY(Color, purpleFadedColor, bytes(144, 19, 254, 0.4))
KASELS_PALETTE_ENTRY(Color, nearBlackTranslucentColor, bytes(10, 10, 10, 0.95))
KASELS_PALETTE_ENTRY(Color, paleLavenderTranslucentColor, bytes(239, 239, 244, 0.95))
KASELS_PALETTE_ENTRY(Color, mediumGreyColor, bytes(155, 155, 155, 1))
KASELS_PALETTE_ENTRY(Color, charcoalColor, bytes(31, 31, 31, 1))
KASELS_PALETTE_ENTRY(Color, separatorTranslucentColor, bytes(205, 206, 211, 0.8))
KASELS_PALETTE_ENTRY(Color, silverGreyColor, bytes(161, 161, 161, 1))
KASELS_PALETTE_ENTRY(Color, blackishTranslucentColor, bytes(26, 26, 26, 0.8))
KASELS_PALETTE_ENTRY(Color, paleGreyColor, UIColor::create(0.78, 0.78, 0.78, 1))
KASELS_PALETTE_ENTRY(Color, cloudWhiteColor, UIColor::create(0.96, 0.96, 0.97, 1))
KASELS_PALETTE_ENTRY(Color, mistWhiteColor, UIColor::create(0.95, 0.96, 0.96, 1))

KASELS_PALETTE_ENTRY(Font, regularFont15, UIFont::create("Averta-Regular", 15))
KASELS_PALETTE_ENTRY(Font, regularFontAlt13, UIFont::create("Averta-Regular", 13))
KASELS_PALETTE_ENTRY(Font, boldSystemFont16, UIFont::systemFont(16, UIFont::Weight::bold))
KASELS_PALETTE_ENTRY(Font, semiboldSystemFont20, UIFont::systemFont(20, UIFont::Weight::semibold))
KASELS_PALETTE_ENTRY(Font, systemFont15, UIFont::systemFont(15))

#undef KASELS_PALETTE_ENTRY

} // namespace Kasels
