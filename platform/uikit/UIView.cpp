/*
 * Keeps a view's geometry and look in its layer and passes the consequences of a change on to
 * layout, the superview and the subviews. Frame and bounds setters end in boundsSizeChanged, which
 * handles resizing. Tint is looked up through the ancestors, so a change travels down to the views
 * that inherit it. Touches are matched front to back, and the layer calls back into drawLayer,
 * which sets up a current context around draw.
 */
#include "platform/uikit/UIView.h"

#include "platform/uikit/Animation/Animator.h"
#include "platform/uikit/AutoLayout/LayoutEngine.h"
#include "platform/uikit/UIGraphicsContext.h"

namespace UIKit {

std::shared_ptr<UIView> UIView::create(const CGRect& frame)
{
    return std::shared_ptr<UIView>(new UIView(frame));
}

UIView::UIView(const CGRect& frame, std::shared_ptr<CALayer> layer)
    : m_layer(layer ? std::move(layer) : CALayer::create())
{
    // The frame goes straight to the layer, without setFrame's layout notices; a new view is
    // marked as needing layout anyway.
    m_layer->setDelegate(this);
    m_layer->setFrame(frame);
    m_layer->setBounds({ 0, 0, frame.width(), frame.height() });
}

UIView::~UIView()
{
    // The layer is shared and may outlive the view, as may subviews held elsewhere, so their raw
    // pointers back here are cleared.
    m_layer->setDelegate(nullptr);
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
}

void UIView::setFrame(const CGRect& frame)
{
    LayoutEngine::geometryDidChange(*this);
    // Read before the layer changes, because boundsSizeChanged compares it with the new size.
    CGSize oldSize = bounds().size;
    CGRect rect = frame.standardized();
    // Only the size is replaced; the bounds origin, which may be a scroll offset, stays.
    CGRect newBounds = bounds();
    newBounds.size = rect.size;
    m_layer->setBounds(newBounds);
    CGPoint anchor = m_layer->anchorPoint();
    // The layer is placed by its anchor point. A frame at (10, 20) of size 100 × 50 with anchor
    // (0.5, 0.5) gives position (60, 45).
    m_layer->setPosition(
        { rect.origin.x + anchor.x * rect.size.width, rect.origin.y + anchor.y * rect.size.height });
    boundsSizeChanged(oldSize);
}

void UIView::setBounds(const CGRect& bounds)
{
    CGSize oldSize = this->bounds().size;
    m_layer->setBounds(bounds.standardized());
    boundsSizeChanged(oldSize);
}

void UIView::setCenter(CGPoint center)
{
    LayoutEngine::geometryDidChange(*this);
    m_layer->setPosition(center);
}

void UIView::setTransform(const CGAffineTransform& transform)
{
    m_layer->setAffineTransform(transform);
}

void UIView::setAlpha(CGFloat alpha)
{
    m_layer->setOpacity(alpha);
}

void UIView::setHidden(bool hidden)
{
    // The superview hears only of real changes, so a stack view does not rearrange for nothing.
    if (hidden == isHidden())
        return;
    m_layer->setHidden(hidden);
    if (m_superview)
        m_superview->subviewVisibilityDidChange(*this);
}

void UIView::setBackgroundColor(std::shared_ptr<UIColor> color)
{
    m_backgroundColorSet = true;
    applyAppearanceBackgroundColor(std::move(color));
}

void UIView::applyAppearanceBackgroundColor(std::shared_ptr<UIColor> color)
{
    m_backgroundColor = std::move(color);
    m_layer->setBackgroundColor(
        m_backgroundColor ? std::optional(m_backgroundColor->cgColor()) : std::nullopt);
}

std::shared_ptr<UIColor> UIView::tintColor() const
{
    for (const UIView* view = this; view; view = view->m_superview) {
        if (view->m_tintColor)
            return view->m_tintColor;
    }
    return UIColor::systemBlue();
}

void UIView::setTintColor(std::shared_ptr<UIColor> color)
{
    m_tintColorSet = true;
    applyAppearanceTintColor(std::move(color));
}

void UIView::applyAppearanceTintColor(std::shared_ptr<UIColor> color)
{
    // Effective colours are compared, not the stored ones: giving a view the same colour it
    // already inherits notifies nobody.
    auto before = tintColor();
    m_tintColor = std::move(color);
    if (!sameColor(before, tintColor()))
        notifyTintChanged();
}

void UIView::notifyTintChanged()
{
    tintColorDidChange();
    setNeedsDisplay();
    for (auto& subview : m_subviews) {
        // A subview with its own tint shields its whole subtree from the change.
        if (!subview->m_tintColor)
            subview->notifyTintChanged();
    }
}

void UIView::setMask(std::shared_ptr<UIView> mask)
{
    // The mask's layer serves as this layer's mask, so the view first leaves any tree it is in.
    if (mask)
        mask->removeFromSuperview();
    m_mask = std::move(mask);
    m_layer->setMask(m_mask ? m_mask->layer() : nullptr);
}

CGPoint UIView::convertTo(CGPoint point, const UIView* view) const
{
    return m_layer->convertTo(point, view ? view->m_layer.get() : nullptr);
}

CGPoint UIView::convertFrom(CGPoint point, const UIView* view) const
{
    return m_layer->convertFrom(point, view ? view->m_layer.get() : nullptr);
}

CGRect UIView::convertTo(const CGRect& rect, const UIView* view) const
{
    return m_layer->convertTo(rect, view ? view->m_layer.get() : nullptr);
}

CGRect UIView::convertFrom(const CGRect& rect, const UIView* view) const
{
    return m_layer->convertFrom(rect, view ? view->m_layer.get() : nullptr);
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const UIEvent* event)
{
    // Views being animated take no touches unless their animation allows them.
    if (isHidden() || !isUserInteractionEnabled || alpha() <= 0.01
        || Animator::shared().blocksTouches(*m_layer))
        return nullptr;
    // Checked before the subviews, so a part of a subview that sticks out of this view gets no
    // touch unless pointInside is overridden.
    if (!pointInside(point, event))
        return nullptr;
    // A copy, in case a subview's hit test changes the tree.
    auto subviews = m_subviews;
    // Subviews are stored back to front, so the reverse walk lets the frontmost one answer first.
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
        CGPoint inSubview = (*subview)->convertFrom(point, this);
        if (auto hit = (*subview)->hitTest(inSubview, event))
            return hit;
    }
    return sharedView();
}

bool UIView::pointInside(CGPoint point, const UIEvent*) const
{
    return bounds().contains(point);
}

void UIView::draw(CGRect)
{ }

bool UIView::drawsLayer(const CALayer&) const
{
    // g++ tells which function a virtual call would reach; elsewhere every view counts as drawing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Function = void (*)(UIView*, CGRect);
    auto& view = const_cast<UIView&>(*this);
    // The left side resolves draw through the object's virtual table, the right side names the
    // base function. They differ when a subclass overrides draw; nothing is called here.
    return (Function)(view.*(&UIView::draw)) != (Function)(&UIView::draw);
#pragma GCC diagnostic pop
#else
    return true;
#endif
}

void UIView::drawLayer(CALayer& layer, cairo_t* cr)
{
    // The presentation bounds are used so that a view whose size is animating draws at its
    // in-between size.
    CGRect rect = layer.presentation().bounds;
    cairo_save(cr);
    if (clipsDrawingToBounds()) {
        // Drops any leftover path, which would otherwise become part of the clip.
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr);
    }
    UIGraphicsContext context(cr);
    // The context lives on this stack frame, so it must be popped before the function returns.
    UIGraphicsPushContext(&context);
    draw(rect);
    UIGraphicsPopContext();
    // Undoes the clip and any cairo state that draw left changed.
    cairo_restore(cr);
    layer.displayIfNeeded();
}

} // namespace UIKit
