/*
 * Follows a drag, from touches or from scroll steps, as a window-space point measured against a
 * start point. Both sources feed the same samples, so translation and velocity work alike for
 * them; while a scroll drives the recognizer, touches are ignored. The finger path calls
 * followFingerCount before it samples, which keeps the translation steady when the number of
 * touches changes. Results are converted to a view's space only when asked for.
 */
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"

#include "platform/uikit/UIView.h"

#include <cmath>

namespace UIKit {

namespace {

// A window-space vector in `view`'s space: both ends converted with the view's current geometry, so
// only its transform (not where it is) changes the vector.
CGPoint vectorIn(const UIView* view, CGPoint vector)
{
    if (!view)
        return vector;
    CGPoint a = view->convertFrom(CGPoint { 0, 0 }, nullptr);
    CGPoint b = view->convertFrom(vector, nullptr);
    return { b.x - a.x, b.y - a.y };
}

// The inverse of vectorIn: takes a vector in the view's space to the window's.
CGPoint vectorFrom(const UIView* view, CGPoint vector)
{
    if (!view)
        return vector;
    CGPoint a = view->convertTo(CGPoint { 0, 0 }, nullptr);
    CGPoint b = view->convertTo(vector, nullptr);
    return { b.x - a.x, b.y - a.y };
}

} // namespace

std::shared_ptr<UIPanGestureRecognizer> UIPanGestureRecognizer::create()
{
    return std::shared_ptr<UIPanGestureRecognizer>(new UIPanGestureRecognizer());
}

CGPoint UIPanGestureRecognizer::currentPoint() const
{
    return m_scrolling ? m_scrollPoint : UIGestureRecognizer::location(nullptr);
}

CGPoint UIPanGestureRecognizer::location(const UIView* view) const
{
    if (!m_scrolling)
        return UIGestureRecognizer::location(view);
    return view ? view->convertFrom(m_scrollLocation, nullptr) : m_scrollLocation;
}

CGPoint UIPanGestureRecognizer::translation(const UIView* view) const
{
    CGPoint current = currentPoint();
    return vectorIn(view, { current.x - m_start.x, current.y - m_start.y });
}

// Moves the start point instead of storing a translation: with the current x at 120 and a wanted
// translation of 5, the start becomes 115, and later moves add to the 5. The samples are
// untouched, so the velocity does not change.
void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view)
{
    CGPoint inWindow = vectorFrom(view, translation);
    CGPoint current = currentPoint();
    m_start = { current.x - inWindow.x, current.y - inWindow.y };
}

CGPoint UIPanGestureRecognizer::velocity(const UIView* view) const
{
    if (m_samples.size() < 2)
        return {};
    const Sample& last = m_samples.back();
    auto first = m_samples.begin();
    // Stops at the last sample at the latest, since its time cannot be below its own time less the
    // window. With samples at 0, 0.05, 0.12 and 0.2 s the span starts at 0.12.
    while (first->time < last.time - velocitySampleSeconds)
        ++first;
    // Moves read together after a long frame carry one time: the span reaches back to the last
    // sample before them, so a drag still moving when it ends keeps its speed, and a finger that
    // stood still before lifting (no samples meanwhile) still reads as still.
    if (first->time >= last.time && first != m_samples.begin())
        --first;
    double elapsed = last.time - first->time;
    if (elapsed <= 0)
        return {};
    return vectorIn(
        view, { (last.point.x - first->point.x) / elapsed, (last.point.y - first->point.y) / elapsed });
}

void UIPanGestureRecognizer::addSample(double time)
{
    m_samples.push_back({ time, currentPoint() });
    // One sample older than the window is kept, for the span of moves read together.
    while (m_samples.size() > 2 && m_samples[1].time < time - velocitySampleSeconds)
        m_samples.pop_front();
}

double UIPanGestureRecognizer::latestTime(const UITouches& touches) const
{
    double time = 0;
    for (auto& touch : touches)
        time = std::max(time, touch->timestamp());
    return time;
}

void UIPanGestureRecognizer::followFingerCount()
{
    // A finger joining or leaving moves the centroid, not the translation.
    CGPoint centroid = currentPoint();
    // With the start at 80 and one finger at 100, a second finger at 200 puts the centroid at 150;
    // the start moves to 130 and the translation stays 20.
    if (m_lastTouchCount > 0 && numberOfTouches() != m_lastTouchCount) {
        m_start.x += centroid.x - m_lastCentroid.x;
        m_start.y += centroid.y - m_lastCentroid.y;
    }
    m_lastTouchCount = numberOfTouches();
    m_lastCentroid = centroid;
}

void UIPanGestureRecognizer::touchesBegan(const UITouches& touches, const UIEvent*)
{
    if (m_scrolling)
        return;
    if (numberOfTouches() > maximumNumberOfTouches) {
        if (state() == State::possible)
            setState(State::failed);
        return;
    }
    // The last count is zero only until the first touch is followed, so a second finger landing
    // before the drag begins does not restart the measurement.
    if (state() == State::possible && m_lastTouchCount == 0) {
        m_start = currentPoint();
        m_samples.clear();
    }
    followFingerCount();
    addSample(latestTime(touches));
}

void UIPanGestureRecognizer::touchesMoved(const UITouches& touches, const UIEvent*)
{
    if (m_scrolling)
        return;
    followFingerCount();
    addSample(latestTime(touches));
    if (state() == State::possible) {
        CGPoint moved = translation(nullptr);
        // A move of (6, 8) is exactly 10 long and begins the drag. The start is not moved here, so
        // the first translation the targets read already includes that distance.
        if (numberOfTouches() >= minimumNumberOfTouches && std::hypot(moved.x, moved.y) >= hysteresis)
            setState(State::began);
        return;
    }
    if (state() == State::began || state() == State::changed)
        setState(State::changed);
}

void UIPanGestureRecognizer::touchesEnded(const UITouches& touches, const UIEvent*)
{
    if (m_scrolling)
        return;
    addSample(latestTime(touches));
    // The lifting touches are still counted here: with two fingers down and one lifting, 2 > 1 and
    // the drag goes on.
    if (numberOfTouches() > touches.size())
        return;
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else if (state() == State::possible)
        setState(State::failed);
}

bool UIPanGestureRecognizer::acceptsScroll() const
{
    // A scroll may start only when no touch is down and the gesture is possible; in other states
    // it goes on only if a scroll started the gesture.
    return allowedScrollTypesMask != UIScrollTypeMask::none && isEnabled()
        && (state() == State::possible ? numberOfTouches() == 0 : m_scrolling);
}

void UIPanGestureRecognizer::scrollBy(CGPoint delta, CGPoint location, double timestamp)
{
    if (!acceptsScroll())
        return;
    m_scrollLocation = location;
    if (!m_scrolling) {
        m_scrolling = true;
        m_start = {};
        m_scrollPoint = {};
        m_samples.clear();
        // The origin is sampled before the first step, both with one time, so the velocity reads
        // zero until a later sample gives a span. A scroll begins at once, without the hysteresis
        // of touches.
        addSample(timestamp);
        m_scrollPoint = delta;
        addSample(timestamp);
        setState(State::began);
        // The beginning may be refused; the scroll is then forgotten, as a set m_scrolling would
        // make the touch methods ignore the next drag.
        if (state() != State::began) {
            m_scrolling = false;
            reset();
        }
        return;
    }
    m_scrollPoint = { m_scrollPoint.x + delta.x, m_scrollPoint.y + delta.y };
    addSample(timestamp);
    setState(State::changed);
}

void UIPanGestureRecognizer::scrollEnded(double timestamp)
{
    if (!m_scrolling)
        return;
    // Samples the unmoved point at the end time, so a scroll that paused for 0.2 s before ending
    // reads as still. m_scrolling stays set until reset, so targets told of the end still read the
    // scroll's values.
    addSample(timestamp);
    setState(State::ended);
}

void UIPanGestureRecognizer::reset()
{
    m_samples.clear();
    m_scrolling = false;
    m_start = {};
    m_scrollPoint = {};
    m_lastTouchCount = 0;
}

} // namespace UIKit
