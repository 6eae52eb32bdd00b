/*
 * Does the arithmetic of linear expressions by working directly on their term lists. Sums append
 * terms without merging them, so an expression may name a variable several times until
 * simplified() joins them; value() is right either way. The binary operators take an operand by
 * value and reuse the compound ones, which leaves the caller's expressions as they were.
 */
#include "platform/uikit/Layout/LayoutExpression.h"

#include "platform/foundation/NumberText.h"

#include <cmath>
#include <algorithm>

namespace UIKit {

LayoutExpression::LayoutExpression(double constant)
    : constant(constant)
{ }

LayoutExpression::LayoutExpression(LayoutVariable variable, double coefficient)
    : terms { LayoutTerm { std::move(variable), coefficient } }
{ }

LayoutExpression::LayoutExpression(std::vector<LayoutTerm> terms, double constant)
    : terms(std::move(terms))
    , constant(constant)
{ }

double LayoutExpression::value() const
{
    double result = constant;
    for (const auto& term : terms)
        result += term.coefficient * term.variable.value();
    return result;
}

// Works on a copy and merges by variable: 2*a + b - 2*a + 3 becomes b + 3.
LayoutExpression LayoutExpression::simplified() const
{
    // Expressions hold a handful of terms: a scan beats a hash map and its allocations.
    LayoutExpression result(constant);
    result.terms.reserve(terms.size());
    for (const auto& term : terms) {
        auto same = std::find_if(result.terms.begin(), result.terms.end(),
            [&](const LayoutTerm& each) { return each.variable == term.variable; });
        if (same == result.terms.end())
            result.terms.push_back(term);
        else
            same->coefficient += term.coefficient;
    }
    // Compares exactly, so a coefficient that rounding leaves just off zero stays.
    std::erase_if(result.terms, [](const LayoutTerm& term) { return term.coefficient == 0.0; });
    return result;
}

std::string LayoutExpression::description() const
{
    std::string text;
    // The sign is passed apart from the magnitude because it becomes the separator: -1 for x reads
    // "-x" in front and " - x" after another term.
    auto append = [&](double magnitude, bool negative, const std::string* name) {
        if (text.empty())
            text = negative ? "-" : "";
        else
            text += negative ? " - " : " + ";
        if (!name)
            text += layoutNumberText(magnitude);
        else if (magnitude == 1.0)
            text += *name;
        else
            text += layoutNumberText(magnitude) + "*" + *name;
    };
    for (const auto& term : terms)
        append(std::fabs(term.coefficient), term.coefficient < 0.0, &term.variable.name());
    // A zero constant is shown only when there are no terms, so an empty expression reads "0".
    if (constant != 0.0 || text.empty())
        append(std::fabs(constant), constant < 0.0, nullptr);
    return text;
}

LayoutExpression& LayoutExpression::operator+=(const LayoutExpression& other)
{
    terms.insert(terms.end(), other.terms.begin(), other.terms.end());
    constant += other.constant;
    return *this;
}

LayoutExpression& LayoutExpression::operator-=(const LayoutExpression& other)
{
    return *this += -other;
}

LayoutExpression& LayoutExpression::operator*=(double factor)
{
    for (auto& term : terms)
        term.coefficient *= factor;
    constant *= factor;
    return *this;
}

LayoutExpression operator+(LayoutExpression lhs, const LayoutExpression& rhs)
{
    return lhs += rhs;
}

LayoutExpression operator-(LayoutExpression lhs, const LayoutExpression& rhs)
{
    return lhs -= rhs;
}

LayoutExpression operator-(LayoutExpression expression)
{
    return expression *= -1.0;
}

LayoutExpression operator*(LayoutExpression expression, double factor)
{
    return expression *= factor;
}

LayoutExpression operator*(double factor, LayoutExpression expression)
{
    return expression *= factor;
}

// A zero divisor gives numbers that are not finite, which LayoutSolver refuses when it adds a
// constraint.
LayoutExpression operator/(LayoutExpression expression, double divisor)
{
    return expression *= 1.0 / divisor;
}

std::string layoutNumberText(double value)
{
    // The bound keeps the cast within the range of long long. A whole 8.0 reads "8" and a negative
    // zero reads "0".
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::trunc(value))
        return std::to_string(static_cast<long long>(value));
    return Foundation::shortestText(value);
}

} // namespace UIKit
