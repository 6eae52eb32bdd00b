// The rate-app modal, as the home screen (false, false) and the settings list (true, true) present it.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/services/SKStoreReviewController.h"
#include "platform/uikit/Application/UIDevice.h"
#include "settings/Feedback/KSLFeedbackViewController.h"
#include "settings/Rating/KSLRateAppViewController.h"
#include "tests/settings/SettingsTestSupport.h"

using namespace Kasels;
using namespace UIKit;

namespace {

using Events = std::vector<std::pair<std::string, bool>>;

// The tests reach the modal in two ways: presentModal() puts it straight on the navigation, while
// others tap the settings row. They then follow a tap through to the opened addresses, the review
// requests and the logged events. An event is a name with a flag, and the name tells the two
// places apart: rate_app from home, settings_rate_app from the settings.
class RateAppTest : public SettingsTest::SettingsScreenTest {
protected:
    // One argument fills both flags of the controller, so only the two pairs in real use are
    // built. The modal is presented without animation and given a second to settle, so frames can
    // be read at once.
    std::shared_ptr<KSLRateAppViewController> presentModal(bool fromSettings)
    {
        auto modal = KSLRateAppViewController::create(fromSettings, fromSettings);
        delegate->navigation->present(modal, false);
        driver->advance(1);
        return modal;
    }
};

} // namespace

// The card keeps 10 points free on each side, so a 390-point screen gives a card of 370, and the
// 56-point icon then starts at (370 - 56) / 2 = 157.
TEST_F(RateAppTest, RisesOverTheDimmedScreenToTheSafeAreaBottom)
{
    auto modal = presentModal(false);
    EXPECT_EQ(modal->modalPresentationStyle, UIModalPresentationStyle::custom);
    EXPECT_DOUBLE_EQ(modal->backgroundView->alpha(), 0.5);
    auto screen = modal->view()->bounds();
    auto card = modal->rateAppView->frame();
    EXPECT_EQ(card.height(), 330);
    EXPECT_EQ(card.minX(), 10);
    EXPECT_EQ(card.width(), screen.width() - 20);
    EXPECT_DOUBLE_EQ(card.maxY(), screen.height() - modal->view()->safeAreaInsets().bottom);
    EXPECT_EQ(modal->iconImageView->frame(), CGRect((card.width() - 56) / 2, 45, 56, 56));
    EXPECT_EQ(modal->dismissButton->frame(), CGRect(card.width() - 43, 19, 24, 24));
    // The gradient is a separate view from the button, so the two frames must match exactly.
    EXPECT_EQ(modal->showAppStoreRatingGradientView->frame(), modal->showAppStoreRatingModalButton->frame());
    // The buttons are checked from the bottom up: the lower one ends 11 points above the card's
    // edge of 330, and the upper one ends 8 points above the lower.
    EXPECT_EQ(modal->showAppFeedbackModalButton->frame().maxY(), 319);
    EXPECT_EQ(modal->showAppFeedbackModalButton->frame().minY(), modal->showAppStoreRatingModalButton->frame().maxY() + 8);
    EXPECT_EQ(modal->subtitleLabel->frame().minY(), modal->titleLabel->frame().maxY() + 3);
    writePNG("rate-app");
}

TEST_F(RateAppTest, OnAPadTheCardIs414PointsWideAndCentred)
{
    // The idiom must be set before the modal is presented, since the card's width is chosen from
    // it.
    UIDevice::current().setUserInterfaceIdiom(UIUserInterfaceIdiom::pad);
    auto modal = presentModal(false);
    // The device object is shared by the whole process, so the idiom goes back to phone at once;
    // the card is already laid out by then.
    UIDevice::current().setUserInterfaceIdiom(UIUserInterfaceIdiom::phone);
    auto card = modal->rateAppView->frame();
    EXPECT_EQ(card.width(), 414);
    EXPECT_DOUBLE_EQ(card.midX(), modal->view()->bounds().midX());
}

TEST_F(RateAppTest, FromHomeTappingTheBackgroundLogsFalseAndCloses)
{
    auto modal = presentModal(false);
    // The point lies above the card, on the dimmed background.
    driver->tap(CGPoint { 195, 100 });
    driver->advance(1);
    EXPECT_FALSE(delegate->navigation->presentedViewController());
    EXPECT_EQ(SettingsTest::flagEvents("submitted_rating"), (Events { { "rate_app", false } }));
}

// From home the system's review request is used and no address is opened.
TEST_F(RateAppTest, FromHomeRatingRequestsAReviewAndCloses)
{
    // The counter belongs to the class and may already have counted other tests' requests, so only
    // the difference is checked.
    int before = Services::SKStoreReviewController::requestCount();
    presentModal(false);
    ASSERT_TRUE(driver->tap("I'm enjoying it!"));
    driver->advance(1);
    EXPECT_EQ(Services::SKStoreReviewController::requestCount(), before + 1);
    EXPECT_FALSE(delegate->navigation->presentedViewController());
    // Rating logs true, and the closing that follows logs false, so one visit leaves two events in
    // this order.
    EXPECT_EQ(SettingsTest::flagEvents("submitted_rating"), (Events { { "rate_app", true }, { "rate_app", false } }));
    EXPECT_TRUE(policy->openedURLs().empty());
}

// Here the modal comes from the real settings row, which passes true for both flags. Rating opens
// the store page instead of requesting a review, and the modal stays until its own button closes
// it.
TEST_F(RateAppTest, FromSettingsRatingOpensTheWriteReviewPageAndStays)
{
    openSettings();
    ASSERT_TRUE(tapRow("Rate the App"));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("I'm enjoying it!"));
    driver->advance(1);
    EXPECT_EQ(policy->openedURLs(),
        std::vector<std::string> { "https://apps.apple.com/app/id0000000000?action=write-review" });
    EXPECT_TRUE(std::dynamic_pointer_cast<KSLRateAppViewController>(presented()));
    // Only the rating is logged so far; the false event comes with the closing below.
    EXPECT_EQ(SettingsTest::flagEvents("submitted_rating"), (Events { { "settings_rate_app", true } }));
    ASSERT_TRUE(driver->tap(std::dynamic_pointer_cast<KSLRateAppViewController>(presented())->dismissButton));
    driver->advance(1);
    EXPECT_FALSE(presented());
    EXPECT_EQ(SettingsTest::flagEvents("submitted_rating"),
        (Events { { "settings_rate_app", true }, { "settings_rate_app", false } }));
}

// One tap on Cancel takes down two layers, the form and the modal beneath it, and each logs its
// own event.
TEST_F(RateAppTest, CancellingTheFormFromTheModalClosesBothInOrder)
{
    auto modal = presentModal(false);
    ASSERT_TRUE(driver->tap("It could be a little better"));
    driver->advance(1);
    EXPECT_EQ(modal->showingFeedbackController, true);
    // The form is presented inside a navigation controller of its own, so it is reached through
    // that controller's top.
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(modal->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->modalPresentationStyle, UIModalPresentationStyle::automatic);
    ASSERT_TRUE(std::dynamic_pointer_cast<KSLFeedbackViewController>(navigation->topViewController()));
    ASSERT_TRUE(driver->tap("Cancel"));
    driver->advance(2);
    EXPECT_FALSE(delegate->navigation->presentedViewController());
    EXPECT_EQ(SettingsTest::flagEvents("feedback_submitted"), (Events { { "settings_support", false } }));
    // Flushes before the log is read, so that events still waiting are counted.
    Cloud::Analytics::flush();
    std::vector<std::string> order;
    for (auto& event : Cloud::Analytics::loggedEvents())
        order.push_back(event.name);
    // The form's event must come before the modal's, which flagEvents() cannot show because it
    // picks out one parameter at a time.
    EXPECT_EQ(order, (std::vector<std::string> { "settings_support", "rate_app" }));
}

// With mail available the composer takes the form's place, and the modal closes after it with no
// further tap.
TEST_F(RateAppTest, WithMailTheComposerFinishesAndTheModalCloses)
{
    // Must be set before the tap, which is where the choice between composer and form is made.
    policy->setCanSendMail(true);
    auto modal = presentModal(false);
    ASSERT_TRUE(driver->tap("It could be a little better"));
    driver->advance(2);
    EXPECT_FALSE(delegate->navigation->presentedViewController());
    EXPECT_EQ(policy->openedURLs().size(), 1u);
    EXPECT_EQ(SettingsTest::flagEvents("submitted_rating"), (Events { { "rate_app", false } }));
}

// Calls the method directly with a broken address in the bundle: it must report the error, open
// nothing and leave the modal up.
TEST_F(RateAppTest, AnInvalidWriteReviewAddressIsReportedNotFatal)
{
    auto modal = presentModal(true);
    auto bundle = Foundation::Bundle::main();
    // auto makes a copy here, not a reference, so the change on the next line leaves the saved
    // dictionary intact.
    auto saved = bundle->infoDictionary();
    const_cast<Foundation::JSON&>(bundle->infoDictionary())["KaselsWriteReviewAddress"] = "not a url";
    Foundation::ConsoleCapture console;
    modal->openStoreWriteReviewPage();
    // The main bundle is shared by the process, so it is restored before the checks.
    const_cast<Foundation::JSON&>(bundle->infoDictionary()) = saved;
    EXPECT_TRUE(console.contains("Expected a valid URL"));
    EXPECT_TRUE(policy->openedURLs().empty());
    EXPECT_TRUE(presented());
}

// From the settings' rate card the form's bar covers the settings bar: none of "Back" or "Support"
// shows through it.
TEST_F(RateAppTest, TheFormFromTheCardCoversTheSettingsBar)
{
    openSettings();
    ASSERT_TRUE(tapRow("Rate the App"));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("It could be a little better"));
    driver->advance(1);
    // presented() is the rate card, and the form is presented by the card, hence the two steps.
    auto form = std::dynamic_pointer_cast<UINavigationController>(presented()->presentedViewController());
    ASSERT_TRUE(form);
    // Above the title, where nothing of the form's bar is drawn, the bar is its own solid colour.
    auto bar = form->navigationBar();
    auto center = driver->centerOf(*bar);
    auto screen = driver->screenshot();
    // The driver works in points and the screenshot in pixels, two to a point. The sample lies 3
    // points below the bar's top: a 44-point bar centred at y 70 gives 70 - 22 + 3 = 51 points, or
    // pixel row 102.
    auto pixel = screen->pixel(std::size_t(center.x * 2), std::size_t((center.y - bar->bounds().height() / 2 + 3) * 2));
    EXPECT_NEAR(pixel.red, 247, 1) << "the settings show through";
    writePNG("feedback-from-rate-card");
}
