/*
 * Works out where content lands in a view's bounds. The bounds are standardized first, then the
 * mode chooses the whole bounds, an evenly scaled and centred rectangle, or the content at its own
 * size against an edge, a corner or the centre.
 */
#include "platform/uikit/UIViewContentMode.h"

#include <algorithm>

namespace UIKit {

CGRect contentRect(UIViewContentMode mode, CGSize size, const CGRect& bounds)
{
    CGRect b = bounds.standardized();
    // Content with no area would divide by zero in the aspect modes, so it gets the bounds
    // whatever the mode.
    if (size.width <= 0 || size.height <= 0)
        return b;
    auto centered = [&](CGSize s) {
        return CGRect { b.origin.x + (b.size.width - s.width) / 2,
            b.origin.y + (b.size.height - s.height) / 2, s.width, s.height };
    };
    CGFloat left = b.origin.x, top = b.origin.y;
    // Content larger than the bounds overhangs the opposite side: 150 wide in bounds from 0 to 100
    // gives right = -50.
    CGFloat right = b.maxX() - size.width, bottom = b.maxY() - size.height;
    CGFloat midX = b.origin.x + (b.size.width - size.width) / 2,
            midY = b.origin.y + (b.size.height - size.height) / 2;
    switch (mode) {
    case UIViewContentMode::scaleToFill:
    case UIViewContentMode::redraw:
        return b;
    case UIViewContentMode::scaleAspectFit: {
        // The smaller ratio keeps both sides inside: 100×50 in 200×200 scales by 2 to 200×100, at
        // y = 50.
        CGFloat scale = std::min(b.size.width / size.width, b.size.height / size.height);
        return centered({ size.width * scale, size.height * scale });
    }
    case UIViewContentMode::scaleAspectFill: {
        // The larger ratio leaves no gap: the same content scales by 4 to 400×200, at x = -100.
        CGFloat scale = std::max(b.size.width / size.width, b.size.height / size.height);
        return centered({ size.width * scale, size.height * scale });
    }
    case UIViewContentMode::center:
        return { midX, midY, size.width, size.height };
    case UIViewContentMode::top:
        return { midX, top, size.width, size.height };
    case UIViewContentMode::bottom:
        return { midX, bottom, size.width, size.height };
    case UIViewContentMode::left:
        return { left, midY, size.width, size.height };
    case UIViewContentMode::right:
        return { right, midY, size.width, size.height };
    case UIViewContentMode::topLeft:
        return { left, top, size.width, size.height };
    case UIViewContentMode::topRight:
        return { right, top, size.width, size.height };
    case UIViewContentMode::bottomLeft:
        return { left, bottom, size.width, size.height };
    case UIViewContentMode::bottomRight:
        return { right, bottom, size.width, size.height };
    }
    return b;
}

} // namespace UIKit
