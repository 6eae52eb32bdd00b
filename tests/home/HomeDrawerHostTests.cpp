// The photo drawer as the home screen hosts it: the tops of its positions, a drag's top, the split
// button riding on the albums area, and the empty state that stands in for the drawer under limited
// access with no photo selected.
#include "platform/photos/PHPhotoLibrary.h"
#include "tests/home/HomeScreenFixture.h"
#include "tests/support/ImageFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Kasels;
using Position = KSLDrawerPosition;

using HomeDrawerHostTest = HomeScreenFixture;

TEST_F(HomeDrawerHostTest, TheDrawerRestsAtItsPositionsAndTheSplitButtonRidesOnItsAlbums)
{
    launch();
    auto height = home->view()->frame().height();
    ASSERT_EQ(height, 844);
    ASSERT_GT(home->view()->safeAreaInsets().bottom, 0);
    struct Case {
        Position position;
        UIKit::CGFloat top;
    };
    for (auto [position, top] : std::vector<Case> { { Position::collapsed, 844 - 84 },
             { Position::partiallyRevealed, 844 - 362 }, { Position::moreRevealed, 844 - 564 }, { Position::open, 115 } })
        EXPECT_EQ(home->drawerTop(position), top);

    auto drawerView = home->photoDrawerViewController->view();
    auto button = home->splitButtonContainerView;
    home->moveDrawer(Position::moreRevealed);
    driver->advance(1);
    home->view()->layoutIfNeeded();
    EXPECT_EQ(drawerView->frame(), (UIKit::CGRect { 0, 280, 390, 844 }));
    EXPECT_EQ(button->frame(), (UIKit::CGRect { 0, 844 - 100, 390, 100 }));

    home->moveDrawer(Position::collapsed);
    driver->advance(1);
    home->view()->layoutIfNeeded();
    EXPECT_EQ(drawerView->frame().minY(), 760);
    EXPECT_GE(button->frame().minY(), 844);
    auto albums = home->photoDrawerViewController->albumsContainerView;
    EXPECT_EQ(button->frame().minY(), albums->convertTo(albums->bounds(), home->view().get()).minY());

    // A drag may not lift the drawer above the header.
    home->moveDrawerTop(115);
    home->view()->layoutIfNeeded();
    EXPECT_EQ(drawerView->frame().minY(), 760);
    home->moveDrawerTop(116);
    home->view()->layoutIfNeeded();
    EXPECT_EQ(drawerView->frame().minY(), 116);
    writeScreenshot("home-drawer-dragged");
}

// With limited access and nothing selected, the empty state stands in for the drawer and the split
// button; selecting photos in the system's picker brings them back through the library's change.
TEST_F(HomeDrawerHostTest, LimitedAccessWithoutPhotosShowsTheEmptyStateUntilPhotosAreSelected)
{
    auto folder = std::filesystem::path(std::getenv("KASELS_PHOTO_LIBRARY"));
    std::filesystem::create_directories(folder);
    auto bytes = TestSupport::makeJPEG(TestSupport::cameraPhoto());
    std::ofstream(folder / "beach.jpg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
        static_cast<std::streamsize>(bytes.size()));
    launch(Photos::PHAuthorizationStatus::limited);
    // The drawer reads the album on a background queue, in real time.
    ASSERT_TRUE(waitInRealTime([&] { return driver->findView("No Photos Selected") != nullptr; }));
    EXPECT_TRUE(home->photoDrawerViewController->view()->isHidden());
    EXPECT_TRUE(home->splitButtonContainerView->isHidden());
    writeScreenshot("home-no-photos-selected");

    std::string beach;
    for (auto& record : Photos::PHPhotoLibrary::sharedPhotoLibrary()->currentView().snapshot->assets) {
        if (record->relativePath == "beach.jpg")
            beach = record->localIdentifier;
    }
    ASSERT_FALSE(beach.empty());
    photosPolicy->setPickerAnswer(std::vector<std::string> { beach });
    int seen = libraryChangesSeen();
    ASSERT_TRUE(driver->tap("Select More Photos"));
    EXPECT_EQ(photosPolicy->pickerPresentationCount(), 1);
    waitForLibraryChange(seen);
    ASSERT_TRUE(waitInRealTime([&] { return !home->photoDrawerViewController->view()->isHidden(); }));
    EXPECT_FALSE(driver->findView("No Photos Selected"));
    EXPECT_FALSE(home->splitButtonContainerView->isHidden());
    EXPECT_TRUE(home->photoDrawerViewController->albumsCollectionView->isHidden());
    EXPECT_FALSE(home->photoDrawerViewController->addMorePhotosView->isHidden());
}
