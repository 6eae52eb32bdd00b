/*
 * Carries out UIKit drawing calls on a borrowed cairo context. Transforms and clips go straight to
 * cairo, while fill colour, stroke colour and line width wait in a state struct and reach cairo
 * when a path is filled or stroked. Saving and restoring keeps the two in step. A per-thread stack
 * of pointers tells UIKit code which context is current, so pushes and pops have to be paired.
 */
#include "platform/uikit/UIGraphicsContext.h"

#include "platform/uikit/CairoSupport.h"

namespace UIKit {

namespace {

// Borrowed pointers: a context has to stay alive until it is popped.
thread_local std::vector<UIGraphicsContext*> contextStack;

} // namespace

UIGraphicsContext::UIGraphicsContext(cairo_t* cr)
    : m_cairo(cr)
{ }

void UIGraphicsContext::saveGState()
{
    // Cairo's save covers the matrix and clip, m_saved the colours and line width; pushing both
    // keeps their depths equal.
    cairo_save(m_cairo);
    m_saved.push_back(m_state);
}

void UIGraphicsContext::restoreGState()
{
    // An unmatched cairo_restore would put the cairo context into a lasting error state, so an
    // extra restore is ignored.
    if (m_saved.empty())
        return;
    cairo_restore(m_cairo);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void UIGraphicsContext::translateBy(CGFloat x, CGFloat y)
{
    cairo_translate(m_cairo, x, y);
}

void UIGraphicsContext::scaleBy(CGFloat x, CGFloat y)
{
    cairo_scale(m_cairo, x, y);
}

void UIGraphicsContext::rotate(CGFloat angle)
{
    cairo_rotate(m_cairo, angle);
}

void UIGraphicsContext::concatenate(const CGAffineTransform& transform)
{
    cairo_matrix_t matrix = cairoMatrix(transform);
    cairo_transform(m_cairo, &matrix);
}

CGAffineTransform UIGraphicsContext::ctm() const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cairo, &m);
    return { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
}

void UIGraphicsContext::clip(const CGRect& rect)
{
    CGRect r = rect.standardized();
    // Drops any leftover path, which would join the clip area. Clips intersect, so only
    // restoreGState widens the area again.
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(m_cairo);
}

void UIGraphicsContext::setFillColor(const CoreGraphics::CGColor& color)
{
    m_state.fill = color;
}

void UIGraphicsContext::setStrokeColor(const CoreGraphics::CGColor& color)
{
    m_state.stroke = color;
}

void UIGraphicsContext::setLineWidth(CGFloat width)
{
    m_state.lineWidth = width;
}

void UIGraphicsContext::fill(const CGRect& rect)
{
    fill(CoreGraphics::CGPath::rect(rect.standardized()));
}

void UIGraphicsContext::stroke(const CGRect& rect)
{
    stroke(CoreGraphics::CGPath::rect(rect.standardized()));
}

void UIGraphicsContext::clear(const CGRect& rect)
{
    CGRect r = rect.standardized();
    cairo_save(m_cairo);
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void UIGraphicsContext::fill(const CoreGraphics::CGPath& path, CoreGraphics::CGPathFillRule rule)
{
    // Keeps the fill rule and source colour of this call from leaking into later drawing.
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
    appendPath(m_cairo, path);
    setFillRule(m_cairo, rule);
    setSourceColor(m_cairo, m_state.fill);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void UIGraphicsContext::stroke(const CoreGraphics::CGPath& path)
{
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
    appendPath(m_cairo, path);
    cairo_set_line_width(m_cairo, m_state.lineWidth);
    setSourceColor(m_cairo, m_state.stroke);
    cairo_stroke(m_cairo);
    cairo_restore(m_cairo);
}

void UIGraphicsContext::draw(const CoreGraphics::CGImage& image, const CGRect& rect, CGFloat alpha)
{
    CGRect r = rect.standardized();
    if (r.isEmpty() || image.width() == 0 || image.height() == 0)
        return;
    cairo_surface_t* surface = image.createCairoSurface();
    if (!surface)
        return;
    cairo_save(m_cairo);
    cairo_translate(m_cairo, r.origin.x, r.origin.y);
    // Maps image pixels to points: 200 pixels into a width of 100 gives 0.5.
    cairo_scale(m_cairo, r.size.width / double(image.width()), r.size.height / double(image.height()));
    cairo_set_source_surface(m_cairo, surface, 0, 0);
    // Edge pixels are repeated outward so that filtering does not fade the borders into
    // transparency; the clip below hides the excess.
    cairo_pattern_set_extend(cairo_get_source(m_cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(m_cairo), CAIRO_FILTER_GOOD);
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, 0, 0, double(image.width()), double(image.height()));
    cairo_clip(m_cairo);
    cairo_paint_with_alpha(m_cairo, alpha);
    cairo_restore(m_cairo);
    cairo_surface_destroy(surface);
}

UIGraphicsContext* UIGraphicsGetCurrentContext()
{
    // Also null when the innermost pushed pointer is itself null.
    return contextStack.empty() ? nullptr : contextStack.back();
}

void UIGraphicsPushContext(UIGraphicsContext* context)
{
    contextStack.push_back(context);
}

void UIGraphicsPopContext()
{
    if (!contextStack.empty())
        contextStack.pop_back();
}

} // namespace UIKit
