/*
 * Draws an axial gradient clipped to the layer's rounded shape, then lets the base class draw over
 * it. Bounds and corners come from presentation(), while colours, stops and end points are read
 * straight from the layer's public fields.
 */
#include "platform/uikit/CAGradientLayer.h"

#include "platform/uikit/CairoSupport.h"

namespace UIKit {

std::shared_ptr<CAGradientLayer> CAGradientLayer::create()
{
    return std::shared_ptr<CAGradientLayer>(new CAGradientLayer());
}

void CAGradientLayer::drawContents(cairo_t* cr)
{
    const auto& now = presentation();
    CGRect bounds = now.bounds;
    if (!colors.empty() && !bounds.isEmpty()) {
        cairo_pattern_t* pattern
            = cairo_pattern_create_linear(bounds.origin.x + startPoint.x * bounds.size.width,
                bounds.origin.y + startPoint.y * bounds.size.height,
                bounds.origin.x + endPoint.x * bounds.size.width,
                bounds.origin.y + endPoint.y * bounds.size.height);
        for (std::size_t index = 0; index < colors.size(); ++index) {
            // Colours without a location are spread by index, so three colours fall at 0, 0.5 and
            // 1. A single colour is handled apart to avoid dividing by zero.
            CGFloat offset = index < locations.size() ? locations[index]
                : colors.size() == 1                  ? 0
                                                      : CGFloat(index) / CGFloat(colors.size() - 1);
            const auto& color = colors[index];
            cairo_pattern_add_color_stop_rgba(
                pattern, offset, color.red, color.green, color.blue, color.alpha);
        }
        cairo_save(cr);
        // The gradient follows the rounded corners, as a background colour does.
        appendRoundedRect(cr, bounds, now.cornerRadius, now.maskedCorners);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_restore(cr);
        // Cairo's context holds its own reference to the source pattern, so this only gives up the
        // one taken at creation.
        cairo_pattern_destroy(pattern);
    }
    // Runs even when there is no gradient, so a delegate still gets to draw.
    CALayer::drawContents(cr);
}

} // namespace UIKit
