#pragma once

// A path with the drawing settings it is filled and stroked with, drawn into the current graphics
// context. A value: copies are independent.
#include "platform/coregraphics/CGPath.h"
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

class UIBezierPath {
public:
    UIBezierPath() = default;
    explicit UIBezierPath(CoreGraphics::CGPath path)
        : m_path(std::move(path))
    { }
    static UIBezierPath rect(const CGRect&);
    static UIBezierPath roundedRect(const CGRect&, CGFloat cornerRadius);
    // Only the chosen corners (UIRectCorner flags) are rounded, by the radii's width.
    static UIBezierPath roundedRect(const CGRect&, unsigned byRoundingCorners, CGSize cornerRadii);
    static UIBezierPath ovalIn(const CGRect&);

    bool usesEvenOddFillRule { false };
    CGFloat lineWidth { 1 };

    void move(CGPoint);
    void addLine(CGPoint);
    void addCurve(CGPoint to, CGPoint controlPoint1, CGPoint controlPoint2);
    void close();
    void append(const UIBezierPath&);
    void apply(const CGAffineTransform&);

    const CoreGraphics::CGPath& cgPath() const { return m_path; }
    CGRect bounds() const { return m_path.boundingBox(); }
    bool isEmpty() const { return m_path.isEmpty(); }
    // Whether the point is inside under the path's fill rule.
    bool contains(CGPoint) const;

    // With the current context's fill (stroke) colour; nothing without a current context.
    void fill() const;
    void stroke() const;

private:
    CoreGraphics::CGPath m_path;
};

} // namespace UIKit
