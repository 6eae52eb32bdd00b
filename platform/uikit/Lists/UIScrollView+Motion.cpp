// Motion on the run loop's clock: animated scrolls, deceleration after a flick, page settling, the
// bounce back into range and animated zooms. One motion at a time; a tick every frame.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

constexpr double frameInterval = 1.0 / 60;
// Page settles and bounces back into range: the distance left shrinks by this rate each millisecond
// (about a third of a second for a page).
constexpr CGFloat settleRate = 0.985;

CGPoint interpolate(CGPoint from, CGPoint to, CGFloat progress)
{
    return { from.x + (to.x - from.x) * progress, from.y + (to.y - from.y) * progress };
}

} // namespace

void UIScrollView::startMotion(Motion motion)
{
    if (m_motion)
        finishMotion(false);
    motion.start = Foundation::RunLoop::main().now();
    motion.generation = ++m_motionGeneration;
    m_motion = motion;
    if (motion.kind == MotionKind::decelerating)
        holdTrackingMode(true);
    updateIndicators();
    scheduleTick(motion.generation);
}

void UIScrollView::scheduleTick(unsigned generation)
{
    std::weak_ptr<UIResponder> weak = weak_from_this();
    Foundation::DispatchQueue::main().asyncAfter(frameInterval, [weak, generation] {
        if (auto self = std::static_pointer_cast<UIScrollView>(weak.lock()))
            self->tick(generation);
    });
}

void UIScrollView::tick(unsigned generation)
{
    if (!m_motion || m_motion->generation != generation)
        return;
    // Keep this view alive through the delegate's calls.
    auto keep = shared_from_this();
    Motion motion = *m_motion;
    double elapsed = Foundation::RunLoop::main().now() - motion.start;
    bool done;
    CGFloat progress;
    if (motion.decay) {
        double milliseconds = elapsed * 1000;
        done = milliseconds >= motion.duration;
        progress = done ? 1 : motion.decay->progress(milliseconds);
    } else {
        done = elapsed >= motion.duration;
        progress = done ? 1 : ScrollPhysics::easeOut(elapsed / motion.duration);
    }
    bool zooming = motion.kind == MotionKind::zoomAnimation || motion.kind == MotionKind::zoomBouncing;
    if (zooming) {
        CGFloat scale = motion.fromScale + (motion.toScale - motion.fromScale) * progress;
        m_applyingMotion = true;
        applyZoomScale(scale);
        applyOffset(interpolate(motion.from, motion.to, progress));
        m_applyingMotion = false;
        if (auto delegate = this->delegate())
            delegate->scrollViewDidZoom(*this);
    } else {
        applyOffset(interpolate(motion.from, motion.to, progress));
    }
    if (!m_motion || m_motion->generation != generation)
        return; // The delegate started something else.
    if (done)
        finishMotion(true);
    else
        scheduleTick(generation);
}

void UIScrollView::finishMotion(bool reachedEnd)
{
    if (!m_motion)
        return;
    Motion motion = *m_motion;
    m_motion.reset();
    holdTrackingMode(isTracking());
    updateIndicators();
    // An interrupted motion ends silently, as the platform's does.
    if (!reachedEnd)
        return;
    auto delegate = this->delegate();
    if (!delegate)
        return;
    switch (motion.kind) {
    case MotionKind::scrollingAnimation:
        if (motion.endsAtTop)
            delegate->scrollViewDidScrollToTop(*this);
        else
            delegate->scrollViewDidEndScrollingAnimation(*this);
        break;
    case MotionKind::decelerating:
        delegate->scrollViewDidEndDecelerating(*this);
        break;
    case MotionKind::zoomAnimation:
    case MotionKind::zoomBouncing:
        delegate->scrollViewDidEndZooming(*this, viewForZooming().get(), m_zoomScale);
        break;
    }
}

void UIScrollView::stopScrolling()
{
    finishMotion(false);
}

void UIScrollView::shiftContentOffset(CGPoint delta)
{
    if (delta == CGPoint {})
        return;
    if (m_motion) {
        m_motion->from = { m_motion->from.x + delta.x, m_motion->from.y + delta.y };
        m_motion->to = { m_motion->to.x + delta.x, m_motion->to.y + delta.y };
    }
    m_dragUnclamped = { m_dragUnclamped.x + delta.x, m_dragUnclamped.y + delta.y };
    CGPoint offset = contentOffset();
    CGPoint shifted { offset.x + delta.x, offset.y + delta.y };
    m_dragApplied = shifted;
    applyOffset(shifted);
}

// After the finger lifts: asks the delegate where to rest (it may change the target), then
// decelerates, pages or bounces there.
void UIScrollView::settle(CGPoint velocity)
{
    CGPoint offset = contentOffset();
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    if (!canScrollHorizontally())
        velocity.x = 0;
    if (!canScrollVertically())
        velocity.y = 0;
    CGPoint target;
    if (isPagingEnabled) {
        CGSize page = bounds().size;
        target = { ScrollPhysics::pageTarget(offset.x, velocity.x, page.width, minimum.x, maximum.x),
            ScrollPhysics::pageTarget(offset.y, velocity.y, page.height, minimum.y, maximum.y) };
    } else {
        target = clampedOffset({ offset.x + ScrollPhysics::projectedDistance(velocity.x, decelerationRate),
            offset.y + ScrollPhysics::projectedDistance(velocity.y, decelerationRate) });
    }
    auto delegate = this->delegate();
    if (delegate)
        delegate->scrollViewWillEndDragging(*this, velocity, target);
    // Moves of less than half a point are not worth a motion: the view rests where it is.
    bool decelerates = std::fabs(target.x - offset.x) >= 0.5 || std::fabs(target.y - offset.y) >= 0.5;
    m_dragging = false;
    if (delegate)
        delegate->scrollViewDidEndDragging(*this, decelerates);
    if (!decelerates) {
        if (target != offset)
            applyOffset(target);
        holdTrackingMode(false);
        updateIndicators();
        return;
    }
    if (delegate)
        delegate->scrollViewWillBeginDecelerating(*this);
    Motion motion;
    motion.kind = MotionKind::decelerating;
    motion.from = offset;
    motion.to = target;
    // A plain flick keeps its deceleration rate; pages and bounces settle briskly.
    bool outOfRange = offset != clampedOffset(offset);
    CGFloat rate = isPagingEnabled || outOfRange ? settleRate : decelerationRate;
    motion.decay = ScrollPhysics::Decay { rate };
    CGFloat distance = std::max(std::fabs(target.x - offset.x), std::fabs(target.y - offset.y));
    motion.duration = ScrollPhysics::Decay::settleMilliseconds(distance, rate);
    startMotion(motion);
}

void UIScrollView::bounceBackIfNeeded()
{
    CGPoint offset = contentOffset();
    CGPoint target = clampedOffset(offset);
    if (target == offset)
        return;
    Motion motion;
    motion.kind = MotionKind::decelerating;
    motion.from = offset;
    motion.to = target;
    motion.decay = ScrollPhysics::Decay { settleRate };
    motion.duration = ScrollPhysics::Decay::settleMilliseconds(
        std::max(std::fabs(target.x - offset.x), std::fabs(target.y - offset.y)), settleRate);
    startMotion(motion);
}

void UIScrollView::holdTrackingMode(bool hold)
{
    hold = hold && Foundation::DispatchQueue::isMainThread();
    if (hold == m_holdsTrackingMode)
        return;
    m_holdsTrackingMode = hold;
    Foundation::RunLoop::main().setMode(
        hold ? Foundation::RunLoop::Mode::tracking : Foundation::RunLoop::Mode::defaultMode);
}

} // namespace UIKit
