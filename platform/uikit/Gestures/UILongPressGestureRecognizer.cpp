/*
 * Arms a main-queue timer once the required number of touches is down, and begins the gesture from
 * that timer if the touches have neither strayed nor lifted by then. A generation counter, raised
 * by each arming, by a lift and by reset, tells a current timer from a stale one. Movement counts
 * against the gesture only while it is still possible; after the beginning, moves just report
 * changes.
 */
#include "platform/uikit/Gestures/UILongPressGestureRecognizer.h"

#include "platform/foundation/DispatchQueue.h"

#include <cmath>

namespace UIKit {

std::shared_ptr<UILongPressGestureRecognizer> UILongPressGestureRecognizer::create()
{
    return std::shared_ptr<UILongPressGestureRecognizer>(new UILongPressGestureRecognizer());
}

void UILongPressGestureRecognizer::touchesBegan(const UITouches&, const UIEvent*)
{
    if (state() != State::possible)
        return;
    if (numberOfTouches() > static_cast<std::size_t>(numberOfTouchesRequired)) {
        setState(State::failed);
        return;
    }
    m_start = location(nullptr);
    if (numberOfTouches() != static_cast<std::size_t>(numberOfTouchesRequired))
        return;
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    unsigned generation = ++m_generation;
    Foundation::DispatchQueue::main().asyncAfter(minimumPressDuration, [weak, generation] {
        auto strong = std::static_pointer_cast<UILongPressGestureRecognizer>(weak.lock());
        // A touch lifted after 0.3 s raises the generation, so the block arriving at 0.5 s does
        // nothing, even if another press has started meanwhile.
        if (strong && strong->m_generation == generation && strong->state() == State::possible
            && strong->numberOfTouches() > 0)
            strong->setState(State::began);
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouches&, const UIEvent*)
{
    if (state() == State::possible) {
        CGPoint point = location(nullptr);
        if (std::hypot(point.x - m_start.x, point.y - m_start.y) > allowableMovement)
            setState(State::failed);
        return;
    }
    if (state() == State::began || state() == State::changed)
        setState(State::changed);
}

void UILongPressGestureRecognizer::touchesEnded(const UITouches&, const UIEvent*)
{
    ++m_generation;
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else if (state() == State::possible)
        setState(State::failed);
}

} // namespace UIKit
