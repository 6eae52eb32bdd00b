/*
 * Adds and removes tagged border views on a bar. Adding does not look for an earlier border, so
 * two calls leave two views until removeBorderViews takes both away.
 */
#include "core/Controls/UINavigationBar+Border.h"

#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"

namespace Kasels {

using namespace UIKit;

void removeBorderViews(UIView& navigationBar)
{
    // Loops over a copy, as each removal changes the bar's own list.
    auto subviews = navigationBar.subviews();
    for (auto& subview : subviews) {
        if (subview->tag == navigationBarBorderTag)
            subview->removeFromSuperview();
    }
}

void addBottomBorder(UIView& navigationBar, std::shared_ptr<UIColor> color, CGFloat height)
{
    auto border = UIView::create();
    border->tag = navigationBarBorderTag;
    border->translatesAutoresizingMaskIntoConstraints = false;
    border->setBackgroundColor(std::move(color));
    navigationBar.addSubview(border);
    navigationBar.addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("H:|[border]|", 0, {}, { { "border", border } }));
    navigationBar.addConstraint(NSLayoutConstraint::create(border, NSLayoutAttribute::height,
        NSLayoutRelation::equal, {}, NSLayoutAttribute::notAnAttribute, 1, height));
    // The border's bottom lies `height` below the bar's: with a height of 1, a 44-point bar has
    // its border from 44 to 45.
    navigationBar.addConstraint(NSLayoutConstraint::create(border, NSLayoutAttribute::bottom,
        NSLayoutRelation::equal, NSLayoutItem::of(navigationBar), NSLayoutAttribute::bottom, 1, height));
}

} // namespace Kasels
