// Pushing and popping: the callbacks in the platform's order, the stack as callbacks see it, the
// bar's items and the safe area under the bar.
#include "ControllersTestSupport.h"
#include "TouchSupport.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Controllers/UIBarButtonItem.h"
#include "platform/uikit/Text/UITextField.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

// The window comes last because showing it needs the navigation controller, which in turn needs
// its root. Showing it already logs callbacks for A, so tests that compare the whole log clear it
// first.
struct NavigationFixture : testing::Test {
    Log log = makeLog();
    std::shared_ptr<LoggingController> first = LoggingController::create("A", log);
    std::shared_ptr<UINavigationController> navigation = UINavigationController::create(first);
    std::shared_ptr<UIWindow> window = showWindow(navigation);

    void advance(double seconds) { Foundation::RunLoop::main().advance(seconds); }
};

} // namespace

TEST_F(NavigationFixture, PushedControllerGetsItsCallbacksInOrder)
{
    log->clear();
    auto second = LoggingController::create("B", log);
    bool movingToParent = false;
    // The flag holds only while the transition runs, so it is sampled in the callback and expected
    // to be false again afterwards.
    second->onEvent = [&](LoggingController& controller, const std::string& event) {
        if (event == "viewWillAppear")
            movingToParent = controller.isMovingToParent();
    };
    navigation->pushViewController(second, true);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // All of this happens inside the push call, before any time passes. The two "did" callbacks
    // wait for the animation to end.
    EXPECT_EQ(*log,
        (std::vector<std::string> { "B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear",
            "B.viewWillLayoutSubviews", "B.viewDidLayoutSubviews" }));
    log->clear();
    EXPECT_TRUE(navigation->isTransitioning());
    advance(0.5);
    EXPECT_EQ(*log, (std::vector<std::string> { "A.viewDidDisappear", "B.viewDidAppear" }));
    EXPECT_TRUE(movingToParent);
    EXPECT_FALSE(second->isMovingToParent());
    // The covered view leaves the hierarchy once the push is done; viewIfLoaded looks at it
    // without causing a load.
    EXPECT_EQ(first->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(second->navigationController(), navigation);
}

TEST_F(NavigationFixture, PushingOrPresentingEndsTheEditingOfTheScreenBelow)
{
    auto field = UITextField::create({ 20, 200, 200, 40 });
    first->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    navigation->pushViewController(LoggingController::create("B", log), false);
    EXPECT_FALSE(field->isFirstResponder());

    // Brings A's view back on screen, so that the field can become first responder again for the
    // second half.
    navigation->popViewController(false);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Presented from the navigation controller and not from A itself, yet editing within A must
    // still end.
    navigation->present(LoggingController::create("Modal", log), false);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(NavigationFixture, PopUpdatesTheStackBeforeTheLeavingControllerHearsOfIt)
{
    auto second = LoggingController::create("B", log);
    navigation->pushViewController(second, false);
    log->clear();
    std::size_t stackSeen = 0;
    bool movingFromParent = false;
    bool hadNavigationController = false;
    // By viewWillDisappear the stack is already down to one controller, while the leaving one can
    // still reach its navigation controller. That link and the moving flag have to be read here,
    // as the pop later clears the flag and the parent.
    second->onEvent = [&](LoggingController& controller, const std::string& event) {
        if (event == "viewWillDisappear") {
            stackSeen = navigation->viewControllers().size();
            movingFromParent = controller.isMovingFromParent();
            hadNavigationController = controller.navigationController() != nullptr;
        }
    };
    // The popped controller is returned at once, although its viewDidDisappear comes only after
    // the animation.
    EXPECT_EQ(navigation->popViewController(true), second);
    advance(0.5);
    EXPECT_EQ(stackSeen, 1u);
    EXPECT_TRUE(movingFromParent);
    EXPECT_TRUE(hadNavigationController);
    EXPECT_FALSE(second->isMovingFromParent());
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(*log,
        (std::vector<std::string> {
            "B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear" }));
    // The root cannot be popped: with one controller left the call returns null.
    EXPECT_EQ(navigation->popViewController(true), nullptr);
}

TEST_F(NavigationFixture, PushingTheSameControllerTwiceIsRefused)
{
    auto second = LoggingController::create("B", log);
    navigation->pushViewController(second, false);
    // Starts after the legitimate push, so the message can only come from the repeated one.
    Foundation::ConsoleCapture capture;
    navigation->pushViewController(second, false);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(capture.contains("more than once"));
}

TEST_F(NavigationFixture, PushDuringAnAnimatedPushFinishesTheFirstOne)
{
    auto second = LoggingController::create("B", log);
    auto third = LoggingController::create("C", log);
    navigation->pushViewController(second, true);
    // Arrives while B is still animating in. The first push must be completed rather than dropped,
    // so B has loaded its view but ends up covered by C.
    navigation->pushViewController(third, true);
    advance(0.5);
    EXPECT_TRUE(second->isViewLoaded());
    EXPECT_EQ(navigation->topViewController(), third);
    EXPECT_TRUE(third->isAppeared());
    // Both covered controllers must end as not appeared; a mismatch here would mean an interrupted
    // transition left its callbacks unbalanced.
    EXPECT_FALSE(second->isAppeared());
    EXPECT_FALSE(first->isAppeared());
}

TEST_F(NavigationFixture, ChildViewsReachUnderTheBarWhoseHeightIsTheirTopSafeArea)
{
    window->layoutIfNeeded();
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->frame(), (CGRect { 0, 47, 390, 44 }));
    EXPECT_EQ(first->view()->frame(), (CGRect { 0, 0, 390, 844 }));
    // The top inset is the 47 points above the bar plus its height of 44, which makes 91. The view
    // itself still fills the full 844 points.
    EXPECT_EQ(first->view()->safeAreaInsets(), (UIEdgeInsets { 91, 0, 34, 0 }));

    navigation->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->isHidden());
    // With the bar hidden its 44 points drop out and the 47 of the screen's own inset remain.
    EXPECT_EQ(first->view()->safeAreaInsets().top, 47);

    navigation->setNavigationBarHidden(false, false);
    bar->setPrefersLargeTitles(true);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().height(), 96);
    // Large titles raise the bar to 96, so the inset grows to 143.
    EXPECT_EQ(first->view()->safeAreaInsets().top, 47 + 96);
}

TEST_F(NavigationFixture, BarShowsTheTopItemAndItsBackButtonPops)
{
    // The back button takes its text from the controller below, so A needs a title before B is
    // pushed.
    first->setTitle("Home");
    auto second = LoggingController::create("B", log);
    second->setTitle("Settings");
    int done = 0;
    second->navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::create("Done", UIBarButtonItem::Style::done, [&](UIBarButtonItem&) { ++done; }));
    navigation->pushViewController(second, false);
    window->layoutIfNeeded();
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "Settings");
    ASSERT_EQ(bar->rightItemViews().size(), 1u);
    ASSERT_TRUE(bar->backButton());
    // The escape is a single left angle quotation mark, drawn as the back arrow in front of the
    // previous title.
    EXPECT_EQ(bar->backButton()->currentTitle(), "\u2039 Home");

    auto doneButton = std::dynamic_pointer_cast<UIButton>(bar->rightItemViews().front());
    TouchSupport::tap(doneButton, { 5, 5 });
    EXPECT_EQ(done, 1);
    // Disabling the item shows in the bar at once.
    second->navigationItem()->rightBarButtonItem()->setEnabled(false);
    EXPECT_FALSE(std::dynamic_pointer_cast<UIButton>(bar->rightItemViews().front())->isEnabled());

    TouchSupport::tap(bar->backButton(), { 5, 5 });
    // The back button pops with an animation, so the stack and the bar are checked once it has
    // run.
    advance(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(bar->titleLabel()->text(), "Home");
    // At the root there is nothing to go back to, so the bar has no back button at all.
    EXPECT_FALSE(bar->backButton());
}

TEST_F(NavigationFixture, PopToRootRemovesEveryControllerAbove)
{
    auto second = LoggingController::create("B", log);
    auto third = LoggingController::create("C", log);
    // Replaces the whole stack in one step. C, as the last entry, becomes the top and is the one
    // that appears.
    navigation->setViewControllers({ first, second, third }, false);
    EXPECT_EQ(navigation->topViewController(), third);
    EXPECT_TRUE(third->isAppeared());
    auto removed = navigation->popToRootViewController(false);
    // The removed controllers come back in stack order, lowest first, and the root is not among
    // them.
    EXPECT_EQ(removed, (std::vector<std::shared_ptr<UIViewController>> { second, third }));
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(third->parent(), nullptr);
    EXPECT_TRUE(first->isAppeared());
    EXPECT_FALSE(third->isAppeared());
}
