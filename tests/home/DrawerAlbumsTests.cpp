// The drawer's albums and photos over a real folder library: the preferred panoramas album, the
// saved splits left out everywhere but the application's album, the first page and the rest, album
// switching while a page loads, the thumbnails and the item sizes.
#include "tests/home/DrawerFixture.h"

#include "core/Photos/SystemAssetManager.h"
#include "home/Drawer/KSLPhotoDrawerCollectionViewAlbumCell.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/PHScriptedSystemPolicy.h"

#include <chrono>
#include <thread>

using namespace Kasels;
using namespace Photos;
using namespace UIKit;

namespace {

class DrawerAlbumsTest : public DrawerFixture {
protected:
    int albumIndex(const std::string& title)
    {
        auto albums = drawer->albumList();
        for (std::size_t index = 0; index < albums.size(); ++index) {
            if (albums[index]->localizedTitle == title)
                return int(index);
        }
        ADD_FAILURE() << "no album " << title;
        return 0;
    }
    // Two photos of the user's, the newer a panorama, and a split saved in the application's album
    // whose whole picture is newer still and a panorama too.
    void showLibraryWithASavedSplit()
    {
        launch();
        addPhotoFile("IMG_photo.jpg", 640, 480, "2024:05:01 10:00:00");
        addPhotoFile("IMG_pano.jpg", 3000, 1000, "2024:05:02 10:00:00");
        addPhotoFile("Kasels/SPLIT_whole.jpg", 1500, 500, "2024:05:04 10:00:00");
        addPhotoFile("Kasels/SPLIT_tile.jpg", 500, 500, "2024:05:03 10:00:00");
        rescan();
        markAsSavedSplit(identifierOf("SPLIT_whole.jpg"));
        markAsSavedSplit(identifierOf("SPLIT_tile.jpg"), true);
        showDrawer();
    }
    std::string activeTitle() { return drawer->activeCollection ? drawer->activeCollection->localizedTitle.value_or("") : ""; }
};

TEST_F(DrawerAlbumsTest, OpensOnThePanoramasWhenTheNewestPanoramaIsTheUsers)
{
    launch();
    addPhotoFile("IMG_photo.jpg", 640, 480, "2024:05:01 10:00:00");
    addPhotoFile("IMG_pano.jpg", 3000, 1000, "2024:05:02 10:00:00");
    rescan();
    showDrawer();
    ASSERT_TRUE(drawer->activeCollection);
    EXPECT_EQ(drawer->activeCollection->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumPanoramas);
    EXPECT_EQ(drawer->titleLabel->text(), "Select a Panorama");
    EXPECT_EQ(listedFileNames(), std::vector<std::string> { "IMG_pano.jpg" });
    EXPECT_GT(host->albumsLoadedCount, 0);
}

// The library is read in the background, so the drawer may first load its albums from an empty
// one; the preference is made again once the photos are there, and a choice of the user's stands.
TEST_F(DrawerAlbumsTest, AnAlbumChosenBeforeThePhotosAreReadIsChosenAgainOnceTheyAre)
{
    launch();
    showDrawer();
    ASSERT_TRUE(drawer->activeCollection);
    EXPECT_EQ(drawer->activeCollection->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumUserLibrary);

    addPhotoFile("IMG_photo.jpg", 640, 480, "2024:05:01 10:00:00");
    addPhotoFile("IMG_pano.jpg", 3000, 1000, "2024:05:02 10:00:00");
    rescan();
    drawer->loadAlbums();
    ASSERT_TRUE(drawer->activeCollection);
    EXPECT_EQ(drawer->activeCollection->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumPanoramas);
    EXPECT_EQ(drawer->titleLabel->text(), "Select a Panorama");
    auto selected = drawer->albumsCollectionView->indexPathsForSelectedItems();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front().item(), albumIndex(*drawer->activeCollection->localizedTitle));

    driver->advance(1);
    ASSERT_TRUE(driver->tap(drawer->albumsCollectionView->cellForItem(IndexPath(0, 0))));
    addPhotoFile("IMG_pano2.jpg", 3000, 1000, "2024:05:03 10:00:00");
    rescan();
    drawer->loadAlbums();
    EXPECT_EQ(drawer->activeCollection->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumUserLibrary);
}

TEST_F(DrawerAlbumsTest, SavedSplitsAreListedOnlyInTheApplicationsAlbum)
{
    showLibraryWithASavedSplit();

    // The newest panorama is a saved split: the user's library is chosen instead.
    ASSERT_TRUE(drawer->activeCollection);
    EXPECT_EQ(drawer->activeCollection->assetCollectionSubtype, PHAssetCollectionSubtype::smartAlbumUserLibrary);
    EXPECT_EQ(drawer->titleLabel->text(), "Select a Photo");
    EXPECT_EQ(listedFileNames(), (std::vector<std::string> { "IMG_pano.jpg", "IMG_photo.jpg" }));
    EXPECT_EQ(drawer->albumsCollectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(0, 0) });

    auto kasels = albumIndex("Kasels");
    drawer->albumsCollectionView->scrollToItem(IndexPath(kasels, 0), UICollectionViewScrollPosition::top, false);
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tap(drawer->albumsCollectionView->cellForItem(IndexPath(kasels, 0))));
    ASSERT_TRUE(driver->waitUntil([&] { return listedFileNames().front() == "SPLIT_whole.jpg"; }));
    EXPECT_EQ(activeTitle(), "Kasels");
    EXPECT_EQ(listedFileNames(), (std::vector<std::string> { "SPLIT_whole.jpg", "SPLIT_tile.jpg" }));
    EXPECT_EQ(drawer->titleLabel->text(), "Select a Photo");
}

// An album's card shows the newest photo its list shows: a saved split's picture or tile only on the
// application's own album. A card without a photo keeps the others' layout.
TEST_F(DrawerAlbumsTest, AlbumCoversAreTheNewestPhotoTheirListsShow)
{
    showLibraryWithASavedSplit();
    drawer->albumsCollectionView->reloadData();
    driver->runUntilIdle();

    auto card = [&](const std::string& title) {
        auto cell = std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewAlbumCell>(
            drawer->albumsCollectionView->cellForItem(IndexPath(albumIndex(title), 0)));
        EXPECT_TRUE(cell) << title;
        return cell;
    };
    auto coverName = [&](const std::string& title) {
        auto cell = card(title);
        return cell && cell->asset ? fileNameOf(*cell->asset) : std::string();
    };
    EXPECT_EQ(coverName("Recents"), "IMG_pano.jpg");
    EXPECT_EQ(coverName("Panoramas"), "IMG_pano.jpg");
    EXPECT_EQ(coverName("Kasels"), "SPLIT_whole.jpg");
    EXPECT_EQ(coverName("Favorites"), "");

    auto empty = card("Favorites");
    auto full = card("Recents");
    ASSERT_TRUE(empty && full);
    driver->waitUntil([&] { return full->photoView->image() != nullptr; });
    EXPECT_EQ(empty->photoView->frame(), full->photoView->frame());
    EXPECT_EQ(empty->titleLabel->frame().minX(), full->titleLabel->frame().minX());
    EXPECT_TRUE(empty->photoView->backgroundColor()) << "the empty cover's square shows";
    writeScreenshot("drawer-album-covers");
}

TEST_F(DrawerAlbumsTest, ListsTheNewest150ThenAllOnceDraggedNearTheEnd)
{
    launch();
    for (int index = 0; index < 160; ++index)
        addPhotoFile("IMG_" + std::to_string(1000 + index) + ".jpg", 64, 48,
            "2024:05:" + std::to_string(10 + index / 24) + " " + std::to_string(10 + index % 24 / 3) + ":"
                + std::to_string(10 + index % 3) + ":00");
    rescan();
    showDrawer();
    ASSERT_EQ(drawer->currentAssets->size(), 150u);
    EXPECT_EQ(drawer->photosCollectionView->numberOfItems(0), 150);

    auto list = drawer->photosCollectionView;
    auto width = list->bounds().width();
    // A drag that comes to rest well before the last four widths fetches nothing more.
    ASSERT_TRUE(driver->pan(list, { -100, 0 }, 300));
    driver->advance(1);
    EXPECT_EQ(drawer->currentAssets->size(), 150u);

    // The chosen photo stays chosen when the rest arrives.
    list->setContentOffset({ 0, 0 }, false);
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tap(list->cellForItem(IndexPath(1, 0))));
    driver->advance(0.5);
    list->setContentOffset({ list->contentSize().width - 5 * width, 0 }, false);
    ASSERT_TRUE(driver->pan(list, { -200, 0 }, 1500));
    ASSERT_TRUE(driver->waitUntil([&] { return drawer->currentAssets->size() == 160; }));
    EXPECT_EQ(list->numberOfItems(0), 160);
    EXPECT_EQ(list->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(1, 0) });
}

TEST_F(DrawerAlbumsTest, AnAlbumChosenWhileAPageLoadsKeepsOnlyItsOwnPhotos)
{
    launch();
    addPhotoFile("IMG_home.jpg", 640, 480, "2024:05:01 10:00:00");
    addPhotoFile("Trips/IMG_trip.jpg", 640, 480, "2024:05:02 10:00:00");
    rescan();
    showDrawer();
    ASSERT_EQ(listedFileNames(), (std::vector<std::string> { "IMG_trip.jpg", "IMG_home.jpg" }));

    std::vector<std::vector<std::string>> reloaded;
    drawer->albumsLoadedCallback = [&] { reloaded.push_back(listedFileNames()); };
    // The library's page is fetched and waits on the main queue while the user picks "Trips".
    drawer->fetchActiveCollectionInBackground(DrawerAssetFetch::firstPage);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto trips = albumIndex("Trips");
    drawer->albumsCollectionView->selectItem(IndexPath(trips, 0), false, UICollectionViewScrollPosition::none);
    drawer->didSelectDrawerItem(*drawer->albumsCollectionView, IndexPath(trips, 0));
    ASSERT_TRUE(driver->waitUntil([&] { return !reloaded.empty(); }));
    driver->advance(0.5);
    for (auto& names : reloaded)
        EXPECT_EQ(names, std::vector<std::string> { "IMG_trip.jpg" });
    EXPECT_EQ(host->splitButtonAlphas.back(), 0.2);

    // A reload of the albums after a library change keeps the chosen album and its selection.
    console = std::make_unique<Foundation::ConsoleCapture>();
    drawer->loadAlbums();
    EXPECT_TRUE(console->contains("album already selected so dont select it again"));
    EXPECT_EQ(activeTitle(), "Trips");
    EXPECT_EQ(drawer->albumsCollectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(trips, 0) });

    // Choosing the active album again changes nothing.
    auto alphas = host->splitButtonAlphas.size();
    drawer->didSelectDrawerItem(*drawer->albumsCollectionView, IndexPath(trips, 0));
    EXPECT_EQ(host->splitButtonAlphas.size(), alphas);
}

TEST_F(DrawerAlbumsTest, ThumbnailsAreDecodedAtTheCellsSizeAndOnlyForTheirOwnCell)
{
    launch();
    addPhotoFile("IMG_big.jpg", 3000, 2000, "2024:05:02 10:00:00");
    addPhotoFile("IMG_small.jpg", 640, 480, "2024:05:01 10:00:00");
    rescan();
    showDrawer();
    auto list = drawer->photosCollectionView;
    auto cell = std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(list->cellForItem(IndexPath(0, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver->waitUntil([&] { return cell->photoView->image() != nullptr; }));
    EXPECT_FALSE(cell->loadingIndicatorView->isAnimating());
    // The item is 225 by 150 points, 450 by 300 pixels on this screen; the photo is 3000 by 2000.
    auto picture = cell->photoView->image()->cgImage();
    EXPECT_GE(picture->width(), 450u);
    EXPECT_LT(picture->width(), 1000u);

    // A cell given another photo before its picture arrived does not show the old one.
    auto configured = std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(
        drawer->drawerCell(*list, IndexPath(0, 0)));
    ASSERT_TRUE(configured);
    configured->asset = (*drawer->currentAssets)[1];
    driver->advance(1);
    EXPECT_EQ(configured->photoView->image(), nullptr);
}

TEST_F(DrawerAlbumsTest, PhotoItemsFollowThePhotosShapeWithinTheirLimits)
{
    launch();
    addPhotoFile("IMG_photo.jpg", 640, 480, "2024:05:01 10:00:00");
    rescan();
    showDrawer();
    auto& list = *drawer->photosCollectionView;
    auto photo = (*drawer->currentAssets)[0];
    auto saved = drawer->currentAssets;
    drawer->currentAssets.reset();
    EXPECT_EQ(drawer->drawerItemSize(list, IndexPath(0, 0)), (CGSize { 200, 150 }));

    struct Case {
        std::int64_t pixelWidth, pixelHeight;
        CGFloat expectedWidth;
    };
    // The list is 390 points wide: items are at most 326.
    const Case cases[] = { { 3000, 1000, 326 }, { 900, 1000, 135 }, { 10, 1000, 10 }, { 0, 100, 10 }, { 100, 0, 10 } };
    for (auto& check : cases) {
        SCOPED_TRACE(testing::Message() << check.pixelWidth << " x " << check.pixelHeight);
        auto shaped = std::make_shared<PHAsset>(*photo);
        shaped->pixelWidth = check.pixelWidth;
        shaped->pixelHeight = check.pixelHeight;
        drawer->currentAssets = std::vector<std::shared_ptr<PHAsset>> { shaped };
        EXPECT_EQ(drawer->drawerItemSize(list, IndexPath(0, 0)), (CGSize { check.expectedWidth, 150 }));
    }
    drawer->currentAssets = saved;
    EXPECT_EQ(drawer->drawerItemSize(*drawer->albumsCollectionView, IndexPath(0, 0)), (CGSize { 174, 76 }));
}

// Answers the drawer's own permission request with limited access to the first photo offered.
class FirstPhotoOnlyPolicy : public PHScriptedSystemPolicy {
public:
    void requestAuthorization(
        PHAccessLevel, PHPickableLibrary library, std::function<void(PHAuthorizationAnswer)> answer) override
    {
        PHAuthorizationAnswer limited { PHAuthorizationStatus::limited, {} };
        auto photos = library();
        if (!photos.empty())
            limited.selectedLocalIdentifiers.push_back(photos.front()->localIdentifier);
        answer(limited);
    }
};

TEST_F(DrawerAlbumsTest, LimitedAnswerToItsOwnRequestLoadsTheAlbumsAndPhotos)
{
    launch(false);
    PHPhotoLibrary::setSystemPolicy(std::make_shared<FirstPhotoOnlyPolicy>());
    addPhotoFile("IMG_one.jpg", 640, 480, "2024:05:01 10:00:00");
    addPhotoFile("IMG_two.jpg", 640, 480, "2024:05:02 10:00:00");
    ASSERT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite),
        PHAuthorizationStatus::notDetermined);
    showDrawer();
    ASSERT_TRUE(driver->waitUntil([&] { return drawer->currentAssets.has_value(); }));
    EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite), PHAuthorizationStatus::limited);
    EXPECT_FALSE(drawer->collections.empty());
    EXPECT_TRUE(drawer->activeCollection);
    EXPECT_GT(host->albumsLoadedCount, 0);
}

} // namespace
