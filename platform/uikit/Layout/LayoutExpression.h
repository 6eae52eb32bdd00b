#pragma once

// A linear expression over layout variables: Σ coefficient·variable + constant. Built with ordinary
// arithmetic (`left + width`, `0.5 * width`, `right - 8`); products of variables do not compile.
#include "platform/uikit/Layout/LayoutVariable.h"

#include <string>
#include <vector>

namespace UIKit {

struct LayoutTerm {
    LayoutVariable variable;
    double coefficient { 1 };
};

class LayoutExpression {
public:
    LayoutExpression() = default;
    LayoutExpression(double constant);
    LayoutExpression(LayoutVariable, double coefficient = 1);
    LayoutExpression(std::vector<LayoutTerm>, double constant = 0);

    std::vector<LayoutTerm> terms;
    double constant { 0 };

    // With the variables' current values.
    double value() const;
    // Each variable once, in order of first appearance, without zero terms.
    LayoutExpression simplified() const;
    // "2*a.width - b.left + 8"
    std::string description() const;

    LayoutExpression& operator+=(const LayoutExpression&);
    LayoutExpression& operator-=(const LayoutExpression&);
    LayoutExpression& operator*=(double);
};

LayoutExpression operator+(LayoutExpression, const LayoutExpression&);
LayoutExpression operator-(LayoutExpression, const LayoutExpression&);
LayoutExpression operator-(LayoutExpression);
LayoutExpression operator*(LayoutExpression, double);
LayoutExpression operator*(double, LayoutExpression);
LayoutExpression operator/(LayoutExpression, double);

// Numbers as the console shows them in layout messages: "8", "-0.5", "2.25".
std::string layoutNumberText(double);

} // namespace UIKit
