// The onboarding as a first launch shows it: its pages, the parallax its scroll position drives, the
// photo-access and notification switches answered by scripted system prompts, and Done entering the
// home screen, after which the application starts in "Main".
#include "core/Startup/AppDelegate.h"
#include "home/Intro/IntroViewController.h"
#include "home/MainStoryboard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/shell/TestDriver.h"
#include "platform/shell/WindowSystemPolicy.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

using namespace UIKit;
using Kasels::IntroViewController;
using Photos::PHAuthorizationStatus;

namespace {

// The home screen's part in the onboarding, as the first child of "Main"'s initial controller: it
// records that it was shown and marks the onboarding finished, as the home screen does.
class HomeStandIn : public UIViewController {
public:
    static std::shared_ptr<HomeStandIn> create() { return std::shared_ptr<HomeStandIn>(new HomeStandIn()); }
    void viewWillAppear(bool animated) override
    {
        UIViewController::viewWillAppear(animated);
        // Later launches read this flag to start in "Main", so setting it on appearance ties it to
        // the home screen having come in, not to Done having been pressed.
        Foundation::UserDefaults::standard().setBool("INTRO", true);
    }
};

void registerHomeStandIn()
{
    UIStoryboard::registerScene(
        "Main", "HomeStandIn", [](UIStoryboard&) { return UINavigationController::create(HomeStandIn::create()); },
        true);
}

class IntroTest : public testing::Test {
protected:
    // Both policies are in place before a test launches, since the onboarding reads the photo
    // access as it appears. The fixture keeps its own references, through which tests script
    // answers and count requests.
    void SetUp() override
    {
        photoPolicy = Photos::PHScriptedSystemPolicy::create();
        Photos::PHPhotoLibrary::setSystemPolicy(photoPolicy);
        systemPolicy = ScriptedSystemPolicy::create();
        systemPolicy->setOpenAnswer(true);
        UIApplication::setSystemPolicy(systemPolicy);
        Kasels::registerHomeScenes();
    }

    // Fills the driver, navigation and screen members, which are null until then, so the helpers
    // that use them must come after it. The two seconds at the end let the welcome page's hint
    // slide in.
    void launch()
    {
        driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
        navigation = std::dynamic_pointer_cast<UINavigationController>(driver->keyWindow()->rootViewController());
        ASSERT_TRUE(navigation);
        screen = std::dynamic_pointer_cast<IntroViewController>(navigation->viewControllers().front());
        ASSERT_TRUE(screen);
        driver->advance(2);
    }

    // Answers the photo prompt the user is about to see.
    void answerPhotoPrompt(PHAuthorizationStatus status) { photoPolicy->setAuthorizationAnswer({ status, {} }); }

    // Puts the question to the library before there is a screen, so that the onboarding meets an
    // answer already given. The answer has to be scripted before the request is made.
    void grantPhotoAccessBeforeLaunch()
    {
        answerPhotoPrompt(PHAuthorizationStatus::authorized);
        std::atomic<bool> answered { false };
        Photos::PHPhotoLibrary::requestAuthorization([&](PHAuthorizationStatus) { answered = true; });
        // Polls for up to 2000 * 5 ms = 10 seconds. The sleep runs no run loop, so the answer has
        // to arrive within the request or from another thread.
        for (int waited = 0; !answered && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(answered);
    }

    CGFloat width() const { return screen->introScrollView->bounds().width(); }

    // Takes the position in pages, fractions and negative values included. Calling the parallax
    // directly means its results can be read at once, without a frame passing and without paging
    // pulling a position such as 1.5 to a whole page.
    void scrollTo(CGFloat pages)
    {
        screen->introScrollView->setContentOffset({ pages * width(), 0 });
        screen->updateIntroParallax(*screen->introScrollView);
    }

    void goToSetUpPage()
    {
        // The set-up page is the fifth, at index 4. The half second lets it settle so that taps
        // reach its switches.
        screen->introScrollView->setContentOffset({ 4 * width(), 0 });
        driver->advance(0.5);
    }

    // Null when nothing is presented and also when something other than an alert is, so tests can
    // use it both to wait for an alert and to rule one out.
    std::shared_ptr<UIAlertController> presentedAlert() const
    {
        return std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
    }

    void writePNG(const std::string& name)
    {
        const char* folder = std::getenv("KASELS_SNAPSHOT_DIR");
        // The sandbox variable must be set whenever the snapshot folder is not, because a path
        // cannot be built from a null pointer.
        auto path = std::filesystem::path(folder ? folder : std::getenv("KASELS_TEST_SANDBOX")) / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        // The driver returns an error if writing failed, so an empty result is the success.
        EXPECT_FALSE(driver->writePNG(path).has_value());
    }

    // Members are destroyed from last to first, so these two references to the policies outlive
    // the driver.
    std::shared_ptr<Photos::PHScriptedSystemPolicy> photoPolicy;
    std::shared_ptr<ScriptedSystemPolicy> systemPolicy;
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<IntroViewController> screen;
};

// For a turn by t with uniform scale s, a is s * cos t and c is -s * sin t, so their hypotenuse is
// s whatever the angle. At scale 0.25 and -30 degrees, a is about 0.2165 and c 0.125, which gives
// 0.25. The sign of a mirrored scale is lost.
CGFloat scaleOf(const CGAffineTransform& transform)
{
    return std::hypot(transform.a, transform.c);
}

// The scale cancels out as long as it is positive: with 0.25 and -30 degrees, atan2(-0.125,
// 0.2165) is -pi / 6. Results lie between -pi and pi, and a transform scaled to zero has no angle
// to read.
CGFloat angleOf(const CGAffineTransform& transform)
{
    return std::atan2(transform.b, transform.a);
}

} // namespace

TEST_F(IntroTest, SwipingWalksThroughThePages)
{
    launch();
    EXPECT_TRUE(driver->findView("Slide across to get started")) << "the hint has slid in";
    EXPECT_EQ(screen->slideLabelArrowContainer->alpha(), 1);
    writePNG("intro-page-0");

    struct Page {
        std::shared_ptr<UIImageView> illustration;
        std::string subtitle;
    };
    // Indexed by page - 1: the welcome page (0) and the set-up page (4) have no illustration of
    // this kind, which is why the loop looks here for pages 1 to 3 alone.
    Page steps[] = {
        { screen->blueSquareImageView, "Browse your photo gallery and pick a panorama." },
        { screen->purpleSquareImageView, "Align it into a grid and divide it into slides." },
        { screen->orangeSquareImageView, "Show off your photos on your Instagram." },
    };
    for (int page = 1; page <= 4; ++page) {
        // The finger moves 240 points to the left, and paging has to carry the view on to exactly
        // the next page.
        driver->pan({ 330, 600 }, { 90, 600 }, 800);
        driver->advance(1);
        // An ASSERT, because the checks that follow are about this page and would only add
        // misleading failures if the swipe had ended elsewhere.
        ASSERT_NEAR(screen->introScrollView->contentOffset().x, page * width(), 0.5) << "page " << page;
        if (page <= 3) {
            auto& step = steps[page - 1];
            EXPECT_EQ(step.illustration->alpha(), 1) << "page " << page;
            ASSERT_TRUE(step.illustration->image()) << "page " << page;
            EXPECT_TRUE(driver->findView(step.subtitle)) << "page " << page;
        }
        writePNG("intro-page-" + std::to_string(page));
    }
    for (auto text : { "Photo Library Access", "Kasels needs access to your photo library to split and save your photos.",
             "We'll need to enable a few settings.", "Done" })
        EXPECT_TRUE(driver->findView(text)) << text;
    EXPECT_NEAR(screen->doneButton->alpha(), 0.2, 1e-9) << "dimmed until photo access is given";
    for (auto& control : { screen->accessSwitch, screen->notificationsSwitch })
        EXPECT_TRUE(control->onLabel->isHidden() && control->offLabel->isHidden()) << "switches without labels";
    EXPECT_EQ(screen->squareContainerView->transform().tx, -width()) << "the squares have left";
}

TEST_F(IntroTest, PageVisibility)
{
    struct Case {
        std::initializer_list<int> pages;
        CGFloat position;
        CGFloat visibility;
    };
    // The values fit a sum over the listed pages of 1 minus the distance to the position, not
    // below 0. Pages 0 and 1 at 0.5 give 0.5 + 0.5 = 1, and pages 0 and 4 at 3.25 give 0 + 0.25. A
    // position before the first page counts as 0, so at -0.3 page 0 is fully visible and page 1
    // not at all.
    const Case cases[] = {
        { { 1 }, 0.5, 0.5 },
        { { 1 }, 2.5, 0 },
        { { 0, 1 }, 0.5, 1 },
        { { 0, 2 }, 1, 0 },
        { { 0, 2 }, 2, 1 },
        { { 0 }, -0.3, 1 },
        { { 1 }, -0.3, 0 },
        { { 0, 4 }, 3.25, 0.25 },
        { {}, 1, 0 },
    };
    for (auto& example : cases)
        EXPECT_NEAR(IntroViewController::pageVisibility(example.pages, example.position), example.visibility, 1e-9)
            << "at " << example.position;
}

TEST_F(IntroTest, TheParallaxFollowsThePosition)
{
    launch();
    CGFloat w = width();
    CGFloat h = screen->view()->bounds().height();
    auto dots = screen->paging4->superview();

    // Leaving the first page and coming back proves that the parallax restores the resting values
    // itself; checked straight after launch, they could be left over from the initial layout.
    scrollTo(1);
    scrollTo(0);
    EXPECT_EQ(screen->logoLabel->alpha(), 1);
    EXPECT_EQ(screen->logoLabel->transform(), CGAffineTransform::identity());
    EXPECT_EQ(screen->slideLabelArrowContainer->alpha(), 1);
    EXPECT_NEAR(screen->blueSquareView->transform().tx, 8, 1e-9);
    EXPECT_NEAR(screen->purpleSquareView->transform().ty, 69, 1e-9);
    EXPECT_NEAR(scaleOf(screen->orangeSquareView->transform()), 0.25, 1e-9);
    EXPECT_NEAR(angleOf(screen->orangeSquareView->transform()), -std::numbers::pi / 6, 1e-9);
    for (auto& square : { screen->blueSquareView, screen->purpleSquareView, screen->orangeSquareView })
        EXPECT_NEAR(square->alpha(), 0.8, 1e-9);
    EXPECT_EQ(screen->backgroundBlurView->alpha(), 0);
    EXPECT_EQ(dots->alpha(), 0);
    // The dots come in from 40 points to the right after the welcome page and leave 40 points to
    // the left on the set-up page, as the last checks of this test show.
    EXPECT_EQ(dots->transform().tx, 40);
    for (auto& illustration : { screen->blueSquareImageView, screen->purpleSquareImageView, screen->orangeSquareImageView })
        EXPECT_EQ(illustration->alpha(), 0);

    scrollTo(1);
    EXPECT_EQ(screen->logoLabel->alpha(), 0);
    EXPECT_EQ(scaleOf(screen->slideLabelArrowContainer->transform()), 0);
    // The three small squares lie exactly on top of each other here, same size and same 45 degree
    // turn, and just the blue one is visible. Later pages can therefore change colour by fading
    // from one to the next without a jump.
    for (auto& square : { screen->blueSquareView, screen->purpleSquareView, screen->orangeSquareView }) {
        EXPECT_NEAR(square->transform().tx, 0, 1e-9);
        EXPECT_NEAR(scaleOf(square->transform()), 1, 1e-9);
        EXPECT_NEAR(angleOf(square->transform()), std::numbers::pi / 4, 1e-9);
    }
    EXPECT_NEAR(screen->blueSquareView->alpha(), 0.8, 1e-9);
    EXPECT_EQ(screen->purpleSquareView->alpha(), 0);
    EXPECT_EQ(screen->orangeSquareView->alpha(), 0);
    EXPECT_EQ(screen->blueSquareImageView->alpha(), 1);
    // The label's parent is checked because the text block fades and moves as a whole.
    EXPECT_EQ(screen->oneSubtextLabel->superview()->alpha(), 1);
    EXPECT_EQ(screen->oneSubtextLabel->superview()->transform().tx, 0);
    EXPECT_EQ(screen->paging1->alpha(), 1);
    for (auto& dot : { screen->paging2, screen->paging3, screen->paging4 })
        EXPECT_NEAR(dot->alpha(), 0.2, 1e-9);
    // The three large background squares have flown their whole way out (a move in their own turned
    // space, so its length is the table's) and shrunk to a fifth.
    struct FlyOut {
        std::shared_ptr<UIView> square;
        // The transform the square had at rest, kept by the screen. It is optional there and is
        // read below without a check, so the screen must have recorded it by now.
        std::optional<CGAffineTransform> rest;
        CGPoint offset;
    };
    for (auto& [square, rest, offset] : { FlyOut { screen->backgroundPurpleSquare, screen->backgroundPurpleSquareTransform, { -1.2 * w, 0.5 * h } },
             FlyOut { screen->backgroundGreenSquare, screen->backgroundGreenSquareTransform, { -0.2 * w, -0.6 * h } },
             FlyOut { screen->backgroundOrangeSquare, screen->backgroundOrangeSquareTransform, { 1.1 * w, 0.2 * h } } }) {
        EXPECT_NEAR(scaleOf(square->transform()), 0.2, 1e-9);
        // Only the length of the move is compared, since the square's own turn changes its
        // direction but not its length. On a screen of 400 by 800, say, the purple square's offset
        // is (-480, 400), a distance of about 624.8.
        EXPECT_NEAR(std::hypot(square->transform().tx - rest->tx, square->transform().ty - rest->ty),
            std::hypot(offset.x, offset.y), 1e-6);
    }

    // Nothing is expected of this position; it is here for the picture, halfway through the change
    // of page.
    scrollTo(0.5);
    driver->advance(0.1);
    writePNG("intro-between-welcome-and-select");

    // Halfway between two pages both text blocks are at half strength, and each is half of 40
    // points from its place: the first leaving to the left, the second arriving from the right.
    scrollTo(1.5);
    EXPECT_NEAR(screen->oneSubtextLabel->superview()->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(screen->oneSubtextLabel->superview()->transform().tx, -20, 1e-9);
    EXPECT_NEAR(screen->twoSubtextLabel->superview()->alpha(), 0.5, 1e-9);
    EXPECT_NEAR(screen->twoSubtextLabel->superview()->transform().tx, 20, 1e-9);
    // The later squares drift left by 0.8 of the screen per page.
    auto restOfLater = *screen->backgroundGreen3SquareTransform;
    // The drift is counted from page 1, so position 1.5 is half a page into it: 0.8 * 0.5 = 0.4 of
    // the width.
    EXPECT_NEAR(std::hypot(screen->backgroundGreen3Square->transform().tx - restOfLater.tx,
                    screen->backgroundGreen3Square->transform().ty - restOfLater.ty),
        0.4 * w, 1e-6);

    scrollTo(4);
    EXPECT_EQ(screen->squareContainerView->transform().tx, -w);
    EXPECT_EQ(dots->alpha(), 0);
    EXPECT_EQ(dots->transform().tx, -40);
}

TEST_F(IntroTest, PullingPastTheFirstPageOrHavingNoWidthMovesNothing)
{
    launch();
    // Pulling back beyond the start gives a negative position. The comparisons are exact, because
    // it has to leave the squares at their recorded transforms, not merely near them.
    scrollTo(-0.1);
    EXPECT_EQ(screen->backgroundPurpleSquare->transform(), *screen->backgroundPurpleSquareTransform);
    EXPECT_EQ(screen->backgroundYellowSquare->transform(), *screen->backgroundYellowSquareTransform);
    EXPECT_EQ(screen->logoLabel->alpha(), 1);

    scrollTo(2);
    auto before = screen->purpleSquareView->transform();
    CGRect bounds = screen->introScrollView->bounds();
    // A page position is the offset divided by the width, which has no meaning at width 0. The
    // update must then leave everything as page 2 set it, including the fully visible blur.
    screen->introScrollView->setBounds({ bounds.origin.x, bounds.origin.y, 0, bounds.height() });
    screen->updateIntroParallax(*screen->introScrollView);
    EXPECT_EQ(screen->purpleSquareView->transform(), before);
    EXPECT_EQ(screen->backgroundBlurView->alpha(), 1);
}

TEST_F(IntroTest, DeniedPhotoAccessShowsTheAlertAndDoneStays)
{
    answerPhotoPrompt(PHAuthorizationStatus::denied);
    launch();
    goToSetUpPage();
    ASSERT_TRUE(driver->tap(screen->accessSwitch));
    // The library's answer may arrive some time after the tap, so the alert is waited for. The
    // half second after it lets the alert finish coming in before it is read and tapped.
    ASSERT_TRUE(driver->waitUntil([&] { return presentedAlert() != nullptr; }));
    driver->advance(0.5);
    auto alert = presentedAlert();
    EXPECT_EQ(alert->title(), "Photo Library Access");
    EXPECT_EQ(alert->message(), "It looks like you have denied photo access. You can allow it in Settings.");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertAction::Style::defaultStyle);
    EXPECT_EQ(alert->actions()[1]->style(), UIAlertAction::Style::destructive);
    // The switch goes back off but can still be used, unlike after a grant; the second tap below
    // depends on that.
    EXPECT_FALSE(screen->accessSwitch->isOn);
    EXPECT_TRUE(screen->accessSwitch->isEnabled());
    writePNG("intro-photo-access-denied");

    ASSERT_TRUE(driver->tap("Open Settings"));
    // Gives the first alert time to leave. Otherwise the next wait for an alert could be met by
    // the old one.
    driver->advance(1);
    EXPECT_EQ(systemPolicy->settingsOpenCount(), 1);
    EXPECT_EQ(systemPolicy->openedURLs().size(), 0u) << "the settings page, not a web page";

    // Tapped again, the answer stands: the alert at once, without asking the user again.
    ASSERT_TRUE(driver->tap(screen->accessSwitch));
    ASSERT_TRUE(driver->waitUntil([&] { return presentedAlert() != nullptr; }));
    driver->advance(0.5);
    EXPECT_EQ(photoPolicy->authorizationRequestCount(), 1);
    ASSERT_TRUE(driver->tap("Cancel"));
    driver->advance(1);
    EXPECT_FALSE(screen->accessSwitch->isOn);

    ASSERT_TRUE(driver->tap("Done"));
    driver->advance(1);
    // The home screen would be pushed as a second controller, so a count of 1 shows that Done did
    // nothing.
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "Done waits for photo access";
}

TEST_F(IntroTest, GrantedPhotoAccessLocksTheSwitchOnAndLightsDone)
{
    answerPhotoPrompt(PHAuthorizationStatus::authorized);
    launch();
    goToSetUpPage();
    ASSERT_TRUE(driver->tap(screen->accessSwitch));
    // The switch being locked is the sign that the grant has arrived. Waiting for it to be on
    // would prove less, as the tap alone turns it on.
    ASSERT_TRUE(driver->waitUntil([&] { return !screen->accessSwitch->isEnabled(); }));
    EXPECT_TRUE(screen->accessSwitch->isOn);
    EXPECT_EQ(screen->doneButton->alpha(), 1);
    EXPECT_FALSE(presentedAlert());
    driver->advance(0.5);
    writePNG("intro-photo-access-granted");
}

TEST_F(IntroTest, AccessGivenBeforeTheScreenShowsIsReadOnAppearance)
{
    // Nothing is tapped in this test, so the switch and Done can have their state only from what
    // the screen reads as it appears.
    grantPhotoAccessBeforeLaunch();
    launch();
    EXPECT_TRUE(screen->accessSwitch->isOn);
    EXPECT_FALSE(screen->accessSwitch->isEnabled());
    EXPECT_EQ(screen->doneButton->alpha(), 1);
}

// The parameter is the user's scripted answer: true grants notifications, false refuses them.
class NotificationsSwitch : public IntroTest, public testing::WithParamInterface<bool> { };

TEST_P(NotificationsSwitch, AsksWhenTurnedOnAndFollowsTheAnswer)
{
    bool granted = GetParam();
    systemPolicy->setNotificationAnswer(granted);
    launch();
    goToSetUpPage();
    ASSERT_TRUE(driver->tap(screen->notificationsSwitch));
    // With a grant this may hold from the tap alone, before the answer has come, so the second
    // that follows is needed before the request count and the status are read.
    EXPECT_TRUE(driver->waitUntil([&] { return screen->notificationsSwitch->isOn == granted; }))
        << "a refusal turns the switch back off";
    driver->advance(1);
    EXPECT_EQ(systemPolicy->notificationRequestCount(), 1);
    EXPECT_EQ(Services::UNUserNotificationCenter::current()->authorizationStatus(),
        granted ? Services::UNAuthorizationStatus::authorized : Services::UNAuthorizationStatus::denied);

    // Turning it off, or on again after a refusal, asks the user nothing more; the refusal stands.
    ASSERT_TRUE(driver->tap(screen->notificationsSwitch));
    // Both cases end off: after a grant this tap turns the switch off, and after a refusal it
    // turns it on and the standing refusal turns it back.
    EXPECT_TRUE(driver->waitUntil([&] { return !screen->notificationsSwitch->isOn; }));
    driver->advance(1);
    EXPECT_EQ(systemPolicy->notificationRequestCount(), 1);
    EXPECT_FALSE(screen->notificationsSwitch->isOn);
}

// The generator gives the two runs readable names; test names must be distinct and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, NotificationsSwitch, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Granted" : "Refused"; });

TEST_F(IntroTest, DoneEntersTheHomeScreenOnceAndLaterLaunchesStartInMain)
{
    registerHomeStandIn();
    // Without access Done does nothing, so the grant has to come before it is pressed.
    grantPhotoAccessBeforeLaunch();
    launch();
    EXPECT_FALSE(Foundation::UserDefaults::standard().boolForKey("INTRO"));
    goToSetUpPage();
    // However often Done is pressed while the home screen comes in, it comes in once.
    screen->done(*screen->doneButton);
    screen->done(*screen->doneButton);
    driver->advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<HomeStandIn>(navigation->topViewController()));
    EXPECT_EQ(navigation->viewControllers().front(), screen) << "the onboarding stays below";
    EXPECT_TRUE(Foundation::UserDefaults::standard().boolForKey("INTRO"));

    // A second launch in the same process, with the defaults written by the first one still there.
    // Its root is read from the new delegate's own window, so the onboarding in the first window
    // cannot be mistaken for it.
    auto second = Kasels::AppDelegate::create();
    UIApplication::shared()->launch(second);
    driver->runUntilIdle();
    auto root = std::dynamic_pointer_cast<UINavigationController>(second->window->rootViewController());
    ASSERT_TRUE(root);
    EXPECT_TRUE(std::dynamic_pointer_cast<HomeStandIn>(root->viewControllers().front()));
}

// In the window the system's prompt says what the photos are for and where they come from; choosing
// photos in the picker turns the switch on for good, without a moment off as the picker goes.
TEST_F(IntroTest, TheWindowsPromptExplainsItselfAndTheSwitchStaysOnOnceChosen)
{
    // Replaces the scripted photo policy from SetUp before the launch, so that the prompt is one
    // really shown on screen. The application's own policy stays scripted.
    Photos::PHPhotoLibrary::setSystemPolicy(Shell::WindowSystemPolicy::create());
    launch();
    goToSetUpPage();
    std::vector<bool> seen;
    // Notes the switch's state when it differs from the last one noted. A steady switch leaves {
    // true }, while a moment off would leave { true, false, true }.
    auto watch = [&] {
        if (seen.empty() || seen.back() != screen->accessSwitch->isOn)
            seen.push_back(screen->accessSwitch->isOn);
    };
    ASSERT_TRUE(driver->tap(screen->accessSwitch));
    watch();
    std::shared_ptr<UIAlertController> prompt;
    // The condition is evaluated again and again while waiting, so calling watch inside it samples
    // the switch during the wait as well as at its end.
    ASSERT_TRUE(driver->waitUntil([&] {
        watch();
        prompt = presentedAlert();
        return prompt != nullptr;
    }));
    driver->advance(0.5);
    ASSERT_TRUE(prompt->message());
    EXPECT_NE(prompt->message()->find("Pictures folder"), std::string::npos) << *prompt->message();
    writePNG("intro-photo-access-prompt");

    ASSERT_TRUE(driver->tap("Select Photos\u2026"));
    ASSERT_TRUE(driver->waitUntil([&] {
        watch();
        return driver->findView("Select Photos") != nullptr;
    }));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("Done"));
    // Waits for both the lock and the picker's departure, since the moment the picker goes is when
    // the switch could fall back.
    driver->waitUntil([&] {
        watch();
        return !screen->accessSwitch->isEnabled() && !navigation->presentedViewController();
    });
    // One second in 60 separate frames: a single step of a second would look at the switch once
    // and miss a short flicker.
    for (int frame = 0; frame < 60; ++frame) {
        driver->advance(1.0 / 60);
        watch();
    }
    EXPECT_EQ(seen, std::vector<bool> { true });
    EXPECT_FALSE(screen->accessSwitch->isEnabled());
    EXPECT_EQ(screen->doneButton->alpha(), 1);
}
