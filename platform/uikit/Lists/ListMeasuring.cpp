/*
 * Finds the height a self-sizing view needs at a given width, searching the whole view tree for an
 * installed constraint to decide between a constraint fit and sizeThatFits.
 */
#include "platform/uikit/Lists/ListMeasuring.h"

#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"

#include <algorithm>

namespace UIKit::ListMeasuring {

bool usesConstraints(UIView& view)
{
    if (!view.constraints().empty())
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
        [](const std::shared_ptr<UIView>& subview) { return usesConstraints(*subview); });
}

CGFloat fittingHeight(UIView& view, CGFloat width)
{
    CGSize size = usesConstraints(view) ? view.systemLayoutSizeFitting(
                      { width, 0 }, UILayoutPriority::required, UILayoutPriority::fittingSizeLevel)
                                        : view.sizeThatFits({ width, 0 });
    // A negative answer from either way of measuring becomes zero.
    return std::max(0.0, size.height);
}

} // namespace UIKit::ListMeasuring
