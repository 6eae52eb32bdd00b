// The Instagram hand-off: the identifier goes into the URL as it is, a registered handler gets it,
// an identifier that makes no URL does nothing, and without the app the store-page alert offers
// cancel first and the store page second.
#include "platform/foundation/Console.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "split/Export/KSLInstagramExportLogic.h"

#include <gtest/gtest.h>

using namespace Kasels;
using namespace UIKit;

namespace {

// Launches a bare app with one empty screen and calls the hand-off on it, so that an alert has
// something to be presented from. The scripted policy stands in for the system: it decides whether
// the instagram scheme has a handler and records the URLs opened, while the console capture
// collects the lines printed. Each test sets the schemes if it needs them, calls the hand-off,
// lets the driver run and then compares these records.
class PlainScreen : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;

    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        screen = UIViewController::create();
        window = UIWindow::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }
};

class InstagramHandOff : public testing::Test {
protected:
    void SetUp() override
    {
        policy = ScriptedSystemPolicy::create();
        // Opening reports success, which the store-page test depends on for its "was successful"
        // line. No scheme is registered here, so Instagram counts as missing until a test says
        // otherwise.
        policy->setOpenAnswer(true);
        UIApplication::setSystemPolicy(policy);
        delegate = std::make_shared<PlainScreen>();
        // Launching runs the delegate, which creates the screen; before this line delegate->screen
        // is null.
        driver = Shell::TestDriver::launch(delegate);
    }

    std::shared_ptr<UIAlertController> shownAlert()
    {
        return std::dynamic_pointer_cast<UIAlertController>(delegate->screen->presentedViewController());
    }

    std::shared_ptr<ScriptedSystemPolicy> policy;
    std::shared_ptr<PlainScreen> delegate;
    std::unique_ptr<Shell::TestDriver> driver;
    // Built with the fixture, before SetUp, so it also hears the launch. The first test compares
    // the lines exactly and so relies on a launch that prints nothing.
    Foundation::ConsoleCapture console;
};

} // namespace

// The slashes are not escaped, an empty identifier still opens the library URL, and no call is
// held back because of an earlier one.
TEST_F(InstagramHandOff, TheIdentifierGoesToTheAppUnchangedEveryTime)
{
    policy->setHandledSchemes({ "instagram" });
    for (auto identifier : { "3F2504E0-4F89-11D3-9A0C-0305E82C3301/L0/001", "", "3F2504E0/L0/001" })
        KSLInstagramExportLogic::openInInstagram(*delegate->screen, identifier);
    driver->runUntilIdle();
    EXPECT_EQ(policy->openedURLs(),
        (std::vector<std::string> { "instagram://library?LocalIdentifier=3F2504E0-4F89-11D3-9A0C-0305E82C3301/L0/001",
            "instagram://library?LocalIdentifier=", "instagram://library?LocalIdentifier=3F2504E0/L0/001" }));
    // One line is printed for each hand-off, the same for the empty identifier, and the identifier
    // itself is not in it.
    EXPECT_EQ(console.lines(),
        std::vector<std::string>(3, "opened image with local identifier in Instagram app"));
    EXPECT_FALSE(shownAlert());
}

TEST_F(InstagramHandOff, AnIdentifierThatMakesNoURLDoesNothing)
{
    // With the scheme registered, a missing app cannot be the reason that nothing opens; only the
    // space in the identifier is left.
    policy->setHandledSchemes({ "instagram" });
    KSLInstagramExportLogic::openInInstagram(*delegate->screen, "with space");
    driver->runUntilIdle();
    EXPECT_TRUE(policy->openedURLs().empty());
    EXPECT_FALSE(shownAlert());
}

TEST_F(InstagramHandOff, WithoutTheAppTheAlertOffersTheStorePage)
{
    KSLInstagramExportLogic::openInInstagram(*delegate->screen, "A/L0/001");
    driver->advance(1);
    // Nothing is opened until the user chooses; the alert alone must not lead to the store.
    EXPECT_TRUE(policy->openedURLs().empty());
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Instagram Not Installed");
    EXPECT_EQ(alert->message(), "Please download Instagram in the App Store.");
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertAction::Style::cancel);
    EXPECT_EQ(alert->actions()[1]->style(), UIAlertAction::Style::defaultStyle);
    EXPECT_EQ(alert->actions()[1]->title(), "Open App Store");
    if (auto* folder = std::getenv("KASELS_SNAPSHOT_DIR"))
        driver->writePNG(std::filesystem::path(folder) / "instagram-store-alert.png");

    // Tapped by its title on the shown alert, so the action's handler runs as it would for a user.
    ASSERT_TRUE(driver->tap("Open App Store"));
    driver->advance(1);
    EXPECT_EQ(policy->openedURLs(), (std::vector<std::string> { "https://apps.apple.com/app/instagram/id389801252" }));
    EXPECT_TRUE(console.contains("Launching https://apps.apple.com/app/instagram/id389801252 was successful"))
        << testing::PrintToString(console.lines());
}
