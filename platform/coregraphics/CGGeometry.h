#pragma once

// Points, sizes and rectangles with the platform's semantics (rectangles may have negative sizes;
// the null rectangle is the result of intersecting disjoint rectangles).
#include <cmath>
#include <limits>
#include <string>

namespace CoreGraphics {

using CGFloat = double;

struct CGAffineTransform;

struct CGPoint {
    CGFloat x { 0 };
    CGFloat y { 0 };

    static constexpr CGPoint zero() { return {}; }
    CGPoint applying(const CGAffineTransform&) const;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width { 0 };
    CGFloat height { 0 };

    static constexpr CGSize zero() { return {}; }
    // Transforms the size as a vector (translation ignored), as the platform does.
    CGSize applying(const CGAffineTransform&) const;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint origin, CGSize size)
        : origin(origin)
        , size(size)
    { }
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
        : origin { x, y }
        , size { width, height }
    { }

    static constexpr CGRect zero() { return {}; }
    static constexpr CGRect null()
    {
        constexpr auto infinity = std::numeric_limits<CGFloat>::infinity();
        return { infinity, infinity, 0, 0 };
    }

    CGFloat minX() const;
    CGFloat midX() const;
    CGFloat maxX() const;
    CGFloat minY() const;
    CGFloat midY() const;
    CGFloat maxY() const;
    CGFloat width() const { return std::fabs(size.width); }
    CGFloat height() const { return std::fabs(size.height); }

    bool isNull() const;
    // Null, or zero width or height.
    bool isEmpty() const;
    // The same rectangle with a non-negative width and height.
    CGRect standardized() const;
    // The smallest rectangle with whole-number corners that contains this one: the origin is
    // rounded down, the far edges up.
    CGRect integral() const;
    // The common part, or the null rectangle when there is none.
    CGRect intersection(const CGRect&) const;
    bool intersects(const CGRect&) const;
    CGRect insetBy(CGFloat dx, CGFloat dy) const;
    CGRect offsetBy(CGFloat dx, CGFloat dy) const;
    bool contains(CGPoint) const;
    // The bounding box of the transformed corners.
    CGRect applying(const CGAffineTransform&) const;

    bool operator==(const CGRect&) const = default;
};

std::string toString(CGPoint);
std::string toString(CGSize);
std::string toString(const CGRect&);

} // namespace CoreGraphics
