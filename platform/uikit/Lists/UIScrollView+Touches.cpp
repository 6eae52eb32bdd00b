// Touches, the pan and the wheel: the scroll view's pan recognizer drags the content (with a rubber
// band past the edges when bouncing) and its release decelerates or pages; a touch stops motion, a
// touch that does not move is a tap, and two fingers pinch.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// How far a finger moves before the touch stops being a tap.
constexpr CGFloat tapSlop = 10;
// A wheel gesture ends when no wheel event came for this long.
constexpr double wheelGestureTimeout = 0.15;
// A scroll view that moves along one axis only takes drags within this angle of that axis
// (tangent of 60 degrees), and leaves the steeper ones to the recognizers around it.
constexpr CGFloat axisTolerance = 1.7320508;

CGFloat distance(CGPoint a, CGPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

CGPoint midpoint(CGPoint a, CGPoint b)
{
    return { (a.x + b.x) / 2, (a.y + b.y) / 2 };
}

// A point of the bounds space in the frame, which does not move as the content scrolls.
CGPoint inFrame(const UIScrollView& view, CGPoint inBounds)
{
    // The bounds' origin is the content offset. At offset 300 a finger at 340 is at 40 in the
    // frame; if the content scrolls to 310 under a still finger, 340 becomes 350 but the result
    // stays 40.
    CGPoint offset = view.contentOffset();
    return { inBounds.x - offset.x, inBounds.y - offset.y };
}

} // namespace

// Follows at most two touches: the first may become a tap, the second rules the tap out and may
// start a pinch, and later ones are ignored while both slots are taken.
void UIScrollView::touchesBegan(const UITouches& touches, const UIEvent*)
{
    for (auto& touch : touches) {
        if (!m_touch) {
            // Read before finishMotion clears m_motion; afterwards a touch that stopped a motion
            // would look like a fresh tap.
            bool wasMoving = m_motion.has_value();
            if (m_motion)
                finishMotion(false);
            m_touch = touch;
            m_touchStart = inFrame(*this, touch->location(this));
            // A touch that stops a moving list only stops it.
            m_mayTap = !wasMoving;
            if (m_mayTap)
                touchDidBegin(touch->location(this));
        } else if (!m_secondTouch && touch != m_touch) {
            m_secondTouch = touch;
            if (m_mayTap) {
                m_mayTap = false;
                touchWillNotTap();
            }
            if (canZoom()) {
                // Distance and centre are taken in window coordinates, because the view's own
                // space shifts as the pinch scrolls the content.
                m_touchPinchStartDistance
                    = distance(m_touch->location(nullptr), m_secondTouch->location(nullptr));
                pinch(GesturePhase::began, 1,
                    midpoint(m_touch->location(nullptr), m_secondTouch->location(nullptr)));
            }
        }
    }
}

void UIScrollView::touchesMoved(const UITouches& touches, const UIEvent*)
{
    bool movedPrimary = std::find(touches.begin(), touches.end(), m_touch) != touches.end();
    bool movedSecond = std::find(touches.begin(), touches.end(), m_secondTouch) != touches.end();
    // While a pinch runs, a move of either finger updates it, and the tap check below is not
    // reached.
    if (m_pinch && m_secondTouch && (movedPrimary || movedSecond)) {
        pinchTouchesChanged();
        return;
    }
    if (!movedPrimary || m_secondTouch || !m_mayTap)
        return;
    // Both points are in frame space, so scrolling alone does not count as finger movement. A
    // finger exactly 10 points away can still tap; beyond that the tap is given up for the rest of
    // the touch.
    if (distance(inFrame(*this, m_touch->location(this)), m_touchStart) > tapSlop) {
        m_mayTap = false;
        touchWillNotTap();
    }
}

void UIScrollView::touchesEnded(const UITouches& touches, const UIEvent*)
{
    bool endedPrimary = std::find(touches.begin(), touches.end(), m_touch) != touches.end();
    bool endedSecond = std::find(touches.begin(), touches.end(), m_secondTouch) != touches.end();
    if (!endedPrimary && !endedSecond)
        return;
    // The hooks and delegate calls below may drop the last outside reference to this view.
    auto keep = shared_from_this();
    if (m_secondTouch) {
        // A two-finger gesture ends with its first lifted finger; the other finger does nothing more.
        if (m_pinch)
            pinch(GesturePhase::ended, 1, {});
        m_secondTouch = nullptr;
        m_touch = nullptr;
        // Ending the pinch may have started a zoom bounce, so the mode is worked out again from
        // what is still running.
        holdTrackingMode(m_motion.has_value() || m_dragging);
        return;
    }
    // The location is read before m_touch is cleared, and both m_touch and m_mayTap are reset
    // before touchDidTap, so code run by the tap finds no touch in progress.
    CGPoint location = m_touch->location(this);
    m_touch = nullptr;
    if (m_mayTap && !m_dragging) {
        m_mayTap = false;
        touchDidTap(location);
    }
}

void UIScrollView::touchesCancelled(const UITouches& touches, const UIEvent*)
{
    bool cancelledOurs = std::find(touches.begin(), touches.end(), m_touch) != touches.end()
        || std::find(touches.begin(), touches.end(), m_secondTouch) != touches.end();
    if (!cancelledOurs)
        return;
    auto keep = shared_from_this();
    if (m_pinch)
        pinch(GesturePhase::cancelled, 1, {});
    m_touch = nullptr;
    m_secondTouch = nullptr;
    if (m_mayTap) {
        m_mayTap = false;
        touchWillNotTap();
    }
    // A drag goes on: its recognizer is what took the touches from the view.
    holdTrackingMode(m_motion.has_value() || m_dragging);
}

// Decides whether the pan may take the drag. For a view that only scrolls vertically, a move of 17
// across and 10 down passes (10 * 1.732 = 17.32), while 18 across and 10 down is refused. With
// both axes scrollable every direction passes, as the larger component always satisfies its own
// test.
bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    if (&recognizer != m_pan.get())
        return UIView::gestureRecognizerShouldBegin(recognizer);
    if (!isScrollEnabled || m_pinch)
        return false;
    CGPoint moved = m_pan->translation(this);
    CGFloat dx = std::fabs(moved.x);
    CGFloat dy = std::fabs(moved.y);
    return (canScrollHorizontally() && dx * axisTolerance >= dy)
        || (canScrollVertically() && dy * axisTolerance >= dx);
}

bool UIScrollView::isPanning() const
{
    auto state = m_pan->state();
    return state == UIGestureRecognizer::State::began || state == UIGestureRecognizer::State::changed;
}

void UIScrollView::handlePan(UIPanGestureRecognizer& pan)
{
    using State = UIGestureRecognizer::State;
    auto keep = shared_from_this();
    CGPoint point = inFrame(*this, pan.location(this));
    // The clock is only the fallback for a pan without touches; otherwise the timestamp of the
    // last touch listed is used, so the velocity reflects when the finger moved, not when the
    // event was handled.
    double time = Foundation::RunLoop::main().now();
    for (auto& touch : pan.touches())
        time = touch->timestamp();
    switch (pan.state()) {
    case State::began:
        if (m_motion)
            finishMotion(false);
        // The content follows the finger from here on, without jumping by the recognizer's slop.
        m_touchStart = point;
        // Samples from an earlier drag would distort the release velocity, so each drag starts
        // with an empty history and this point.
        m_velocity.reset();
        m_velocity.add(time, point);
        beginDrag();
        break;
    case State::changed:
        m_velocity.add(time, point);
        dragTo(point);
        break;
    case State::ended: {
        m_velocity.add(time, point);
        dragTo(point);
        // A finger moving up at 1200 points per second has y = -1200, which reaches settle as 1.2
        // points per millisecond and raises the offset.
        CGPoint finger = m_velocity.velocity(time);
        // The content moves against the finger; the delegate hears points per millisecond.
        settle({ -finger.x / 1000, -finger.y / 1000 });
        break;
    }
    case State::cancelled:
    case State::failed:
        // Settling with no velocity ends the drag and still brings content pulled past an edge
        // back into range. Without a drag under way there is nothing to end.
        if (m_dragging)
            settle({});
        break;
    case State::possible:
        break;
    }
}

// Offers the wheel step to the scroll views from the hit view outwards until one takes it. A view
// that can scroll along the step's axis takes it even when already at its edge, so the outer view
// does not move then.
bool UIScrollView::dispatchScrollWheel(UIView& root, CGPoint point, CGPoint delta)
{
    auto hit = root.hitTest(root.convertFrom(point, nullptr), nullptr);
    for (auto view = hit; view; view = view->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
            scrollView && scrollView->scrollWheel(delta))
            return true;
    }
    return false;
}

bool UIScrollView::dispatchPinch(UIView& root, GesturePhase phase, CGFloat scale, CGPoint center)
{
    // Remembers which view took the pinch, so later phases reach it even if the centre leaves it.
    // The reference is weak: if the view goes away, the remaining phases return false.
    static std::weak_ptr<UIScrollView> pinched;
    if (phase == GesturePhase::began) {
        pinched.reset();
        auto hit = root.hitTest(root.convertFrom(center, nullptr), nullptr);
        for (auto view = hit; view; view = view->superview()) {
            auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
            if (!scrollView)
                continue;
            scrollView->pinch(phase, scale, center);
            // pinch returns nothing and does nothing on a view that cannot zoom, so this check
            // tells whether the view took the gesture or the search goes on outwards.
            if (scrollView->isZooming()) {
                pinched = scrollView;
                return true;
            }
        }
        return false;
    }
    auto scrollView = pinched.lock();
    if (!scrollView)
        return false;
    scrollView->pinch(phase, scale, center);
    if (phase == GesturePhase::ended || phase == GesturePhase::cancelled)
        pinched.reset();
    return true;
}

void UIScrollView::beginDrag()
{
    m_dragging = true;
    // m_dragUnclamped is where the finger alone would put the content, and m_dragApplied is the
    // offset last set from it. They differ only past an edge, and dragTo compares the latter with
    // the real offset to notice outside changes.
    m_dragUnclamped = contentOffset();
    m_dragApplied = contentOffset();
    holdTrackingMode(true);
    updateIndicators();
    if (auto delegate = this->delegate())
        delegate->scrollViewWillBeginDragging(*this);
}

void UIScrollView::dragTo(CGPoint point)
{
    // Incremental, so that an offset set by code meanwhile becomes the new starting place.
    if (contentOffset() != m_dragApplied)
        m_dragUnclamped = contentOffset();
    // Only the step since the previous point is added. With a minimum of 0 and 5 unclamped, a
    // finger moving 25 down gives -20, shown rubber-banded; moving 20 back up gives 0 and the
    // content is exactly at its edge again.
    CGPoint delta { point.x - m_touchStart.x, point.y - m_touchStart.y };
    m_touchStart = point;
    if (canScrollHorizontally())
        m_dragUnclamped.x -= delta.x;
    if (canScrollVertically())
        m_dragUnclamped.y -= delta.y;
    m_dragApplied = rubberBanded(m_dragUnclamped);
    applyOffset(m_dragApplied);
}

CGPoint UIScrollView::rubberBanded(CGPoint unclamped) const
{
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    CGSize size = bounds().size;
    // In range the value passes unchanged. Past an edge only the excess is damped: at -40 with a
    // low of 0 the result is 0 minus the rubber band of 40. Without bouncing it stops at the edge.
    auto axis = [&](CGFloat value, CGFloat low, CGFloat high, CGFloat dimension) {
        if (value < low)
            return bounces ? low - ScrollPhysics::rubberBand(low - value, dimension) : low;
        if (value > high)
            return bounces ? high + ScrollPhysics::rubberBand(value - high, dimension) : high;
        return value;
    };
    return { axis(unclamped.x, minimum.x, maximum.x, size.width),
        axis(unclamped.y, minimum.y, maximum.y, size.height) };
}

void UIScrollView::pinchTouchesChanged()
{
    // Fingers that began at the same point give no base distance to divide by, so such a pinch
    // never changes the scale.
    if (m_touchPinchStartDistance <= 0)
        return;
    CGPoint a = m_touch->location(nullptr);
    CGPoint b = m_secondTouch->location(nullptr);
    // The scale is relative to the start of the pinch, not to the last move: fingers 100 apart at
    // first and 150 now give 1.5.
    pinch(GesturePhase::changed, distance(a, b) / m_touchPinchStartDistance, midpoint(a, b));
}

bool UIScrollView::scrollWheel(CGPoint delta)
{
    if (!isScrollEnabled || isTracking())
        return false;
    if (!canScrollHorizontally())
        delta.x = 0;
    if (!canScrollVertically())
        delta.y = 0;
    // Nothing is left to scroll along the axes this view moves on, so returning false lets
    // dispatchScrollWheel try the view around it.
    if (delta.x == 0 && delta.y == 0)
        return false;
    auto keep = shared_from_this();
    // Each event makes the earlier timers stale, so only the last one ends the gesture. With
    // events at 0 and 0.1 seconds, the timer at 0.15 finds a newer generation and does nothing;
    // the one at 0.25 ends it.
    unsigned generation = ++m_wheelGeneration;
    std::weak_ptr<UIResponder> weak = weak_from_this();
    Foundation::DispatchQueue::main().asyncAfter(wheelGestureTimeout, [weak, generation] {
        auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
        if (self && self->m_wheelGeneration == generation)
            self->endWheelGesture();
    });
    if (m_wheelDragging) {
        if (isPagingEnabled)
            return true; // One page per burst of wheel events.
    } else {
        if (m_motion)
            finishMotion(false);
        m_wheelDragging = true;
        beginDrag();
    }
    if (isPagingEnabled) {
        auto direction = [](CGFloat value) { return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0; };
        // Only the sign of the step counts: deltas of 1 and 30 both become the same flick, twice
        // the paging threshold. m_wheelDragging stays set after settle, which makes the rest of
        // the burst be swallowed above.
        CGFloat flick = ScrollPhysics::pagingFlickVelocity * 2;
        settle({ direction(delta.x) * flick, direction(delta.y) * flick });
        return true;
    }
    CGPoint offset = contentOffset();
    // Wheel steps stop hard at the edges; the rubber band is only for finger drags.
    applyOffset(clampedOffset({ offset.x + delta.x, offset.y + delta.y }));
    return true;
}

void UIScrollView::scrollWheelEnded()
{
    // Makes the pending timeout stale, so it cannot end a gesture that begins after this one.
    ++m_wheelGeneration;
    endWheelGesture();
}

void UIScrollView::endWheelGesture()
{
    if (!m_wheelDragging)
        return;
    m_wheelDragging = false;
    // With paging, settle already ran on the first event and cleared m_dragging; settling again
    // here would send the delegate a second end of the drag.
    if (m_dragging)
        settle({});
}

void UIScrollView::pinch(GesturePhase phase, CGFloat scale, CGPoint center)
{
    auto keep = shared_from_this();
    switch (phase) {
    case GesturePhase::began: {
        if (m_pinch || !canZoom())
            return;
        if (m_motion)
            finishMotion(false);
        Pinch pinch;
        pinch.view = viewForZooming();
        pinch.startScale = m_zoomScale;
        CGPoint point = convertFrom(center, nullptr);
        // The anchor is the content point under the fingers at scale 1: at zoom 2, a point at
        // (300, 200) gives (150, 100). Later changes keep this point under the moving centre.
        pinch.anchor = { point.x / m_zoomScale, point.y / m_zoomScale };
        m_pinch = pinch;
        holdTrackingMode(true);
        if (auto delegate = this->delegate())
            delegate->scrollViewWillBeginZooming(*this, pinch.view.get());
        return;
    }
    case GesturePhase::changed: {
        if (!m_pinch)
            return;
        CGPoint point = convertFrom(center, nullptr);
        CGPoint offset = contentOffset();
        CGPoint inFrame { point.x - offset.x, point.y - offset.y };
        // The gesture's scale multiplies the zoom it started from: starting at 2, a scale of 1.5
        // asks for 3 before the rubber band is applied.
        zoomAbout(rubberBandedScale(m_pinch->startScale * scale), m_pinch->anchor, inFrame, !bounces);
        return;
    }
    case GesturePhase::ended:
    case GesturePhase::cancelled: {
        if (!m_pinch)
            return;
        // The view is copied out first, because it is still needed for the size and the delegate
        // once m_pinch is reset. The std::max below keeps the upper limit from falling under the
        // lower one, which std::clamp does not allow.
        auto view = m_pinch->view;
        m_pinch.reset();
        // Back into the zoom limits about the middle of the view, and into the content.
        CGFloat scale
            = std::clamp(m_zoomScale, minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
        CGSize size = bounds().size;
        CGPoint offset = contentOffset();
        CGPoint middle { size.width / 2, size.height / 2 };
        // Keeps the content point at the middle of the view in place. With a width of 200, offset
        // 300 and zoom 4 going back to 2, the anchor is (300 + 100) / 4 = 100 and the target 100 *
        // 2 - 100 = 100.
        CGPoint anchor { (offset.x + middle.x) / m_zoomScale, (offset.y + middle.y) / m_zoomScale };
        CGPoint target { anchor.x * scale - middle.x, anchor.y * scale - middle.y };
        // The limits must fit the scale being returned to, so the size is computed from the zoomed
        // view's bounds rather than taken from the current content size.
        CGSize zoomedSize = view
            ? CGSize { view->bounds().size.width * scale, view->bounds().size.height * scale }
            : m_contentSize;
        UIEdgeInsets insets = adjustedContentInset();
        CGPoint minimum = minimumContentOffset();
        CGPoint maximum { std::max(minimum.x, zoomedSize.width + insets.right - size.width),
            std::max(minimum.y, zoomedSize.height + insets.bottom - size.height) };
        target = ScrollPhysics::clamp(target, minimum, maximum);
        // The tolerance ignores rounding in the scale. When a correction is needed, the
        // animation's finishMotion reports the end of zooming; otherwise it is reported directly
        // below.
        if (std::fabs(scale - m_zoomScale) > 1e-9 || target != offset) {
            animateZoom(scale, target, MotionKind::zoomBouncing);
            return;
        }
        holdTrackingMode(m_touch != nullptr);
        if (auto delegate = this->delegate())
            delegate->scrollViewDidEndZooming(*this, view.get(), m_zoomScale);
        return;
    }
    }
}

} // namespace UIKit
