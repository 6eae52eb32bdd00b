#pragma once

// A layer that fills its bounds with an axial gradient. Points are in the unit space of the bounds:
// (0, 0) is the top-left corner, (1, 1) the bottom-right.
#include "platform/uikit/CALayer.h"

#include <vector>

namespace UIKit {

class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> create();

    std::vector<CoreGraphics::CGColor> colors;
    // Stops from 0 to 1, one per colour; empty spreads the colours evenly.
    std::vector<CGFloat> locations;
    CGPoint startPoint { 0.5, 0 };
    CGPoint endPoint { 0.5, 1 };

    void drawContents(cairo_t*) override;

protected:
    CAGradientLayer() = default;
};

} // namespace UIKit
