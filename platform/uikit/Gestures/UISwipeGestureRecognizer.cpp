/*
 * Settles a swipe while the touches move, without waiting for them to lift. The first move that
 * covers the minimum distance along its stronger axis decides between ended and failed, and a move
 * past the time limit fails before any distance is looked at. Start point and time are taken anew
 * with each finger that lands, up to the required number.
 */
#include "platform/uikit/Gestures/UISwipeGestureRecognizer.h"

#include <cmath>

namespace UIKit {

std::shared_ptr<UISwipeGestureRecognizer> UISwipeGestureRecognizer::create()
{
    return std::shared_ptr<UISwipeGestureRecognizer>(new UISwipeGestureRecognizer());
}

void UISwipeGestureRecognizer::touchesBegan(const UITouches& touches, const UIEvent*)
{
    if (numberOfTouches() > static_cast<std::size_t>(numberOfTouchesRequired)) {
        setState(State::failed);
        return;
    }
    m_start = location(nullptr);
    m_startTime = touches.empty() ? 0 : touches.front()->timestamp();
}

void UISwipeGestureRecognizer::touchesMoved(const UITouches& touches, const UIEvent*)
{
    if (state() != State::possible || numberOfTouches() != static_cast<std::size_t>(numberOfTouchesRequired))
        return;
    double now = touches.empty() ? m_startTime : touches.front()->timestamp();
    if (now - m_startTime > maximumDuration) {
        setState(State::failed);
        return;
    }
    CGPoint point = location(nullptr);
    CGFloat dx = point.x - m_start.x;
    CGFloat dy = point.y - m_start.y;
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    CGFloat along = horizontal ? std::fabs(dx) : std::fabs(dy);
    CGFloat across = horizontal ? std::fabs(dy) : std::fabs(dx);
    if (along < minimumDistance)
        return;
    unsigned stroke = horizontal
        ? (dx > 0 ? UISwipeGestureRecognizerDirection::right : UISwipeGestureRecognizerDirection::left)
        : (dy > 0 ? UISwipeGestureRecognizerDirection::down : UISwipeGestureRecognizerDirection::up);
    // Window y grows downwards, hence down for a positive dy. A stroke of (60, 20) passes for
    // right, as 20 is at most 30; (60, 40) is too slanted and fails.
    if ((direction & stroke) && across <= along / 2)
        setState(State::ended);
    else
        setState(State::failed);
}

} // namespace UIKit
