// The mail composer, the in-app browser and the review request on the desktop.
#include "platform/foundation/RunLoop.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/SFSafariViewController.h"
#include "platform/services/SKStoreReviewController.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Controllers/UINavigationController.h"

#include <gtest/gtest.h>

using namespace Services;
using namespace UIKit;

namespace {

// Three tests launch a one-window application and present a mail composer or a browser over its
// navigation controller, with a scripted policy answering in place of the desktop. Each sets the
// policy's answers, presents, advances the driver, then reads which addresses the policy was asked
// to open and what the recorder heard. A last test needs no application and only compares the
// review request counter before and after a call.
class Delegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        navigation = UINavigationController::create(UIViewController::create());
        window = UIWindow::create();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
};

class Recorder : public MFMailComposeViewControllerDelegate, public SFSafariViewControllerDelegate {
public:
    std::vector<MFMailComposeResult> results;
    int browsersFinished { 0 };
    void mailComposeControllerDidFinish(
        MFMailComposeViewController& composer, MFMailComposeResult result, std::optional<Foundation::Error>) override
    {
        // Results are kept in order, so comparing with a one-element vector also fails if the
        // composer reports twice.
        results.push_back(result);
        composer.dismiss(true);
    }
    // Unlike the mail callback this dismisses nothing, so the browser has to leave the screen by
    // its own button.
    void safariViewControllerDidFinish(SFSafariViewController&) override { ++browsersFinished; }
};

class ServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The policy is set on UIApplication as a whole, so a new one for each test keeps answers
        // and opened addresses from carrying over.
        policy = ScriptedSystemPolicy::create();
        UIApplication::setSystemPolicy(policy);
        delegate = std::make_shared<Delegate>();
        driver = Shell::TestDriver::launch(delegate);
        recorder = std::make_shared<Recorder>();
    }

    std::shared_ptr<ScriptedSystemPolicy> policy;
    std::shared_ptr<Delegate> delegate;
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<Recorder> recorder;
};

} // namespace

TEST_F(ServicesTest, TheComposerHandsAnEncodedMailtoToTheMailProgram)
{
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    policy->setCanSendMail(true);
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
    policy->setOpenAnswer(true);
    auto composer = MFMailComposeViewController::create();
    composer->mailComposeDelegate = recorder;
    composer->setToRecipients({ "help@example.org" });
    composer->setSubject("Hi & bye?cc=x");
    // The subject's & ? and = become %26, %3F and %3D, so "cc=x" stays subject text instead of
    // adding a field to the address.
    EXPECT_EQ(composer->mailtoAddress(), "mailto:help@example.org?subject=Hi%20%26%20bye%3Fcc%3Dx");
    delegate->navigation->present(composer, true);
    EXPECT_TRUE(driver->findView("To: help@example.org"));
    driver->advance(1);
    EXPECT_EQ(policy->openedURLs(), std::vector<std::string> { composer->mailtoAddress() });
    // An open answer of true ends as saved; the next test gets failed from false.
    EXPECT_EQ(recorder->results, std::vector<MFMailComposeResult> { MFMailComposeResult::saved });
    EXPECT_FALSE(delegate->navigation->presentedViewController());
}

TEST_F(ServicesTest, AComposerTheMailProgramRefusesFinishesAsFailed)
{
    // Mail is not switched on here, so the composer is created and presented whatever
    // canSendMail() would say.
    policy->setOpenAnswer(false);
    auto composer = MFMailComposeViewController::create();
    composer->mailComposeDelegate = recorder;
    composer->setToRecipients({ "help@example.org" });
    delegate->navigation->present(composer, false);
    driver->advance(1);
    EXPECT_EQ(recorder->results, std::vector<MFMailComposeResult> { MFMailComposeResult::failed });
}

TEST_F(ServicesTest, TheBrowserOpensThePageOnceAndClosesWithItsButton)
{
    policy->setOpenAnswer(true);
    auto browser = SFSafariViewController::create(*Foundation::URL::fromString("https://example.org/terms?platform=ios"));
    browser->dismissButtonStyle = SFSafariViewController::DismissButtonStyle::close;
    browser->delegate = recorder;
    delegate->navigation->present(browser, true);
    driver->advance(1);
    EXPECT_EQ(policy->openedURLs(), std::vector<std::string> { "https://example.org/terms?platform=ios" });
    EXPECT_EQ(browser->openedInBrowser(), true);
    EXPECT_TRUE(driver->findView("https://example.org/terms?platform=ios"));
    // Asserted, because the checks below mean nothing if the button was never pressed.
    ASSERT_TRUE(driver->tap("Close"));
    driver->advance(1);
    EXPECT_FALSE(delegate->navigation->presentedViewController());
    EXPECT_EQ(recorder->browsersFinished, 1);
    // Counted again after closing, to show that dismissal does not open the page a second time.
    EXPECT_EQ(policy->openedURLs().size(), 1u);
}

TEST(SKStoreReviewController, RequestsAreCountedAndShowNothing)
{
    // The counter is static, so the test measures a difference and does not assume it starts at
    // zero.
    int before = SKStoreReviewController::requestCount();
    SKStoreReviewController::requestReview();
    EXPECT_EQ(SKStoreReviewController::requestCount(), before + 1);
}
