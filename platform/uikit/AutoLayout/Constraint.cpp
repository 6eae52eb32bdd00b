/*
 * Changes a group of layout constraints as one, by passing each call on to every member. The
 * update calls end in either a new priority or a stored constant that is translated again for each
 * member, and they return the handle so that calls can be chained.
 */
#include "platform/uikit/AutoLayout/Constraint.h"

namespace UIKit {

std::shared_ptr<Constraint> Constraint::create(const NSLayoutItem& from,
    std::vector<std::shared_ptr<NSLayoutConstraint>> layoutConstraints, ConstraintConstant constant)
{
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    auto constraint = std::shared_ptr<Constraint>(new Constraint());
    constraint->m_from = from;
    constraint->m_layoutConstraints = std::move(layoutConstraints);
    constraint->m_constant = constant;
    return constraint;
}

void Constraint::activate()
{
    NSLayoutConstraint::activate(m_layoutConstraints);
}

void Constraint::deactivate()
{
    NSLayoutConstraint::deactivate(m_layoutConstraints);
}

bool Constraint::isActive() const
{
    // An empty group counts as inactive; the loop alone would report it as active.
    if (m_layoutConstraints.empty())
        return false;
    for (auto& constraint : m_layoutConstraints) {
        if (!constraint->isActive())
            return false;
    }
    return true;
}

Constraint& Constraint::updateOffset(double amount)
{
    return updateConstant(ConstraintConstant(amount));
}

Constraint& Constraint::updateInset(double amount)
{
    return updateConstant(ConstraintConstant::inset(amount));
}

Constraint& Constraint::updateInset(const UIEdgeInsets& insets)
{
    return updateConstant(ConstraintConstant(insets));
}

Constraint& Constraint::updatePriority(float priority)
{
    for (auto& constraint : m_layoutConstraints)
        constraint->setPriority(priority);
    return *this;
}

Constraint& Constraint::updateConstant(const ConstraintConstant& constant)
{
    m_constant = constant;
    applyConstant();
    return *this;
}

void Constraint::applyConstant()
{
    for (auto& constraint : m_layoutConstraints) {
        // For a top tied to another item's bottom, an inset of 16 must become -16, so the second
        // attribute decides the sign. A plain width has no second attribute and uses its own.
        NSLayoutAttribute attribute = constraint->secondAttribute() != NSLayoutAttribute::notAnAttribute
            ? constraint->secondAttribute()
            : constraint->firstAttribute();
        constraint->setConstant(m_constant.valueFor(attribute));
    }
}

} // namespace UIKit
