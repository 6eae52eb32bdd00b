/*
 * Checks a scroll view from the outside: fingers, wheel steps, pinches and direct calls go in, and
 * the offset, the delegate's recorded events and the run loop's mode are read back. Time is
 * virtual and moves only when a test advances it, directly or through a finger's moves and lifts,
 * so positions and speeds can be worked out exactly. A typical test drags, looks at the state at
 * the moment of release, then settles and looks at where the content came to rest. The gesture
 * environment behind the fingers is one static object shared by the tests, so each finger put down
 * here is also lifted.
 */
#include "ListsTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace UIKit;
using namespace ListsTestSupport;
using Foundation::RunLoop;

namespace {

// Counts every offset that passes through the overridable setter, as the crop view's does.
class CountingScrollView : public UIScrollView {
public:
    static std::shared_ptr<CountingScrollView> create(const CGRect& frame)
    {
        return std::shared_ptr<CountingScrollView>(new CountingScrollView(frame));
    }
    std::vector<CGPoint> setterCalls;
    void setContentOffset(CGPoint offset) override
    {
        // Recorded before the base class decides whether anything changes, so a call with the
        // offset already in place is listed here although the delegate hears of no scroll.
        setterCalls.push_back(offset);
        UIScrollView::setContentOffset(offset);
    }
    using UIScrollView::setContentOffset;

private:
    using UIScrollView::UIScrollView;
};

// A view of 600 points over content of 2000, so without insets the offset runs from 0 to 1400. The
// content is exactly as wide as the view, which leaves nothing to scroll sideways.
class ScrollViewTest : public ListsTest {
protected:
    void SetUp() override
    {
        // Must come first: it switches the run loop to the virtual clock and creates the window
        // the scroll view is added to.
        ListsTest::SetUp();
        scrollView = CountingScrollView::create({ 0, 0, 375, 600 });
        scrollView->setContentSize({ 375, 2000 });
        delegate = std::make_shared<RecordingScrollDelegate>();
        scrollView->setDelegate(delegate);
        window->addSubview(scrollView);
    }

    std::shared_ptr<CountingScrollView> scrollView;
    std::shared_ptr<RecordingScrollDelegate> delegate;
};

} // namespace

TEST_F(ScrollViewTest, TheContentOffsetIsTheBoundsOriginAndEveryChangeIsReported)
{
    scrollView->setContentOffset({ 0, 100 });
    EXPECT_EQ(scrollView->bounds(), CGRect(0, 100, 375, 600));
    EXPECT_EQ(delegate->events, std::vector<std::string> { "didScroll" });

    scrollView->setContentOffset({ 0, 100 });
    EXPECT_EQ(delegate->events.size(), 1u) << "the same offset is no scroll";

    scrollView->setBounds({ 0, 250, 375, 600 });
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 250));
    EXPECT_EQ(scrollView->setterCalls.back(), CGPoint(0, 250))
        << "a new bounds origin goes through the setter";
    EXPECT_EQ(delegate->count("didScroll"), 2);

    // Content seen through the offset: a subview at y 300 of the content is at y 50 of the window.
    auto content = UIView::create({ 0, 300, 10, 10 });
    scrollView->addSubview(content);
    // The scroll view sits at the window's origin, so only the offset counts: 300 - 250 = 50.
    EXPECT_EQ(content->convertTo(CGPoint { 0, 0 }, nullptr), CGPoint(0, 50));
}

TEST_F(ScrollViewTest, AnAnimatedScrollMovesOnTheClockAndEndsWithItsAnimationEvent)
{
    scrollView->setContentOffset({ 0, 500 }, true);
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 0)) << "nothing moves before the clock does";
    RunLoop::main().advance(0.1);
    CGFloat midway = scrollView->contentOffset().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 500);
    settle(1);
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 500));
    EXPECT_EQ(delegate->milestones(), std::vector<std::string> { "didEndScrollingAnimation" });
    EXPECT_GT(delegate->count("didScroll"), 5) << "every step is a scroll";
    // The offsets may repeat but must not go back, so an animation that overshoots or jitters
    // fails here.
    EXPECT_TRUE(std::is_sorted(
        delegate->offsets.begin(), delegate->offsets.end(), [](CGPoint a, CGPoint b) { return a.y < b.y; }));

    // From here on the events are only those of the second animation, and later of the one the
    // finger stops.
    delegate->events.clear();
    scrollView->setContentOffset({ 0, 500 }, true);
    settle(1);
    EXPECT_TRUE(delegate->events.empty()) << "an animation to where the view already is does nothing";

    // A finger stops an animation where it is, without its end event.
    scrollView->setContentOffset({ 0, 0 }, true);
    RunLoop::main().advance(0.1);
    // Touching down is enough: the finger never moves, and the offset is read right after it lands
    // to compare with the one a second later.
    Finger finger(window, { 100, 100 });
    CGFloat stopped = scrollView->contentOffset().y;
    settle(1);
    EXPECT_EQ(scrollView->contentOffset().y, stopped);
    EXPECT_EQ(delegate->count("didEndScrollingAnimation"), 0);
    finger.lift();
}

TEST_F(ScrollViewTest, ADragReportsItsVelocityAndATargetTheDelegateMayChange)
{
    // 200 points up in ten frames: 20 points a frame, 1.2 points per millisecond. The first 10 points
    // are the slop, so the content follows the remaining 180.
    drag(window, { 187, 500 }, { 187, 300 });
    // The pan begins on the first move, which takes up its 20 points; the nine moves after it
    // carry the content, 9 * 20 = 180.
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 180));
    EXPECT_NEAR(delegate->velocity.x, 0, 1e-9);
    EXPECT_NEAR(delegate->velocity.y, 1.2, 1e-6);
    // The platform's projection: v · 0.998 / 0.002.
    EXPECT_NEAR(delegate->proposedTarget.y, 180 + 1.2 * 499, 1e-6);
    // The drag lifts without letting time pass, so the last speed still stands and the content
    // glides on. Its target, 180 + 598.8 = 778.8, is short of the limit of 1400 and so is not
    // clamped.
    EXPECT_TRUE(scrollView->isDecelerating());
    settle();
    EXPECT_NEAR(scrollView->contentOffset().y, 180 + 1.2 * 499, 1e-6);
    EXPECT_EQ(delegate->milestones(),
        (std::vector<std::string> { "willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
            "willBeginDecelerating", "didEndDecelerating" }));

    // The delegate moves the target: the content comes to rest there instead.
    delegate->events.clear();
    // The recording delegate writes this into the target it is handed by reference, before the
    // deceleration starts. It stays set for later drags until it is reset.
    delegate->replacementTarget = CGPoint { 0, 100 };
    drag(window, { 187, 300 }, { 187, 500 });
    settle();
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 100));
    EXPECT_LT(delegate->velocity.y, 0) << "dragging down moves towards smaller offsets";
}

TEST_F(ScrollViewTest, TargetsStayWithinTheInsetExtendedContentAndARestingReleaseDoesNotDecelerate)
{
    scrollView->setContentSize({ 375, 1000 });
    scrollView->setContentInset({ 20, 0, 30, 0 });
    // 40 points a frame are 2.4 points per millisecond, which projects about 1198 points further,
    // far beyond the last offset of 1000 + 30 - 600 = 430.
    drag(window, { 187, 500 }, { 187, 100 });
    EXPECT_EQ(delegate->proposedTarget, CGPoint(0, 1000 + 30 - 600))
        << "clamped to the bottom of the content";
    settle();
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 430));

    delegate->events.clear();
    drag(window, { 187, 100 }, { 187, 200 }, 10, 0.5);
    EXPECT_EQ(delegate->velocity, CGPoint(0, 0)) << "a finger that rested before lifting has no speed";
    EXPECT_EQ(delegate->milestones(),
        (std::vector<std::string> { "willBeginDragging", "willEndDragging", "didEndDragging" }));
    // The pan begins on the first move of 10 points, so nine moves count: 430 - 90 = 340.
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 340))
        << "the content follows from where the pan began, 10 points in";
}

TEST_F(ScrollViewTest, ContentPulledPastItsEdgeFollowsReluctantlyAndBouncesBack)
{
    Finger finger(window, { 187, 100 });
    // Fifteen moves, 300 points in all. The first starts the pan, so content that followed freely
    // would stand at -280, the bound tested below.
    for (int y = 120; y <= 400; y += 20)
        finger.moveTo({ 187, static_cast<CGFloat>(y) });
    CGFloat pulled = scrollView->contentOffset().y;
    EXPECT_LT(pulled, -50);
    EXPECT_GT(pulled, -280) << "the rubber band yields less than the finger moved";
    // Resting takes the speed away, so the return to the edge comes from the pull alone. It is
    // still reported as a deceleration.
    finger.lift(0.5);
    EXPECT_EQ(delegate->proposedTarget, CGPoint(0, 0));
    settle();
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 0));
    EXPECT_EQ(delegate->milestones().back(), "didEndDecelerating");

    scrollView->bounces = false;
    drag(window, { 187, 100 }, { 187, 400 });
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 0)) << "without bouncing the edge holds";
}

TEST_F(ScrollViewTest, APagingViewSnapsToPages)
{
    // A page is as wide as the view, 300 points, which makes five pages of the content. Its height
    // equals the view's, so only x can change.
    scrollView->setFrame({ 0, 0, 300, 400 });
    scrollView->setContentSize({ 1500, 400 });
    scrollView->isPagingEnabled = true;
    struct Case {
        const char* name;
        CGFloat fingerTravel; // leftwards
        double rest;
        CGFloat page;
    };
    // Five moves each, with the pan starting once 10 points are passed. A travel of 110 moves the
    // content 88 points, under half a page of 150; 210 moves it 168, over half. The flick moves it
    // far less than half, but at 8 points a frame, 0.48 per millisecond, its speed carries it to
    // the next page.
    for (const Case& c : {
             Case { "less than half a page, held", 110, 0.5, 0 },
             Case { "more than half a page, held", 210, 0.5, 300 },
             Case { "a short flick", 40, 0, 300 },
         }) {
        // Puts each case back on the first page, so that none depends on where the one before it
        // ended.
        scrollView->setContentOffset({ 0, 0 });
        drag(window, { 250, 200 }, { 250 - c.fingerTravel, 200 }, 5, c.rest);
        EXPECT_EQ(delegate->proposedTarget.x, c.page) << c.name;
        settle();
        EXPECT_EQ(scrollView->contentOffset(), CGPoint(c.page, 0)) << c.name;
    }
    // A fast flick still moves one page only.
    scrollView->setContentOffset({ 300, 0 });
    // 65 points a frame are 3.9 per millisecond. The projection without paging would be some 1946
    // points, more than six pages.
    drag(window, { 280, 200 }, { 20, 200 }, 4);
    settle();
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(600, 0));
    EXPECT_EQ(delegate->milestones().back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, WhileAFingerTracksTheRunLoopIsInTrackingModeAndDefaultModeWorkWaits)
{
    bool performed = false;
    Finger finger(window, { 187, 500 });
    finger.moveTo({ 187, 450 });
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::Mode::tracking);
    // Asked for without delay, and the next move lets a frame pass, so it is the mode alone that
    // holds the work back.
    RunLoop::main().perform(
        this, "later", [&] { performed = true; }, 0);
    finger.moveTo({ 187, 400 });
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(performed);
    finger.lift();
    EXPECT_TRUE(scrollView->isDecelerating());
    RunLoop::main().advance(0.1);
    EXPECT_FALSE(performed) << "deceleration tracks too";
    // Also needed because the block writes to a local variable: it has to run before the test
    // returns.
    settle();
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoop::Mode::defaultMode);
    EXPECT_TRUE(performed);
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheContentAsAShortDrag)
{
    EXPECT_TRUE(scrollView->scrollWheel({ 0, 120 }));
    EXPECT_TRUE(scrollView->scrollWheel({ 0, 80 }));
    // Wheel steps add up in full, 120 + 80, with no slop taken off as for a finger.
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 200));
    EXPECT_TRUE(scrollView->isDragging());
    // No call ends the wheel here. The drag ends by itself once the wheel has been quiet for a
    // while, and without a deceleration.
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(scrollView->isDragging());
    EXPECT_EQ(delegate->milestones(),
        (std::vector<std::string> { "willBeginDragging", "willEndDragging", "didEndDragging" }));
    EXPECT_EQ(delegate->proposedTarget, CGPoint(0, 200));

    delegate->events.clear();
    scrollView->scrollWheel({ 0, 5000 });
    // Stops at 2000 - 600 = 1400, with no rubber band past the edge.
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 1400));
    scrollView->scrollWheelEnded();
    EXPECT_EQ(delegate->milestones().back(), "didEndDragging") << "ended by the screen, without waiting";
    EXPECT_FALSE(scrollView->scrollWheel({ 30, 0 })) << "no horizontal content";
    scrollView->isScrollEnabled = false;
    EXPECT_FALSE(scrollView->scrollWheel({ 0, -100 }));
}

// The search covers the tree under the given root and acts only when exactly one scroll view in it
// allows the scroll. Arrival is reported as didScrollToTop, without the event that ends other
// animated scrolls.
TEST_F(ScrollViewTest, ATapOnTheStatusBarScrollsTheOneScrollViewThatAllowsIt)
{
    scrollView->setContentOffset({ 0, 800 });
    delegate->events.clear();
    EXPECT_TRUE(UIScrollView::scrollToTop(*window));
    settle(1);
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 0));
    EXPECT_EQ(delegate->milestones(), std::vector<std::string> { "didScrollToTop" });

    scrollView->setContentOffset({ 0, 800 });
    window->addSubview(UIScrollView::create({ 0, 0, 10, 10 }));
    EXPECT_FALSE(UIScrollView::scrollToTop(*window)) << "two candidates: nothing happens";
    // Leaves the small view as the only candidate, so the call may well find one; what matters is
    // that the large view keeps its offset.
    scrollView->scrollsToTop = false;
    UIScrollView::scrollToTop(*window);
    settle(1);
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 800)) << "a view that does not allow it stays";
}

TEST_F(ScrollViewTest, IndicatorsShowOnlyWhileTheContentMoves)
{
    auto indicators = [&] {
        int count = 0;
        for (auto& sublayer : scrollView->layer()->sublayers())
            count += sublayer->name == "UIScrollView indicator";
        return count;
    };
    // Fills the scroll view with content, so that the order of the sublayers can be checked. The
    // finger now lands on this view, and dragging it still scrolls.
    scrollView->addSubview(UIView::create({ 0, 0, 375, 2000 }));
    EXPECT_EQ(indicators(), 0);
    Finger finger(window, { 187, 500 });
    finger.moveTo({ 187, 450 });
    finger.moveTo({ 187, 400 });
    EXPECT_EQ(indicators(), 1) << "vertical only: the content is as wide as the view";
    EXPECT_EQ(scrollView->layer()->sublayers().back()->name, "UIScrollView indicator") << "above the content";
    // The rest passes before the touch ends, so there is no deceleration, and the indicator must
    // be gone as soon as the drag is over.
    finger.lift(0.5);
    EXPECT_EQ(indicators(), 0);
    scrollView->showsVerticalScrollIndicator = false;
    scrollView->flashScrollIndicators();
    EXPECT_EQ(indicators(), 0);
}

// The adjusted inset is the view's own inset plus the share of the safe area that the behaviour
// grants. When it changes while the content is at its top, the offset moves along: 0 becomes -118,
// then -71 once the safe area is left out.
TEST_F(ScrollViewTest, TheSafeAreaJoinsTheInsetsAsTheBehaviourSaysAndContentAtRestFollows)
{
    window->setSafeAreaInsets({ 47, 0, 34, 0 });
    scrollView->setFrame({ 0, 0, 375, 667 });
    scrollView->setContentInset({ 71, 0, 0, 0 });
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, -(47 + 71))) << "content at its top stays at its top";
    window->layoutIfNeeded();
    EXPECT_EQ(scrollView->adjustedContentInset(), (UIEdgeInsets { 47 + 71, 0, 34, 0 }));
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, -(47 + 71)));
    // The last offset counts the bottom inset too: 2000 + 34 - 667 = 1367.
    EXPECT_EQ(scrollView->maximumContentOffset(), CGPoint(0, 2000 + 34 - 667));

    using Behavior = UIScrollView::ContentInsetAdjustmentBehavior;
    scrollView->setContentInsetAdjustmentBehavior(Behavior::never);
    EXPECT_EQ(scrollView->adjustedContentInset(), (UIEdgeInsets { 71, 0, 0, 0 }));
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, -71));

    // Content that does not scroll takes the safe area only when told always.
    scrollView->setContentInset({});
    // 300 points of content in a view of 667 cannot scroll, which is where the behaviours differ:
    // scrollableAxes adds nothing.
    scrollView->setContentSize({ 375, 300 });
    scrollView->setContentInsetAdjustmentBehavior(Behavior::scrollableAxes);
    EXPECT_EQ(scrollView->adjustedContentInset(), UIEdgeInsets {});
    scrollView->setContentInsetAdjustmentBehavior(Behavior::always);
    EXPECT_EQ(scrollView->adjustedContentInset(), (UIEdgeInsets { 47, 0, 34, 0 }));
    // Gives the same insets as always here, although the content does not scroll.
    scrollView->setContentInsetAdjustmentBehavior(Behavior::automatic);
    EXPECT_EQ(scrollView->adjustedContentInset(), (UIEdgeInsets { 47, 0, 34, 0 }));
}

TEST_F(ScrollViewTest, TheScreensWheelAndPinchGoToTheInnermostScrollViewThatCanTakeThem)
{
    auto strip = UIScrollView::create({ 0, 100, 375, 150 });
    strip->setContentSize({ 1500, 150 });
    scrollView->addSubview(strip);
    EXPECT_TRUE(UIScrollView::dispatchScrollWheel(*window, { 100, 150 }, { 40, 0 }));
    EXPECT_EQ(strip->contentOffset(), CGPoint(40, 0));
    // Sent to the same point as before. The strip is asked first but has no vertical room, so the
    // step passes on to the view around it.
    EXPECT_TRUE(UIScrollView::dispatchScrollWheel(*window, { 100, 150 }, { 0, 60 }));
    EXPECT_EQ(strip->contentOffset(), CGPoint(40, 0)) << "the strip does not scroll vertically";
    EXPECT_EQ(scrollView->contentOffset(), CGPoint(0, 60)) << "its container does";

    auto photo = UIView::create({ 0, 0, 375, 2000 });
    scrollView->insertSubview(photo, 0);
    scrollView->maximumZoomScale = 3;
    delegate->zoomView = photo;
    // The point lies below the strip, so the outer view is the innermost one there. It can zoom
    // because its delegate names a view and its maximum scale is above 1.
    EXPECT_TRUE(UIScrollView::dispatchPinch(*window, UIScrollView::GesturePhase::began, 1, { 100, 400 }));
    UIScrollView::dispatchPinch(*window, UIScrollView::GesturePhase::changed, 2, { 100, 400 });
    UIScrollView::dispatchPinch(*window, UIScrollView::GesturePhase::ended, 2, { 100, 400 });
    // The scale passed in is that of the whole gesture since it began, not a step: 2 sent twice
    // still gives 2.
    EXPECT_DOUBLE_EQ(scrollView->zoomScale(), 2);
    EXPECT_FALSE(UIScrollView::dispatchPinch(*window, UIScrollView::GesturePhase::changed, 3, { 100, 400 }))
        << "the gesture has ended";
}

TEST_F(ScrollViewTest, ThePanTranslationFollowsTheFingerFromWhereItTouchedDown)
{
    EXPECT_EQ(scrollView->panGestureRecognizer()->translation(nullptr), CGPoint(0, 0));
    Finger finger(window, { 100, 400 });
    finger.moveTo({ 110, 380 });
    finger.moveTo({ 120, 340 });
    // Measured from the touch-down at (100, 400), slop included, unlike the content, which starts
    // to move only with the pan.
    EXPECT_EQ(scrollView->panGestureRecognizer()->translation(nullptr), CGPoint(20, -60));
    EXPECT_EQ(scrollView->panGestureRecognizer()->translation(scrollView.get()), CGPoint(20, -60))
        << "a vector: the scroll does not count";
    finger.lift();
    EXPECT_EQ(scrollView->panGestureRecognizer()->translation(nullptr), CGPoint(0, 0));
}

TEST_F(ScrollViewTest, ARotatedScrollViewPansAlongItsOwnAxes)
{
    // The crop view turns its scroll view about its centre; a finger moving right on the screen
    // then moves along the view's own (turned) axes.
    scrollView->setFrame({ 0, 0, 300, 300 });
    scrollView->setContentSize({ 900, 900 });
    // In the middle of a range from 0 to 600 on both axes, so the content can move 40 points
    // either way without meeting an edge.
    scrollView->setContentOffset({ 300, 300 });
    scrollView->setTransform(CGAffineTransform::rotation(M_PI / 2));
    Finger finger(window, { 100, 150 });
    // These 20 points start the pan; the 40 of the next move are what the content follows.
    finger.moveTo({ 120, 150 });
    finger.moveTo({ 160, 150 });
    // Resting first prevents a glide that would add to the distance measured below.
    finger.lift(0.5);
    CGPoint moved { scrollView->contentOffset().x - 300, scrollView->contentOffset().y - 300 };
    EXPECT_NEAR(std::hypot(moved.x, moved.y), 40, 1e-6) << "the content followed the finger after the slop";
    EXPECT_NEAR(std::fabs(moved.y), 40, 1e-6)
        << "along the view's vertical axis, which is the screen's horizontal";
}
