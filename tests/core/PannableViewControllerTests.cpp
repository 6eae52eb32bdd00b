// The pannable screen: its view follows a vertical pan and, on release, closes at a downward speed
// of 1500 points per second or more, or returns.
#include "core/Controls/PannableViewController.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kasels;
using namespace UIKit;

namespace {

// Puts the pannable screen over a plain presenter in a key window and plays touches to it on a
// virtual clock. Time moves only through advance, so speeds and animation progress are exact and
// repeatable.
struct PannableFixture : testing::Test {
    std::shared_ptr<UIViewController> presenter = UIViewController::create();
    std::shared_ptr<PannableViewController> pannable = PannableViewController::create();
    std::shared_ptr<UIWindow> window;

    void SetUp() override
    {
        Foundation::RunLoop::main().useVirtualClock(true);
        window = UIWindow::create();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        // The style is set before presenting, and the presentation is not animated, so the view
        // already stands at its final place when a test starts dragging.
        pannable->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
        presenter->present(pannable, false);
        window->layoutIfNeeded();
    }
    double now() { return Foundation::RunLoop::main().now(); }
    void advance(double seconds) { Foundation::RunLoop::main().advance(seconds); }
    // A vertical drag of `distance` at `speed` (negative distances drag upwards), released without a
    // pause unless `hold` is set.
    void drag(CGFloat distance, double speed, bool release = true, double hold = 0)
    {
        auto application = UIApplication::shared();
        CGPoint start { 195, 300 };
        application->sendTouch(1, start, UITouch::Phase::began, now());
        // About 60 moves per second, and at least 3 for very short drags. A drag of 200 at 400
        // lasts 0.5 s, which gives 30 moves of 1/60 s each.
        int steps = std::max(3, static_cast<int>(std::ceil(std::fabs(distance) / speed * 60)));
        CGPoint point = start;
        for (int i = 1; i <= steps; ++i) {
            // The clock moves before the touch is sent, so each move carries a later timestamp.
            // The steps add up to |distance| / speed, which makes the finger's speed the requested
            // one.
            advance(std::fabs(distance) / speed / steps);
            // Computed from the start point instead of being accumulated, so the last move lands
            // on start.y + distance without summed rounding errors.
            point = { start.x, start.y + distance * i / steps };
            application->sendTouch(1, point, UITouch::Phase::moved, now());
        }
        advance(hold);
        if (release)
            application->sendTouch(1, point, UITouch::Phase::ended, now());
    }
};

} // namespace

TEST_F(PannableFixture, TheRecognizerIsMadeWhenTheViewLoads)
{
    auto fresh = PannableViewController::create();
    EXPECT_EQ(fresh->panGestureRecognizer, nullptr);
    // Stays empty after creation; a drag fills it, as the next test shows.
    EXPECT_FALSE(fresh->originalPosition);
    fresh->loadViewIfNeeded();
    ASSERT_TRUE(fresh->panGestureRecognizer);
    EXPECT_EQ(fresh->panGestureRecognizer->view(), fresh->view());
}

TEST_F(PannableFixture, TheViewFollowsTheFingerLessTheTopInset)
{
    Foundation::ConsoleCapture capture;
    // Without a release the pan stays in progress, so the frame is measured before any closing or
    // returning animation can move it.
    drag(200, 400, false);
    EXPECT_EQ(capture.lines().front(), "0.0");
    // The stored position is the view's centre: half of the 844-point height.
    EXPECT_EQ(pannable->originalPosition->y, 422);
    // y = translation − top safe-area inset (47).
    EXPECT_NEAR(pannable->view()->frame().minY(), 200 - 47, 1e-9);
    EXPECT_EQ(pannable->view()->frame().minX(), 0);
}

TEST_F(PannableFixture, DraggingUpMovesTheViewAboveItsPlace)
{
    drag(-120, 400, false);
    // -120 - 47 puts the top edge at -167: the view is not held back at the top of the screen.
    EXPECT_NEAR(pannable->view()->frame().minY(), -120 - 47, 1e-9);
}

TEST_F(PannableFixture, ReleaseSpeedDecidesBetweenClosingAndReturning)
{
    struct Case {
        CGFloat distance;
        double speed;
        bool dismisses;
    };
    // The speed limit is inclusive: 1500 closes, 1499.9 does not. A long drag of 700 at 300
    // returns, so distance does not count, and neither does a fast upward drag.
    for (auto testCase : { Case { 300, 1500, true }, Case { 300, 1499.9, false }, Case { 700, 300, false },
             Case { -300, 3000, false } }) {
        SCOPED_TRACE(testCase.speed);
        // A closing case leaves nothing presented, so the next case has to present the screen
        // again.
        if (!presenter->presentedViewController())
            presenter->present(pannable, false);
        window->layoutIfNeeded();
        drag(testCase.distance, testCase.speed);
        // Both outcomes are animated: 0.1 s after release the screen is still presented, and by
        // 0.3 s in total the result is settled.
        advance(0.1);
        EXPECT_EQ(presenter->presentedViewController(), pannable);
        advance(0.2);
        if (testCase.dismisses) {
            EXPECT_EQ(presenter->presentedViewController(), nullptr);
            // The top edge has reached the bottom of the 844-point screen, so the view is fully
            // out of sight.
            EXPECT_EQ(pannable->view()->frame().minY(), 844);
        } else {
            EXPECT_EQ(presenter->presentedViewController(), pannable);
            EXPECT_EQ(pannable->view()->center(), (CGPoint { 195, 422 }));
        }
    }
}

TEST_F(PannableFixture, APanThatIsCancelledLeavesTheViewWhereItWas)
{
    drag(150, 400, false);
    CGRect before = pannable->view()->frame();
    // Sent at y 450, where the drag ended (300 + 150), so the cancellation itself adds no
    // movement.
    UIApplication::shared()->sendTouch(1, { 195, 450 }, UITouch::Phase::cancelled, now());
    // Long enough for a return or closing animation to show itself, had the cancellation started
    // one.
    advance(1);
    EXPECT_EQ(pannable->view()->frame(), before);
    EXPECT_EQ(presenter->presentedViewController(), pannable);
}

TEST_F(PannableFixture, NoDismissalWhenTheSlideOutIsInterrupted)
{
    drag(300, 2000);
    // Something else moves the view before the slide finishes: the slide did not run to its end.
    advance(0.05);
    // Takes over the centre 0.05 s into the slide that the 2000 points per second release started.
    // Dismissal must therefore depend on the slide finishing, not just on time passing.
    UIView::animate(0.1, [&] { pannable->view()->setCenter({ 195, 422 }); });
    advance(0.5);
    EXPECT_EQ(presenter->presentedViewController(), pannable);
}
