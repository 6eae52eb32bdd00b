#pragma once

// A rounded view filled with a gradient from `startColor` on the left to `endColor` on the right
// (purple to blue), for the app's gradient buttons and tiles. Built in code only.
#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/UIView.h"

namespace Kasels {

class KSLGradientView : public UIKit::UIView {
public:
    static std::shared_ptr<KSLGradientView> create(const UIKit::CGRect& frame, UIKit::CGFloat cornerRadius);

    std::shared_ptr<UIKit::UIColor> endColor;
    std::shared_ptr<UIKit::UIColor> startColor;
    UIKit::CGPoint startPosition { 0, 0 };
    UIKit::CGPoint endPosition { 1, 0 };
    std::shared_ptr<UIKit::CAGradientLayer> gradientLayer;
    UIKit::CGFloat cornerRadius { 0 };

    // Gives the gradient layer its points and colours and puts it under the view's content; run
    // once, at construction.
    virtual void applyGradient();
    void layoutSubviews() override;

protected:
    KSLGradientView(const UIKit::CGRect& frame, UIKit::CGFloat cornerRadius);
};

} // namespace Kasels
