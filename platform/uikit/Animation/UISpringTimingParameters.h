#pragma once

// The motion of a spring animation given, as UIView's spring animations are, by a damping ratio,
// an initial velocity and a duration: a damped oscillator whose stiffness is chosen so that it has
// settled (within a thousandth of the distance) when the duration ends, where it is put exactly at
// its end. A ratio of 1 comes to rest without overshoot; below 1 it overshoots and oscillates.
namespace UIKit {

class UISpringTimingParameters {
public:
    // The velocity is in distances per second: 1 covers the whole way in one second.
    UISpringTimingParameters(double dampingRatio, double initialVelocity, double duration);

    double dampingRatio() const { return m_damping; }
    double initialVelocity() const { return m_velocity; }
    // Progress from 0 (start) to 1 (end) at `time` seconds after the start.
    double valueAt(double time) const;

private:
    // The distance still to go at time t (negative before the end), for natural frequency ω.
    double offsetAt(double t, double omega) const;
    double envelopeAt(double t, double omega) const;

    double m_damping { 1 };
    double m_velocity { 0 };
    double m_duration { 0 };
    double m_omega { 1 };
};

} // namespace UIKit
