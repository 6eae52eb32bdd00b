#pragma once

// How a view places content of its own size (an image) in its bounds.
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

enum class UIViewContentMode {
    scaleToFill,
    scaleAspectFit,
    scaleAspectFill,
    redraw,
    center,
    top,
    bottom,
    left,
    right,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
};

// The rectangle content of `contentSize` takes in `bounds` under `mode` (it may reach outside the
// bounds for aspect fill and the unscaled modes).
CGRect contentRect(UIViewContentMode mode, CGSize contentSize, const CGRect& bounds);

} // namespace UIKit
