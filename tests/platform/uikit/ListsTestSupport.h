#pragma once

// Drives scroll, table and collection views as a person would, on the run loop's virtual clock:
// fingers that touch the deepest view under a point of the window, move over time and lift, seen
// by the gesture recognizers on the way as the window shows them.
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Gestures/UIGestureEnvironment.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ListsTestSupport {

using namespace UIKit;

// The recognizers' side of the window, shared by the fingers of one gesture.
inline UIGestureEnvironment& gestures()
{
    static auto environment = UIGestureEnvironment::create();
    return *environment;
}

class Finger {
public:
    // Touches down at `point` of the window (the root of `view`'s tree).
    Finger(const std::shared_ptr<UIView>& window, CGPoint point)
        : m_window(window)
    {
        m_target = window->hitTest(point, nullptr);
        if (!m_target)
            m_target = window;
        m_touch = UITouch::create(m_target, point, Foundation::RunLoop::main().now());
        gestures().touchBegan(m_touch, event());
    }

    // Waits `seconds` on the clock, then moves to `point`.
    void moveTo(CGPoint point, double seconds = 1.0 / 60)
    {
        Foundation::RunLoop::main().advance(seconds);
        m_touch->update(point, UITouch::Phase::moved, Foundation::RunLoop::main().now());
        gestures().touchMoved(m_touch, event());
    }

    void lift(double seconds = 0)
    {
        if (seconds > 0)
            Foundation::RunLoop::main().advance(seconds);
        m_touch->update(m_touch->location(nullptr), UITouch::Phase::ended, Foundation::RunLoop::main().now());
        gestures().touchEnded(m_touch, event());
    }

    void cancel()
    {
        m_touch->update(
            m_touch->location(nullptr), UITouch::Phase::cancelled, Foundation::RunLoop::main().now());
        gestures().touchCancelled(m_touch, event());
    }

    const std::shared_ptr<UITouch>& touch() const { return m_touch; }
    const std::shared_ptr<UIView>& target() const { return m_target; }

private:
    UIEvent event() const
    {
        UIEvent event;
        event.timestamp = m_touch->timestamp();
        event.allTouches = { m_touch };
        return event;
    }

    std::shared_ptr<UIView> m_window;
    std::shared_ptr<UIView> m_target;
    std::shared_ptr<UITouch> m_touch;
};

// A straight drag at a steady speed: `steps` moves, one per frame, then the finger lifts at once
// (a flick) or after resting `rest` seconds.
inline void drag(
    const std::shared_ptr<UIView>& window, CGPoint from, CGPoint to, int steps = 10, double rest = 0)
{
    Finger finger(window, from);
    for (int step = 1; step <= steps; ++step) {
        double t = static_cast<double>(step) / steps;
        finger.moveTo({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    finger.lift(rest);
}

inline void tap(const std::shared_ptr<UIView>& window, CGPoint point)
{
    Finger finger(window, point);
    finger.lift(0.05);
}

// Lets every motion under way run to its end.
inline void settle(double seconds = 5)
{
    Foundation::RunLoop::main().advance(seconds);
}

// Records what a scroll view tells its delegate.
class RecordingScrollDelegate : public virtual UIScrollViewDelegate {
public:
    std::vector<std::string> events;
    std::vector<CGPoint> offsets;
    CGPoint velocity;
    CGPoint proposedTarget;
    std::optional<CGPoint> replacementTarget;
    std::shared_ptr<UIView> zoomView;
    CGFloat endZoomScale { 0 };

    int count(const std::string& event) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        events.push_back("didScroll");
        offsets.push_back(scrollView.contentOffset());
    }
    void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(UIScrollView&, CGPoint v, CGPoint& target) override
    {
        events.push_back("willEndDragging");
        velocity = v;
        proposedTarget = target;
        if (replacementTarget)
            target = *replacementTarget;
    }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override
    {
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UIScrollView&) override
    {
        events.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override
    {
        events.push_back("didEndScrollingAnimation");
    }
    std::shared_ptr<UIView> viewForZooming(UIScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(UIScrollView&, UIView*) override { events.push_back("willBeginZooming"); }
    void scrollViewDidZoom(UIScrollView&) override { events.push_back("didZoom"); }
    void scrollViewDidEndZooming(UIScrollView&, UIView*, CGFloat scale) override
    {
        events.push_back("didEndZooming");
        endZoomScale = scale;
    }
    void scrollViewDidScrollToTop(UIScrollView&) override { events.push_back("didScrollToTop"); }

    // The events other than scrolls and zoom steps, in order.
    std::vector<std::string> milestones() const
    {
        std::vector<std::string> result;
        for (auto& event : events) {
            if (event != "didScroll" && event != "didZoom")
                result.push_back(event);
        }
        return result;
    }
};

// A window-sized root on the virtual clock.
class ListsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Foundation::RunLoop::main().useVirtualClock(true);
        window = UIView::create({ 0, 0, 375, 667 });
    }

    std::shared_ptr<UIView> window;
};

} // namespace ListsTestSupport
