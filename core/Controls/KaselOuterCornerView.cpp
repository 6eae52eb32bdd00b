/*
 * Draws a square and its inscribed circle as one path and fills only what lies between them; the
 * side flag decides which half of the square falls inside a 40-point view.
 */
#include "core/Controls/KaselOuterCornerView.h"

#include "platform/uikit/UIBezierPath.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KaselOuterCornerView> KaselOuterCornerView::create(const CGRect& frame)
{
    return std::shared_ptr<KaselOuterCornerView>(new KaselOuterCornerView(frame));
}

void KaselOuterCornerView::setLeft(bool left)
{
    m_left = left;
    setNeedsDisplay();
}

void KaselOuterCornerView::draw(CGRect rect)
{
    UIView::draw(rect);
    CGRect square { m_left ? 0.0 : -40.0, -40, 80, 80 };
    auto path = UIBezierPath::roundedRect(square, 40);
    path.append(UIBezierPath::rect(square));
    // Even-odd leaves the circle empty, as its area is covered by both shapes.
    path.usesEvenOddFillRule = true;
    UIColor::black()->setFill();
    path.fill();
}

} // namespace Kasels
