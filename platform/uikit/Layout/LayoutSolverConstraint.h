#pragma once

// One linear relation for the layout solver: `lhs (<= | == | >=) rhs` at a priority. Immutable once made,
// except that LayoutSolver::setConstant moves its constant while it is in a solver.
#include "platform/uikit/Layout/LayoutExpression.h"

#include <memory>
#include <string>

namespace UIKit {

enum class LayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };

// The platform's priorities: 1000 is required; 1...999 are optional, and a higher one always wins over
// any number of lower ones.
constexpr double layoutPriorityRequired = 1000;
constexpr double layoutPriorityDefaultHigh = 750;
constexpr double layoutPriorityDefaultLow = 250;

class LayoutSolverConstraint {
public:
    static std::shared_ptr<LayoutSolverConstraint> create(const LayoutExpression& lhs, LayoutRelation,
        const LayoutExpression& rhs = {}, double priority = layoutPriorityRequired);

    // lhs − rhs with each variable once; the relation compares it with zero.
    const LayoutExpression& expression() const { return m_expression; }
    LayoutRelation relation() const { return m_relation; }
    double priority() const { return m_priority; }
    bool isRequired() const { return m_priority >= layoutPriorityRequired; }

    // "b.left == a.left + a.width + 8" or "w.width <= 40 (priority 250)".
    std::string description() const;

private:
    friend class LayoutSolver;
    LayoutSolverConstraint(LayoutExpression, LayoutRelation, double priority);

    LayoutExpression m_expression;
    LayoutRelation m_relation { LayoutRelation::equal };
    double m_priority { layoutPriorityRequired };
};

} // namespace UIKit
