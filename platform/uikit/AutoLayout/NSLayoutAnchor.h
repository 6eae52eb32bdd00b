#pragma once

// One attribute of a view or layout guide, as a factory of constraints with another anchor:
//   a->topAnchor().constraintEqualTo(b->bottomAnchor(), 8)
// The constraints come back inactive, as on the platform.
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"

namespace UIKit {

class NSLayoutAnchor {
public:
    NSLayoutAnchor(NSLayoutItem item, NSLayoutAttribute attribute)
        : m_item(std::move(item))
        , m_attribute(attribute)
    { }

    const NSLayoutItem& item() const { return m_item; }
    NSLayoutAttribute attribute() const { return m_attribute; }

    std::shared_ptr<NSLayoutConstraint> constraintEqualTo(const NSLayoutAnchor&, double constant = 0) const;
    std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualTo(
        const NSLayoutAnchor&, double constant = 0) const;
    std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualTo(
        const NSLayoutAnchor&, double constant = 0) const;
    // Dimensions only (width and height).
    std::shared_ptr<NSLayoutConstraint> constraintEqualTo(
        const NSLayoutAnchor&, double multiplier, double constant) const;
    std::shared_ptr<NSLayoutConstraint> constraintEqualToConstant(double) const;
    std::shared_ptr<NSLayoutConstraint> constraintGreaterThanOrEqualToConstant(double) const;
    std::shared_ptr<NSLayoutConstraint> constraintLessThanOrEqualToConstant(double) const;

private:
    NSLayoutItem m_item;
    NSLayoutAttribute m_attribute { NSLayoutAttribute::notAnAttribute };
};

} // namespace UIKit
