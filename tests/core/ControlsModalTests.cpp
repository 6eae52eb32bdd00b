// The modal notice and the resizable text button.
#include "core/Controls/KSLModalView.h"
#include "core/Controls/KSLResizableTextButtonView.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "tests/core/ControlsSupport.h"

using namespace Kasels;
using namespace UIKit;
using ControlsSupport::advance;

namespace {

// Puts a full-size button under the modal and counts its taps, so a touch that gets through the
// dimming shows up in behindTaps.
class KSLModalViewTest : public ControlsSupport::ControlsTest {
protected:
    std::shared_ptr<KSLModalView> present(
        std::optional<std::string> title, std::optional<std::string> message)
    {
        // Added before the modal, which therefore lies above it and is asked first for a touch.
        behind = UIButton::create();
        behind->setFrame(root->bounds());
        behind->addAction([this](UIControl&) { ++behindTaps; }, UIControl::Event::touchUpInside);
        root->addSubview(behind);
        auto modal = KSLModalView::create(std::move(title), std::move(message));
        root->addSubview(modal);
        modal->setFrame(root->bounds());
        // Shown once the modal has a parent and a frame. The layout pass that follows gives the
        // card and its parts the frames the tests read; no time has passed yet, so the animations
        // are at their start.
        modal->showModal();
        root->layoutIfNeeded();
        return modal;
    }

    std::shared_ptr<UIButton> behind;
    int behindTaps { 0 };
};

} // namespace

TEST_F(KSLModalViewTest, TheCardIsLaidOutInTheMiddle)
{
    auto modal = present("Export failed", "Try again");
    EXPECT_EQ(modal->backgroundView->frame(), root->bounds());
    // Centred in the 375 x 667 root with 20 points at each side: 375 - 40 = 335 wide, and (667 -
    // 200) / 2 = 233.5 from the top. The frames of the card's parts below are in the card's own
    // space.
    EXPECT_EQ(modal->modalView->frame(), CGRect(20, 233.5, 335, 200));
    EXPECT_EQ(modal->titleLabel->frame(), CGRect(16, 32, 303, 24));
    // Starts 8 points under the title, which ends at 32 + 24 = 56.
    EXPECT_EQ(modal->messageLabel->frame(), CGRect(16, 64, 303, 36));
    EXPECT_EQ(modal->bottomLineView->frame(), CGRect(20, 124, 295, 1));
    // Inset by 17 on three sides: 335 - 34 = 301 wide, and 133 + 50 = 183 leaves 17 of the card's
    // 200.
    EXPECT_EQ(modal->dismissButton->frame(), CGRect(17, 133, 301, 50));
    EXPECT_EQ(modal->titleLabel->text(), "Export failed");
    EXPECT_EQ(modal->dismissButton->title(UIControl::State::normal), LocalizedText::ok());
    EXPECT_EQ(modal->modalView->layer()->cornerRadius(), 10);
}

TEST_F(KSLModalViewTest, MissingTextsAndLongMessagesDoNotChangeTheCard)
{
    // Missing texts become empty labels that keep their heights, so the card does not shrink.
    auto empty = present(std::nullopt, std::nullopt);
    EXPECT_EQ(empty->titleLabel->text(), "");
    EXPECT_EQ(empty->messageLabel->text(), "");
    EXPECT_EQ(empty->titleLabel->frame().height(), 24);
    EXPECT_EQ(empty->messageLabel->frame().height(), 36);
    // Goes over the first modal with a button of its own. The text needs more than two lines, yet
    // the label keeps its 36 points and the card its 200.
    auto wordy
        = present("Title", std::string(400, 'x') + " and many more words that cannot fit in two lines");
    EXPECT_EQ(wordy->messageLabel->frame().height(), 36);
    EXPECT_EQ(wordy->modalView->frame().height(), 200);
}

TEST_F(KSLModalViewTest, ShowingDimsThenFadesTheCardIn)
{
    auto modal = present("Title", "Message");
    // alpha() gives the value an animation ends at, so it is 0.5 at once; the value on screen is
    // read from the layer's presentation.
    EXPECT_EQ(modal->backgroundView->alpha(), 0.5);
    EXPECT_EQ(modal->modalView->alpha(), 0);
    advance(0.2);
    EXPECT_GT(modal->backgroundView->layer()->presentation().opacity, 0.3);
    EXPECT_EQ(modal->modalView->alpha(), 0);
    // Now 0.25 s after showing: the dimming has ended, and the card's alpha jumps to its end value
    // as its own fade begins.
    advance(0.05);
    EXPECT_EQ(modal->modalView->alpha(), 1) << "the card's animation starts when the dimming ends";
    advance(0.25);
    // At 0.5 s, partway through the fade, the shown opacity lies between the two ends although
    // alpha() already says 1.
    double halfway = modal->modalView->layer()->presentation().opacity;
    EXPECT_GT(halfway, 0.5);
    EXPECT_LT(halfway, 1);
    advance(0.25);
    // By 0.75 s the fade is over and the layer has dropped its presentation values.
    EXPECT_FALSE(modal->modalView->layer()->hasPresentation());
}

TEST_F(KSLModalViewTest, DismissingRemovesTheViewHalfASecondLater)
{
    auto modal = present("Title", "Message");
    // Lets the showing finish, so that the dismissal is timed by itself.
    advance(1);
    EXPECT_EQ(
        ControlsSupport::tap(root, ControlsSupport::centerOf(modal->dismissButton)), modal->dismissButton);
    // 0.49 s and then 0.01 s close in on the half second: still there just before it, gone at it.
    advance(0.49);
    EXPECT_EQ(modal->superview(), root);
    EXPECT_EQ(modal->modalView->alpha(), 1) << "the card stays until the end";
    advance(0.01);
    EXPECT_FALSE(modal->superview());
    EXPECT_EQ(behindTaps, 0);
}

TEST_F(KSLModalViewTest, DismissingDuringShowStillRemovesTheViewHalfASecondLater)
{
    auto modal = present("Title", "Message");
    advance(0.1);
    // Sent straight to the button, because at 0.1 s the card's alpha is still 0 and UIKit's hit
    // testing passes over transparent views.
    modal->dismissButton->sendActions(UIControl::Event::touchUpInside);
    // Runs past 0.25 s, when the dimming would have ended and the card begun to fade in. The half
    // second still counts from the dismissal, not from the showing.
    advance(0.49);
    EXPECT_TRUE(modal->superview());
    advance(0.01);
    EXPECT_FALSE(modal->superview());
}

TEST_F(KSLModalViewTest, TheDimmingTakesEveryOtherTouch)
{
    auto modal = present("Title", "Message");
    advance(1);
    // The card starts at x = 20, so this point is on the dimming alone.
    EXPECT_EQ(ControlsSupport::tap(root, { 10, 10 }), modal->backgroundView);
    // The label takes no touches, so the card under it is the view hit.
    EXPECT_EQ(ControlsSupport::tap(root, ControlsSupport::centerOf(modal->titleLabel)), modal->modalView);
    EXPECT_EQ(behindTaps, 0);
    EXPECT_EQ(modal->superview(), root);
}

namespace {

class KSLResizableTextButtonViewTest : public ControlsSupport::ControlsTest {
protected:
    std::shared_ptr<KSLResizableTextButtonView> place(const std::string& title)
    {
        auto view = KSLResizableTextButtonView::create();
        view->resizeableButton()->setTitle(title, UIControl::State::normal);
        root->addSubview(view);
        // No width is given: the view has to find it from its title.
        view->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().equalToSuperview().offset(30);
            rule.top().equalToSuperview().offset(300);
            rule.height().equalTo(44);
        });
        root->layoutIfNeeded();
        return view;
    }
};

} // namespace

TEST_F(KSLResizableTextButtonViewTest, PartsAreMadeOnceAndStackedBackToFront)
{
    auto view = place("Share");
    // Calling a getter again must give the same object. A second one would not be the part that is
    // in the view, and settings made on it would not show.
    EXPECT_EQ(view->resizeableButton(), view->resizeableButton());
    EXPECT_EQ(view->buttonGradientView(), view->buttonGradientView());
    EXPECT_EQ(view->growingTextLabel(), view->growingTextLabel());
    // Subviews are drawn in order, so index 0 is at the back and the loading view lies over the
    // button.
    ASSERT_EQ(view->subviews().size(), 4u);
    EXPECT_EQ(view->subviews()[0], view->buttonBackground());
    EXPECT_EQ(view->subviews()[1], view->buttonGradientView());
    EXPECT_EQ(view->subviews()[2], view->resizeableButton());
    EXPECT_EQ(view->subviews()[3], view->loadingView());
    EXPECT_TRUE(view->buttonBackground()->isHidden());
    EXPECT_TRUE(view->growingTextLabel()->isHidden());
    // The label exists but has no parent, which is why there are four subviews and not five.
    EXPECT_FALSE(view->growingTextLabel()->superview());
    EXPECT_EQ(view->buttonGradientView()->alpha(), 0.8);
    EXPECT_EQ(view->buttonGradientView()->cornerRadius, 14);
}

TEST_F(KSLResizableTextButtonViewTest, TheTitleSetsTheWidth)
{
    auto view = place("Go");
    auto button = view->resizeableButton();
    CGFloat titleWidth = button->titleLabel()->intrinsicContentSize().width;
    // The view is the title's width plus 24, so a title 20 points wide gives 44. Half a point is
    // allowed for rounding.
    EXPECT_NEAR(view->frame().width(), titleWidth + 24, 0.5);
    CGFloat before = view->frame().width();
    button->setTitle("Go on, export every slide", UIControl::State::normal);
    // A new title must ask for layout by itself; nothing else here marks the view as needing it.
    root->layoutIfNeeded();
    // The view grows by as much as the title does, so the 24 points around it stay the same.
    CGFloat growth = button->titleLabel()->intrinsicContentSize().width - titleWidth;
    EXPECT_NEAR(view->frame().width() - before, growth, 0.5);
    EXPECT_EQ(view->buttonGradientView()->frame(), button->frame());
    EXPECT_EQ(view->buttonBackground()->frame(), button->frame());
    // The spinner keeps its size and the button's centre, whatever the title's width.
    EXPECT_EQ(view->loadingView()->frame().size, CGSize(20, 20));
    EXPECT_EQ(view->loadingView()->center(), button->center());
}

TEST_F(KSLResizableTextButtonViewTest, TapsReachTheCallbackWhenThereIsOne)
{
    auto view = place("Share");
    // This tap comes before a callback is set, and the view has to take it without one.
    EXPECT_EQ(ControlsSupport::tap(root, ControlsSupport::centerOf(view)), view->resizeableButton());
    KSLResizableTextButtonView* tapped = nullptr;
    view->tapCallback = [&](KSLResizableTextButtonView& sender) { tapped = &sender; };
    ControlsSupport::tap(root, ControlsSupport::centerOf(view));
    // The callback is handed the whole view, not the inner button that took the touch.
    EXPECT_EQ(tapped, view.get());
}
