/*
 * Turns pairs of anchors, or an anchor and a number, into constraints by passing them to
 * NSLayoutConstraint::create. This anchor becomes the first item, so the result reads: this,
 * relation, multiplier times other, plus constant. The pointer is not null even for a refused
 * combination; create reports it and returns a constraint that cannot be activated.
 */
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"

namespace UIKit {

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintEqualTo(
    const NSLayoutAnchor& other, double constant) const
{
    return NSLayoutConstraint::create(
        m_item, m_attribute, NSLayoutRelation::equal, other.m_item, other.m_attribute, 1, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintGreaterThanOrEqualTo(
    const NSLayoutAnchor& other, double constant) const
{
    return NSLayoutConstraint::create(m_item, m_attribute, NSLayoutRelation::greaterThanOrEqual, other.m_item,
        other.m_attribute, 1, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintLessThanOrEqualTo(
    const NSLayoutAnchor& other, double constant) const
{
    return NSLayoutConstraint::create(
        m_item, m_attribute, NSLayoutRelation::lessThanOrEqual, other.m_item, other.m_attribute, 1, constant);
}

// The number of arguments picks the overload: (other, 0.5) means other plus 0.5, while (other,
// 0.5, 0) means half of other.
std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintEqualTo(
    const NSLayoutAnchor& other, double multiplier, double constant) const
{
    return NSLayoutConstraint::create(
        m_item, m_attribute, NSLayoutRelation::equal, other.m_item, other.m_attribute, multiplier, constant);
}

// The empty item goes together with notAnAttribute, since create refuses one without the other. It
// also refuses a bare number for a position such as top or leading.
std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintEqualToConstant(double constant) const
{
    return NSLayoutConstraint::create(
        m_item, m_attribute, NSLayoutRelation::equal, {}, NSLayoutAttribute::notAnAttribute, 1, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintGreaterThanOrEqualToConstant(
    double constant) const
{
    return NSLayoutConstraint::create(m_item, m_attribute, NSLayoutRelation::greaterThanOrEqual, {},
        NSLayoutAttribute::notAnAttribute, 1, constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintLessThanOrEqualToConstant(double constant) const
{
    return NSLayoutConstraint::create(m_item, m_attribute, NSLayoutRelation::lessThanOrEqual, {},
        NSLayoutAttribute::notAnAttribute, 1, constant);
}

} // namespace UIKit
