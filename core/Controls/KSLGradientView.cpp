/*
 * Paints a view with a gradient layer cut to rounded corners. Creation adds the layer once, and
 * each layout pass then fits it to the view's bounds, which a sublayer does not follow by itself.
 */
#include "core/Controls/KSLGradientView.h"

#include "platform/uikit/CAShapeLayer.h"
#include "platform/uikit/UIBezierPath.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLGradientView> KSLGradientView::create(const CGRect& frame, CGFloat cornerRadius)
{
    auto view = std::shared_ptr<KSLGradientView>(new KSLGradientView(frame, cornerRadius));
    view->applyGradient();
    return view;
}

KSLGradientView::KSLGradientView(const CGRect& frame, CGFloat cornerRadius)
    : UIView(frame)
    , endColor(UIColor::create(0.11, 0.059, 0.843, 1))
    , startColor(UIColor::create(0.612, 0.035, 0.859, 1))
    , gradientLayer(CAGradientLayer::create())
    , cornerRadius(cornerRadius)
{ }

// The points and colours are handed to the layer here, so later changes to the members do not
// reach it by themselves.
void KSLGradientView::applyGradient()
{
    gradientLayer->startPoint = startPosition;
    gradientLayer->endPoint = endPosition;
    gradientLayer->colors = { startColor->cgColor(), endColor->cgColor() };
    layer()->addSublayer(gradientLayer);
}

void KSLGradientView::layoutSubviews()
{
    UIView::layoutSubviews();
    gradientLayer->setFrame(bounds());
    // The path is made for one size, so each pass builds a new mask.
    auto mask = CAShapeLayer::create();
    mask->path = UIBezierPath::roundedRect(bounds(), UIRectCorner::allCorners, { cornerRadius, cornerRadius })
                     .cgPath();
    gradientLayer->setMask(mask);
}

} // namespace Kasels
