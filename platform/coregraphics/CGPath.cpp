/*
 * A path is a list of typed elements, built up by move, addLine, addCurve and closeSubpath; the
 * rectangle shapes are composed from these calls. m_subpathStart follows the latest move, so that
 * closing can record the point the outline returns to. How many of an element's three points count
 * depends on its type, and code reading them has to check it.
 */
#include "platform/coregraphics/CGPath.h"

#include <algorithm>
#include <optional>

namespace CoreGraphics {

CGPath CGPath::rect(const CGRect& rect)
{
    CGPath path;
    path.addRect(rect);
    return path;
}

CGPath CGPath::roundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight)
{
    CGPath path;
    path.addRoundedRect(rect, cornerWidth, cornerHeight);
    return path;
}

void CGPath::move(CGPoint point)
{
    m_elements.push_back({ ElementType::moveToPoint, { point } });
    m_subpathStart = point;
}

void CGPath::addLine(CGPoint point)
{
    // A line needs a starting point, so on an empty path it turns into a move and draws nothing by
    // itself.
    if (m_elements.empty())
        return move(point);
    m_elements.push_back({ ElementType::addLineToPoint, { point } });
}

void CGPath::addCurve(CGPoint to, CGPoint control1, CGPoint control2)
{
    // An empty path has no current point; the curve then starts at its first control point.
    if (m_elements.empty())
        move(control1);
    m_elements.push_back({ ElementType::addCurveToPoint, { control1, control2, to } });
}

void CGPath::closeSubpath()
{
    // Closing an empty path, or closing twice in a row, adds nothing.
    if (m_elements.empty() || m_elements.back().type == ElementType::closeSubpath)
        return;
    // The start point is stored with the element so that currentPoint can return it like the end
    // of a line.
    m_elements.push_back({ ElementType::closeSubpath, { m_subpathStart } });
}

void CGPath::addRect(const CGRect& r)
{
    if (r.isNull())
        return;
    auto rect = r.standardized();
    move({ rect.minX(), rect.minY() });
    addLine({ rect.maxX(), rect.minY() });
    addLine({ rect.maxX(), rect.maxY() });
    addLine({ rect.minX(), rect.maxY() });
    closeSubpath();
}

void CGPath::addRoundedRect(const CGRect& r, CGFloat cornerWidth, CGFloat cornerHeight)
{
    if (r.isNull())
        return;
    auto rect = r.standardized();
    // The radii are limited separately: for a 100 by 20 rectangle, radii of 15 become 15 and 10.
    auto rx = std::clamp(cornerWidth, 0.0, rect.width() / 2);
    auto ry = std::clamp(cornerHeight, 0.0, rect.height() / 2);
    // One zero radius already means square corners. This also catches rectangles without width or
    // height, whose radii clamp to 0.
    if (rx == 0 || ry == 0)
        return addRect(rect);
    // Distance of a cubic's control points from the corner's ends for a quarter ellipse.
    constexpr CGFloat kappa = 0.5522847498307936;
    auto kx = rx * kappa;
    auto ky = ry * kappa;
    auto x0 = rect.minX(), x1 = rect.maxX(), y0 = rect.minY(), y1 = rect.maxY();
    // The outline starts just past the minimum corner, then alternates edges and corners; the last
    // curve ends at this same point.
    move({ x0 + rx, y0 });
    addLine({ x1 - rx, y0 });
    addCurve({ x1, y0 + ry }, { x1 - rx + kx, y0 }, { x1, y0 + ry - ky });
    addLine({ x1, y1 - ry });
    addCurve({ x1 - rx, y1 }, { x1, y1 - ry + ky }, { x1 - rx + kx, y1 });
    addLine({ x0 + rx, y1 });
    addCurve({ x0, y1 - ry }, { x0 + rx - kx, y1 }, { x0, y1 - ry + ky });
    addLine({ x0, y0 + ry });
    addCurve({ x0 + rx, y0 }, { x0, y0 + ry - ky }, { x0 + rx - kx, y0 });
    closeSubpath();
}

std::optional<CGPoint> CGPath::currentPoint() const
{
    if (m_elements.empty())
        return std::nullopt;
    auto& last = m_elements.back();
    return last.type == ElementType::addCurveToPoint ? last.points[2] : last.points[0];
}

CGRect CGPath::boundingBox() const
{
    if (m_elements.empty())
        return CGRect::null();
    auto x0 = std::numeric_limits<CGFloat>::infinity();
    auto y0 = x0, x1 = -x0, y1 = -x0;
    for (auto& element : m_elements) {
        // Unused slots hold zeros in a new element, and counting them would stretch the box to the
        // origin.
        auto count = element.type == ElementType::addCurveToPoint ? 3 : 1;
        for (int i = 0; i < count; ++i) {
            x0 = std::min(x0, element.points[i].x);
            y0 = std::min(y0, element.points[i].y);
            x1 = std::max(x1, element.points[i].x);
            y1 = std::max(y1, element.points[i].y);
        }
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

CGPath CGPath::applying(const CGAffineTransform& transform) const
{
    CGPath result = *this;
    for (auto& element : result.m_elements) {
        // Unused slots are transformed too and may stop being zero, which is harmless as long as
        // readers go by the type.
        for (auto& point : element.points)
            point = point.applying(transform);
    }
    // Without this, a later closeSubpath on the result would record a start point in the old
    // coordinates.
    result.m_subpathStart = m_subpathStart.applying(transform);
    return result;
}

} // namespace CoreGraphics
