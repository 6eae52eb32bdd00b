/*
 * Folds the two sides of a relation into one expression compared with zero, and turns such an
 * expression back into a readable two-sided line. The factory does the folding and hands the
 * simplified result to the private constructor, so the solver has one form to deal with. The text
 * is built from the stored expression on each call, so it shows the constant as it stands at that
 * moment.
 */
#include "platform/uikit/Layout/LayoutSolverConstraint.h"

namespace UIKit {

std::shared_ptr<LayoutSolverConstraint> LayoutSolverConstraint::create(
    const LayoutExpression& lhs, LayoutRelation relation, const LayoutExpression& rhs, double priority)
{
    // lhs − rhs in one list, with the numbers lhs + (−1 × rhs) gives.
    LayoutExpression difference(lhs.constant + rhs.constant * -1.0);
    difference.terms.reserve(lhs.terms.size() + rhs.terms.size());
    difference.terms = lhs.terms;
    for (const auto& term : rhs.terms)
        difference.terms.push_back(LayoutTerm { term.variable, term.coefficient * -1.0 });
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<LayoutSolverConstraint>(
        new LayoutSolverConstraint(difference.simplified(), relation, priority));
}

LayoutSolverConstraint::LayoutSolverConstraint(
    LayoutExpression expression, LayoutRelation relation, double priority)
    : m_expression(std::move(expression))
    , m_relation(relation)
    , m_priority(priority)
{ }

std::string LayoutSolverConstraint::description() const
{
    // Terms with positive coefficients read on the left, the rest and the constant on the right.
    LayoutExpression left;
    // Crossing the relation flips the sign: a stored constant of -8 reads as 8 on the right.
    LayoutExpression right(-m_expression.constant);
    for (const auto& term : m_expression.terms) {
        if (term.coefficient > 0.0)
            left.terms.push_back(term);
        else
            right.terms.push_back(LayoutTerm { term.variable, -term.coefficient });
    }
    auto relation = m_relation;
    // With no positive term the left side would be blank, so the whole relation is negated, which
    // also turns an inequality round: `-w + 40 >= 0` reads `w <= 40`.
    if (left.terms.empty() && !right.terms.empty()) {
        // The left side must take the terms before the next line overwrites them.
        left = LayoutExpression(right.terms);
        right = LayoutExpression(m_expression.constant);
        if (relation != LayoutRelation::equal)
            relation = relation == LayoutRelation::lessThanOrEqual ? LayoutRelation::greaterThanOrEqual
                                                                   : LayoutRelation::lessThanOrEqual;
    }
    const char* symbol = relation == LayoutRelation::equal ? " == "
        : relation == LayoutRelation::lessThanOrEqual      ? " <= "
                                                           : " >= ";
    std::string text = left.description() + symbol + right.description();
    if (!isRequired())
        text += " (priority " + layoutNumberText(m_priority) + ")";
    return text;
}

} // namespace UIKit
