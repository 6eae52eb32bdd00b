/*
 * Counts taps until the required number is reached, scoring each one when its last finger lifts.
 * Between taps a main-queue timer fails the recognizer if no new touch arrives in time. The
 * generation counter ties that timer to its pause: a new touch or a reset raises it, which makes
 * the pending timer stale.
 */
#include "platform/uikit/Gestures/UITapGestureRecognizer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/UIView.h"

#include <cmath>

namespace UIKit {

std::shared_ptr<UITapGestureRecognizer> UITapGestureRecognizer::create()
{
    return std::shared_ptr<UITapGestureRecognizer>(new UITapGestureRecognizer());
}

void UITapGestureRecognizer::touchesBegan(const UITouches&, const UIEvent*)
{
    ++m_generation;
    if (numberOfTouches() > static_cast<std::size_t>(numberOfTouchesRequired)) {
        setState(State::failed);
        return;
    }
    // Keeps the highest number of fingers seen in this tap, so fingers that land or lift one after
    // another still count as one tap together.
    m_maximumTouches = std::max(m_maximumTouches, static_cast<int>(numberOfTouches()));
    if (numberOfTouches() == 1)
        m_start = location(nullptr);
}

void UITapGestureRecognizer::touchesMoved(const UITouches&, const UIEvent*)
{
    CGPoint point = location(nullptr);
    if (std::hypot(point.x - m_start.x, point.y - m_start.y) > allowableMovement)
        setState(State::failed);
}

void UITapGestureRecognizer::touchesEnded(const UITouches& touches, const UIEvent*)
{
    // Counted when the last finger lifts.
    if (numberOfTouches() > touches.size())
        return;
    if (m_maximumTouches != numberOfTouchesRequired) {
        setState(State::failed);
        return;
    }
    ++m_taps;
    // Cleared for the next tap, which must reach the required number of fingers by itself.
    m_maximumTouches = 0;
    if (m_taps >= numberOfTapsRequired) {
        setState(State::ended);
        return;
    }
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    unsigned generation = ++m_generation;
    Foundation::DispatchQueue::main().asyncAfter(maximumIntervalBetweenTaps, [weak, generation] {
        auto strong = std::static_pointer_cast<UITapGestureRecognizer>(weak.lock());
        if (strong && strong->m_generation == generation && strong->state() == State::possible)
            strong->setState(State::failed);
    });
}

void UITapGestureRecognizer::reset()
{
    m_taps = 0;
    m_maximumTouches = 0;
    ++m_generation;
}

} // namespace UIKit
