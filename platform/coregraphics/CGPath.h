#pragma once

// A path of straight lines and cubic curves. Value type: copying a path copies its elements.
#include "platform/coregraphics/CGAffineTransform.h"
#include "platform/coregraphics/CGGeometry.h"

#include <optional>
#include <vector>

namespace CoreGraphics {

enum class CGPathFillRule {
    winding,
    evenOdd,
};

class CGPath {
public:
    enum class ElementType {
        moveToPoint,
        addLineToPoint,
        addCurveToPoint,
        closeSubpath,
    };
    struct Element {
        ElementType type { ElementType::moveToPoint };
        // One point for moves and lines; control point 1, control point 2 and end point for curves.
        CGPoint points[3] {};
    };

    CGPath() = default;
    static CGPath rect(const CGRect&);
    static CGPath roundedRect(const CGRect&, CGFloat cornerWidth, CGFloat cornerHeight);

    void move(CGPoint);
    void addLine(CGPoint);
    void addCurve(CGPoint to, CGPoint control1, CGPoint control2);
    void closeSubpath();
    // A closed subpath: minimum corner, then counter-clockwise in a y-up space.
    void addRect(const CGRect&);
    // Corners are quarter ellipses of the given radii, clamped to half the rectangle's sides.
    void addRoundedRect(const CGRect&, CGFloat cornerWidth, CGFloat cornerHeight);

    bool isEmpty() const { return m_elements.empty(); }
    std::optional<CGPoint> currentPoint() const;
    // The smallest rectangle holding every point of the path, control points included.
    CGRect boundingBox() const;
    CGPath applying(const CGAffineTransform&) const;
    const std::vector<Element>& elements() const { return m_elements; }

private:
    std::vector<Element> m_elements;
    CGPoint m_subpathStart {};
};

using CGMutablePath = CGPath;

} // namespace CoreGraphics
