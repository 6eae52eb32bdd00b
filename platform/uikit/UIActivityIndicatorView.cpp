/*
 * Draws a ring of eight spokes and ties the view's visibility to whether it is animating. It
 * begins hidden and takes no touches; starting shows it, and stopping hides it if
 * m_hidesWhenStopped is set. The style sets the natural size, while draw scales the spokes to the
 * bounds it finds.
 */
#include "platform/uikit/UIActivityIndicatorView.h"

#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace UIKit {

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::create(Style style)
{
    return std::shared_ptr<UIActivityIndicatorView>(new UIActivityIndicatorView(style));
}

UIActivityIndicatorView::UIActivityIndicatorView(Style style)
    : UIView(CGRect {})
    , m_style(style)
{
    setFrame({ {}, intrinsicContentSize() });
    isUserInteractionEnabled = false;
    setHidden(true);
}

void UIActivityIndicatorView::setStyle(Style style)
{
    m_style = style;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::shared_ptr<UIColor> UIActivityIndicatorView::color() const
{
    return m_color ? m_color : UIColor::systemGray();
}

void UIActivityIndicatorView::setColor(std::shared_ptr<UIColor> color)
{
    m_color = std::move(color);
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, the choice is only stored and takes effect in stopAnimating; when stopped,
    // the view hides or shows at once.
    if (!m_animating)
        setHidden(hides);
}

void UIActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
    setNeedsDisplay();
}

void UIActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const
{
    return m_style == Style::large ? CGSize { 37, 37 } : CGSize { 20, 20 };
}

void UIActivityIndicatorView::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    cairo_t* cr = context->cairo();
    CGRect b = bounds();
    CGFloat side = std::min(b.size.width, b.size.height);
    CGFloat outer = side / 2;
    CGFloat inner = outer * 0.45;
    CGFloat width = std::max(side * 0.09, 1.5);
    auto base = color()->cgColor();
    cairo_save(cr);
    cairo_translate(cr, b.midX(), b.midY());
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int spoke = 0; spoke < 8; ++spoke) {
        // The leading spoke is darkest; the others fade behind it.
        double angle = -std::numbers::pi / 2 + spoke * std::numbers::pi / 4;
        // Runs from 1 at the top spoke down to about 0.34 at the eighth, going clockwise because y
        // grows downwards.
        double fade = 1.0 - spoke / 8.0 * 0.75;
        cairo_set_source_rgba(cr, base.red, base.green, base.blue, base.alpha * fade);
        cairo_move_to(cr, std::cos(angle) * inner, std::sin(angle) * inner);
        // The round cap reaches half a line width past the end point, so the spoke stops that much
        // short to stay within the bounds.
        cairo_line_to(cr, std::cos(angle) * (outer - width / 2), std::sin(angle) * (outer - width / 2));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace UIKit
