/*
 * Shrinks rectangles by edge insets.
 */
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

CGRect insetRect(const CGRect& rect, const UIEdgeInsets& insets)
{
    // With a negative size, left and top would otherwise move the opposite edges.
    CGRect r = rect.standardized();
    return { r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - insets.horizontal(),
        r.size.height - insets.vertical() };
}

} // namespace UIKit
