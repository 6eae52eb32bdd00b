#pragma once

// A timing curve: a cubic Bézier from (0, 0) to (1, 1) through two control points, mapping the
// fraction of time gone to the fraction of the way done.
namespace UIKit {

class CAMediaTimingFunction {
public:
    CAMediaTimingFunction(double x1, double y1, double x2, double y2);
    static CAMediaTimingFunction linear() { return { 0, 0, 1, 1 }; }
    static CAMediaTimingFunction easeIn() { return { 0.42, 0, 1, 1 }; }
    static CAMediaTimingFunction easeOut() { return { 0, 0, 0.58, 1 }; }
    static CAMediaTimingFunction easeInEaseOut() { return { 0.42, 0, 0.58, 1 }; }

    // Time fraction (clamped to 0...1) to progress.
    double valueAt(double time) const;

private:
    double curveX(double t) const;
    double curveY(double t) const;
    double slopeX(double t) const;

    double m_x1, m_y1, m_x2, m_y2;
};

} // namespace UIKit
