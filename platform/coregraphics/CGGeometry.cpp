/*
 * Points, sizes and rectangles are plain values here: the methods return new results and leave the
 * object as it was. A rectangle may carry a negative width or height, so the code works from minX,
 * maxX, minY and maxY, or standardizes first. The null rectangle is marked by an infinite origin,
 * and the methods that build rectangles test for it before doing arithmetic.
 */
#include "platform/coregraphics/CGGeometry.h"

#include "platform/coregraphics/CGAffineTransform.h"

#include <algorithm>
#include <fmt/format.h>

namespace CoreGraphics {

CGPoint CGPoint::applying(const CGAffineTransform& t) const
{
    return { t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty };
}

CGSize CGSize::applying(const CGAffineTransform& t) const
{
    return { t.a * width + t.c * height, t.b * width + t.d * height };
}

CGFloat CGRect::minX() const
{
    // With origin.x 10 and width -4 the edges are 6 and 10, so minX gives 6 and maxX gives 10.
    return std::min(origin.x, origin.x + size.width);
}
CGFloat CGRect::maxX() const
{
    return std::max(origin.x, origin.x + size.width);
}
CGFloat CGRect::midX() const
{
    return origin.x + size.width / 2;
}
CGFloat CGRect::minY() const
{
    return std::min(origin.y, origin.y + size.height);
}
CGFloat CGRect::maxY() const
{
    return std::max(origin.y, origin.y + size.height);
}
CGFloat CGRect::midY() const
{
    return origin.y + size.height / 2;
}

bool CGRect::isNull() const
{
    // One infinite coordinate is enough; the size plays no part.
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool CGRect::isEmpty() const
{
    return isNull() || size.width == 0 || size.height == 0;
}

CGRect CGRect::standardized() const
{
    if (isNull())
        return *this;
    return { minX(), minY(), width(), height() };
}

CGRect CGRect::integral() const
{
    // Going on with a null rectangle would subtract infinity from infinity and give a NaN size.
    if (isNull())
        return *this;
    auto rect = standardized();
    // x 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to 2, so the width grows to 2.
    auto x0 = std::floor(rect.minX());
    auto y0 = std::floor(rect.minY());
    auto x1 = std::ceil(rect.maxX());
    auto y1 = std::ceil(rect.maxY());
    return { x0, y0, x1 - x0, y1 - y0 };
}

CGRect CGRect::intersection(const CGRect& other) const
{
    if (isNull() || other.isNull())
        return null();
    auto x0 = std::max(minX(), other.minX());
    auto y0 = std::max(minY(), other.minY());
    auto x1 = std::min(maxX(), other.maxX());
    auto y1 = std::min(maxY(), other.maxY());
    // The comparison is strict: rectangles that share just an edge give a zero-width or
    // zero-height result, not null, and intersects still answers false for them.
    if (x1 < x0 || y1 < y0)
        return null();
    return { x0, y0, x1 - x0, y1 - y0 };
}

bool CGRect::intersects(const CGRect& other) const
{
    return !intersection(other).isEmpty();
}

CGRect CGRect::insetBy(CGFloat dx, CGFloat dy) const
{
    if (isNull())
        return *this;
    auto rect = standardized();
    rect.origin.x += dx;
    rect.origin.y += dy;
    rect.size.width -= 2 * dx;
    rect.size.height -= 2 * dy;
    // A width of 10 inset by 5 leaves an empty rectangle in the middle, while 6 gives null.
    // Negative insets enlarge.
    if (rect.size.width < 0 || rect.size.height < 0)
        return null();
    return rect;
}

CGRect CGRect::offsetBy(CGFloat dx, CGFloat dy) const
{
    if (isNull())
        return *this;
    auto rect = standardized();
    rect.origin.x += dx;
    rect.origin.y += dy;
    return rect;
}

bool CGRect::contains(CGPoint point) const
{
    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the
    // border of two adjoining rectangles is in one of them.
    return !isNull() && point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

CGRect CGRect::applying(const CGAffineTransform& t) const
{
    if (isNull())
        return *this;
    // Rotation or skew can make any corner the outermost one, so two opposite corners would not be
    // enough.
    CGPoint corners[] = { { minX(), minY() }, { maxX(), minY() }, { minX(), maxY() }, { maxX(), maxY() } };
    auto x0 = std::numeric_limits<CGFloat>::infinity();
    auto y0 = x0;
    auto x1 = -x0;
    auto y1 = -x0;
    for (auto corner : corners) {
        auto p = corner.applying(t);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

std::string toString(CGPoint p)
{
    return fmt::format("({}, {})", p.x, p.y);
}
std::string toString(CGSize s)
{
    return fmt::format("({}, {})", s.width, s.height);
}
std::string toString(const CGRect& r)
{
    return fmt::format("({}, {}, {}, {})", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

} // namespace CoreGraphics
