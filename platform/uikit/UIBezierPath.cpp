/*
 * Builds vector outlines on top of CGPath and hands them to the current graphics context or to
 * Cairo. The factories return a finished path, the editing methods extend or replace the stored
 * one, and filling, stroking and hit testing read it along with the public fill rule or line
 * width. Those settings live beside the path, so appending or transforming leaves them as they
 * were.
 */
#include "platform/uikit/UIBezierPath.h"

#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/UIGraphicsContext.h"

namespace UIKit {

UIBezierPath UIBezierPath::rect(const CGRect& rect)
{
    return UIBezierPath(CoreGraphics::CGPath::rect(rect.standardized()));
}

UIBezierPath UIBezierPath::roundedRect(const CGRect& rect, CGFloat cornerRadius)
{
    return UIBezierPath(roundedRectPath(rect, cornerRadius, UIRectCorner::allCorners));
}

UIBezierPath UIBezierPath::roundedRect(const CGRect& rect, unsigned corners, CGSize cornerRadii)
{
    return UIBezierPath(roundedRectPath(rect, cornerRadii.width, corners));
}

UIBezierPath UIBezierPath::ovalIn(const CGRect& rect)
{
    // Radii of half the width and half the height make the corner curves meet with no straight
    // edge between them: a 100 by 60 rectangle gets radii 50 and 30.
    CGRect r = rect.standardized();
    return UIBezierPath(CoreGraphics::CGPath::roundedRect(r, r.size.width / 2, r.size.height / 2));
}

void UIBezierPath::move(CGPoint point)
{
    m_path.move(point);
}

void UIBezierPath::addLine(CGPoint point)
{
    m_path.addLine(point);
}

void UIBezierPath::addCurve(CGPoint to, CGPoint controlPoint1, CGPoint controlPoint2)
{
    m_path.addCurve(to, controlPoint1, controlPoint2);
}

void UIBezierPath::close()
{
    m_path.closeSubpath();
}

void UIBezierPath::append(const UIBezierPath& other)
{
    using Type = CoreGraphics::CGPath::ElementType;
    for (const auto& element : other.m_path.elements()) {
        switch (element.type) {
        case Type::moveToPoint:
            m_path.move(element.points[0]);
            break;
        case Type::addLineToPoint:
            m_path.addLine(element.points[0]);
            break;
        case Type::addCurveToPoint:
            // An element stores its two control points before the end point, while addCurve takes
            // the end point first.
            m_path.addCurve(element.points[2], element.points[0], element.points[1]);
            break;
        case Type::closeSubpath:
            m_path.closeSubpath();
            break;
        }
    }
}

void UIBezierPath::apply(const CGAffineTransform& transform)
{
    m_path = m_path.applying(transform);
}

bool UIBezierPath::contains(CGPoint point) const
{
    // Cairo's fill test ignores surface size and clipping, so one pixel is enough to carry the
    // context however large the path is.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    appendPath(cr, m_path);
    cairo_set_fill_rule(cr, usesEvenOddFillRule ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, point.x, point.y);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

void UIBezierPath::fill() const
{
    if (auto* context = UIGraphicsGetCurrentContext())
        context->fill(m_path,
            usesEvenOddFillRule ? CoreGraphics::CGPathFillRule::evenOdd
                                : CoreGraphics::CGPathFillRule::winding);
}

void UIBezierPath::stroke() const
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    // Saving the state keeps this path's line width from leaking into later drawing.
    context->saveGState();
    context->setLineWidth(lineWidth);
    context->stroke(m_path);
    context->restoreGState();
}

} // namespace UIKit
