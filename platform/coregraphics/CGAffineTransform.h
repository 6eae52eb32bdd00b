#pragma once

// A 2-D affine transform in the platform's row-vector form:
//   x' = a·x + c·y + tx,   y' = b·x + d·y + ty.
// `translatedBy`, `scaledBy` and `rotated` put the new step BEFORE the receiver (it acts first on a
// point), exactly as the platform's functions of the same names do.
#include "platform/coregraphics/CGGeometry.h"

namespace CoreGraphics {

struct CGAffineTransform {
    CGFloat a { 1 };
    CGFloat b { 0 };
    CGFloat c { 0 };
    CGFloat d { 1 };
    CGFloat tx { 0 };
    CGFloat ty { 0 };

    static constexpr CGAffineTransform identity() { return {}; }
    static CGAffineTransform translation(CGFloat tx, CGFloat ty);
    static CGAffineTransform scale(CGFloat sx, CGFloat sy);
    // Counter-clockwise in a y-up space for a positive angle (radians).
    static CGAffineTransform rotation(CGFloat angle);

    CGAffineTransform translatedBy(CGFloat x, CGFloat y) const;
    CGAffineTransform scaledBy(CGFloat x, CGFloat y) const;
    CGAffineTransform rotated(CGFloat angle) const;
    // The receiver first, then `other`.
    CGAffineTransform concatenating(const CGAffineTransform& other) const;
    // The inverse, or the receiver unchanged when it cannot be inverted (as the platform does).
    CGAffineTransform inverted() const;
    bool isIdentity() const;

    bool operator==(const CGAffineTransform&) const = default;
};

} // namespace CoreGraphics
