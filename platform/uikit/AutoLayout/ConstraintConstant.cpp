/*
 * Turns the stored value into the signed number one attribute needs in first = multiplier × second
 * + constant. Where the stored kind has no part for an attribute, the result is 0.
 */
#include "platform/uikit/AutoLayout/ConstraintConstant.h"

namespace UIKit {

double ConstraintConstant::valueFor(NSLayoutAttribute attribute) const
{
    using A = NSLayoutAttribute;
    switch (m_kind) {
    case Kind::number:
        return m_number;
    case Kind::point:
        // Sizes are ruled out first, since the test below would otherwise give a width the point's
        // x.
        if (attribute == A::width || attribute == A::height || attribute == A::notAnAttribute)
            return 0;
        return isHorizontalAttribute(attribute) ? m_point.x : m_point.y;
    case Kind::size:
        if (attribute == A::width)
            return m_size.width;
        if (attribute == A::height)
            return m_size.height;
        return 0;
    case Kind::insets:
        switch (attribute) {
        case A::left:
        case A::leftMargin:
        case A::leading:
        case A::leadingMargin:
            return m_insets.left;
        case A::top:
        case A::topMargin:
            return m_insets.top;
        case A::right:
        case A::rightMargin:
        case A::trailing:
        case A::trailingMargin:
            return -m_insets.right;
        case A::bottom:
        case A::bottomMargin:
            return -m_insets.bottom;
        case A::centerX:
            // With left 10 and right 20 in a superview 100 wide, the item spans 10 to 80: its
            // centre moves by (10 - 20) / 2 = -5 to 45, and its width changes by -30 to 70.
            return (m_insets.left - m_insets.right) / 2;
        case A::centerY:
            return (m_insets.top - m_insets.bottom) / 2;
        case A::width:
            return -(m_insets.left + m_insets.right);
        case A::height:
            return -(m_insets.top + m_insets.bottom);
        case A::notAnAttribute:
            return 0;
        }
    }
    return 0;
}

} // namespace UIKit
