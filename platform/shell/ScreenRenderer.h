#pragma once

// Draws what the screen shows: the application's shown windows, lowest level first, over black, and
// the status bar over them.
#include "platform/coregraphics/CGImage.h"
#include "platform/uikit/UIGeometry.h"

#include <cairo.h>
#include <memory>

namespace Shell {

class ScreenRenderer {
public:
    // Lays the windows out first. `cr`'s user space is in pixels; `scale` is pixels per point.
    static void draw(cairo_t* cr, UIKit::CGFloat scale);
    // The whole screen as an image of its size in points times `scale`; null when it cannot be made.
    static std::shared_ptr<CoreGraphics::CGImage> snapshot(UIKit::CGFloat scale);
    // Whether a layer of a shown window is being animated (its presentation differs from its model).
    static bool isAnimating();
};

} // namespace Shell
