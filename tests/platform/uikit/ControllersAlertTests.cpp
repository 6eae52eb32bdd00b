// Alerts: actions run their handlers once the alert is gone, so a handler may present again; the
// buttons follow the platform's order and styles.
#include "ControllersTestSupport.h"
#include "TouchSupport.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

// Members initialise in declaration order: the log must exist before the root controller that
// writes to it, and the controller before the window that shows it.
struct AlertFixture : testing::Test {
    Log log = makeLog();
    std::shared_ptr<LoggingController> root = LoggingController::create("Root", log);
    std::shared_ptr<UIWindow> window = showWindow(root);

    void advance(double seconds) { Foundation::RunLoop::main().advance(seconds); }
    // Sends a whole tap through the application in screen coordinates, then drains the work that
    // is ready, so effects that need no waiting are visible on return. The 0.05 seconds is only a
    // timestamp on the second touch; the clock itself is not moved.
    void tapScreen(CGPoint point)
    {
        auto application = UIApplication::shared();
        double now = Foundation::RunLoop::main().now();
        application->sendTouch(1, point, UITouch::Phase::began, now);
        application->sendTouch(1, point, UITouch::Phase::ended, now + 0.05);
        Foundation::RunLoop::main().runUntilIdle();
    }
    // A null target converts to window coordinates, the space tapScreen expects.
    CGPoint centerOf(const UIView& view)
    {
        CGRect bounds = view.bounds();
        return view.convertTo(CGPoint { bounds.midX(), bounds.midY() }, nullptr);
    }
};

} // namespace

TEST_F(AlertFixture, TappingAnActionRunsItsHandlerAfterTheAlertIsGone)
{
    auto alert = UIAlertController::create(
        "Update available", "A new version is out.", UIAlertController::Style::alert);
    int cancelled = 0;
    // Sampled inside the handler, because the handler itself presents again and the state
    // afterwards would prove nothing.
    bool presenterFreeInHandler = false;
    alert->addAction(
        UIAlertAction::create("Later", UIAlertAction::Style::cancel, [&](UIAlertAction&) { ++cancelled; }));
    alert->addAction(UIAlertAction::create("Update", UIAlertAction::Style::defaultStyle, [&](UIAlertAction&) {
        presenterFreeInHandler = root->presentedViewController() == nullptr;
        root->present(LoggingController::create("Next", log), false);
    }));
    root->present(alert, true);
    // Lets the presentation animation finish before the button is looked up and tapped.
    advance(0.5);
    ASSERT_EQ(root->presentedViewController(), alert);

    auto update = alert->buttonFor(*alert->actions()[1]);
    ASSERT_TRUE(update);
    tapScreen(centerOf(*update));
    // The dismissal is animated, so right after the tap the alert is still presented and the
    // handler has yet to run.
    EXPECT_EQ(root->presentedViewController(), alert);
    advance(0.5);
    EXPECT_TRUE(presenterFreeInHandler);
    EXPECT_EQ(cancelled, 0);
    // Stops the test here if nothing is presented, since the next check dereferences the
    // controller.
    ASSERT_TRUE(root->presentedViewController());
    EXPECT_EQ(std::dynamic_pointer_cast<LoggingController>(root->presentedViewController())->name, "Next");
}

TEST_F(AlertFixture, TwoActionsSitSideBySideWithCancelOnTheLeft)
{
    auto alert = UIAlertController::create("Title", std::nullopt, UIAlertController::Style::alert);
    auto ok = UIAlertAction::create("OK", UIAlertAction::Style::defaultStyle);
    auto cancel = UIAlertAction::create("Cancel", UIAlertAction::Style::cancel);
    alert->addAction(ok);
    alert->addAction(cancel);
    root->present(alert, false);
    // Button frames mean nothing until a layout pass has run, so one is forced before they are
    // compared.
    window->layoutIfNeeded();
    auto okButton = alert->buttonFor(*ok);
    auto cancelButton = alert->buttonFor(*cancel);
    // OK was added first, so the order on screen comes from the cancel style and not from the
    // order of adding.
    EXPECT_LT(cancelButton->frame().minX(), okButton->frame().minX());
    EXPECT_EQ(cancelButton->frame().minY(), okButton->frame().minY());
    // Only the weight is compared; the size of 17 merely serves to build a reference font.
    EXPECT_EQ(cancelButton->titleLabel()->font()->weightValue(),
        UIFont::systemFont(17, UIFont::Weight::semibold)->weightValue());

    // Added while the alert is on screen: the third action turns the row into a stack at the next
    // layout.
    alert->addAction(UIAlertAction::create("Delete", UIAlertAction::Style::destructive));
    window->layoutIfNeeded();
    // Three or more stack, cancel last.
    EXPECT_GT(alert->buttonFor(*cancel)->frame().minY(), alert->buttonFor(*ok)->frame().minY());
}

TEST_F(AlertFixture, OnlyOneCancelActionAndDisabledActionsDoNothing)
{
    auto alert = UIAlertController::create("Title", "Message", UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::create("Cancel", UIAlertAction::Style::cancel));
    // Starts after the first cancel action is accepted, so the captured message belongs to the
    // second one.
    Foundation::ConsoleCapture capture;
    alert->addAction(UIAlertAction::create("Also cancel", UIAlertAction::Style::cancel));
    EXPECT_EQ(alert->actions().size(), 1u);
    EXPECT_TRUE(capture.contains("only have one action with a style of cancel"));

    int sent = 0;
    auto send
        = UIAlertAction::create("Send", UIAlertAction::Style::defaultStyle, [&](UIAlertAction&) { ++sent; });
    send->setEnabled(false);
    alert->addAction(send);
    root->present(alert, false);
    // Called directly instead of through a button, which shows that performAction itself honours
    // the disabled state.
    alert->performAction(send);
    // Long enough for a dismissal to complete if one had wrongly begun, so the alert still being
    // there is meaningful.
    advance(1);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(root->presentedViewController(), alert);
}

TEST_F(AlertFixture, TappingBesideAnActionSheetCancelsIt)
{
    auto sheet = UIAlertController::create(
        std::nullopt, "Delete this split?", UIAlertController::Style::actionSheet);
    int cancelled = 0;
    sheet->addAction(UIAlertAction::create("Delete", UIAlertAction::Style::destructive));
    sheet->addAction(
        UIAlertAction::create("Cancel", UIAlertAction::Style::cancel, [&](UIAlertAction&) { ++cancelled; }));
    root->present(sheet, false);
    // Halfway across and near the top of the screen, clear of the sheet at the bottom.
    tapScreen({ 195, 100 });
    advance(0.5);
    // The cancel action's own handler runs; the sheet is not just dismissed silently.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(ControllersHaptics, FeedbackIsReportedByKind)
{
    std::vector<std::string> played;
    // The callback is static and captures a local by reference, so it has to be reset before the
    // test returns.
    UIFeedbackGenerator::feedbackCallback = [&](const std::string& feedback) { played.push_back(feedback); };
    UIImpactFeedbackGenerator::create(UIImpactFeedbackGenerator::FeedbackStyle::heavy)->impactOccurred();
    auto selection = UISelectionFeedbackGenerator::create();
    // Preparing reports nothing, which is why the expected list has a single selection entry.
    selection->prepare();
    selection->selectionChanged();
    UIFeedbackGenerator::feedbackCallback = nullptr;
    EXPECT_EQ(played, (std::vector<std::string> { "impact:heavy", "selection" }));
}

TEST_F(AlertFixture, ReturnAndEscapeChooseThePreferredAndCancelActions)
{
    std::vector<std::string> chosen;
    auto alert = UIAlertController::create("Title", std::nullopt, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::create(
        "Cancel", UIAlertAction::Style::cancel, [&](UIAlertAction&) { chosen.push_back("cancel"); }));
    alert->addAction(UIAlertAction::create(
        "OK", UIAlertAction::Style::defaultStyle, [&](UIAlertAction&) { chosen.push_back("ok"); }));
    root->present(alert, false);
    // The result tells whether the key was taken: true while the alert is up, false at the end
    // when it is gone.
    EXPECT_TRUE(UIApplication::shared()->sendKey(UIKeyboardKey::escape));
    // The alert has to be fully dismissed before the same object can be presented a second time.
    advance(0.5);
    root->present(alert, false);
    EXPECT_TRUE(UIApplication::shared()->sendKey(UIKeyboardKey::returnKey));
    advance(0.5);
    EXPECT_EQ(chosen, (std::vector<std::string> { "cancel", "ok" }));
    EXPECT_FALSE(UIApplication::shared()->sendKey(UIKeyboardKey::escape));
}
