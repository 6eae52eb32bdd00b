/*
 * Drives the controls with synthetic touches and checks the events, values and frames that come
 * out. The begin, move, end and tap helpers hand touches straight to a control, at points in its
 * own coordinates, so these tests need no window. Results gather in an Owner target, a Catcher
 * superview or locals captured by the actions, and are compared once the touch is over. The last
 * test depends on time as well: it puts the main run loop on a virtual clock and moves clock and
 * animator together.
 */
#include "TouchSupport.h"

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Animation/Animator.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIProgressView.h"
#include "platform/uikit/UISegmentedControl.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UISwitch.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace TouchSupport;
using Event = UIControl::Event;

namespace {

// A target for addTarget. Its methods share one list of calls, so a test can check the order
// across different methods.
class Owner {
public:
    std::vector<std::string> calls;
    // Addresses kept for comparison with the control under test; they are not dereferenced.
    std::vector<const UIControl*> senders;
    void tapped(UIControl& sender)
    {
        calls.push_back("tapped");
        senders.push_back(&sender);
    }
    // Takes the derived control type, and reads the state during the event, so the logged word
    // shows whether the switch had already changed when it sent.
    void changed(UISwitch& sender) { calls.push_back(sender.isOn() ? "on" : "off"); }
    void plain() { calls.push_back("plain"); }
};

// Records the touches that reach it through the responder chain.
class Catcher : public UIView {
public:
    static std::shared_ptr<Catcher> create()
    {
        return std::shared_ptr<Catcher>(new Catcher(CGRect { 0, 0, 300, 300 }));
    }
    int began { 0 };
    int ended { 0 };
    // Neither override calls the base class, so a touch that arrives here is counted and goes no
    // further.
    void touchesBegan(const UITouches&, const UIEvent*) override { ++began; }
    void touchesEnded(const UITouches&, const UIEvent*) override { ++ended; }

private:
    using UIView::UIView;
};

} // namespace

TEST(Control, TargetActionsRunInOrderWithTheSender)
{
    auto control = UIControl::create({ 0, 0, 44, 44 });
    auto owner = std::make_shared<Owner>();
    control->addTarget(owner, &Owner::tapped, Event::touchUpInside);
    // One registration covers two events through the mask. Removing one of them later must leave
    // the other in force.
    control->addTarget(owner, &Owner::plain, Event::touchUpInside | Event::valueChanged);
    std::vector<unsigned> seen;
    // The state is sampled inside the touchDown handler because the highlight is gone again by the
    // time tap returns.
    control->addAction([&](UIControl& sender) { seen.push_back(sender.state()); }, Event::touchDown);

    tap(control, { 10, 10 });
    EXPECT_EQ(owner->calls, (std::vector<std::string> { "tapped", "plain" }));
    EXPECT_EQ(owner->senders, (std::vector<const UIControl*> { control.get() }));
    EXPECT_EQ(seen, (std::vector<unsigned> { UIControl::State::highlighted })) << "highlighted while down";
    EXPECT_FALSE(control->isHighlighted());

    // This takes away the last event of the tapped registration but leaves plain its valueChanged
    // half.
    control->removeTarget(owner.get(), Event::touchUpInside);
    owner->calls.clear();
    control->sendActions(Event::touchUpInside | Event::valueChanged);
    EXPECT_EQ(owner->calls, (std::vector<std::string> { "plain" }));
    // The mask is the union of what remains: valueChanged from plain and touchDown from the
    // closure.
    EXPECT_EQ(control->allControlEvents(), Event::valueChanged | Event::touchDown);
}

TEST(Control, TargetsAreHeldWeakly)
{
    auto control = UIControl::create({ 0, 0, 44, 44 });
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    control->addTarget(owner, &Owner::plain, Event::valueChanged);
    // Drops the last strong reference. Had the control kept one of its own, the weak pointer would
    // not expire.
    owner.reset();
    EXPECT_TRUE(watch.expired());
    // There is no expectation after this call: the test passes if sending to an expired target
    // simply does nothing.
    control->sendActions(Event::valueChanged);
}

TEST(Control, TouchesBecomeEventsByWhereTheyEnd)
{
    auto root = UIView::create({ 0, 0, 400, 400 });
    auto control = UIControl::create({ 100, 100, 44, 44 });
    root->addSubview(control);
    std::vector<unsigned> events;
    control->addAction([&](UIControl&) {}, Event::allEvents);
    // Handlers are given the sender but not the event, so each event gets its own closure holding
    // its value by copy.
    for (unsigned event :
        { Event::touchDown, Event::touchDragInside, Event::touchDragOutside, Event::touchDragExit,
            Event::touchDragEnter, Event::touchUpInside, Event::touchUpOutside, Event::touchCancel })
        control->addAction([&events, event](UIControl&) { events.push_back(event); }, event);

    auto touch = begin(control, { 10, 10 });
    // The control is 44 wide, so x = 50 lies 6 points past the edge and still counts as a drag
    // inside.
    move(control, touch, { 50, 10 }); // outside the bounds but within the slop
    // Leaving sends touchDragOutside before touchDragExit, and coming back sends touchDragInside
    // before touchDragEnter.
    move(control, touch, { 200, 10 });
    EXPECT_FALSE(control->isHighlighted());
    move(control, touch, { 20, 20 });
    end(control, touch, { 20, 20 });
    EXPECT_EQ(events,
        (std::vector<unsigned> { Event::touchDown, Event::touchDragInside, Event::touchDragOutside,
            Event::touchDragExit, Event::touchDragInside, Event::touchDragEnter, Event::touchUpInside }));

    events.clear();
    auto away = begin(control, { 10, 10 });
    // With no move in between, the release point alone decides the outcome, and no drag events are
    // sent.
    end(control, away, { 300, 300 });
    EXPECT_EQ(events, (std::vector<unsigned> { Event::touchDown, Event::touchUpOutside }));

    events.clear();
    auto cancelled = begin(control, { 10, 10 });
    control->touchesCancelled({ cancelled }, nullptr);
    EXPECT_EQ(events, (std::vector<unsigned> { Event::touchDown, Event::touchCancel }));
}

TEST(Control, ADisabledControlSendsNothingAndPassesTouchesOn)
{
    auto catcher = Catcher::create();
    auto control = UIControl::create({ 10, 10, 44, 44 });
    // Being the superview makes the catcher the control's next responder, which is how the refused
    // touches reach it.
    catcher->addSubview(control);
    int actions = 0;
    control->addAction([&](UIControl&) { ++actions; }, Event::allEvents);
    control->setEnabled(false);
    EXPECT_EQ(control->state(), UIControl::State::disabled);
    tap(control, { 5, 5 });
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(catcher->began, 1);
    EXPECT_EQ(catcher->ended, 1);
}

TEST(Switch, ATapFlipsItAndSendsValueChangedSettingItDoesNot)
{
    auto toggle = UISwitch::create();
    EXPECT_EQ(toggle->bounds().size, CGSize(51, 31));
    auto owner = std::make_shared<Owner>();
    toggle->addTarget(owner, &Owner::changed, Event::valueChanged);
    // Sends nothing, and leaves the switch on, which is why the first tap below logs "off".
    toggle->setOn(true);
    EXPECT_TRUE(owner->calls.empty());
    tap(toggle, { 20, 15 });
    tap(toggle, { 20, 15 });
    EXPECT_EQ(owner->calls, (std::vector<std::string> { "off", "on" }));

    auto away = begin(toggle, { 20, 15 });
    end(toggle, away, { 400, 15 });
    EXPECT_TRUE(toggle->isOn()) << "a touch that ends far away changes nothing";
}

TEST(Slider, DraggingTheThumbChangesTheValue)
{
    // A width of 228 gives 200 points of thumb travel, so with a range of 0 to 200 one point is
    // one unit. The thumb is 28 wide and its centre sits at 14 plus the value.
    auto slider = UISlider::create({ 0, 0, 228, 31 });
    slider->setMinimumValue(0);
    slider->setMaximumValue(200);
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 200) << "clamped";
    slider->setValue(0);
    std::vector<float> values;
    slider->addAction([&](UIControl& sender) { values.push_back(static_cast<UISlider&>(sender).value()); },
        Event::valueChanged);

    auto touch = begin(slider, { 14, 15 });
    move(slider, touch, { 114, 15 });
    move(slider, touch, { 214, 15 });
    end(slider, touch, { 214, 15 });
    EXPECT_EQ(values, (std::vector<float> { 100, 200 })) << "thumb travel is the width less the thumb";

    values.clear();
    slider->isContinuous = false;
    // The thumb is now at 200, centred on x = 214. Dragging to 164 passes through 150 and ending
    // at 114 gives 100, the one value reported.
    touch = begin(slider, { 214, 15 });
    move(slider, touch, { 164, 15 });
    move(slider, touch, { 114, 15 });
    end(slider, touch, { 114, 15 });
    EXPECT_EQ(values, (std::vector<float> { 100 })) << "once, at the end";

    values.clear();
    // At value 100 the thumb covers about 100 to 128, so x = 200 misses it.
    tap(slider, { 200, 15 });
    EXPECT_TRUE(values.empty()) << "the track away from the thumb does not take touches";
}

TEST(SegmentedControl, ATapSelectsASegment)
{
    auto segments = UISegmentedControl::create({ "One", "Two", "Three" });
    EXPECT_EQ(segments->frame().size.height, UISegmentedControl::height);
    // Three segments share 300 points, 100 each: x = 250 falls in index 2 and x = 50 in index 0.
    segments->setFrame({ 0, 0, 300, 32 });
    EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControl::noSegment);
    int changes = 0;
    segments->addAction([&](UIControl&) { ++changes; }, Event::valueChanged);

    tap(segments, { 250, 16 });
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    tap(segments, { 250, 16 });
    EXPECT_EQ(changes, 1) << "the selected segment again sends nothing";
    segments->setEnabled(false, 0);
    tap(segments, { 50, 16 });
    EXPECT_EQ(segments->selectedSegmentIndex(), 2) << "a disabled segment is not selected";

    // Inserting in front shifts "Three" from index 2 to 3, so removing index 3 next takes away the
    // selected segment and clears the selection.
    segments->insertSegment("Zero", 0);
    EXPECT_EQ(segments->selectedSegmentIndex(), 3) << "the selection follows its segment";
    EXPECT_EQ(segments->titleForSegment(0), "Zero");
    segments->removeSegment(3);
    EXPECT_EQ(segments->selectedSegmentIndex(), UISegmentedControl::noSegment);
}

TEST(ActivityIndicator, IsHiddenWhileStoppedUnlessToldOtherwise)
{
    auto spinner = UIActivityIndicatorView::create();
    EXPECT_EQ(spinner->bounds().size, CGSize(20, 20));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Takes effect at once on a spinner that is already stopped, without another start and stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(UIActivityIndicatorView::create(UIActivityIndicatorView::Style::large)->intrinsicContentSize(),
        CGSize(37, 37));
}

TEST(ProgressView, KeepsProgressBetweenZeroAndOne)
{
    auto bar = UIProgressView::create();
    bar->setProgress(1.5f);
    EXPECT_EQ(bar->progress(), 1.0f);
    // The animated path clamps too, and progress() reports the new value without waiting for the
    // animation.
    bar->setProgress(-1, true);
    EXPECT_EQ(bar->progress(), 0.0f);
    EXPECT_EQ(bar->intrinsicContentSize().height, UIProgressView::height);
}

TEST(ProgressView, AnimatedChangesMoveTheBarOverTime)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    // The clock must move before the tick, so that the animator works from the new time.
    auto advance = [](double seconds) {
        Foundation::RunLoop::main().advance(seconds);
        Animator::shared().tick();
    };
    auto bar = UIProgressView::create();
    bar->setFrame({ 0, 0, 200, UIProgressView::height });
    bar->layoutIfNeeded();
    ASSERT_EQ(bar->subviews().size(), 1u);
    auto fill = bar->subviews().front();
    // Reads the presentation layer, which is what is on screen mid-animation, whereas frame()
    // gives the model value.
    auto shownWidth = [&] { return fill->layer()->presentation().bounds.width(); };
    EXPECT_EQ(fill->frame().width(), 0);

    bar->setProgress(0.5f, true);
    EXPECT_EQ(fill->frame().width(), 100) << "the model value at once";
    advance(UIProgressView::animationDuration / 2);
    EXPECT_GT(shownWidth(), 0);
    EXPECT_LT(shownWidth(), 100);
    // Half a duration has passed already, so this goes well beyond the end and the shown width
    // settles at 0.5 * 200 = 100.
    advance(UIProgressView::animationDuration);
    EXPECT_EQ(shownWidth(), 100);

    // Unanimated, the bar moves at the next layout pass, animated when that pass is.
    bar->setProgress(1);
    // The model width is still the old one, since no layout pass has run since the progress was
    // set.
    EXPECT_EQ(fill->frame().width(), 100);
    // Running the layout inside the block is what animates the move from 100 to 200; halfway
    // through its 0.2 seconds the shown width lies between them.
    UIView::animate(0.2, [&] { bar->layoutIfNeeded(); });
    EXPECT_EQ(fill->frame().width(), 200);
    advance(0.1);
    EXPECT_GT(shownWidth(), 100);
    EXPECT_LT(shownWidth(), 200);
}
