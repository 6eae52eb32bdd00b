#pragma once

// Draws a view tree, through its layers, into a bitmap at a chosen scale: backgrounds, rounded
// corners, borders, shadows, clipping, masks, opacity, gradients, shapes and each view's own
// drawing. The screens draw their window with it; tests render views to PNG files.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Error.h"
#include "platform/uikit/CALayer.h"

#include <cairo.h>
#include <filesystem>
#include <memory>
#include <optional>

namespace UIKit {

class UIView;

class ViewRenderer {
public:
    // Lays the tree out, then draws the view's bounds into an image of bounds size × scale pixels
    // (rounded up), transparent where nothing is drawn. The view itself is drawn as a window is:
    // its own position and transform are not applied. Null when the image would be empty or too
    // large.
    static std::shared_ptr<CoreGraphics::CGImage> render(UIView&, CGFloat scale = 1);
    static std::shared_ptr<CoreGraphics::CGImage> render(CALayer&, CGFloat scale = 1);

    // Draws the layer and its sublayers into `cr`, whose user space is the layer's superlayer's
    // space. Presentation values are drawn.
    static void renderLayer(cairo_t* cr, CALayer&);
    // Draws `layer` as a root: its bounds space is `cr`'s user space, shifted by the bounds origin.
    static void renderRoot(cairo_t* cr, CALayer&);

    static std::optional<Foundation::Error> writePNG(
        const CoreGraphics::CGImage&, const std::filesystem::path&);
};

} // namespace UIKit
