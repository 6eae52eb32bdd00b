/*
 * Puts a black shadow, 2 points down with a radius of 2, on the view's own layer once the base
 * class has laid out.
 */
#include "core/Controls/KaselShadowView.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KaselShadowView> KaselShadowView::create(const CGRect& frame)
{
    return std::shared_ptr<KaselShadowView>(new KaselShadowView(frame));
}

void KaselShadowView::layoutSubviews()
{
    UIView::layoutSubviews();
    layer()->setShadowRadius(2);
    layer()->setShadowColor(CoreGraphics::CGColor::black().copy(0.5));
    // Full opacity, as the colour's alpha of 0.5 already softens the shadow.
    layer()->setShadowOpacity(1);
    layer()->setShadowOffset({ 0, 2 });
}

} // namespace Kasels
