/*
 * Drives the application through a fault test: photos go into the library folder, the application
 * is launched, a photo is picked and split, and the screen, alert or files that result are read
 * back. The helpers share the fixture's home, navigation and driver, so a launch has to come
 * before any that touch the screen. A failed ASSERT leaves only the helper it stands in, which is
 * why callers check HasFatalFailure after each step.
 */
#include "tests/faults/FaultsFixture.h"

#include "core/Records/DefaultDatabase.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "tests/home/DrawerFixture.h"
#include "tests/support/ImageFixtures.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// A folder that does not exist gives an empty map, the same as a folder without files, and empty
// subfolders leave no trace in a comparison.
FolderContents folderContents(const fs::path& folder)
{
    FolderContents contents;
    if (!fs::is_directory(folder))
        return contents;
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream stream(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << stream.rdbuf();
        contents[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return contents;
}

fs::path FaultsFixture::libraryFolder()
{
    return std::getenv("KASELS_PHOTO_LIBRARY");
}

void FaultsFixture::placePhoto(const std::string& fileName, const Foundation::Data& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes have been handed to
    // the file before the caller goes on.
    std::ofstream(libraryFolder() / fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Foundation::Data FaultsFixture::cameraPhoto(int width, int height)
{
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = width;
    fixture.height = height;
    fixture.quality = 80;
    return TestSupport::makeJPEG(fixture);
}

void FaultsFixture::launchWithDrawer()
{
    launch();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Photos::PHPhotoLibrary::sharedPhotoLibrary()->waitUntilOpen(20));
    auto drawer = home->photoDrawerViewController;
    // An unset list and an empty one both keep the wait going, so at least one photo the drawer
    // can list must be placed before launch.
    ASSERT_TRUE(waitInRealTime([&] { return drawer->currentAssets && !drawer->currentAssets->empty(); }));
    // The drawer pulled up far enough to show the Split button under the photos.
    home->moveDrawer(Kasels::KSLDrawerPosition::moreRevealed);
    driver->advance(1);
}

std::vector<std::string> FaultsFixture::drawerFileNames()
{
    std::vector<std::string> names;
    for (auto& asset : home->photoDrawerViewController->currentAssets.value_or(
             std::vector<std::shared_ptr<Photos::PHAsset>> {}))
        names.push_back(fileNameOf(*asset));
    return names;
}

void FaultsFixture::pickInDrawer(const std::string& fileName)
{
    auto names = drawerFileNames();
    auto found = std::find(names.begin(), names.end(), fileName);
    ASSERT_NE(found, names.end()) << fileName << " is not in the drawer";
    auto drawer = home->photoDrawerViewController;
    // The position in the name list serves as the item number in section 0: the third name gives
    // item 2.
    UIKit::IndexPath item(int(found - names.begin()), 0);
    drawer->photosCollectionView->scrollToItem(
        item, UIKit::UICollectionViewScrollPosition::centeredHorizontally, false);
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(drawer->photosCollectionView->cellForItem(item)));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(home->splitButtonContainerView->splitButton()));
    ASSERT_TRUE(waitInRealTime([&] { return splitScreen() || shownAlert(); }, 60));
    driver->advance(1);
}

std::shared_ptr<Kasels::SplitViewController> FaultsFixture::splitScreen()
{
    return std::dynamic_pointer_cast<Kasels::SplitViewController>(navigation->topViewController());
}

void FaultsFixture::tapSplit()
{
    auto screen = splitScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(driver->tap(screen->splitButton));
    // The tiles come in through animations on the virtual clock.
    ASSERT_TRUE(driver->waitUntil(
        [&] { return (screen->exported && !screen->exportedInstagramViewIsHidden) || shownAlert(); }, 120));
    driver->advance(1);
}

std::shared_ptr<UIKit::UIAlertController> FaultsFixture::shownAlert()
{
    auto controller = driver->keyWindow()->rootViewController();
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    // The walk ends at the frontmost presented controller; if that is not an alert, the cast gives
    // null.
    return std::dynamic_pointer_cast<UIKit::UIAlertController>(controller);
}

void FaultsFixture::expectOneAlertThenDismiss(const std::string& title, const std::string& snapshotName)
{
    auto alert = shownAlert();
    ASSERT_TRUE(alert) << "no alert";
    EXPECT_EQ(alert->title(), title);
    EXPECT_FALSE(alert->message().value_or("").empty());
    writeScreenshot(snapshotName);
    ASSERT_TRUE(driver->tap("OK"));
    // Gives a second alert time to come up before the check below.
    driver->advance(2);
    driver->runUntilIdle();
    // The streamed text is evaluated only when the check fails, so title() is never called on a
    // null alert.
    EXPECT_FALSE(shownAlert()) << "a second alert followed: " << shownAlert()->title();
}

std::size_t FaultsFixture::splitRecordCount()
{
    auto database = Kasels::openDefaultDatabase();
    // A database that does not open also counts as 0.
    return database ? database->objects<Kasels::Kasel>().count() : 0;
}
