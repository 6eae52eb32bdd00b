/*
 * Puts the split screen in front of a test and reads back what it did. SetUp launches the
 * application with photo access granted, adds a generated JPEG to the photo library, then builds
 * the screen around that photo and pushes it. Launching has to come first, because the driver it
 * creates owns the window that the screen is shown in. The event count noted before the screen is
 * made is the shared starting point for both event readers.
 */
#include "tests/split/SplitScreenFixture.h"

#include "core/Startup/AppDelegate.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "split/MainStoryboard.h"
#include "tests/support/AnalyticsEvents.h"
#include "tests/support/ImageFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Photos;

namespace {

// A wide photo of four coloured quadrants, as a phone writes it, at a known place.
std::string addCameraPhoto(const Foundation::Data& bytes)
{
    std::string identifier;
    // The identifier is taken from the placeholder inside the change block and handed back
    // afterwards, so the caller can fetch the finished asset by it.
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(PHAssetResourceType::photo, bytes);
        request->setLocation(PHLocation { { 48.8584, 2.2945 } });
        identifier = request->placeholderForCreatedAsset()->localIdentifier;
    });
    EXPECT_FALSE(error) << (error ? error->description() : "");
    return identifier;
}

} // namespace

void SplitScreenFixture::SetUp()
{
    launchApplication();
    auto fixture = TestSupport::cameraPhoto();
    // 1200 by 400 is three to one, the same shape as the default grid of one row of three square
    // slides.
    fixture.width = 1200;
    fixture.height = 400;
    openSplitScreen(TestSupport::makeJPEG(fixture));
}

void SplitScreenFixture::launchApplication()
{
    // The answer is in place before the launch, so the access request below is met with full
    // authorization.
    auto policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    PHPhotoLibrary::setSystemPolicy(policy);
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    Kasels::registerSplitScenes();
    driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    bool answered = false;
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    // The callback writes to a local variable by reference, so the wait also keeps that variable
    // alive until the answer comes.
    ASSERT_TRUE(driver->waitUntil([&] { return answered; }));
}

void SplitScreenFixture::openSplitScreen(const Foundation::Data& bytes)
{
    photoIdentifier = addCameraPhoto(bytes);
    auto asset = PHAsset::fetchAssetsWithLocalIdentifiers({ photoIdentifier }, std::nullopt)->firstObject();
    ASSERT_TRUE(asset);

    // Counted after the launch and before the screen exists: launch events are left out, while
    // those logged as the screen loads are included.
    m_eventsBefore = TestSupport::analyticsEventCount();
    console = std::make_unique<Foundation::ConsoleCapture>();
    auto controller
        = UIKit::UIStoryboard::storyboardWithName("Main")->instantiateViewController("SplitViewController");
    screen = std::dynamic_pointer_cast<Kasels::SplitViewController>(controller);
    ASSERT_TRUE(screen);
    // The photo, its asset and its metadata are set before the push, because loading the screen
    // fills its record from them.
    screen->image = UIKit::UIImage::create(bytes);
    screen->asset = asset;
    screen->metadata
        = ImageIO::CGImageSource::createWithData(Foundation::Data(bytes))->copyPropertiesAtIndex(0);
    // The drawer pushes the split screen onto the home screen's stack; a plain screen stands in for home.
    auto navigation = UIKit::UINavigationController::create(UIKit::UIViewController::create());
    navigation->setNavigationBarHidden(true, false);
    driver->keyWindow()->setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    driver->advance(1);
}

std::vector<std::string> SplitScreenFixture::eventNames()
{
    return TestSupport::analyticsEventNamesSince(m_eventsBefore);
}

std::string SplitScreenFixture::eventParameters(std::size_t index)
{
    Cloud::Analytics::flush();
    std::ifstream stream(Cloud::Analytics::eventsFile());
    std::string line;
    // Event `index` sits on line m_eventsBefore + index, counted from zero. With 4 earlier events
    // and index 1, six reads leave the sixth line in `line`.
    for (std::size_t i = 0; i <= m_eventsBefore + index; ++i)
        std::getline(stream, line);
    return Foundation::JSON::parse(line, nullptr, false)["parameters"].dump();
}

void SplitScreenFixture::writeScreenshot(const std::string& name)
{
    driver->runUntilIdle();
    auto sandbox = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX"));
    EXPECT_FALSE(driver->writePNG(sandbox / (name + ".png")));
    // The sandbox copy is always written; this second one only when the folder is set.
    if (auto* folder = std::getenv("KASELS_SNAPSHOT_DIR")) {
        EXPECT_FALSE(driver->writePNG(std::filesystem::path(folder) / (name + ".png")));
    }
}

UIKit::CGSize SplitScreenFixture::cropSize()
{
    return screen->kaselPhotoView()->cropView()->bounds().size;
}

std::pair<int, int> SplitScreenFixture::cropLines()
{
    auto crop = screen->kaselPhotoView()->cropView();
    // Lines lie between slides, so one row of three gives { 0, 2 } and 3 x 3 gives { 2, 2 }.
    return { crop->numberOfHorizontalCropLines(), crop->numberOfVerticalCropLines() };
}
