/*
 * Hosts the photo drawer for the tests and drives the application around it. A test launches the
 * application, adds files to the library folder, rescans, and then shows the drawer; the order
 * matters because adding and rescanning use the library and the driver that the launch sets up.
 * The host gives the drawer its callbacks, and each one records what the drawer asked for, with
 * the position and drag callbacks also moving the drawer's view. Tests then compare those records,
 * the drawer's frame and the analytics events logged since it was shown.
 */
#include "tests/home/DrawerFixture.h"

#include "core/Records/DefaultDatabase.h"
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "core/Startup/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "split/MainStoryboard.h"
#include "tests/support/AnalyticsEvents.h"
#include "tests/support/ImageFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Kasels;
using namespace Photos;
using namespace UIKit;

// The value comes back as a variant, so anything other than a string, a missing name included,
// gives an empty string instead of throwing.
std::string fileNameOf(const PHAsset& asset)
{
    auto value = asset.valueForKey("filename");
    auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

std::shared_ptr<DrawerHostController> DrawerHostController::create()
{
    // The constructor is protected, which rules out std::make_shared; a static member may still
    // call new.
    return std::shared_ptr<DrawerHostController>(new DrawerHostController());
}

// Three tops are measured from the bottom edge and the open one is fixed. At a height of 844 they
// are 844 - 68 = 776, 844 - 346 = 498, 844 - 564 = 280, and 115.
CGFloat DrawerHostController::topOf(KSLDrawerPosition position, CGFloat height)
{
    switch (position) {
    case KSLDrawerPosition::collapsed:
        return height - 68;
    case KSLDrawerPosition::partiallyRevealed:
        return height - 346;
    case KSLDrawerPosition::moreRevealed:
        return height - 564;
    case KSLDrawerPosition::open:
        break;
    }
    return 115;
}

void DrawerHostController::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::create(0.11, 0.11, 0.13, 1));
    // The host owns the drawer and the drawer stores these callbacks, so capturing the host
    // strongly would form a cycle that keeps both alive.
    std::weak_ptr<DrawerHostController> weak = std::static_pointer_cast<DrawerHostController>(sharedController());
    drawer->setDrawerPositionCallback = [weak](KSLDrawerPosition position) {
        if (auto host = weak.lock()) {
            host->positions.push_back(position);
            host->placeDrawerTop(topOf(position, host->view()->frame().height()));
        }
    };
    drawer->updateDrawerTopConstraintCallback = [weak](CGFloat top) {
        if (auto host = weak.lock()) {
            host->draggedTops.push_back(top);
            host->placeDrawerTop(top);
        }
    };
    drawer->toggleSplitButtonAlphaCallback = [weak](KSLDrawerPosition, CGFloat alpha) {
        if (auto host = weak.lock())
            host->splitButtonAlphas.push_back(alpha);
    };
    drawer->albumsLoadedCallback = [weak] {
        if (auto host = weak.lock())
            ++host->albumsLoadedCount;
    };
    addChild(drawer);
    view()->addSubview(drawer->view());
    // Starts the drawer just below the visible area, its top on the host's bottom edge, until a
    // callback places it.
    placeDrawerTop(view()->frame().height());
    drawer->didMoveToParent(this);
}

void DrawerHostController::placeDrawerTop(CGFloat top)
{
    auto height = view()->frame().height();
    // The earlier rules are replaced, so repeated moves don't pile up conflicting tops. The height
    // stays that of the host, so moving the drawer doesn't resize it and its lower part hangs past
    // the bottom edge.
    drawer->view()->layoutRules().remake([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(top);
        rule.left().right().equalToSuperview();
        rule.height().equalTo(height);
    });
    // Laying out at once makes the new frame readable on return, which drawerTop relies on.
    view()->layoutIfNeeded();
}

void DrawerFixture::SetUp()
{
    ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    registerSplitScenes();
}

void DrawerFixture::launch(bool grantAccess)
{
    auto policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    // The scripted answer is installed before the launch, so it is already in place for whatever
    // the application asks while starting.
    PHPhotoLibrary::setSystemPolicy(policy);
    driver = Shell::TestDriver::launch(AppDelegate::create());
    if (!grantAccess)
        return;
    bool answered = false;
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    // A fatal assertion in a helper returns from that helper alone; the calling test carries on.
    ASSERT_TRUE(driver->waitUntil([&] { return answered; }));
}

void DrawerFixture::addPhotoFile(
    const std::string& relativePath, int width, int height, const std::string& dateTaken)
{
    TestSupport::ImageFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.quality = 80;
    fixture.exif = { { "Exif.Photo.DateTimeOriginal", dateTaken } };
    auto bytes = TestSupport::makeJPEG(fixture);
    auto path = PHPhotoLibrary::sharedPhotoLibrary()->libraryFolder() / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a rescan reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void DrawerFixture::rescan()
{
    PHPhotoLibrary::sharedPhotoLibrary()->rescanLibraryFolder();
    ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(10));
    driver->runUntilIdle();
}

// The first match wins, so the file names in a test need to be unique even across albums. With no
// match the test is marked failed but continues with an empty identifier.
std::string DrawerFixture::identifierOf(const std::string& fileName)
{
    auto assets = PHAsset::fetchAssetsWithOptions(std::nullopt);
    for (auto& asset : assets->objects()) {
        if (fileNameOf(*asset) == fileName)
            return asset->localIdentifier;
    }
    ADD_FAILURE() << "no photo " << fileName;
    return {};
}

void DrawerFixture::markAsSavedSplit(const std::string& localIdentifier, bool asTile)
{
    auto database = openDefaultDatabase();
    ASSERT_TRUE(database);
    auto error = database->write([&] {
        if (asTile) {
            auto tile = KaselImage::create();
            tile->setLocalIdentifier(localIdentifier);
            database->add(tile);
        } else {
            auto split = Kasel::create();
            split->setLocalIdentifier(localIdentifier);
            database->add(split);
        }
    });
    ASSERT_FALSE(error);
}

void DrawerFixture::showDrawer()
{
    host = DrawerHostController::create();
    drawer = host->drawer;
    navigation = UINavigationController::create(host);
    navigation->setNavigationBarHidden(true, false);
    // The event count and the console capture are both taken before the controller is installed,
    // so that what the drawer logs while first appearing is included.
    m_eventsBefore = TestSupport::analyticsEventCount();
    console = std::make_unique<Foundation::ConsoleCapture>();
    driver->keyWindow()->setRootViewController(navigation);
    driver->runUntilIdle();
    // A drawer without an active collection also ends the wait, since otherwise it would hang on
    // for assets until the wait gave up.
    ASSERT_TRUE(driver->waitUntil([&] { return drawer->currentAssets.has_value() || !drawer->activeCollection; }));
    driver->advance(1);
}

CGFloat DrawerFixture::drawerTop()
{
    return drawer->view()->frame().origin.y;
}

std::vector<std::string> DrawerFixture::listedFileNames()
{
    std::vector<std::string> names;
    // A list that has not been loaded and one that is empty both give no names.
    for (auto& asset : drawer->currentAssets.value_or(std::vector<std::shared_ptr<PHAsset>> {}))
        names.push_back(fileNameOf(*asset));
    return names;
}

std::vector<std::string> DrawerFixture::eventNamesSinceShown()
{
    return TestSupport::analyticsEventNamesSince(m_eventsBefore);
}

void DrawerFixture::writeScreenshot(const std::string& name)
{
    driver->runUntilIdle();
    // KASELS_TEST_SANDBOX has to be set, as its value goes straight into a path.
    // KASELS_SNAPSHOT_DIR is optional and adds a second copy.
    auto sandbox = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX"));
    EXPECT_FALSE(driver->writePNG(sandbox / (name + ".png")));
    if (auto* folder = std::getenv("KASELS_SNAPSHOT_DIR")) {
        EXPECT_FALSE(driver->writePNG(std::filesystem::path(folder) / (name + ".png")));
    }
}
