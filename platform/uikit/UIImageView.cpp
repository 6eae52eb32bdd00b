/*
 * Shows one image in a view, taking its natural size from the image and drawing it in a rectangle
 * worked out from the content mode.
 */
#include "platform/uikit/UIImageView.h"

#include "platform/uikit/UIGraphicsContext.h"

namespace UIKit {

std::shared_ptr<UIImageView> UIImageView::create(std::shared_ptr<UIImage> image)
{
    CGRect frame { {}, image ? image->size() : CGSize {} };
    auto view = std::shared_ptr<UIImageView>(new UIImageView(frame));
    view->m_image = std::move(image);
    return view;
}

std::shared_ptr<UIImageView> UIImageView::create(const CGRect& frame)
{
    return std::shared_ptr<UIImageView>(new UIImageView(frame));
}

UIImageView::UIImageView(const CGRect& frame)
    : UIView(frame)
{
    isUserInteractionEnabled = false;
}

void UIImageView::setImage(std::shared_ptr<UIImage> image)
{
    if (m_image == image)
        return;
    // Swapping images of equal size only needs a redraw. A null on either side counts as a change,
    // because the intrinsic size then appears or disappears.
    bool sizeChanges = !m_image || !image || !(m_image->size() == image->size());
    m_image = std::move(image);
    if (sizeChanges)
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

CGSize UIImageView::intrinsicContentSize() const
{
    if (!m_image)
        return { noIntrinsicMetric, noIntrinsicMetric };
    return m_image->size();
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    // The offered size is ignored. Without an image this is zero, unlike the intrinsic size, which
    // reports no metric.
    return m_image ? m_image->size() : CGSize {};
}

void UIImageView::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || !m_image)
        return;
    CGRect bounds = this->bounds();
    CGRect rect = contentRect(contentMode, m_image->size(), bounds);
    bool tinted = m_image->renderingMode() == UIImage::RenderingMode::alwaysTemplate;
    // The automatic mode also passes a null tint, so only alwaysTemplate images lose their own
    // colours.
    m_image->draw(context->cairo(), rect, tinted ? tintColor() : nullptr);
}

} // namespace UIKit
