// Start-up in the application: the flags it sets, the storyboard it shows, the window, becoming
// active, the orientations and foreground notifications.
#include "core/Photos/SystemAssetManager.h"
#include "core/Startup/AppDelegate.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/Controllers/UIViewController.h"

#include <gtest/gtest.h>

using namespace Kasels;

namespace {

// Gives an empty string when there is no window, no root controller, or a root that came from no
// storyboard, so a failed launch shows as a wrong name and not as a crash.
std::string firstStoryboardName(const AppDelegate& delegate)
{
    auto root = delegate.window ? delegate.window->rootViewController() : nullptr;
    return root && root->storyboard() ? root->storyboard()->name() : "";
}

} // namespace

TEST(AppDelegate, FirstLaunchShowsIntroAndSetsLaunch)
{
    // Time now moves when a test advances it, so timed work does not depend on the speed of the
    // machine.
    Foundation::RunLoop::main().useVirtualClock(true);
    // The onboarding's storyboard is the home area's; a plain scene stands for it here.
    UIKit::UIStoryboard::registerScene(
        "Intro", "Onboarding", [](UIKit::UIStoryboard&) { return UIKit::UIViewController::create(); }, true);
    auto& defaults = Foundation::UserDefaults::standard();
    auto application = UIKit::UIApplication::shared();
    // Starts from a number other than 0, or the check for a cleared badge would prove nothing.
    application->setApplicationIconBadgeNumber(4);
    auto delegate = AppDelegate::create();
    // The window is made during the launch, not by create().
    EXPECT_EQ(delegate->window, nullptr);
    // Opened before the launch so that the lines printed during start-up are caught.
    Foundation::ConsoleCapture capture;
    EXPECT_TRUE(application->launch(delegate));
    EXPECT_TRUE(defaults.boolForKey("LAUNCH"));
    EXPECT_EQ(firstStoryboardName(*delegate), "Intro");
    ASSERT_TRUE(delegate->window);
    EXPECT_EQ(delegate->window->frame(), (UIKit::CGRect { 0, 0, 390, 844 }));
    EXPECT_TRUE(delegate->window->isKeyWindow());
    EXPECT_TRUE(delegate->window->rootViewController()->isAppeared());
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(capture.contains("Database file: "));
    // Before the onboarding is finished, becoming active checks nothing.
    EXPECT_FALSE(capture.contains("#checkForDeletedKasels"));
}

TEST(AppDelegate, LaterLaunchesShowMain)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    // The finished onboarding is what turns the first storyboard from "Intro" into "Main"; it has
    // to be stored before the launch.
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    UIKit::UIStoryboard::registerScene(
        "Main", "Home", [](UIKit::UIStoryboard&) { return UIKit::UIViewController::create(); }, true);
    auto delegate = AppDelegate::create();
    Foundation::ConsoleCapture capture;
    UIKit::UIApplication::shared()->launch(delegate);
    EXPECT_EQ(firstStoryboardName(*delegate), "Main");
    // The launch also makes the application active, and with INTRO set that runs the check which
    // the first launch left out.
    EXPECT_TRUE(capture.contains("#checkForDeletedKasels"));
}

TEST(AppDelegate, BecomingActiveResetsTheBadge)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    auto application = UIKit::UIApplication::shared();
    auto delegate = AppDelegate::create();
    application->launch(delegate);
    // Two rounds with INTRO set: with DELETING false the check is logged, with DELETING true it is
    // held back. The badge is cleared in both.
    for (bool deleting : { false, true }) {
        Foundation::UserDefaults::standard().setBool("INTRO", true);
        Foundation::UserDefaults::standard().setBool("DELETING", deleting);
        // Set again in each round, because the round before left it at 0.
        application->setApplicationIconBadgeNumber(12);
        // Resigning first makes the next call a real change from inactive to active.
        application->resignActive();
        // A new capture for each round keeps the line logged in the first from failing the second,
        // which expects none.
        Foundation::ConsoleCapture capture;
        application->becomeActive();
        EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
        EXPECT_EQ(capture.contains("#checkForDeletedKasels"), !deleting);
    }
}

TEST(AppDelegate, ForegroundNotificationsShowWithSoundAndAlertAndEveryWindowIsPortrait)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    auto application = UIKit::UIApplication::shared();
    auto delegate = AppDelegate::create();
    application->launch(delegate);
    // Set after the launch, which clears the badge itself.
    application->setApplicationIconBadgeNumber(2);
    // Stays 0 if the completion is not called, so the comparison below fails. It is read straight
    // after deliver, with no turn of the run loop between them.
    unsigned options = 0;
    Services::UNUserNotificationCenter::current()->deliver(
        { "id", "Title", "Body" }, [&](unsigned presented) { options = presented; });
    EXPECT_EQ(options,
        Services::UNNotificationPresentationOptions::sound
            | Services::UNNotificationPresentationOptions::alert);
    // Showing a notification in the foreground leaves the badge alone; becoming active is what
    // resets it.
    EXPECT_EQ(application->applicationIconBadgeNumber(), 2);
    EXPECT_EQ(delegate->supportedInterfaceOrientationsFor(*application, delegate->window.get()),
        UIKit::UIInterfaceOrientationMask::portrait);
    // The window may be null, and the answer is the same.
    EXPECT_EQ(delegate->supportedInterfaceOrientationsFor(*application, nullptr),
        UIKit::UIInterfaceOrientationMask::portrait);
}
