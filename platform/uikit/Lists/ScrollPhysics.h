#pragma once

// The arithmetic of scrolling, apart from any view: where a flick comes to rest, how content resists
// being pulled past its edge, which page a paging view settles on, and how fast a finger moved.
#include "platform/uikit/UIGeometry.h"

#include <deque>

namespace UIKit::ScrollPhysics {

// The fraction of its speed a decelerating scroll keeps per millisecond.
constexpr CGFloat normalDecelerationRate = 0.998;
constexpr CGFloat fastDecelerationRate = 0.99;

// How far content released at `velocity` (points per millisecond) travels before it stops, when it
// keeps `rate` of its speed each millisecond: v·r/(1−r).
CGFloat projectedDistance(CGFloat velocity, CGFloat rate);

// How far content follows a finger that has pulled it `overshoot` points past its edge, in a view
// `dimension` points long: it yields less the further it goes and never reaches `dimension`.
CGFloat rubberBand(CGFloat overshoot, CGFloat dimension);
// The overshoot that `rubberBand` turns into `displayed`.
CGFloat inverseRubberBand(CGFloat displayed, CGFloat dimension);

// The offset a paging view settles on along one axis: the next page boundary in the direction of a
// flick (`velocity` in points per millisecond), else the nearest one; within [minimum, maximum].
CGFloat pageTarget(CGFloat offset, CGFloat velocity, CGFloat pageSize, CGFloat minimum, CGFloat maximum);
// Flicks slower than this (points per millisecond) settle on the nearest page.
constexpr CGFloat pagingFlickVelocity = 0.25;

// Clamps each coordinate into [minimum, maximum] of its axis.
CGPoint clamp(CGPoint, CGPoint minimum, CGPoint maximum);

// The velocity of a moving point from its recent positions (the last tenth of a second).
class VelocityTracker {
public:
    void reset() { m_samples.clear(); }
    void add(double time, CGPoint point);
    // In points per second; zero when the point has rested for a tenth of a second before `time`.
    CGPoint velocity(double time) const;

private:
    struct Sample {
        double time { 0 };
        CGPoint point;
    };
    std::deque<Sample> m_samples;
};

// A value decaying towards a target: each millisecond the remaining distance keeps `rate` of itself.
// With rate r and a distance d = v·r/(1−r) it starts at almost the speed v and slows as a flick does.
struct Decay {
    CGFloat rate { normalDecelerationRate };
    // Milliseconds until less than half a point remains of `distance`.
    static double settleMilliseconds(CGFloat distance, CGFloat rate);
    // The fraction of the way covered after `milliseconds`.
    CGFloat progress(double milliseconds) const;
};

// An ease-out curve for timed animations: fast at first, gently into place.
CGFloat easeOut(CGFloat t);

} // namespace UIKit::ScrollPhysics
