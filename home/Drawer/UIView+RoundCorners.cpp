/*
 * Clips a view to a rounded shape; the frame and the path both use the view's bounds because a
 * mask lives in its layer's own coordinates.
 */
#include "home/Drawer/UIView+RoundCorners.h"

#include "platform/uikit/CAShapeLayer.h"
#include "platform/uikit/UIBezierPath.h"

namespace Kasels {

void roundCorners(UIKit::UIView& view, unsigned corners, UIKit::CGFloat radius)
{
    auto mask = UIKit::CAShapeLayer::create();
    mask->setFrame(view.bounds());
    mask->path = UIKit::UIBezierPath::roundedRect(view.bounds(), corners, { radius, radius }).cgPath();
    view.layer()->setMask(mask);
}

} // namespace Kasels
