/*
 * Creates colour objects, supplies the shared named ones and passes colours to the current
 * graphics context. Components are stored exactly as given and clamped only in cgColor, the form
 * used for drawing, so equality and descriptions work on the raw values. Since nothing here
 * modifies an existing object, the shared colours can be handed out freely and variants are new
 * objects.
 */
#include "platform/uikit/UIColor.h"

#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <fmt/format.h>

namespace UIKit {

namespace {

// Channels run from 0 to 255 but alpha from 0 to 1: a green of 122 becomes about 0.478, while an
// alpha of 0.6 passes through unchanged.
std::shared_ptr<UIColor> rgb(int red, int green, int blue, CGFloat alpha = 1)
{
    return UIColor::create(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

} // namespace

std::shared_ptr<UIColor> UIColor::create(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return std::make_shared<UIColor>(CoreGraphics::CGColor { red, green, blue, alpha });
}

std::shared_ptr<UIColor> UIColor::create(CGFloat white, CGFloat alpha)
{
    return create(white, white, white, alpha);
}

std::shared_ptr<UIColor> UIColor::create(const CoreGraphics::CGColor& color)
{
    return std::make_shared<UIColor>(color);
}

std::shared_ptr<UIColor> UIColor::dynamic(
    const std::shared_ptr<UIColor>& light, const std::shared_ptr<UIColor>&)
{
    // Returns the light object itself, not a copy; the second argument has no effect on the
    // result.
    return light;
}

// The function-local static builds each colour on first use, so one colour may use another during
// start-up without depending on initialization order. Callers get a reference to the same pointer
// each time.
#define UIKIT_SHARED_COLOR(name, expression)                                                                 \
    const std::shared_ptr<UIColor>& UIColor::name()                                                          \
    {                                                                                                        \
        static const std::shared_ptr<UIColor> color = expression;                                            \
        return color;                                                                                        \
    }

// These expressions expand inside member functions, so create and dynamic resolve to UIColor's
// own. With two arguments, create takes white and alpha, which makes clear a black with zero
// alpha.
UIKIT_SHARED_COLOR(black, create(0, 1))
UIKIT_SHARED_COLOR(white, create(1, 1))
UIKIT_SHARED_COLOR(clear, create(0, 0))
UIKIT_SHARED_COLOR(gray, create(0.5, 1))
UIKIT_SHARED_COLOR(lightGray, create(2.0 / 3.0, 1))
UIKIT_SHARED_COLOR(darkGray, create(1.0 / 3.0, 1))
UIKIT_SHARED_COLOR(red, create(1, 0, 0, 1))
UIKIT_SHARED_COLOR(green, create(0, 1, 0, 1))
UIKIT_SHARED_COLOR(blue, create(0, 0, 1, 1))
UIKIT_SHARED_COLOR(systemBlue, dynamic(rgb(0, 122, 255), rgb(10, 132, 255)))
UIKIT_SHARED_COLOR(systemGreen, dynamic(rgb(52, 199, 89), rgb(48, 209, 88)))
UIKIT_SHARED_COLOR(systemRed, dynamic(rgb(255, 59, 48), rgb(255, 69, 58)))
UIKIT_SHARED_COLOR(systemOrange, dynamic(rgb(255, 149, 0), rgb(255, 159, 10)))
UIKIT_SHARED_COLOR(systemGray, dynamic(rgb(142, 142, 147), rgb(142, 142, 147)))
UIKIT_SHARED_COLOR(systemGray5, dynamic(rgb(229, 229, 234), rgb(44, 44, 46)))
UIKIT_SHARED_COLOR(systemGray6, dynamic(rgb(242, 242, 247), rgb(28, 28, 30)))
UIKIT_SHARED_COLOR(label, dynamic(create(0, 1), create(1, 1)))
UIKIT_SHARED_COLOR(secondaryLabel, dynamic(rgb(60, 60, 67, 0.6), rgb(235, 235, 245, 0.6)))
UIKIT_SHARED_COLOR(tertiaryLabel, dynamic(rgb(60, 60, 67, 0.3), rgb(235, 235, 245, 0.3)))
UIKIT_SHARED_COLOR(placeholderText, dynamic(rgb(60, 60, 67, 0.3), rgb(235, 235, 245, 0.3)))
UIKIT_SHARED_COLOR(separator, dynamic(rgb(60, 60, 67, 0.29), rgb(84, 84, 88, 0.6)))
UIKIT_SHARED_COLOR(systemBackground, dynamic(create(1, 1), create(0, 1)))
UIKIT_SHARED_COLOR(secondarySystemBackground, dynamic(rgb(242, 242, 247), rgb(28, 28, 30)))
UIKIT_SHARED_COLOR(systemGroupedBackground, dynamic(rgb(242, 242, 247), create(0, 1)))

#undef UIKIT_SHARED_COLOR

std::shared_ptr<UIColor> UIColor::withAlphaComponent(CGFloat alpha) const
{
    // Works from the raw components, so red, green and blue outside 0 to 1 carry over to the new
    // colour.
    return create(m_color.copy(alpha));
}

void UIColor::setFill() const
{
    // Without a current context the call does nothing.
    if (auto* context = UIGraphicsGetCurrentContext())
        context->setFillColor(cgColor());
}

void UIColor::setStroke() const
{
    if (auto* context = UIGraphicsGetCurrentContext())
        context->setStrokeColor(cgColor());
}

void UIColor::set() const
{
    setFill();
    setStroke();
}

CoreGraphics::CGColor UIColor::cgColor() const
{
    // A red of 1.2 is drawn as 1 and one of -0.1 as 0, while components() still reports the
    // original.
    auto clamp = [](CGFloat value) { return std::clamp(value, 0.0, 1.0); };
    return { clamp(m_color.red), clamp(m_color.green), clamp(m_color.blue), clamp(m_color.alpha) };
}

std::string UIColor::description() const
{
    return fmt::format(
        "UIColor({:.3f} {:.3f} {:.3f} {:.3f})", m_color.red, m_color.green, m_color.blue, m_color.alpha);
}

bool sameColor(const std::shared_ptr<UIColor>& first, const std::shared_ptr<UIColor>& second)
{
    // Handles missing colours before the dereference below; one present and one absent count as
    // different.
    if (!first || !second)
        return !first && !second;
    return *first == *second;
}

} // namespace UIKit
