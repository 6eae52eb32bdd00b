// Picking a photo in the drawer and opening the split screen: selection and dimming, the split
// attempt with its progress, a download that fails, and what is refused while an attempt runs.
#include "tests/home/DrawerFixture.h"

#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "split/screens/SplitViewController/SplitViewController.h"

using namespace Kasels;
using namespace Photos;
using namespace UIKit;

namespace {

class DrawerSplitTest : public DrawerFixture {
protected:
    void SetUp() override
    {
        DrawerFixture::SetUp();
        launch();
        addPhotoFile("IMG_newer.jpg", 800, 600, "2024:05:02 10:00:00");
        addPhotoFile("IMG_older.jpg", 640, 480, "2024:05:01 10:00:00");
        rescan();
        showDrawer();
        ASSERT_EQ(drawer->currentAssets->size(), 2u);
    }

    std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell> photoCell(int item)
    {
        return std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(
            drawer->photosCollectionView->cellForItem(IndexPath(item, 0)));
    }
    void tapPhoto(int item)
    {
        ASSERT_TRUE(driver->tap(photoCell(item)));
        driver->advance(0.5);
    }
    std::vector<IndexPath> selectedPhotos() { return drawer->photosCollectionView->indexPathsForSelectedItems(); }
    std::shared_ptr<SplitViewController> pushedSplitScreen()
    {
        return std::dynamic_pointer_cast<SplitViewController>(navigation->topViewController());
    }
};

TEST_F(DrawerSplitTest, OnePhotoIsChosenAtATimeAndTheOthersAreDimmed)
{
    tapPhoto(0);
    EXPECT_EQ(selectedPhotos(), std::vector<IndexPath> { IndexPath(0, 0) });
    EXPECT_EQ(photoCell(0)->containerView->alpha(), 1.0);
    EXPECT_EQ(photoCell(1)->containerView->alpha(), 0.2);
    EXPECT_EQ(host->splitButtonAlphas.back(), 1.0);

    tapPhoto(1);
    EXPECT_EQ(selectedPhotos(), std::vector<IndexPath> { IndexPath(1, 0) });
    EXPECT_EQ(photoCell(0)->containerView->alpha(), 0.2);
    EXPECT_EQ(photoCell(1)->containerView->alpha(), 1.0);

    tapPhoto(1);
    EXPECT_TRUE(selectedPhotos().empty());
    EXPECT_EQ(photoCell(0)->containerView->alpha(), 1.0);
    EXPECT_EQ(photoCell(1)->containerView->alpha(), 1.0);
    EXPECT_EQ(host->splitButtonAlphas.back(), 0.2);
}

TEST_F(DrawerSplitTest, TheChosenPhotoOpensInTheSplitScreenOnce)
{
    tapPhoto(1);
    drawer->attemptSplit();
    drawer->attemptSplit();
    EXPECT_TRUE(drawer->isAttemptingSplit);
    EXPECT_FALSE(drawer->photosCollectionView->isScrollEnabled);
    ASSERT_TRUE(driver->waitUntil([&] { return pushedSplitScreen() != nullptr; }));
    driver->advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    auto split = pushedSplitScreen();
    ASSERT_TRUE(split->image);
    EXPECT_EQ(split->image->size(), (CGSize { 640, 480 }));
    EXPECT_EQ(split->asset->localIdentifier, identifierOf("IMG_older.jpg"));
    EXPECT_TRUE(split->metadata.has_value());
    EXPECT_FALSE(drawer->isAttemptingSplit);
    EXPECT_TRUE(drawer->photosCollectionView->isScrollEnabled);
    EXPECT_EQ(selectedPhotos(), std::vector<IndexPath> { IndexPath(1, 0) });
    EXPECT_EQ(host->splitButtonAlphas.back(), 1.0) << "the photo stays chosen, so Split acts on it on return";
}

// Whatever chooses a photo, a tap or a reload of the list that chooses it again, Split acts on it;
// a drawer opened again before the collapse's reset fell due keeps the photo the user chose meanwhile.
TEST_F(DrawerSplitTest, AChosenPhotoAlwaysLightsSplit)
{
    auto consistent = [&] {
        return host->splitButtonAlphas.back() == (selectedPhotos().empty() ? 0.2 : 1.0);
    };
    tapPhoto(0);
    // The list read while the photo is chosen (as while the split screen saves) remembers it.
    int loads = host->albumsLoadedCount;
    drawer->fetchActiveCollectionInBackground(DrawerAssetFetch::firstPage);
    ASSERT_TRUE(driver->waitUntil([&] { return host->albumsLoadedCount > loads; }));
    ASSERT_TRUE(driver->tap(drawer->closeDrawerButton));
    driver->advance(1);
    EXPECT_TRUE(selectedPhotos().empty());
    EXPECT_TRUE(consistent());
    // The list read again (as after the split's photos were saved) chooses the photo again.
    drawer->fetchActiveCollectionInBackground(DrawerAssetFetch::firstPage);
    ASSERT_TRUE(driver->waitUntil([&] { return !selectedPhotos().empty(); }));
    EXPECT_TRUE(consistent()) << "a photo shown chosen with Split dimmed";

    // Closed and opened again at once, and a photo chosen before the reset falls due.
    drawer->extendToMoreReveal();
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(drawer->closeDrawerButton));
    driver->advance(0.1);
    drawer->extendToMoreReveal();
    driver->advance(0.1);
    ASSERT_TRUE(driver->tap(photoCell(1)));
    driver->advance(1);
    EXPECT_EQ(selectedPhotos(), std::vector<IndexPath> { IndexPath(1, 0) });
    EXPECT_TRUE(consistent());
}

TEST_F(DrawerSplitTest, APhotoInTheCloudShowsItsDownloadAndLocksTheDrawerMeanwhile)
{
    PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(identifierOf("IMG_newer.jpg"), { 1.0, 4, false });
    tapPhoto(0);
    drawer->attemptSplit();
    auto cell = photoCell(0);
    ASSERT_TRUE(driver->waitUntil([&] { return cell->progressView->progress() > 0; }));
    EXPECT_EQ(cell->progressView->alpha(), 1);
    EXPECT_TRUE(cell->loadingIndicatorView->isAnimating());

    // Meanwhile the selection, the close button and the list's scrolling are held.
    EXPECT_TRUE(drawer->isAttemptingSplit);
    driver->tap(driver->centerOf(*photoCell(1)));
    EXPECT_EQ(selectedPhotos(), std::vector<IndexPath> { IndexPath(0, 0) });
    drawer->closeDrawer();
    EXPECT_EQ(drawer->currentDrawerPosition, KSLDrawerPosition::moreRevealed);
    EXPECT_FALSE(drawer->photosCollectionView->isScrollEnabled);

    ASSERT_TRUE(driver->waitUntil([&] { return pushedSplitScreen() != nullptr; }));
    EXPECT_EQ(cell->progressView->alpha(), 0);
    EXPECT_EQ(cell->progressView->progress(), 0);
    EXPECT_FALSE(cell->loadingIndicatorView->isAnimating());

    // A negative progress value shows as an empty bar.
    drawer->showPhotoCellProgress(*cell, -0.5);
    EXPECT_EQ(cell->progressView->progress(), 0);
}

TEST_F(DrawerSplitTest, AFailedDownloadSaysSoAndLetsTheUserTryAgain)
{
    PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(identifierOf("IMG_newer.jpg"), { 0.2, 2, true });
    tapPhoto(0);
    drawer->attemptSplit();
    ASSERT_TRUE(driver->waitUntil([&] { return drawer->presentedViewController() != nullptr; }));
    auto alert = std::dynamic_pointer_cast<UIAlertController>(drawer->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error Downloading Photo");
    EXPECT_EQ(alert->message(), "There was a problem downloading your photo from iCloud. Please try again.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_FALSE(drawer->isAttemptingSplit);
    driver->advance(1);
    ASSERT_TRUE(driver->tap("OK"));
    driver->advance(1);
    EXPECT_FALSE(drawer->presentedViewController());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(selectedPhotos(), std::vector<IndexPath> { IndexPath(0, 0) });
    EXPECT_EQ(host->splitButtonAlphas.back(), 1.0);

    drawer->attemptSplit();
    EXPECT_TRUE(drawer->isAttemptingSplit);
}

TEST_F(DrawerSplitTest, WithoutAChosenPhotoTheAttemptEndsAtOnce)
{
    drawer->attemptSplit();
    EXPECT_FALSE(drawer->isAttemptingSplit);
    EXPECT_TRUE(drawer->photosCollectionView->isScrollEnabled);
    driver->advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    tapPhoto(0);
    EXPECT_EQ(selectedPhotos(), std::vector<IndexPath> { IndexPath(0, 0) });
}

} // namespace
