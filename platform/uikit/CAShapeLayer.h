#pragma once

// A layer that fills and strokes a path given in its bounds space.
#include "platform/uikit/CALayer.h"

namespace UIKit {

class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> create();

    std::optional<CoreGraphics::CGPath> path;
    std::optional<CoreGraphics::CGColor> fillColor { CoreGraphics::CGColor::black() };
    CoreGraphics::CGPathFillRule fillRule { CoreGraphics::CGPathFillRule::winding };
    std::optional<CoreGraphics::CGColor> strokeColor;
    CGFloat lineWidth { 1 };

    void drawContents(cairo_t*) override;

protected:
    CAShapeLayer() = default;
};

} // namespace UIKit
