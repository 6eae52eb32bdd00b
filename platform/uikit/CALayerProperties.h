#pragma once

// Every value of a layer that can change over time on screen, kept in one place: the model holds
// what code set, the presentation what is drawn (the same, unless an animation is under way), so an
// animator interpolates one struct.
#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGPath.h"
#include "platform/uikit/UIGeometry.h"

#include <optional>

namespace UIKit {

// Corners in the layer's own (top-left origin) space.
struct CACornerMask {
    static constexpr unsigned layerMinXMinYCorner = 1 << 0;
    static constexpr unsigned layerMaxXMinYCorner = 1 << 1;
    static constexpr unsigned layerMinXMaxYCorner = 1 << 2;
    static constexpr unsigned layerMaxXMaxYCorner = 1 << 3;
    static constexpr unsigned all = 15;
};

struct CALayerProperties {
    CGRect bounds;
    CGPoint position;
    CGPoint anchorPoint { 0.5, 0.5 };
    CGAffineTransform transform;
    CGFloat opacity { 1 };
    bool isHidden { false };
    std::optional<CoreGraphics::CGColor> backgroundColor;
    CGFloat cornerRadius { 0 };
    unsigned maskedCorners { CACornerMask::all };
    CGFloat borderWidth { 0 };
    CoreGraphics::CGColor borderColor { CoreGraphics::CGColor::black() };
    std::optional<CoreGraphics::CGColor> shadowColor { CoreGraphics::CGColor::black() };
    CGFloat shadowOpacity { 0 };
    CGSize shadowOffset { 0, -3 };
    CGFloat shadowRadius { 3 };
    std::optional<CoreGraphics::CGPath> shadowPath;
};

} // namespace UIKit
