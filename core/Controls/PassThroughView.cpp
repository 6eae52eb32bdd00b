#include "core/Controls/PassThroughView.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<PassThroughView> PassThroughView::create(const CGRect& frame)
{
    return std::shared_ptr<PassThroughView>(new PassThroughView(frame));
}

bool PassThroughView::pointInside(CGPoint point, const UIEvent* event) const
{
    // Transparency is not looked at, and deeper views count only through their parent's answer.
    for (auto& subview : subviews()) {
        if (subview->isHidden() || !subview->isUserInteractionEnabled)
            continue;
        if (subview->pointInside(subview->convertFrom(point, this), event))
            return true;
    }
    return false;
}

} // namespace Kasels
