// View animations on the virtual clock: model values at once, presentation values along the way,
// completions at the end with `finished`, replacement, springs, delays, layout inside a block and
// touches during an animation.
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Animation/Animator.h"
#include "platform/uikit/Animation/CAMediaTimingFunction.h"
#include "platform/uikit/Animation/UISpringTimingParameters.h"
#include "platform/uikit/Animation/UIViewAnimationOptions.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>
#include <optional>

using namespace UIKit;

namespace {

// Drives view animations on the run loop's virtual clock, so that values and end times can be
// checked to the fraction of a second. A test starts an animation with UIView::animate, calls
// advance to move the clock and tick the shared animator, and then compares the model value on the
// view with the presentation value on its layer. Completion notes what the end callback was told
// and how often. The views are new for each test, while the run loop and the animator are shared
// by the whole process.
class AnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        Foundation::RunLoop::main().useVirtualClock(true);
        root = UIView::create({ 0, 0, 100, 100 });
        view = UIView::create({ 0, 0, 10, 10 });
        root->addSubview(view);
    }
    // Moves the clock and shows the values of that moment.
    void advance(double seconds)
    {
        // The clock has to move before the tick, because the tick shows the values of whatever
        // time the loop then has.
        Foundation::RunLoop::main().advance(seconds);
        Animator::shared().tick();
    }
    // Reads the shown value, not the model. The spring test also reads it after the end, where it
    // has to equal the model value.
    double shownAlpha() const { return view->layer()->presentation().opacity; }

    std::shared_ptr<UIView> root;
    std::shared_ptr<UIView> view;
};

struct Completion {
    // Empty until the callback runs. EXPECT_FALSE(done.finished) therefore means "not called yet",
    // while EXPECT_EQ(done.finished, false) means "called, but the animation was cut short"; an
    // empty optional fails the second check.
    std::optional<bool> finished;
    int calls { 0 };
    std::function<void(bool)> callback()
    {
        // The lambda holds a bare pointer to this object, so a Completion must stay where it is
        // and outlive the animation it was handed to.
        return [this](bool value) {
            finished = value;
            ++calls;
        };
    }
};

} // namespace

TEST_F(AnimationTest, ModelChangesAtOncePresentationFollowsTheCurve)
{
    Completion done;
    UIView::animate(
        1.0, 0, UIViewAnimationOptions::curveLinear, [&] { view->setAlpha(0); }, done.callback());
    EXPECT_EQ(view->alpha(), 0);
    // No time has passed yet, so the old value still shows although the model is already 0.
    EXPECT_EQ(shownAlpha(), 1);
    advance(0.25);
    // Linear from 1 to 0 over 1 s: 1 - 0.25 = 0.75 here, and 1 - 0.75 = 0.25 after the next step.
    EXPECT_NEAR(shownAlpha(), 0.75, 1e-9);
    advance(0.5);
    EXPECT_NEAR(shownAlpha(), 0.25, 1e-9);
    EXPECT_FALSE(done.finished);
    advance(0.25);
    EXPECT_EQ(done.finished, true);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(view->layer()->hasPresentation());
    EXPECT_FALSE(Animator::shared().hasRunningAnimations());
}

TEST_F(AnimationTest, DefaultCurveEasesInAndOut)
{
    UIView::animate(0.4, [&] { view->setCenter({ 105, 5 }); });
    advance(0.1);
    // The centre starts at x = 5 and goes to 105, so subtracting 5 gives a distance from 0 to 100.
    double quarter = view->layer()->presentation().position.x - 5;
    advance(0.1);
    double half = view->layer()->presentation().position.x - 5;
    EXPECT_NEAR(half, 50, 1e-6);
    // After 0.1 s of 0.4 s a linear curve would have covered 25 points; easing in must lag behind
    // that, and the symmetric curve catches up to 50 at half time.
    EXPECT_LT(quarter, 25);
    EXPECT_GT(quarter, 0);
}

TEST_F(AnimationTest, TimingCurvesAndSpringsAreWellShaped)
{
    for (auto curve : { CAMediaTimingFunction::easeIn(), CAMediaTimingFunction::easeOut(),
             CAMediaTimingFunction::easeInEaseOut(), CAMediaTimingFunction::linear() }) {
        EXPECT_EQ(curve.valueAt(0), 0);
        EXPECT_EQ(curve.valueAt(1), 1);
        double previous = 0;
        for (int i = 1; i <= 20; ++i) {
            double value = curve.valueAt(i / 20.0);
            // A curve may stand still between two samples but must not run backwards.
            EXPECT_GE(value, previous);
            previous = value;
        }
    }
    EXPECT_LT(CAMediaTimingFunction::easeIn().valueAt(0.5), 0.5);
    EXPECT_GT(CAMediaTimingFunction::easeOut().valueAt(0.5), 0.5);

    // Critically damped: no overshoot, settled by the duration.
    UISpringTimingParameters critical(1, 0, 0.5);
    double peak = 0;
    // valueAt takes seconds here, not a fraction: the samples run from 0 to the spring's duration
    // of 0.5 s in steps of 0.005 s.
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, critical.valueAt(0.5 * i / 100));
    EXPECT_LE(peak, 1);
    EXPECT_NEAR(critical.valueAt(0.45), 1, 0.01);
    // At the duration itself the value must be exactly 1, whereas 0.45 s is allowed an error of
    // 0.01.
    EXPECT_EQ(critical.valueAt(0.5), 1);
    // Under-damped: it overshoots and still settles.
    UISpringTimingParameters bouncy(0.3, 0, 1.0);
    peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, bouncy.valueAt(i / 100.0));
    EXPECT_GT(peak, 1.1);
    EXPECT_NEAR(bouncy.valueAt(0.99), 1, 0.002);
    // An initial velocity makes the start quicker.
    EXPECT_GT(
        UISpringTimingParameters(1, 5, 1).valueAt(0.05), UISpringTimingParameters(1, 0, 1).valueAt(0.05));
}

TEST_F(AnimationTest, SpringAnimationsEndOnTimeWithTheModelValue)
{
    Completion done;
    // The spring form: 0.5 s long, no delay, damping 1.0, no initial velocity and no options.
    UIView::animate(
        0.5, 0, 1.0, 0, 0, [&] { view->setAlpha(0.5); }, done.callback());
    advance(0.25);
    EXPECT_LT(shownAlpha(), 0.9);
    EXPECT_GT(shownAlpha(), 0.5);
    // Stops at 0.4999 s, just short of the end, to show that the spring does not complete early
    // even though it has nearly settled.
    advance(0.2499);
    EXPECT_FALSE(done.finished);
    advance(0.0001);
    EXPECT_EQ(done.finished, true);
    EXPECT_EQ(shownAlpha(), 0.5);
}

TEST_F(AnimationTest, DelayHoldsTheOldValueAndPostponesTheEnd)
{
    Completion done;
    UIView::animate(
        0.5, 1.0, UIViewAnimationOptions::curveLinear, [&] { view->setAlpha(0); }, done.callback());
    // The animation runs from 1.0 s to 1.5 s. At 0.9 s the old value holds, at 1.25 s it is half
    // way, at 1.45 s it is still running and at 1.5 s it ends.
    advance(0.9);
    EXPECT_EQ(shownAlpha(), 1);
    advance(0.35);
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-9);
    advance(0.2);
    EXPECT_FALSE(done.finished);
    advance(0.05);
    EXPECT_EQ(done.finished, true);
}

TEST_F(AnimationTest, ANewAnimationOfAPropertyReplacesTheOldOneFromWhatIsShown)
{
    Completion first;
    Completion second;
    UIView::animate(
        1.0, 0, UIViewAnimationOptions::curveLinear, [&] { view->setAlpha(0); }, first.callback());
    advance(0.5);
    UIView::animate(
        1.0, 0, UIViewAnimationOptions::curveLinear, [&] { view->setAlpha(1); }, second.callback());
    EXPECT_NEAR(shownAlpha(), 0.5, 1e-9) << "no jump";
    EXPECT_FALSE(first.finished) << "told on the next turn of the main queue";
    // Delivers the pending completion without moving the clock, so the second animation stays at
    // its start.
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(first.finished, false);
    advance(0.5);
    // The second animation goes from the shown 0.5 to 1 in 1 s, so half way is 0.5 + 0.5 * 0.5 =
    // 0.75. The clock now stands at the first animation's planned end.
    EXPECT_NEAR(shownAlpha(), 0.75, 1e-9);
    EXPECT_EQ(first.calls, 1) << "the old end time passes without a second call";
    advance(0.5);
    EXPECT_EQ(second.finished, true);
}

TEST_F(AnimationTest, ABlockWaitsForAllItsAnimationsAndReportsAnyReplacement)
{
    auto other = UIView::create({ 0, 0, 10, 10 });
    root->addSubview(other);
    Completion both;
    UIView::animate(
        1.0,
        [&] {
            view->setAlpha(0);
            other->setCenter({ 50, 50 });
        },
        both.callback());
    advance(0.5);
    // Replaces the centre animation of the block after 0.5 s; the alpha animation is untouched and
    // runs on to 1.0 s.
    UIView::animate(0.2, [&] { other->setCenter({ 20, 20 }); });
    advance(0.2);
    EXPECT_FALSE(both.finished) << "the alpha still runs";
    advance(0.3);
    // The alpha reached its end, but one replaced animation is enough to make the whole block
    // report false.
    EXPECT_EQ(both.finished, false);
}

TEST_F(AnimationTest, SettingTheSameValueStillTakesTheDuration)
{
    // The modal's dismissal animates the dimming to the value it has, then removes the view.
    view->setAlpha(0.5);
    Completion done;
    UIView::animate(
        0.5, 0, 1.0, 0, 0, [&] { view->setAlpha(0.5); }, done.callback());
    advance(0.49);
    EXPECT_FALSE(done.finished);
    advance(0.01);
    EXPECT_EQ(done.finished, true);
}

TEST_F(AnimationTest, ABlockThatAnimatesNothingCompletesOnTheNextTurn)
{
    Completion empty;
    Completion instant;
    UIView::animate(
        0.5, [] {}, empty.callback());
    // A duration of 0 sets the value at once and creates no presentation, yet its completion is
    // still put off to a later turn, as for the empty block.
    UIView::animate(
        0, [&] { view->setAlpha(0.2); }, instant.callback());
    EXPECT_EQ(view->alpha(), 0.2);
    EXPECT_FALSE(view->layer()->hasPresentation());
    EXPECT_FALSE(empty.finished);
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(empty.finished, true);
    EXPECT_EQ(instant.finished, true);
}

TEST_F(AnimationTest, CompletionsCanChainAnimations)
{
    std::vector<double> ends;
    UIView::animate(
        0.25, 0, 1.0, 0, 0, [&] { view->setAlpha(0.5); },
        [&](bool) {
            // Reads the clock inside the completion, which shows the time at which the loop really
            // ran it.
            ends.push_back(Foundation::RunLoop::main().now());
            UIView::animate(
                0.5, 0, 1.0, 0, 0, [&] { root->setAlpha(0); },
                [&](bool) { ends.push_back(Foundation::RunLoop::main().now()); });
        });
    double start = Foundation::RunLoop::main().now();
    // One advance has to pass through both ends, 0.25 s and 0.25 + 0.5 = 0.75 s. If the clock
    // jumped straight to its target, both entries would read 1 s.
    advance(1);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0] - start, 0.25, 1e-9);
    EXPECT_NEAR(ends[1] - start, 0.75, 1e-9);
}

TEST_F(AnimationTest, FramesSetByALayoutInsideTheBlockAnimate)
{
    auto card = UIView::create();
    root->addSubview(card);
    std::shared_ptr<Constraint> top;
    card->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.height().equalTo(40);
        top = rule.top().equalTo(root->layoutRules().bottom()).constraint();
    });
    // This layout outside any animation gives the card its starting frame, just below the root's
    // bottom edge.
    root->layoutIfNeeded();
    EXPECT_EQ(card->frame().minY(), 100);
    UIView::animate(0.5, 0, UIViewAnimationOptions::curveLinear, [&] {
        top->updateInset(40);
        // The layout must run inside the block: the new inset alone moves no frame, and it is the
        // frame change made here that gets animated.
        root->layoutIfNeeded();
    });
    EXPECT_EQ(card->frame().minY(), 60);
    advance(0.25);
    EXPECT_NEAR(card->layer()->presentation().position.y, 100, 1e-9) << "half way from 120 to 80";
    advance(0.25);
    EXPECT_FALSE(card->layer()->hasPresentation());
}

TEST_F(AnimationTest, AnimatedViewsIgnoreTouchesUnlessAllowed)
{
    view->setFrame({ 0, 0, 100, 100 });
    UIView::animate(0.5, [&] { view->setAlpha(0.9); });
    // The view covers the whole root, so a hit on the root means that the animated view was passed
    // over.
    EXPECT_EQ(root->hitTest({ 50, 50 }, nullptr), root);
    advance(0.5);
    EXPECT_EQ(root->hitTest({ 50, 50 }, nullptr), view);
    UIView::animate(0.5, 0, UIViewAnimationOptions::allowUserInteraction, [&] { view->setAlpha(1); });
    EXPECT_EQ(root->hitTest({ 50, 50 }, nullptr), view);
}

TEST_F(AnimationTest, TransformsTurnRatherThanShrink)
{
    UIView::animate(1.0, 0, UIViewAnimationOptions::curveLinear,
        [&] { view->setTransform(CGAffineTransform::rotation(3.0)); });
    advance(0.5);
    CGAffineTransform shown = view->layer()->presentation().transform;
    // Blending the matrix entries would fail here: half way between 0 and 3 radians the length of
    // (a, b) would drop to about 0.07. Blending the angle keeps it at 1 and gives 1.5 radians.
    EXPECT_NEAR(std::hypot(shown.a, shown.b), 1, 1e-9);
    EXPECT_NEAR(std::atan2(shown.b, shown.a), 1.5, 1e-9);
}

TEST_F(AnimationTest, WithoutAnimationNothingMoves)
{
    UIView::animate(1.0, [&] {
        UIView::performWithoutAnimation([&] { view->setAlpha(0); });
        view->setCenter({ 50, 50 });
    });
    EXPECT_EQ(shownAlpha(), 0);
    // The alpha jumped, but the centre set after the inner block is still animated, so the layer
    // counts as animating.
    EXPECT_TRUE(Animator::shared().isAnimating(*view->layer()));
}
