/*
 * Turns geometry, colour and path values into cairo calls, and builds rounded rectangles as paths.
 * Rounded shapes go through roundedRectPath, whose result appendPath replays onto the context.
 * Nothing here saves or restores cairo state, so source, fill rule and current path stay changed
 * for the caller.
 */
#include "platform/uikit/CairoSupport.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

cairo_matrix_t cairoMatrix(const CGAffineTransform& t)
{
    cairo_matrix_t matrix;
    // Both sides map x to a*x + c*y + tx and y to b*x + d*y + ty, so the six fields pass in the
    // same order.
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return matrix;
}

void setSourceColor(cairo_t* cr, const CoreGraphics::CGColor& color)
{
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void setFillRule(cairo_t* cr, CoreGraphics::CGPathFillRule rule)
{
    cairo_set_fill_rule(
        cr, rule == CoreGraphics::CGPathFillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

void appendPath(cairo_t* cr, const CoreGraphics::CGPath& path)
{
    using Type = CoreGraphics::CGPath::ElementType;
    for (const auto& element : path.elements()) {
        const auto* p = element.points;
        switch (element.type) {
        case Type::moveToPoint:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case Type::addLineToPoint:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case Type::addCurveToPoint:
            // The two control points come first and the end point last, as cairo expects, whereas
            // path.addCurve below takes the end point first.
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case Type::closeSubpath:
            cairo_close_path(cr);
            break;
        }
    }
}

CoreGraphics::CGPath roundedRectPath(const CGRect& rect, CGFloat radius, unsigned corners)
{
    CoreGraphics::CGPath path;
    CGRect r = rect.standardized();
    CGFloat limit = std::min(r.size.width, r.size.height) / 2;
    // The outer max keeps the upper bound from falling below zero, which std::clamp requires. A
    // 100 by 40 rectangle with radius 30 gets radius 20.
    radius = std::clamp(radius, 0.0, std::max(limit, 0.0));
    // Control-point distance that makes a cubic follow a quarter circle closely.
    const CGFloat k = radius * 0.5522847498;
    CGFloat minX = r.minX(), maxX = r.maxX(), minY = r.minY(), maxY = r.maxY();
    // The literals are CACornerMask bits: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
    // Going clockwise therefore visits 8 before 4.
    auto rounded = [&](unsigned corner) { return radius > 0 && (corners & corner); };

    // Clockwise on screen, starting after the top-left corner.
    path.move({ minX + (rounded(1) ? radius : 0), minY });
    if (rounded(2)) {
        path.addLine({ maxX - radius, minY });
        path.addCurve({ maxX, minY + radius }, { maxX - radius + k, minY }, { maxX, minY + radius - k });
    } else {
        path.addLine({ maxX, minY });
    }
    if (rounded(8)) {
        path.addLine({ maxX, maxY - radius });
        path.addCurve({ maxX - radius, maxY }, { maxX, maxY - radius + k }, { maxX - radius + k, maxY });
    } else {
        path.addLine({ maxX, maxY });
    }
    if (rounded(4)) {
        path.addLine({ minX + radius, maxY });
        path.addCurve({ minX, maxY - radius }, { minX + radius - k, maxY }, { minX, maxY - radius + k });
    } else {
        path.addLine({ minX, maxY });
    }
    if (rounded(1)) {
        path.addLine({ minX, minY + radius });
        path.addCurve({ minX + radius, minY }, { minX, minY + radius - k }, { minX + radius - k, minY });
    }
    path.closeSubpath();
    return path;
}

void appendRoundedRect(cairo_t* cr, const CGRect& rect, CGFloat radius, unsigned corners)
{
    // With nothing to round, a plain rectangle gives the same outline without building a path.
    if (radius <= 0 || corners == 0) {
        CGRect r = rect.standardized();
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    appendPath(cr, roundedRectPath(rect, radius, corners));
}

CGRect deviceBox(cairo_t* cr, const CGRect& rect)
{
    // All four corners are mapped because rotation can make any of them the extreme: a 10 by 20
    // rectangle turned a quarter covers 20 by 10.
    double xs[4] = { rect.minX(), rect.maxX(), rect.minX(), rect.maxX() };
    double ys[4] = { rect.minY(), rect.minY(), rect.maxY(), rect.maxY() };
    for (int i = 0; i < 4; ++i)
        cairo_user_to_device(cr, &xs[i], &ys[i]);
    auto [left, right] = std::minmax({ xs[0], xs[1], xs[2], xs[3] });
    auto [top, bottom] = std::minmax({ ys[0], ys[1], ys[2], ys[3] });
    return { left, top, right - left, bottom - top };
}

} // namespace UIKit
