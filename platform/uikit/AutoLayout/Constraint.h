#pragma once

// A handle on what one line of the constraint builder made (one layout constraint per attribute,
// `edges` making four): kept by a screen to move it later, e.g. a card's top against the screen's
// bottom whose inset slides the card:
//   bottomConstraint = rule.top().equalTo(view->layoutRules().bottom()).constraint();
//   bottomConstraint->updateInset(355 + safeBottom);   // then layoutIfNeeded, perhaps animated
// An inset or offset is turned into each constraint's constant by the attribute it is measured
// against: the second item's attribute when there is one, else the first's.
#include "platform/uikit/AutoLayout/ConstraintConstant.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"

#include <memory>
#include <vector>

namespace UIKit {

class Constraint {
public:
    static std::shared_ptr<Constraint> create(const NSLayoutItem& from,
        std::vector<std::shared_ptr<NSLayoutConstraint>> layoutConstraints, ConstraintConstant);

    const NSLayoutItem& from() const { return m_from; }
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& layoutConstraints() const
    {
        return m_layoutConstraints;
    }

    void activate();
    void deactivate();
    bool isActive() const;

    Constraint& updateOffset(double);
    Constraint& updateInset(double);
    Constraint& updateInset(const UIEdgeInsets&);
    Constraint& updatePriority(float);
    // Used by the builder's update: the constants, attribute by attribute.
    Constraint& updateConstant(const ConstraintConstant&);

private:
    Constraint() = default;
    void applyConstant();

    NSLayoutItem m_from;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_layoutConstraints;
    ConstraintConstant m_constant;
};

} // namespace UIKit
