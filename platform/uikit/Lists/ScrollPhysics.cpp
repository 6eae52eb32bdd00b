/*
 * Works out scrolling motion from plain numbers. The functions keep no state; VelocityTracker
 * does, and expects its samples in time order because it reads the newest from the back and drops
 * old ones from the front. Its result is per second, while projectedDistance and pageTarget take
 * points per millisecond, so a caller has to divide by 1000 in between.
 */
#include "platform/uikit/Lists/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace UIKit::ScrollPhysics {

namespace {

// The platform's stiffness of the rubber band.
constexpr CGFloat rubberBandCoefficient = 0.55;
// Samples older than this, before the newest, no longer count towards the velocity.
constexpr double velocityWindow = 0.1;

} // namespace

CGFloat projectedDistance(CGFloat velocity, CGFloat rate)
{
    if (rate <= 0 || rate >= 1)
        return 0;
    // At 1 point per millisecond and rate 0.998 this is 0.998 / 0.002, or 499 points.
    return velocity * rate / (1 - rate);
}

CGFloat rubberBand(CGFloat overshoot, CGFloat dimension)
{
    if (dimension <= 0)
        return 0;
    CGFloat magnitude = std::fabs(overshoot);
    // Pulling 100 points past the edge of a 500 point view gives (1 - 1 / 1.11) * 500, about 49.5
    // points shown.
    CGFloat yielded = (1 - 1 / (magnitude * rubberBandCoefficient / dimension + 1)) * dimension;
    return std::copysign(yielded, overshoot);
}

CGFloat inverseRubberBand(CGFloat displayed, CGFloat dimension)
{
    if (dimension <= 0)
        return 0;
    // Held just below the dimension, where the next line would divide by zero.
    CGFloat magnitude = std::min(std::fabs(displayed), dimension * 0.999);
    CGFloat overshoot = (1 / (1 - magnitude / dimension) - 1) * dimension / rubberBandCoefficient;
    return std::copysign(overshoot, displayed);
}

CGFloat pageTarget(CGFloat offset, CGFloat velocity, CGFloat pageSize, CGFloat minimum, CGFloat maximum)
{
    if (pageSize <= 0)
        return std::clamp(offset, minimum, std::max(minimum, maximum));
    CGFloat page = offset / pageSize;
    CGFloat target;
    // The small tolerance absorbs rounding: at page 1.9999999 a forward flick goes to 3, where a
    // bare floor would give 2, the page already showing.
    if (velocity >= pagingFlickVelocity)
        target = std::floor(page + 1e-6) + 1;
    else if (velocity <= -pagingFlickVelocity)
        target = std::ceil(page - 1e-6) - 1;
    else
        target = std::round(page);
    return std::clamp(target * pageSize, minimum, std::max(minimum, maximum));
}

CGPoint clamp(CGPoint point, CGPoint minimum, CGPoint maximum)
{
    return { std::clamp(point.x, minimum.x, std::max(minimum.x, maximum.x)),
        std::clamp(point.y, minimum.y, std::max(minimum.y, maximum.y)) };
}

void VelocityTracker::add(double time, CGPoint point)
{
    m_samples.push_back({ time, point });
    // The last two samples stay however old they are, since velocity needs a pair.
    while (m_samples.size() > 2 && m_samples.front().time < time - velocityWindow)
        m_samples.pop_front();
}

CGPoint VelocityTracker::velocity(double time) const
{
    if (m_samples.size() < 2)
        return {};
    const Sample& newest = m_samples.back();
    if (time - newest.time > velocityWindow)
        return {};
    // The oldest sample inside the window, or the one just before it when the window holds only the
    // newest (moves further apart than the window).
    auto oldest = std::find_if(m_samples.begin(), m_samples.end(),
        [&](const Sample& sample) { return sample.time >= newest.time - velocityWindow; });
    if (oldest == m_samples.end() - 1)
        --oldest;
    double elapsed = newest.time - oldest->time;
    if (elapsed <= 0)
        return {};
    return { (newest.point.x - oldest->point.x) / elapsed, (newest.point.y - oldest->point.y) / elapsed };
}

double Decay::settleMilliseconds(CGFloat distance, CGFloat rate)
{
    distance = std::fabs(distance);
    if (distance <= 0.5 || rate <= 0 || rate >= 1)
        return 0;
    // Solves distance * rate^t = 0.5 for t; 100 points at 0.998 take about 2650 milliseconds.
    return std::log(0.5 / distance) / std::log(rate);
}

CGFloat Decay::progress(double milliseconds) const
{
    if (milliseconds <= 0)
        return 0;
    return 1 - std::pow(rate, milliseconds);
}

CGFloat easeOut(CGFloat t)
{
    t = std::clamp(t, 0.0, 1.0);
    CGFloat remaining = 1 - t;
    return 1 - remaining * remaining * remaining;
}

} // namespace UIKit::ScrollPhysics
