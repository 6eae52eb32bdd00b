#pragma once

// The constant of a builder-made constraint as it was given: a number, a point, a size or insets.
// Each layout attribute takes its part: insets push edges inwards (left and top by their inset,
// right and bottom by minus theirs), a point gives x to horizontal positions and y to vertical ones,
// a size gives width and height, and a number is the same for every attribute.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

class ConstraintConstant {
public:
    ConstraintConstant() = default;
    ConstraintConstant(double number)
        : m_kind(Kind::number)
        , m_number(number)
    { }
    ConstraintConstant(CGPoint point)
        : m_kind(Kind::point)
        , m_point(point)
    { }
    ConstraintConstant(CGSize size)
        : m_kind(Kind::size)
        , m_size(size)
    { }
    ConstraintConstant(UIEdgeInsets insets)
        : m_kind(Kind::insets)
        , m_insets(insets)
    { }
    // An inset of the same amount on every side.
    static ConstraintConstant inset(double amount) { return UIEdgeInsets { amount, amount, amount, amount }; }

    double valueFor(NSLayoutAttribute) const;

private:
    enum class Kind { number, point, size, insets };
    Kind m_kind { Kind::number };
    double m_number { 0 };
    CGPoint m_point;
    CGSize m_size;
    UIEdgeInsets m_insets;
};

} // namespace UIKit
