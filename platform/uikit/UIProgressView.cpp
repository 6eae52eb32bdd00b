#include "platform/uikit/UIProgressView.h"

#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>

namespace UIKit {

std::shared_ptr<UIProgressView> UIProgressView::create(Style style)
{
    return std::shared_ptr<UIProgressView>(new UIProgressView(style));
}

UIProgressView::UIProgressView(Style style)
    : UIView(CGRect { 0, 0, 0, height })
    , m_style(style)
{ }

void UIProgressView::setProgress(float progress, bool)
{
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    setNeedsDisplay();
}

void UIProgressView::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    CGRect b = bounds();
    CGFloat radius = m_style == Style::bar ? 0 : b.size.height / 2;
    CGRect filled { b.origin.x, b.origin.y, b.size.width * m_progress, b.size.height };
    if (trackImage) {
        trackImage->draw(cr, b, nullptr);
    } else {
        auto track = trackTintColor ? trackTintColor
            : m_style == Style::bar ? UIColor::clear()
                                    : UIColor::create(0.47, 0.47, 0.5, 0.2);
        cairo_new_path(cr);
        appendRoundedRect(cr, b, radius);
        setSourceColor(cr, track->cgColor());
        cairo_fill(cr);
    }
    if (filled.size.width <= 0)
        return;
    if (progressImage) {
        progressImage->draw(cr, filled, nullptr);
    } else {
        cairo_new_path(cr);
        appendRoundedRect(cr, filled, std::min(radius, filled.size.width / 2));
        setSourceColor(cr, (progressTintColor ? progressTintColor : tintColor())->cgColor());
        cairo_fill(cr);
    }
}

} // namespace UIKit
