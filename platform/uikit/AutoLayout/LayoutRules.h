#pragma once

// `view->layoutRules()`: the constraint builder for one view (or layout guide), and that item's attributes
// as targets for other lines (`view->layoutRules().bottom()`).
//   make:   adds the lines' constraints.
//   remake: removes every constraint the builder made for the view, then makes the new ones.
//   update: changes the constants of the builder's active constraints that match a line (same
//           items, attributes, relation, multiplier and priority); a line without a match is
//           reported on the console and skipped.
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"

#include <functional>

namespace UIKit {

class LayoutRules {
public:
    explicit LayoutRules(NSLayoutItem target)
        : m_target(std::move(target))
    { }

    void make(const std::function<void(LayoutRuleMaker&)>&);
    void remake(const std::function<void(LayoutRuleMaker&)>&);
    void update(const std::function<void(LayoutRuleMaker&)>&);
    void remove();
    // The builder's constraints of the view that are still active.
    std::vector<std::shared_ptr<Constraint>> constraints() const;

    const NSLayoutItem& target() const { return m_target; }
    ConstraintItem left() const { return { m_target, ConstraintAttributes::left }; }
    ConstraintItem top() const { return { m_target, ConstraintAttributes::top }; }
    ConstraintItem right() const { return { m_target, ConstraintAttributes::right }; }
    ConstraintItem bottom() const { return { m_target, ConstraintAttributes::bottom }; }
    ConstraintItem leading() const { return { m_target, ConstraintAttributes::leading }; }
    ConstraintItem trailing() const { return { m_target, ConstraintAttributes::trailing }; }
    ConstraintItem width() const { return { m_target, ConstraintAttributes::width }; }
    ConstraintItem height() const { return { m_target, ConstraintAttributes::height }; }
    ConstraintItem centerX() const { return { m_target, ConstraintAttributes::centerX }; }
    ConstraintItem centerY() const { return { m_target, ConstraintAttributes::centerY }; }
    ConstraintItem edges() const { return { m_target, ConstraintAttributes::edges }; }
    ConstraintItem size() const { return { m_target, ConstraintAttributes::size }; }
    ConstraintItem center() const { return { m_target, ConstraintAttributes::center }; }
    // On a view, 8 points inside its edges; on a guide, its edges.
    ConstraintItem leftMargin() const { return { m_target, ConstraintAttributes::leftMargin }; }
    ConstraintItem topMargin() const { return { m_target, ConstraintAttributes::topMargin }; }
    ConstraintItem rightMargin() const { return { m_target, ConstraintAttributes::rightMargin }; }
    ConstraintItem bottomMargin() const { return { m_target, ConstraintAttributes::bottomMargin }; }
    ConstraintItem leadingMargin() const { return { m_target, ConstraintAttributes::leadingMargin }; }
    ConstraintItem trailingMargin() const { return { m_target, ConstraintAttributes::trailingMargin }; }

private:
    std::vector<std::shared_ptr<Constraint>> prepare(const std::function<void(LayoutRuleMaker&)>&);

    NSLayoutItem m_target;
};

} // namespace UIKit
