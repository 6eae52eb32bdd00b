// Presenting and dismissing: one presented controller per presenter, the callbacks of each style,
// completions, and where the presented view goes.
#include "ControllersTestSupport.h"

#include "platform/foundation/Console.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

// Members are initialised in declaration order and each needs the one above it: root takes log,
// window takes root. When a test body starts, showWindow has already run Root's first appearance,
// so the log is not empty; tests that compare the whole log clear it first.
struct PresentationFixture : testing::Test {
    Log log = makeLog();
    std::shared_ptr<LoggingController> root = LoggingController::create("Root", log);
    std::shared_ptr<UIWindow> window = showWindow(root);

    // Moves the virtual clock that showWindow turned on, so an animated transition can finish here
    // without real waiting.
    void advance(double seconds) { Foundation::RunLoop::main().advance(seconds); }
};

} // namespace

TEST_F(PresentationFixture, PresentingOverAPresenterThatAlreadyPresentsIsRefused)
{
    auto first = LoggingController::create("First", log);
    auto second = LoggingController::create("Second", log);
    root->present(first, false);
    // Capturing starts after the first, accepted presentation, so the single line counted below
    // can only belong to the refusal.
    Foundation::ConsoleCapture capture;
    bool completed = false;
    root->present(second, true, [&] { completed = true; });
    // A full second gives a completion that was merely delayed the chance to run. The flag still
    // being false then means it was dropped, not late.
    advance(1);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("Attempt to present <LoggingController: "), std::string::npos);
    EXPECT_NE(capture.lines()[0].find("which is already presenting <LoggingController: "), std::string::npos);
    EXPECT_FALSE(completed);
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    // The refusal comes before the second controller's view is asked for. Nothing about it has
    // changed, so First can present it right after.
    EXPECT_FALSE(second->isViewLoaded());

    // The presented controller may present in turn.
    first->present(second, false);
    EXPECT_EQ(first->presentedViewController(), second);
    EXPECT_EQ(second->presentingViewController(), first);
}

TEST_F(PresentationFixture, PresentingFromAViewOutsideTheWindowIsRefused)
{
    auto offscreen = LoggingController::create("Offscreen", log);
    // Loading the view first leaves only one reason for the refusal: the view exists but belongs
    // to no window.
    offscreen->loadViewIfNeeded();
    Foundation::ConsoleCapture capture;
    offscreen->present(LoggingController::create("Other", log), false);
    EXPECT_TRUE(capture.contains("whose view is not in the window hierarchy"));
    EXPECT_EQ(offscreen->presentedViewController(), nullptr);
}

TEST_F(PresentationFixture, FullScreenTakesThePresenterOffTheScreenUntilDismissed)
{
    auto modal = LoggingController::create("Modal", log);
    modal->modalPresentationStyle = UIModalPresentationStyle::fullScreen;
    // Drops Root's first appearance, so that the exact list compared below starts with the modal.
    log->clear();
    int completions = 0;
    root->present(modal, true, [&] { ++completions; });
    // Until the clock moves, the animated transition is under way: the flag is up and the
    // completion has not run.
    EXPECT_TRUE(modal->isBeingPresented());
    EXPECT_EQ(completions, 0);
    advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(modal->isBeingPresented());
    // The two controllers interleave: the one leaving gets its "will" first, but the one arriving
    // gets its "did" first. The layout pair in between shows that the modal is laid out before it
    // counts as appeared.
    EXPECT_EQ(*log,
        (std::vector<std::string> { "Modal.viewDidLoad", "Root.viewWillDisappear", "Modal.viewWillAppear",
            "Modal.viewWillLayoutSubviews", "Modal.viewDidLayoutSubviews", "Modal.viewDidAppear",
            "Root.viewDidDisappear" }));
    EXPECT_EQ(root->view()->superview(), nullptr);
    // The modal's view hangs from the window itself. Were it inside Root's view, taking that view
    // off the screen would take the modal along.
    EXPECT_EQ(modal->view()->superview(), window);
    EXPECT_EQ(modal->view()->frame(), window->bounds());

    log->clear();
    bool dismissingSeen = false;
    // The flag is overwritten at each of the two events, so the value checked later is the one
    // from viewDidDisappear: the controller must still count as being dismissed in its very last
    // callback.
    modal->onEvent = [&](LoggingController& controller, const std::string& event) {
        if (event == "viewWillDisappear" || event == "viewDidDisappear")
            dismissingSeen = controller.isBeingDismissed();
    };
    modal->dismiss(true, [&] { ++completions; });
    // The presenter's view is back before the clock moves, so it is already there while the modal
    // animates away.
    EXPECT_EQ(root->view()->superview(), window);
    advance(0.5);
    // The counter is shared with the presentation: one completion from present and one from
    // dismiss make 2.
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(dismissingSeen);
    EXPECT_FALSE(modal->isBeingDismissed());
    EXPECT_EQ(*log,
        (std::vector<std::string> { "Modal.viewWillDisappear", "Root.viewWillAppear",
            "Modal.viewDidDisappear", "Root.viewDidAppear" }));
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
}

TEST_F(PresentationFixture, OverlayStylesLeaveThePresenterOnScreen)
{
    struct Case {
        UIModalPresentationStyle style;
        CGFloat top;
    };
    // Each pass presents on the same root, so the dismissal at the end of the body is what lets
    // the next style be presented at all. Only the automatic style starts lower, at 57; the other
    // two start at the window's top edge.
    for (auto testCase :
        { Case { UIModalPresentationStyle::automatic, 57 }, Case { UIModalPresentationStyle::custom, 0 },
            Case { UIModalPresentationStyle::overFullScreen, 0 } }) {
        auto modal = LoggingController::create("Modal", log);
        modal->modalPresentationStyle = testCase.style;
        log->clear();
        root->present(modal, false);
        EXPECT_EQ(std::count(log->begin(), log->end(), "Root.viewWillDisappear"), 0);
        EXPECT_EQ(root->view()->superview(), window);
        EXPECT_EQ(modal->view()->frame().minY(), testCase.top);
        root->dismiss(false);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        // The log was cleared before presenting, so this covers the whole round trip: a presenter
        // that never left must not be told that it appears again.
        EXPECT_EQ(std::count(log->begin(), log->end(), "Root.viewWillAppear"), 0);
    }
}

TEST_F(PresentationFixture, DismissingFromInsideAPresentedNavigationControllerDismissesIt)
{
    auto inner = LoggingController::create("Inner", log);
    auto navigation = UINavigationController::create(inner);
    root->present(navigation, false);
    // Root presented the navigation controller, not Inner. The question asked of Inner is answered
    // for the controller that contains it, and the dismissal below takes the same route.
    EXPECT_EQ(inner->presentingViewController(), root);
    bool done = false;
    inner->dismiss(false, [&] { done = true; });
    // Without animation the completion has run by the time dismiss returns; the clock is not
    // advanced.
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(inner->isAppeared());
}

TEST_F(PresentationFixture, DismissingTheFirstOfAStackTakesEverythingAboveIt)
{
    auto first = LoggingController::create("First", log);
    auto second = LoggingController::create("Second", log);
    root->present(first, false);
    first->present(second, false);
    // Asked of Root, which presents First, which presents Second: the whole chain goes, and First
    // also lets go of Second.
    root->dismiss(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_EQ(second->view()->superview(), nullptr);
    EXPECT_FALSE(second->isAppeared());
}

TEST_F(PresentationFixture, ChildAddedToAControllerOnScreenAppears)
{
    auto child = LoggingController::create("Child", log);
    log->clear();
    root->addChild(child);
    // Asking for the child's view loads it, hence viewDidLoad first in the log. Putting it into a
    // view that is on screen is what brings the two appearance callbacks.
    root->view()->addSubview(child->view());
    child->didMoveToParent(root.get());
    EXPECT_EQ(*log,
        (std::vector<std::string> { "Child.viewDidLoad", "Child.viewWillAppear", "Child.viewDidAppear" }));
    log->clear();
    // Removal mirrors the adding: announce the move, take the view out, then cut the parent link.
    child->willMoveToParent(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(*log, (std::vector<std::string> { "Child.viewWillDisappear", "Child.viewDidDisappear" }));
    EXPECT_TRUE(root->children().empty());
}

TEST_F(PresentationFixture, ControllerIsTheNextResponderOfItsRootView)
{
    auto view = root->view();
    EXPECT_EQ(view->next(), root.get());
    // The controller sits between its view and the window in the responder chain, so an event the
    // view leaves alone passes through the controller before the window.
    EXPECT_EQ(root->next(), window.get());
}
