/*
 * Draws a progress bar in two layers: the view paints the track, and a child view above it covers
 * the filled fraction. A change of progress resizes the child, either at the next layout or inside
 * an animation. The child calls back into its superview to paint itself, so it draws nothing under
 * any other kind of parent.
 */
#include "platform/uikit/UIProgressView.h"

#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>

namespace UIKit {

// The filled part: drawn by its progress view, in the progress view's colours or image, at the
// width the progress gives it.
class UIProgressFillView : public UIView {
public:
    static std::shared_ptr<UIProgressFillView> create()
    {
        return std::shared_ptr<UIProgressFillView>(new UIProgressFillView());
    }
    void draw(CGRect) override
    {
        if (auto owner = std::dynamic_pointer_cast<UIProgressView>(superview()))
            owner->drawFill(bounds());
    }

private:
    UIProgressFillView()
        : UIView(CGRect {})
    {
        isUserInteractionEnabled = false;
        contentMode = UIViewContentMode::redraw;
    }
};

std::shared_ptr<UIProgressView> UIProgressView::create(Style style)
{
    auto view = std::shared_ptr<UIProgressView>(new UIProgressView(style));
    // Attached here and not in the constructor, because no shared pointer to the view exists until
    // construction is over.
    view->addSubview(view->m_fill);
    return view;
}

UIProgressView::UIProgressView(Style style)
    : UIView(CGRect { 0, 0, 0, height })
    , m_style(style)
    , m_fill(UIProgressFillView::create())
{ }

void UIProgressView::setProgress(float progress, bool animated)
{
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    if (!animated) {
        setNeedsLayout();
        return;
    }
    // The new progress is already stored, so the block sets the final frame and the animation
    // supplies the steps between.
    UIView::animate(animationDuration, [this] { placeFill(); });
}

void UIProgressView::layoutSubviews()
{
    UIView::layoutSubviews();
    placeFill();
}

void UIProgressView::placeFill()
{
    CGRect b = bounds();
    // At a width of 200 and a progress of 0.25 the fill is 50 wide; the clamp in setProgress()
    // keeps it within the track.
    CGRect filled { b.origin.x, b.origin.y, b.size.width * m_progress, b.size.height };
    if (m_fill->frame() != filled)
        m_fill->setFrame(filled);
    // Requested even when the frame is unchanged, since the fill's look also depends on the
    // colours and image held by this view.
    m_fill->setNeedsDisplay();
}

CGFloat UIProgressView::cornerRadius() const
{
    return m_style == Style::bar ? 0 : bounds().size.height / 2;
}

void UIProgressView::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    CGRect b = bounds();
    if (trackImage) {
        trackImage->draw(cr, b, nullptr);
        return;
    }
    auto track = trackTintColor ? trackTintColor
        : m_style == Style::bar ? UIColor::clear()
                                : UIColor::create(0.47, 0.47, 0.5, 0.2);
    cairo_new_path(cr);
    appendRoundedRect(cr, b, cornerRadius());
    setSourceColor(cr, track->cgColor());
    cairo_fill(cr);
}

void UIProgressView::drawFill(CGRect filled)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || filled.size.width <= 0)
        return;
    cairo_t* cr = context->cairo();
    if (progressImage) {
        progressImage->draw(cr, filled, nullptr);
        return;
    }
    cairo_new_path(cr);
    // A narrow fill limits the radius to half its width: 2 points wide allows at most 1, so
    // opposite corners do not overlap.
    appendRoundedRect(cr, filled, std::min(cornerRadius(), filled.size.width / 2));
    setSourceColor(cr, (progressTintColor ? progressTintColor : tintColor())->cgColor());
    cairo_fill(cr);
}

} // namespace UIKit
