#pragma once

// A colour in device RGB with straight (not premultiplied) components from 0 to 1.
#include "platform/coregraphics/CGGeometry.h"

namespace CoreGraphics {

struct CGColor {
    CGFloat red { 0 };
    CGFloat green { 0 };
    CGFloat blue { 0 };
    CGFloat alpha { 1 };

    static constexpr CGColor clear() { return { 0, 0, 0, 0 }; }
    static constexpr CGColor black() { return { 0, 0, 0, 1 }; }
    static constexpr CGColor white() { return { 1, 1, 1, 1 }; }
    static constexpr CGColor gray(CGFloat white, CGFloat alpha = 1) { return { white, white, white, alpha }; }

    constexpr CGColor copy(CGFloat newAlpha) const { return { red, green, blue, newAlpha }; }
    bool operator==(const CGColor&) const = default;
};

// The colour spaces a bitmap can have here. Every bitmap is device RGB; the type exists so that
// code written against the platform's "take the image's colour space" reads the same.
enum class CGColorSpace {
    deviceRGB,
};

} // namespace CoreGraphics
