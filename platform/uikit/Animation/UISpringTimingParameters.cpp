/*
 * Moves a damped oscillator from 0 towards 1. The constructor searches for the natural frequency
 * that fits the duration, using envelopeAt as the test, and valueAt then evaluates offsetAt at
 * that frequency. Both helpers solve the same equation in three cases of the damping ratio, so
 * their constants must stay in step.
 */
#include "platform/uikit/Animation/UISpringTimingParameters.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

constexpr double settledWithin = 1e-3;

} // namespace

UISpringTimingParameters::UISpringTimingParameters(
    double dampingRatio, double initialVelocity, double duration)
    : m_damping(std::isfinite(dampingRatio) ? std::clamp(dampingRatio, 0.01, 100.0) : 1)
    , m_velocity(std::isfinite(initialVelocity) ? initialVelocity : 0)
    , m_duration(std::isfinite(duration) ? std::max(duration, 0.0) : 0)
{
    // m_omega keeps its default here and is never used, since valueAt returns 0 or 1 for every
    // time.
    if (m_duration <= 0)
        return;
    // The smallest stiffness whose motion is settled at the duration; the bound on the distance
    // left falls as the frequency grows, so bisect on the frequency.
    double low = 1e-3;
    double high = 1e5;
    for (int i = 0; i < 100; ++i) {
        // The geometric mean halves the range in orders of magnitude: the first middle is
        // sqrt(1e-3 * 1e5) = 10.
        double middle = std::sqrt(low * high);
        (envelopeAt(m_duration, middle) > settledWithin ? low : high) = middle;
    }
    m_omega = high;
}

double UISpringTimingParameters::offsetAt(double t, double omega) const
{
    // x(t) − 1 with x(0) = 0 and x'(0) = velocity.
    double zeta = m_damping;
    double v = m_velocity;
    if (zeta < 1) {
        double omegaD = omega * std::sqrt(1 - zeta * zeta);
        // Chosen so that the slope at 0, zeta * omega + b * omegaD, equals v.
        double b = (v - zeta * omega) / omegaD;
        return std::exp(-zeta * omega * t) * (-std::cos(omegaD * t) + b * std::sin(omegaD * t));
    }
    if (zeta == 1)
        return std::exp(-omega * t) * (-1 + (v - omega) * t);
    double root = omega * std::sqrt(zeta * zeta - 1);
    double r1 = -zeta * omega + root;
    double r2 = -zeta * omega - root;
    // Follows from c1 + c2 = -1 (the start) and c1 * r1 + c2 * r2 = v (the initial velocity).
    double c2 = (v + r1) / (r2 - r1);
    double c1 = -1 - c2;
    return c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

double UISpringTimingParameters::envelopeAt(double t, double omega) const
{
    double zeta = m_damping;
    double v = m_velocity;
    if (zeta < 1) {
        double omegaD = omega * std::sqrt(1 - zeta * zeta);
        double b = (v - zeta * omega) / omegaD;
        // The oscillation crosses zero long before it settles, so the test uses its amplitude,
        // sqrt(1 + b * b), instead of the offset itself.
        return std::exp(-zeta * omega * t) * std::sqrt(1 + b * b);
    }
    if (zeta == 1)
        return std::exp(-omega * t) * (1 + std::abs(v - omega) * t);
    double root = omega * std::sqrt(zeta * zeta - 1);
    double r1 = -zeta * omega + root;
    double r2 = -zeta * omega - root;
    double c2 = (v + r1) / (r2 - r1);
    double c1 = -1 - c2;
    return std::abs(c1) * std::exp(r1 * t) + std::abs(c2) * std::exp(r2 * t);
}

double UISpringTimingParameters::valueAt(double time) const
{
    if (time <= 0)
        return 0;
    // Drops the remainder of up to a thousandth, so the motion ends exactly on its target.
    if (time >= m_duration)
        return 1;
    return 1 + offsetAt(time, m_omega);
}

} // namespace UIKit
