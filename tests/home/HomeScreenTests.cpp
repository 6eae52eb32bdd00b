// The home screen around its list: what each showing does (the rating prompt, the count event, the
// update alert from a release record served on 127.0.0.1), the settings, the header as the list
// scrolls, and the empty and no-access views for each photo-access state.
#include "platform/cloud/Analytics.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "settings/Rating/KSLRateAppViewController.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/AccessSettingsPage.h"
#include "platform/shell/LimitedLibraryPicker.h"
#include "platform/shell/WindowSystemPolicy.h"
#include "platform/uikit/Application/UIApplication.h"
#include "settings/SettingsTableViewController.h"
#include "tests/home/HomeScreenFixture.h"
#include "tests/platform/cloud/support/TestHTTPServer.h"

#include <atomic>
#include <cstdlib>

using namespace Kasels;
using Foundation::JSON;

using HomeScreenTest = HomeScreenFixture;

namespace {

// Matches the exact name over the whole log, so the figure is cumulative: it reads 1 after launch
// and 4 after three further showings.
std::size_t countEvents(const std::string& name)
{
    // The flush comes first so that events logged just before the call are in the list that is
    // read.
    Cloud::Analytics::flush();
    std::size_t count = 0;
    for (auto& event : Cloud::Analytics::loggedEvents())
        count += event.name == name;
    return count;
}

} // namespace

// Leaving for the settings and coming back is a new showing: the prompt, once three splits were made,
// shows on that showing and never again; every showing logs the count.
TEST_F(HomeScreenTest, SettingsOpenAndCloseAndTheRatingPromptShowsOnceAfterThreeSplits)
{
    Cloud::Analytics::start(true);
    launch();
    auto& defaults = Foundation::UserDefaults::standard();
    EXPECT_EQ(countEvents("kasels_total_count"), 1u);
    defaults.setInteger("numberOfKaselsCreated", 2);

    // One call makes one new showing of the home screen. The ASSERT macros need a function that
    // returns void, and a failure in one leaves this lambda, not the test around it.
    auto showAgain = [&] {
        ASSERT_TRUE(driver->tap("HomeSettingsButton"));
        driver->advance(1);
        ASSERT_TRUE(std::dynamic_pointer_cast<SettingsTableViewController>(navigation->topViewController()));
        navigation->popViewController(true);
        // The pop is animated, so the clock moves on a second to let the home screen finish coming
        // back before the caller looks for a prompt.
        driver->advance(1);
        ASSERT_EQ(navigation->topViewController(), home);
    };
    showAgain();
    EXPECT_FALSE(navigation->presentedViewController());
    // Checks that the key is absent, not merely false: two splits must not touch the flag, which
    // is written once the third split has brought up the prompt.
    EXPECT_FALSE(defaults.hasValueForKey("hasShownCustomRatingModal"));

    defaults.setInteger("numberOfKaselsCreated", 3);
    showAgain();
    EXPECT_TRUE(std::dynamic_pointer_cast<KSLRateAppViewController>(navigation->presentedViewController()));
    EXPECT_TRUE(defaults.boolForKey("hasShownCustomRatingModal"));
    // The prompt has to go before the next round. Otherwise the settings button would be covered,
    // and the last check would find the old prompt instead of proving that no new one came.
    navigation->dismiss(false);
    driver->advance(1);

    showAgain();
    EXPECT_FALSE(navigation->presentedViewController());
    // One showing from the launch and three from showAgain make 4; dismissing the prompt does not
    // count as a showing.
    EXPECT_EQ(countEvents("kasels_total_count"), 4u);
}

// The parameters are the version in the served record, its force-update flag, and whether an alert
// is expected.
class HomeUpdateAlertTest : public HomeScreenFixture, public testing::WithParamInterface<std::tuple<std::string, bool, bool>> { };

// The application's own version is 2.0.
TEST_P(HomeUpdateAlertTest, ANewerReleaseAsksToUpdate)
{
    auto [version, forceUpdate, shown] = GetParam();
    // Each field is wrapped in an object whose key names the value's type, so a plain string or
    // boolean here would not have the shape of a stored document.
    JSON fields { { "version", { { "stringValue", version } } }, { "force-update", { { "booleanValue", forceUpdate } } },
        { "datetime", { { "timestampValue", "2026-01-01T00:00:00Z" } } } };
    // Set by the server's handler and read by the main run loop, hence atomic.
    std::atomic<bool> asked { false };
    CloudTest::TestHTTPServer server([&](const CloudTest::HTTPRequest&) {
        asked = true;
        JSON documents = JSON::array({ JSON { { "id", "release" }, { "fields", fields } } });
        return CloudTest::HTTPResponse { 200, { { "Content-Type", "application/json" } }, JSON { { "documents", documents } }.dump() };
    });
    ::setenv("KASELS_DOCUMENT_STORE_ENDPOINT", (server.baseURL() + "/v1").c_str(), 1);
    // The endpoint must be in the environment by now, because the showing that comes with the
    // launch is what looks up the release.
    launch();
    // The record comes over a real connection: waits are in real time.
    auto& runLoop = Foundation::RunLoop::main();
    // Waiting for the request first gives the cases without an alert their meaning: without it
    // they would also pass if the release had not been looked up.
    ASSERT_TRUE(runLoop.runUntil([&] { return asked.load(); }, 20));
    // Returns as soon as something is presented. Where no alert is expected the full second runs
    // out, which is the time an unwanted one has to appear.
    runLoop.runUntil([&] { return navigation->presentedViewController() != nullptr; }, shown ? 20 : 1);
    auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(navigation->presentedViewController());
    ::unsetenv("KASELS_DOCUMENT_STORE_ENDPOINT");
    ASSERT_EQ(alert != nullptr, shown);
    if (!alert)
        return;
    EXPECT_EQ(alert->title(), "New Update Available");
    std::vector<std::string> titles;
    for (auto& action : alert->actions())
        titles.push_back(action->title().value_or(""));
    // A forced update leaves no way to decline, so Cancel is missing; in both forms Update comes
    // first and is the preferred action.
    auto expected = forceUpdate ? std::vector<std::string> { "Update" } : std::vector<std::string> { "Update", "Cancel" };
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(alert->preferredAction(), alert->actions().front());

    // The alert is tapped once it has finished coming in.
    driver->advance(1);
    ASSERT_TRUE(driver->tap("Update"));
    driver->advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(systemPolicy->openedURLs(), std::vector<std::string> { "https://apps.apple.com/app/id0000000000" });
}

// Against the application's 2.0, "2.1" is newer in its second part and "2.0.1" by having a third
// part. An equal version asks nothing, and "1.10" is older because 1 is below 2, however large its
// second part.
INSTANTIATE_TEST_SUITE_P(Releases, HomeUpdateAlertTest,
    testing::Values(std::make_tuple("2.1", false, true), std::make_tuple("2.0.1", true, true),
        std::make_tuple("2.0", false, false), std::make_tuple("1.10", false, false), std::make_tuple("", true, false)));

TEST_F(HomeScreenTest, TheHeaderShrinksAsTheListScrolls)
{
    launch();
    auto table = home->kaselsTableView;
    auto t = home->view()->safeAreaInsets().top;
    // The heights in the table include this inset (91 is 47 + 44, 115 is 47 + 68), so with another
    // inset the cases below would mean nothing and the test stops here.
    ASSERT_EQ(t, 47);
    struct Case {
        UIKit::CGFloat offset, height, logoSize, alpha;
    };
    // At offset -50 the alpha is 71 / 50 - 1 = 0.42 and the logo 32 - 8 * 0.42 = 28.64 points. The
    // outer cases show the limits: fully expanded at -118, and no further change between 0 and
    // 300.
    for (auto [offset, height, logoSize, alpha] : std::vector<Case> { { -118, 115, 32, 0 },
             { -50, 94, 32 - 8 * (71.0 / 50 - 1), 71.0 / 50 - 1 }, { 0, 91, 24, 1 }, { 300, 91, 24, 1 } }) {
        SCOPED_TRACE(offset);
        // No clock step follows, so the header has to be updated within this call, as the list
        // reports its new offset.
        table->setContentOffset({ 0, offset });
        EXPECT_NEAR(home->headerHeightConstraint->constant(), height, 0.01);
        EXPECT_NEAR(home->headerLogoLabel->font()->pointSize(), logoSize, 0.01);
        EXPECT_NEAR(home->headerBlurView->alpha(), alpha, 0.01);
        EXPECT_NEAR(home->headerBorderView->alpha(), alpha, 0.01);
    }
}

TEST_F(HomeScreenTest, DeniedAccessCoversTheScreenAndOpensTheSettings)
{
    launch(Photos::PHAuthorizationStatus::denied);
    EXPECT_TRUE(driver->findView("No Photo Access"));
    EXPECT_TRUE(driver->findView("Select more photos to start creating Kasels."));
    ASSERT_TRUE(driver->tap("Grant Access in Settings"));
    // The scripted policy counts the request, and no settings page opens.
    EXPECT_EQ(systemPolicy->settingsOpenCount(), 1);
    writeScreenshot("home-no-access");
}

TEST_F(HomeScreenTest, FullAccessShowsNeitherCoverNorEmptyState)
{
    launch();
    EXPECT_FALSE(driver->findView("No Photo Access"));
    EXPECT_FALSE(driver->findView("No Photos Selected"));
}

// The desktop has no settings application: "Grant Access in Settings" opens the application's access
// page, where a tap changes the access, and the home screen follows at once, both ways. Under limited
// access the picker leads to the same page.
TEST_F(HomeScreenTest, TheSettingsPageChangesTheAccessAndTheScreenFollows)
{
    launch(Photos::PHAuthorizationStatus::denied);
    auto window = Shell::WindowSystemPolicy::create();
    // Swapped after the launch, so the denied start still comes from the scripted answer. One
    // object serves both the application and the photo library, so the page it opens and the
    // access it reports belong together.
    UIKit::UIApplication::setSystemPolicy(window);
    Photos::PHPhotoLibrary::setSystemPolicy(window);
    auto status = [] { return Photos::PHPhotoLibrary::authorizationStatusForAccessLevel(Photos::PHAccessLevel::readWrite); };

    ASSERT_TRUE(driver->tap("Grant Access in Settings"));
    ASSERT_TRUE(driver->waitUntil([&] { return driver->findView(Shell::AccessSettingsPage::allTitle) != nullptr; }));
    driver->advance(0.5);
    writeScreenshot("access-settings-page");
    // Taken before the tap: the change may be reported straight away, and a count read afterwards
    // could already include it, leaving the wait without anything to wait for.
    int seen = libraryChangesSeen();
    ASSERT_TRUE(driver->tap(Shell::AccessSettingsPage::allTitle));
    EXPECT_EQ(status(), Photos::PHAuthorizationStatus::authorized);
    waitForLibraryChange(seen);
    ASSERT_TRUE(driver->tap("Done"));
    driver->advance(1);
    EXPECT_FALSE(driver->findView("No Photo Access"));
    EXPECT_FALSE(home->photoDrawerViewController->albumsCollectionView->isHidden());

    // Selected photos: the picker opens at once; from it the page again, and back to none.
    navigation->present(Shell::AccessSettingsPage::create(), false);
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(Shell::AccessSettingsPage::selectedTitle));
    EXPECT_EQ(status(), Photos::PHAuthorizationStatus::limited);
    ASSERT_TRUE(driver->waitUntil([&] { return driver->findView(Shell::LimitedLibraryPicker::settingsTitle) != nullptr; }));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(Shell::LimitedLibraryPicker::settingsTitle));
    ASSERT_TRUE(driver->waitUntil([&] { return driver->findView(Shell::AccessSettingsPage::editSelectionTitle) != nullptr; }));
    driver->advance(0.5);
    seen = libraryChangesSeen();
    ASSERT_TRUE(driver->tap(Shell::AccessSettingsPage::noneTitle));
    EXPECT_EQ(status(), Photos::PHAuthorizationStatus::denied);
    waitForLibraryChange(seen);
    // Three screens lie on top of each other now, and they close from the top: the second page
    // with Done, the picker with Cancel, the first page with Done.
    ASSERT_TRUE(driver->tap("Done"));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("Cancel"));
    driver->advance(1);
    ASSERT_TRUE(driver->tap("Done"));
    driver->advance(1);
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(status(), Photos::PHAuthorizationStatus::denied) << "the picker changes only a limited choice";
    EXPECT_TRUE(driver->findView("No Photo Access"));
}
