/*
 * Creates reusable views and puts a layout's size, centre, alpha and hidden state on them.
 */
#include "platform/uikit/Lists/UICollectionReusableView.h"

#include "platform/uikit/Lists/UICollectionViewLayoutAttributes.h"

namespace UIKit {

std::shared_ptr<UICollectionReusableView> UICollectionReusableView::create(const CGRect& frame)
{
    return std::shared_ptr<UICollectionReusableView>(new UICollectionReusableView(frame));
}

UICollectionReusableView::UICollectionReusableView(const CGRect& frame)
    : UIView(frame)
{ }

void UICollectionReusableView::apply(const UICollectionViewLayoutAttributes& attributes)
{
    // Through bounds and centre, so a transform on the view stays as it is.
    CGRect bounds = this->bounds();
    // Each setter runs only when its value differs, so applying unchanged attributes again on a
    // later pass sets nothing. The bounds origin is kept, because the layout decides only the
    // size.
    if (bounds.size != attributes.frame.size)
        setBounds({ bounds.origin, attributes.frame.size });
    CGPoint center = attributes.center();
    if (this->center() != center)
        setCenter(center);
    if (alpha() != attributes.alpha)
        setAlpha(attributes.alpha);
    if (isHidden() != attributes.isHidden)
        setHidden(attributes.isHidden);
}

} // namespace UIKit
