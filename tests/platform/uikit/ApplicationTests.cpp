// The application: its life cycle and delegate, windows and the key window, the badge, opening URLs
// through the system policy, and touches routed to the topmost window.
#include "ControllersTestSupport.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Application/UIDevice.h"
#include "platform/uikit/Application/UIScreen.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// Exercises the shared application object: launch and activation, URL opening, windows, touches
// and notifications. A test hands the application a recording delegate or a scripted system
// policy, triggers something, and then reads back the calls or answers that were noted. Answers
// that arrive on the main queue need the run loop on its virtual clock and a runUntilIdle before
// they can be checked. The application comes from shared(), so a test installs the delegate or
// policy it depends on before acting.
class RecordingDelegate : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        calls.push_back("didFinishLaunching");
        return true;
    }
    void applicationDidBecomeActive(UIApplication& application) override
    {
        calls.push_back("didBecomeActive");
        // The launch test relies on this line: it is what brings the badge back to 0 on
        // activation.
        application.setApplicationIconBadgeNumber(0);
    }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("willResignActive"); }
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const Foundation::Error&) override
    {
        calls.push_back("didFailToRegister");
    }
};

std::optional<Foundation::URL> url(const std::string& text)
{
    // The result is empty for text that does not parse. The tests dereference it without looking,
    // so they must pass well-formed URLs.
    return Foundation::URL::fromString(text);
}

} // namespace

TEST(Application, LaunchesThenBecomesActiveAndResetsTheBadge)
{
    auto application = UIApplication::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    // Starts from a badge other than 0, so that the 0 after launch can only come from the
    // delegate's reset.
    application->setApplicationIconBadgeNumber(7);
    EXPECT_TRUE(application->launch(delegate));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "didFinishLaunching", "didBecomeActive" }));
    EXPECT_EQ(application->applicationState(), UIApplicationState::active);
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);

    // The second round goes through resign and become active without a new launch, to show that
    // activation alone triggers the reset.
    application->setApplicationIconBadgeNumber(3);
    application->resignActive();
    application->becomeActive();
    EXPECT_EQ(application->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(delegate->calls.back(), "didBecomeActive");
}

TEST(Application, RemoteNotificationsAreNotAvailableOnTheDesktop)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    auto application = UIApplication::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    // The delegate is set without launching, so its list stays free of launch calls and the
    // failure is the one entry expected.
    application->setDelegate(delegate);
    application->registerForRemoteNotifications();
    // The refusal must not arrive from within the register call; it comes once the loop has run.
    EXPECT_TRUE(delegate->calls.empty());
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "didFailToRegister" }));
}

TEST(Application, CanOpenOnlyWebPagesAndDeclaredSchemesWithAHandler)
{
    auto policy = ScriptedSystemPolicy::create();
    UIApplication::setSystemPolicy(policy);
    auto application = UIApplication::shared();
    // Web pages and the settings URL can be opened although the new policy has been given no
    // handled schemes.
    EXPECT_TRUE(application->canOpenURL(*url("https://kasels.app/features?platform=ios")));
    EXPECT_TRUE(application->canOpenURL(*url("http://example.com")));
    EXPECT_TRUE(application->canOpenURL(*url(UIApplication::openSettingsURLString)));
    // "instagram" is declared queryable in the Info values; nothing opens it yet.
    EXPECT_FALSE(application->canOpenURL(*url("instagram://library?LocalIdentifier=ABC")));
    // Both schemes now have a handler, so the different answers below depend on the declared list
    // alone: "instagram" is in it and "twitter" is not.
    policy->setHandledSchemes({ "instagram", "twitter" });
    EXPECT_TRUE(application->canOpenURL(*url("instagram://library?LocalIdentifier=ABC")));

    // The capture starts after the earlier queries, so it holds just the line written for the
    // undeclared scheme.
    Foundation::ConsoleCapture capture;
    EXPECT_FALSE(application->canOpenURL(*url("twitter://user?screen_name=kasels")));
    EXPECT_EQ(capture.lines(),
        (std::vector<std::string> {
            "-canOpenURL: failed for URL: \"twitter://user?screen_name=kasels\" - error: "
            "\"This app is not allowed to query for scheme twitter\"" }));
}

TEST(Application, OpeningAnswersOnTheMainQueue)
{
    Foundation::RunLoop::main().useVirtualClock(true);
    auto policy = ScriptedSystemPolicy::create();
    policy->setOpenAnswer(true);
    UIApplication::setSystemPolicy(policy);
    auto application = UIApplication::shared();
    std::vector<bool> answers;
    // The callback refers to the local vector, so the loop has to be drained before the test
    // returns.
    application->open(*url("https://kasels.app"), {}, [&](bool opened) { answers.push_back(opened); });
    application->open(
        *url(UIApplication::openSettingsURLString), {}, [&](bool opened) { answers.push_back(opened); });
    EXPECT_TRUE(answers.empty());
    Foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool> { true, true }));
    // The settings URL does not appear among the opened URLs; the policy counts it separately.
    EXPECT_EQ(policy->openedURLs(), (std::vector<std::string> { "https://kasels.app" }));
    EXPECT_EQ(policy->settingsOpenCount(), 1);

    policy->setOpenAnswer(false);
    application->open(*url("https://kasels.app"), {}, [&](bool opened) { answers.push_back(opened); });
    Foundation::RunLoop::main().runUntilIdle();
    // The policy's refusal reaches the callback as false, after the two earlier answers.
    EXPECT_EQ(answers.back(), false);
}

TEST(Application, KeyWindowAndTouchesGoToTheTopmostWindow)
{
    auto lower = ControllersTestSupport::showWindow(UIViewController::create());
    // Covers y from 400 to 844 of the screen, leaving the strip above it to the lower window.
    auto upper = UIWindow::create({ 0, 400, 390, 444 });
    upper->windowLevel = 1;
    upper->setRootViewController(UIViewController::create());
    upper->makeKeyAndVisible();
    auto application = UIApplication::shared();
    EXPECT_EQ(application->keyWindow(), upper);
    EXPECT_TRUE(upper->isKeyWindow());
    EXPECT_FALSE(lower->isKeyWindow());
    // The list runs from the lowest window to the topmost.
    EXPECT_EQ(application->windows(), (std::vector<std::shared_ptr<UIWindow>> { lower, upper }));

    auto inLower = UIControl::create({ 0, 0, 390, 400 });
    // Given in the upper window's own coordinates, so it fills that window.
    auto inUpper = UIControl::create({ 0, 0, 390, 444 });
    lower->rootViewController()->view()->addSubview(inLower);
    upper->rootViewController()->view()->addSubview(inUpper);
    int lowerTaps = 0;
    int upperTaps = 0;
    inLower->addAction([&](UIControl&) { ++lowerTaps; }, UIControl::Event::touchUpInside);
    inUpper->addAction([&](UIControl&) { ++upperTaps; }, UIControl::Event::touchUpInside);
    // The point at y = 100 lies outside the upper window and falls to the lower one. The point at
    // y = 500 is inside the upper window, at y = 100 in its coordinates.
    for (CGPoint point : { CGPoint { 100, 100 }, CGPoint { 100, 500 } }) {
        // A touch that begins and ends at the same point inside a control counts as one
        // touchUpInside.
        application->sendTouch(1, point, UITouch::Phase::began, 0);
        application->sendTouch(1, point, UITouch::Phase::ended, 0);
    }
    EXPECT_EQ(lowerTaps, 1);
    EXPECT_EQ(upperTaps, 1);
}

TEST(Application, ScreenAndDeviceArePhoneSized)
{
    EXPECT_EQ(UIScreen::main()->bounds(), (CGRect { 0, 0, 390, 844 }));
    EXPECT_EQ(UIDevice::current().userInterfaceIdiom(), UIUserInterfaceIdiom::phone);
    auto window = UIWindow::create();
    // A window created without a frame already has the phone's safe area: 47 points at the top and
    // 34 at the bottom.
    EXPECT_EQ(window->safeAreaInsets(), (UIEdgeInsets { 47, 0, 34, 0 }));
}

TEST(Application, NotificationCenterDeliversByNameAndSenderToLiveObservers)
{
    struct Observer {
        int count = 0;
        void notified(const Foundation::Notification&) { ++count; }
    };
    Foundation::NotificationCenter center;
    auto observer = std::make_shared<Observer>();
    int sender = 0;
    // Registers for one name and one sender. Of the three posts below, the second lacks the sender
    // and the third has another name, so the count stays at 1.
    center.addObserver(observer, &Observer::notified, "Changed", &sender);
    center.post("Changed", &sender);
    center.post("Changed", nullptr);
    center.post("Other", &sender);
    EXPECT_EQ(observer->count, 1);
    // Lets go of the observer without unregistering it; the post that follows must cope with an
    // observer that is gone.
    observer.reset();
    center.post("Changed", &sender);

    int blockCalls = 0;
    auto token = center.addObserver("Changed", nullptr, [&](const Foundation::Notification& notification) {
        ++blockCalls;
        EXPECT_EQ(*notification.value<int>("count"), 2);
        // Asking for a value under the wrong type gives a null pointer, not a converted value.
        EXPECT_EQ(notification.value<std::string>("count"), nullptr);
    });
    center.post("Changed", nullptr, { { "count", 2 } });
    // After this the same post no longer reaches the block, which keeps the count at 1.
    center.removeObserver(token);
    center.post("Changed", nullptr, { { "count", 2 } });
    EXPECT_EQ(blockCalls, 1);
}
