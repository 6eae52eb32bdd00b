// Gesture recognizers on touches the window delivers: recognition, the states their targets see, the
// pan's translation and velocity, delegates, exclusion and what the touched view gets.
#include "ControllersTestSupport.h"

#include "platform/uikit/Gestures/UILongPressGestureRecognizer.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Gestures/UISwipeGestureRecognizer.h"
#include "platform/uikit/Gestures/UITapGestureRecognizer.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;
using State = UIGestureRecognizer::State;

namespace {

// A view that writes down the touch phases it gets.
class TouchLoggingView : public UIView {
public:
    static std::shared_ptr<TouchLoggingView> create(const CGRect& frame)
    {
        return std::shared_ptr<TouchLoggingView>(new TouchLoggingView(frame));
    }
    std::vector<std::string> phases;
    void touchesBegan(const UITouches&, const UIEvent*) override { phases.push_back("began"); }
    void touchesMoved(const UITouches&, const UIEvent*) override { phases.push_back("moved"); }
    void touchesEnded(const UITouches&, const UIEvent*) override { phases.push_back("ended"); }
    void touchesCancelled(const UITouches&, const UIEvent*) override { phases.push_back("cancelled"); }

private:
    using UIView::UIView;
};

// The answers are plain fields read at every call, so a test can change them between two drags
// without replacing the delegate.
class ScriptedDelegate : public UIGestureRecognizerDelegate {
public:
    bool shouldBegin { true };
    bool simultaneous { false };
    bool receives { true };
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return shouldBegin; }
    bool shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer&) override
    {
        return simultaneous;
    }
    bool shouldReceiveTouch(UIGestureRecognizer&, UITouch&) override { return receives; }
};

// The window is shown while the members are initialised, and the target joins the root's view in
// SetUp, before each test body. Touches go through the application, so recognizers and views get
// them by the normal delivery.
struct GestureFixture : testing::Test {
    std::shared_ptr<UIViewController> root = UIViewController::create();
    std::shared_ptr<UIWindow> window = showWindow(root);
    std::shared_ptr<TouchLoggingView> target = TouchLoggingView::create({ 50, 100, 300, 400 });

    void SetUp() override { root->view()->addSubview(target); }

    double now() { return Foundation::RunLoop::main().now(); }
    // The three phases use the same touch number, 1, which makes them one finger. A test has to
    // lift it before putting it down again.
    void down(CGPoint point) { UIApplication::shared()->sendTouch(1, point, UITouch::Phase::began, now()); }
    void move(CGPoint point) { UIApplication::shared()->sendTouch(1, point, UITouch::Phase::moved, now()); }
    void up(CGPoint point) { UIApplication::shared()->sendTouch(1, point, UITouch::Phase::ended, now()); }
    void advance(double seconds) { Foundation::RunLoop::main().advance(seconds); }
    // Moves from `from` to `to` at `speed` points per second, a sample every 1/60 s.
    void drag(CGPoint from, CGPoint to, double speed, bool release = true)
    {
        down(from);
        double distance = std::hypot(to.x - from.x, to.y - from.y);
        // 300 points at 1500 per second take 0.2 s, which gives 12 samples. Very short drags still
        // get 2, so there is always a sample between start and end. The speed must be above zero.
        int steps = std::max(2, static_cast<int>(std::ceil(distance / speed * 60)));
        for (int i = 1; i <= steps; ++i) {
            // The clock moves before each sample, so no two share a time. Dividing the whole
            // duration by the rounded-up step count keeps the speed exact: 7.07 points at 100 per
            // second give 4.24, so 5 slightly shorter steps.
            advance(distance / speed / steps);
            double t = double(i) / steps;
            move({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
        }
        // Without the release the finger stays down at the end point, for tests that wait before
        // lifting it.
        if (release)
            up(to);
    }
};

} // namespace

TEST_F(GestureFixture, PanReportsTranslationAndTheVelocityOfItsLastSamples)
{
    auto pan = UIPanGestureRecognizer::create();
    std::vector<State> states;
    CGPoint translationAtEnd;
    CGPoint velocityAtEnd;
    pan->addAction([&](UIGestureRecognizer& sender) {
        auto& recognizer = static_cast<UIPanGestureRecognizer&>(sender);
        states.push_back(recognizer.state());
        // Read inside the action, since the recognizer goes back to possible once the gesture is
        // over.
        if (recognizer.state() == State::ended) {
            translationAtEnd = recognizer.translation(target.get());
            velocityAtEnd = recognizer.velocity(target.get());
        }
    });
    target->addGestureRecognizer(pan);
    drag({ 200, 200 }, { 200, 500 }, 1500);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), State::began);
    EXPECT_EQ(states.back(), State::ended);
    // One began and one ended, with nothing but changed in between, hence the size minus 2.
    EXPECT_EQ(std::count(states.begin(), states.end(), State::changed), static_cast<long>(states.size() - 2));
    // The full 300 points from 200 to 500 count: the stretch covered before the pan was recognized
    // is not lost.
    EXPECT_NEAR(translationAtEnd.y, 300, 1e-9);
    EXPECT_NEAR(translationAtEnd.x, 0, 1e-9);
    EXPECT_NEAR(velocityAtEnd.y, 1500, 1);
    // The recognizer has reset itself and is ready for the next touch without any call from the
    // test.
    EXPECT_EQ(pan->state(), State::possible);
    // The view's touches were cancelled once the pan began.
    EXPECT_EQ(target->phases.front(), "began");
    EXPECT_EQ(target->phases.back(), "cancelled");
}

TEST_F(GestureFixture, PanVelocityFadesWhenTheFingerStopsBeforeLifting)
{
    auto pan = UIPanGestureRecognizer::create();
    // Starts at a value other than zero, so the check below would fail if the ended action never
    // ran.
    CGPoint velocity { 1, 1 };
    pan->addAction([&](UIGestureRecognizer& sender) {
        if (sender.state() == State::ended)
            velocity = static_cast<UIPanGestureRecognizer&>(sender).velocity(nullptr);
    });
    target->addGestureRecognizer(pan);
    drag({ 200, 200 }, { 200, 400 }, 2000, false);
    // The finger rests for 0.3 s without a new sample. The quick movement before it is then too
    // old to count, and lifting at the same point adds none.
    advance(0.3);
    up({ 200, 400 });
    EXPECT_EQ(velocity.y, 0);
}

TEST_F(GestureFixture, SmallMovementsDoNotPanAndReachTheView)
{
    auto pan = UIPanGestureRecognizer::create();
    int actions = 0;
    pan->addAction([&](UIGestureRecognizer&) { ++actions; });
    target->addGestureRecognizer(pan);
    // About 7 points in all, too little for a pan to begin. The touch therefore stays with the
    // view right to its end.
    drag({ 200, 200 }, { 205, 205 }, 100);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(target->phases.front(), "began");
    EXPECT_EQ(target->phases.back(), "ended");
}

TEST_F(GestureFixture, TranslationIsMeasuredInTheViewsSpaceWhileTheViewMoves)
{
    auto pan = UIPanGestureRecognizer::create();
    std::vector<CGFloat> translations;
    pan->addAction([&](UIGestureRecognizer& sender) {
        auto& recognizer = static_cast<UIPanGestureRecognizer&>(sender);
        CGPoint translation = recognizer.translation(target.get());
        translations.push_back(translation.y);
        // The view follows the finger, as a draggable card does.
        CGRect frame = target->frame();
        // The space the translation is asked in moves along with the finger, so a difference of
        // two positions inside the view would cancel itself out. The result must still be the 60
        // points travelled, which put the top at 100 + 60 = 160.
        target->setFrame({ frame.minX(), 100 + translation.y, frame.width(), frame.height() });
    });
    target->addGestureRecognizer(pan);
    drag({ 200, 200 }, { 200, 260 }, 600);
    ASSERT_FALSE(translations.empty());
    EXPECT_NEAR(translations.back(), 60, 1e-9);
    EXPECT_NEAR(target->frame().minY(), 160, 1e-9);
}

TEST_F(GestureFixture, TapRecognizesOnLiftAndCancelsTheViewsTouch)
{
    auto tap = UITapGestureRecognizer::create();
    int taps = 0;
    tap->addAction([&](UIGestureRecognizer& sender) {
        EXPECT_EQ(sender.state(), State::ended);
        ++taps;
    });
    target->addGestureRecognizer(tap);
    down({ 100, 150 });
    // Lifted slightly away from where it went down: a tap tolerates a little movement.
    up({ 102, 151 });
    EXPECT_EQ(taps, 1);
    // By default recognition takes the touch away from the view, which sees a cancellation in
    // place of the end.
    EXPECT_EQ(target->phases, (std::vector<std::string> { "began", "cancelled" }));

    tap->cancelsTouchesInView = false;
    target->phases.clear();
    // Keeps this tap well apart in time from the one before.
    advance(1);
    down({ 100, 150 });
    up({ 100, 150 });
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(target->phases, (std::vector<std::string> { "began", "ended" }));

    // Straying too far is not a tap.
    advance(1);
    down({ 100, 150 });
    // 60 points sideways fail the tap while the finger is still down, so lifting it there adds
    // nothing.
    move({ 160, 150 });
    up({ 160, 150 });
    EXPECT_EQ(taps, 2);
}

TEST_F(GestureFixture, DoubleTapWaitsForTheSecondTap)
{
    auto doubleTap = UITapGestureRecognizer::create();
    doubleTap->numberOfTapsRequired = 2;
    int taps = 0;
    doubleTap->addAction([&](UIGestureRecognizer&) { ++taps; });
    target->addGestureRecognizer(doubleTap);
    down({ 100, 150 });
    up({ 100, 150 });
    // A short gap, within what the recognizer allows between the taps of one gesture.
    advance(0.1);
    down({ 100, 150 });
    up({ 100, 150 });
    EXPECT_EQ(taps, 1);
    // The pause separates the next tap from the finished pair, so it counts as the first of a new
    // one.
    advance(1);
    down({ 100, 150 });
    up({ 100, 150 });
    advance(1);
    // The lone tap has timed out: the recognizer is back to possible instead of waiting on, and no
    // action was sent.
    EXPECT_EQ(doubleTap->state(), State::possible);
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureFixture, ASingleTapThatRequiresTheDoubleTapToFailWaitsForIt)
{
    auto single = UITapGestureRecognizer::create();
    auto doubleTap = UITapGestureRecognizer::create();
    doubleTap->numberOfTapsRequired = 2;
    std::vector<std::string> recognized;
    single->addAction([&](UIGestureRecognizer&) { recognized.push_back("single"); });
    doubleTap->addAction([&](UIGestureRecognizer&) { recognized.push_back("double"); });
    target->addGestureRecognizer(single);
    target->addGestureRecognizer(doubleTap);
    // Holds back the single tap's action until the double tap has failed. Without it the first
    // lift would already report a single.
    single->requireToFail(doubleTap);

    down({ 100, 150 });
    up({ 100, 150 });
    EXPECT_TRUE(recognized.empty()) << "the double tap may still come";
    // Nothing is touched here; time alone makes the double tap give up, and its failure releases
    // the single tap that was held back.
    advance(0.5);
    EXPECT_EQ(recognized, std::vector<std::string> { "single" }) << "once the double tap failed";

    recognized.clear();
    down({ 100, 150 });
    up({ 100, 150 });
    advance(0.1);
    down({ 100, 150 });
    up({ 100, 150 });
    // Leaves time for a late single tap to show up, so its absence below means that it failed and
    // is not just pending.
    advance(0.5);
    EXPECT_EQ(recognized, std::vector<std::string> { "double" }) << "a recognized double tap fails the single";
    EXPECT_EQ(single->state(), State::possible);
}

TEST_F(GestureFixture, DelegateDecidesBeginningAndTouches)
{
    auto pan = UIPanGestureRecognizer::create();
    auto delegate = std::make_shared<ScriptedDelegate>();
    pan->delegate = delegate;
    int actions = 0;
    pan->addAction([&](UIGestureRecognizer&) { ++actions; });
    target->addGestureRecognizer(pan);

    // The drag is long enough to pan, so only the delegate's answer holds it back. The view then
    // keeps its touches and sees them end normally.
    delegate->shouldBegin = false;
    drag({ 200, 200 }, { 200, 400 }, 1000);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(target->phases.back(), "ended");

    // Allowed to begin again, so that the refused touch is now the only thing in the way.
    delegate->shouldBegin = true;
    delegate->receives = false;
    drag({ 200, 200 }, { 200, 400 }, 1000);
    EXPECT_EQ(actions, 0);

    delegate->receives = true;
    // The same drag with both answers positive does pan, which shows that the zeros above came
    // from the delegate.
    drag({ 200, 200 }, { 200, 400 }, 1000);
    EXPECT_GT(actions, 0);
}

TEST_F(GestureFixture, OneRecognizedGestureKeepsOthersOfTheSameTouchesFromRecognizingUnlessAllowed)
{
    // A pan on the view and another on its superview see the same touches.
    auto inner = UIPanGestureRecognizer::create();
    auto outer = UIPanGestureRecognizer::create();
    int innerActions = 0;
    int outerActions = 0;
    inner->addAction([&](UIGestureRecognizer&) { ++innerActions; });
    outer->addAction([&](UIGestureRecognizer&) { ++outerActions; });
    target->addGestureRecognizer(inner);
    root->view()->addGestureRecognizer(outer);
    // The finger lands on the target, which lies inside the root's view, so both pans could
    // recognize; the one on the inner view wins and shuts the other out.
    drag({ 200, 200 }, { 200, 400 }, 1000);
    EXPECT_GT(innerActions, 0);
    EXPECT_EQ(outerActions, 0);

    auto delegate = std::make_shared<ScriptedDelegate>();
    delegate->simultaneous = true;
    // Consent from one side is enough: the inner pan still has no delegate.
    outer->delegate = delegate;
    // The outer count needs no reset, as it was just checked to be 0.
    innerActions = 0;
    drag({ 200, 200 }, { 200, 400 }, 1000);
    EXPECT_GT(innerActions, 0);
    EXPECT_GT(outerActions, 0);
}

TEST_F(GestureFixture, LongPressBeginsAfterItsDuration)
{
    auto press = UILongPressGestureRecognizer::create();
    std::vector<State> states;
    press->addAction([&](UIGestureRecognizer& sender) { states.push_back(sender.state()); });
    target->addGestureRecognizer(press);
    down({ 100, 150 });
    advance(0.4);
    EXPECT_TRUE(states.empty());
    // Brings the hold from 0.4 to 0.6 s, past the required duration. The press begins by the clock
    // alone, with no new touch event.
    advance(0.2);
    EXPECT_EQ(states, (std::vector<State> { State::began }));
    // Once the press has begun, movement no longer makes it fail; these 20 points are reported as
    // a change.
    move({ 120, 150 });
    up({ 120, 150 });
    EXPECT_EQ(states, (std::vector<State> { State::began, State::changed, State::ended }));

    states.clear();
    down({ 100, 150 });
    advance(0.2);
    up({ 100, 150 });
    // Lifted after 0.2 s, the press must stay silent even when the moment it would have begun has
    // passed.
    advance(1);
    EXPECT_TRUE(states.empty());
}

TEST_F(GestureFixture, SwipeRecognizesAQuickStrokeInItsDirection)
{
    auto swipe = UISwipeGestureRecognizer::create();
    swipe->direction = UISwipeGestureRecognizerDirection::left;
    int swipes = 0;
    swipe->addAction([&](UIGestureRecognizer&) { ++swipes; });
    target->addGestureRecognizer(swipe);
    // 150 points at 1500 per second: the stroke is over in 0.1 s.
    drag({ 300, 300 }, { 150, 300 }, 1500);
    EXPECT_EQ(swipes, 1);
    // Just as quick but to the right, so only the direction rules it out.
    drag({ 150, 300 }, { 300, 300 }, 1500);
    EXPECT_EQ(swipes, 1);
    // The right direction again, but at 50 points per second it takes 3 s, too slow for a swipe.
    drag({ 300, 300 }, { 150, 300 }, 50);
    EXPECT_EQ(swipes, 1);
}

TEST_F(GestureFixture, WheelScrollsDriveAPanThatAllowsThem)
{
    auto pan = UIPanGestureRecognizer::create();
    // Opts the pan in to wheel input; no finger touches the view in this test.
    pan->allowedScrollTypesMask = UIScrollTypeMask::all;
    std::vector<State> states;
    CGFloat translation = 0;
    pan->addAction([&](UIGestureRecognizer& sender) {
        states.push_back(sender.state());
        translation = static_cast<UIPanGestureRecognizer&>(sender).translation(nullptr).y;
    });
    target->addGestureRecognizer(pan);
    auto application = UIApplication::shared();
    application->sendScroll({ 200, 200 }, { 0, -40 }, now());
    advance(1.0 / 60);
    application->sendScroll({ 200, 200 }, { 0, -40 }, now());
    advance(1.0 / 60);
    // A wheel has no finger to lift, so the end has to be reported separately for the pan to reach
    // ended.
    application->sendScrollEnded(now());
    EXPECT_EQ(states, (std::vector<State> { State::began, State::changed, State::ended }));
    // Scroll deltas add up as a finger's movement would: twice -40 makes -80.
    EXPECT_EQ(translation, -80);
    EXPECT_EQ(pan->state(), State::possible);
}

TEST_F(GestureFixture, WithoutAScrollingPanTheWheelMovesTheNearestScrollView)
{
    auto scrollView = UIScrollView::create({ 0, 0, 300, 400 });
    // 2000 points of content in a height of 400 leave 1600 to scroll, so the 120 below is not cut
    // short at an edge.
    scrollView->setContentSize({ 300, 2000 });
    target->addSubview(scrollView);
    // Covers the content, so the point under the wheel hits a plain view and the scroll view has
    // to be found among its ancestors.
    auto inner = UIView::create({ 0, 0, 300, 2000 });
    scrollView->addSubview(inner);
    // Turning the wheel towards the user is a finger moving up: the content moves up.
    UIApplication::shared()->sendScroll({ 200, 200 }, { 0, -120 }, now());
    EXPECT_EQ(scrollView->contentOffset(), (CGPoint { 0, 120 }));
}
