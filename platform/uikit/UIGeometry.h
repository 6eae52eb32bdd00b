#pragma once

// The geometry UIKit adds to Core Graphics: edge insets, corner sets, and the Core Graphics value
// types under the names UIKit code uses.
#include "platform/coregraphics/CGAffineTransform.h"
#include "platform/coregraphics/CGGeometry.h"

namespace UIKit {

using CoreGraphics::CGAffineTransform;
using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

struct UIEdgeInsets {
    CGFloat top { 0 };
    CGFloat left { 0 };
    CGFloat bottom { 0 };
    CGFloat right { 0 };

    static constexpr UIEdgeInsets zero() { return {}; }
    CGFloat horizontal() const { return left + right; }
    CGFloat vertical() const { return top + bottom; }
    bool operator==(const UIEdgeInsets&) const = default;
};

// The rectangle made smaller by the insets (larger for negative insets).
CGRect insetRect(const CGRect&, const UIEdgeInsets&);

// Corners of a rectangle in a top-left-origin space, combinable as flags.
struct UIRectCorner {
    static constexpr unsigned topLeft = 1 << 0;
    static constexpr unsigned topRight = 1 << 1;
    static constexpr unsigned bottomLeft = 1 << 2;
    static constexpr unsigned bottomRight = 1 << 3;
    static constexpr unsigned allCorners = 15;
};

} // namespace UIKit
