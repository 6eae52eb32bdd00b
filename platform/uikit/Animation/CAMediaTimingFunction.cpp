/*
 * Finds progress in two steps: valueAt solves for the curve parameter whose x equals the given
 * time, then returns the y at that parameter. With the linear curve, time 0.25 gives a parameter
 * near 0.326, whose y is 0.25 again.
 */
#include "platform/uikit/Animation/CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

// Only the x values are clamped: with both in 0...1, x never falls along the curve, which the
// bisection relies on. The y values may lie outside, so progress can overshoot.
CAMediaTimingFunction::CAMediaTimingFunction(double x1, double y1, double x2, double y2)
    : m_x1(std::clamp(x1, 0.0, 1.0))
    , m_y1(y1)
    , m_x2(std::clamp(x2, 0.0, 1.0))
    , m_y2(y2)
{ }

double CAMediaTimingFunction::curveX(double t) const
{
    double u = 1 - t;
    return 3 * u * u * t * m_x1 + 3 * u * t * t * m_x2 + t * t * t;
}

double CAMediaTimingFunction::curveY(double t) const
{
    double u = 1 - t;
    return 3 * u * u * t * m_y1 + 3 * u * t * t * m_y2 + t * t * t;
}

double CAMediaTimingFunction::slopeX(double t) const
{
    double u = 1 - t;
    return 3 * u * u * m_x1 + 6 * u * t * (m_x2 - m_x1) + 3 * t * t * (1 - m_x2);
}

double CAMediaTimingFunction::valueAt(double time) const
{
    double x = std::clamp(time, 0.0, 1.0);
    if (x == 0 || x == 1)
        return x;
    // Newton's method for the curve parameter whose x is the time, bisection when it stalls.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double error = curveX(t) - x;
        if (std::abs(error) < 1e-9)
            return curveY(t);
        double slope = slopeX(t);
        // Dividing by a nearly flat slope would throw t far outside 0...1.
        if (std::abs(slope) < 1e-9)
            break;
        t -= error / slope;
    }
    double low = 0;
    double high = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        double value = curveX(t);
        if (std::abs(value - x) < 1e-9)
            break;
        (value < x ? low : high) = t;
        t = (low + high) / 2;
    }
    return curveY(t);
}

} // namespace UIKit
