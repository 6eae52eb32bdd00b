/*
 * Runs a closure of layout lines against one target and keeps the resulting constraints on the
 * target's view. The list lives in the view's layout state, not in the LayoutRules object, so
 * separate objects for the same view work on the same list. Making fills it, removing empties it,
 * and updating only reads it to find constraints whose constants can change.
 */
#include "platform/uikit/AutoLayout/LayoutRules.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/ViewLayoutState.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

namespace UIKit {

namespace {

// The constant is left out because it is what update changes. Multiplier and priority compare
// exactly, so a line with a new priority finds no match.
bool sameRelation(const NSLayoutConstraint& a, const NSLayoutConstraint& b)
{
    return a.firstItem() == b.firstItem() && a.firstAttribute() == b.firstAttribute()
        && a.secondItem() == b.secondItem() && a.secondAttribute() == b.secondAttribute()
        && a.relation() == b.relation() && a.multiplier() == b.multiplier() && a.priority() == b.priority();
}

} // namespace

std::vector<std::shared_ptr<Constraint>> LayoutRules::prepare(
    const std::function<void(LayoutRuleMaker&)>& closure)
{
    if (auto view = m_target.view())
        view->translatesAutoresizingMaskIntoConstraints = false;
    LayoutRuleMaker maker(m_target);
    closure(maker);
    return maker.constraints();
}

void LayoutRules::make(const std::function<void(LayoutRuleMaker&)>& closure)
{
    auto made = prepare(closure);
    auto view = m_target.view();
    for (auto& constraint : made) {
        constraint->activate();
        if (view)
            view->layoutState().builderConstraints.push_back(constraint);
    }
}

void LayoutRules::remake(const std::function<void(LayoutRuleMaker&)>& closure)
{
    remove();
    make(closure);
}

void LayoutRules::update(const std::function<void(LayoutRuleMaker&)>& closure)
{
    auto existing = constraints();
    if (existing.empty()) {
        make(closure);
        return;
    }
    // These fresh constraints are never activated here. They serve as patterns, and only their
    // constants are carried over: an active width == 100 and a line saying 120 end as width ==
    // 120.
    for (auto& made : prepare(closure)) {
        for (auto& layoutConstraint : made->layoutConstraints()) {
            std::shared_ptr<NSLayoutConstraint> match;
            for (auto& constraint : existing) {
                for (auto& candidate : constraint->layoutConstraints()) {
                    // The search runs on after a hit, so of two equal candidates the later one is
                    // changed.
                    if (candidate->isActive() && sameRelation(*candidate, *layoutConstraint))
                        match = candidate;
                }
            }
            if (match)
                match->setConstant(layoutConstraint->constant());
            else
                Foundation::print("Constraint builder: no existing constraint to update matches "
                    + layoutConstraint->description());
        }
    }
}

void LayoutRules::remove()
{
    auto view = m_target.view();
    if (!view)
        return;
    // The list is emptied before any constraint is deactivated; clear() is there because a
    // moved-from vector has no guaranteed content.
    auto made = std::move(view->layoutState().builderConstraints);
    view->layoutState().builderConstraints.clear();
    for (auto& constraint : made)
        constraint->deactivate();
}

std::vector<std::shared_ptr<Constraint>> LayoutRules::constraints() const
{
    auto view = m_target.view();
    if (!view)
        return {};
    std::vector<std::shared_ptr<Constraint>> active;
    for (auto& constraint : view->layoutState().builderConstraints) {
        if (constraint->isActive())
            active.push_back(constraint);
    }
    return active;
}

} // namespace UIKit
