/*
 * Fills the drawer's two lists, albums and photos, and keeps them in step with the chosen album.
 * `loadAlbums` reads the albums and settles `activeCollection`;
 * `fetchActiveCollectionInBackground` then reads its photos off the main queue and hands them to
 * `applyFetchedAssets`, which stores them in `currentAssets` and reloads the list. Photos that
 * belong to saved splits are left out, except in the application's own album. One object serves
 * both lists, so the list methods first compare the list they are given with
 * `photosCollectionView`.
 */
#include "home/Drawer/PhotoDrawerViewController.h"

#include "core/Photos/AssetImageRequest.h"
#include "core/Photos/SystemAssetManager.h"
#include "core/Records/Kasel.h"
#include "core/Records/KaselImage.h"
#include "core/Strings/LocalizedText.h"
#include "home/Drawer/KSLPhotoDrawerCollectionViewAlbumCell.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Application/UIScreen.h"

#include <algorithm>

namespace Kasels {

using namespace Photos;
using namespace UIKit;

namespace {

// The application's own album, where the saved splits are listed too.
constexpr const char* appAlbumTitle = "Kasels";
constexpr CGFloat photoItemHeight = 150;
constexpr CGFloat photoItemMinimumWidth = 10;
// The photo items leave this much of the list's width free.
constexpr CGFloat photoItemWidthMargin = 64;
// Matches the square that the album cell lays out for its cover.
constexpr CGSize albumCoverSize { 48, 48 };
constexpr int imageRequestQueueWidth = 10;

// Compares identifiers rather than pointers, so a newly fetched object for the same album still
// matches. A missing album equals nothing, not even another missing one.
bool isSameAlbum(const std::shared_ptr<PHAssetCollection>& one, const std::shared_ptr<PHAssetCollection>& other)
{
    return one && other && one->localIdentifier == other->localIdentifier;
}

// The album is recognised by its title alone; one without a title does not match.
bool isAppAlbum(const PHAssetCollection& collection)
{
    return collection.localizedTitle == appAlbumTitle;
}

// A saved split's whole picture or one of its tiles.
bool isKnownPhoto(const PHAsset& asset)
{
    return kaselWithLocalIdentifier(asset.localIdentifier) || kaselImageWithLocalIdentifier(asset.localIdentifier);
}

std::vector<std::shared_ptr<PHAsset>> withoutSavedSplits(
    const std::shared_ptr<PHAssetCollection>& collection, const std::shared_ptr<PHFetchResult<PHAsset>>& fetched)
{
    // The application's album consists of saved splits, so filtering it would remove the very
    // photos it is there to show.
    if (isAppAlbum(*collection))
        return fetched->objects();
    std::vector<std::shared_ptr<PHAsset>> assets;
    for (auto& asset : *fetched)
        PhotoDrawerViewController::appendAssetUnlessKnown(assets, asset);
    return assets;
}

} // namespace

// Answers at once and never waits for the user. While access is undecided it returns false and
// starts the system's question; a positive answer later loads the albums and photos by itself, so
// the caller need not try again.
bool PhotoDrawerViewController::isPhotoLibraryAuthorized()
{
    switch (PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::readWrite)) {
    case PHAuthorizationStatus::authorized:
    case PHAuthorizationStatus::limited:
        return true;
    case PHAuthorizationStatus::denied:
    case PHAuthorizationStatus::restricted:
        return false;
    case PHAuthorizationStatus::notDetermined:
        break;
    }
    std::weak_ptr<PhotoDrawerViewController> weak = self();
    PHPhotoLibrary::requestAuthorizationForAccessLevel(PHAccessLevel::readWrite, [weak](PHAuthorizationStatus status) {
        // Limited access shows the photos the user chose, so it loads like full access.
        if (status != PHAuthorizationStatus::authorized && status != PHAuthorizationStatus::limited)
            return;
        // The answer may arrive on any queue, while the lists belong to the main one. `loadAlbums`
        // goes first because it picks the active album that the fetch reads.
        Foundation::DispatchQueue::main().async([weak] {
            if (auto drawer = weak.lock()) {
                drawer->loadAlbums();
                drawer->fetchActiveCollectionInBackground(DrawerAssetFetch::firstPage);
            }
        });
    });
    return false;
}

// Smart albums come first, then the user's. An item's position in the albums list is an index into
// this order, so cells, taps and selection all go through here.
std::vector<std::shared_ptr<PHAssetCollection>> PhotoDrawerViewController::albumList() const
{
    auto albums = collections;
    albums.insert(albums.end(), userCollections.begin(), userCollections.end());
    return albums;
}

// Reads the albums again, picks an active one if none is settled, and restores the selection.
// Without access it returns before touching anything, and the callback does not run.
void PhotoDrawerViewController::loadAlbums()
{
    if (!isPhotoLibraryAuthorized())
        return;
    auto manager = SystemAssetManager::shared();
    collections = manager->smartAlbums();
    userCollections = manager->userAlbums();
    // Read before the reload, which drops the list's selection.
    auto selected = albumsCollectionView->indexPathsForSelectedItems();
    std::optional<IndexPath> remembered;
    if (!selected.empty())
        remembered = selected.front();
    albumsCollectionView->reloadData();

    auto albums = albumList();
    // The first choice is a panorama album whose newest photo is not part of a saved split; an
    // empty one is passed over. Failing that, the first album in the list is taken, and with no
    // albums at all there is no active one.
    std::shared_ptr<PHAssetCollection> preferred;
    for (auto& album : albums) {
        if (album->assetCollectionSubtype != PHAssetCollectionSubtype::smartAlbumPanoramas)
            continue;
        std::vector<std::shared_ptr<PHAsset>> newest;
        if (auto cover = manager->coverAsset(album)->firstObject())
            appendAssetUnlessKnown(newest, cover);
        if (!newest.empty()) {
            preferred = album;
            break;
        }
    }
    if (!preferred && !albums.empty())
        preferred = albums.front();

    if (activeCollection && !activeCollectionIsProvisional) {
        Foundation::print("album already selected so dont select it again");
    } else {
        activeCollection = preferred;
        // The choice is provisional while there are no albums or the first has no photo, so the
        // next load chooses afresh. A settled choice is kept by the test above.
        activeCollectionIsProvisional = albums.empty() || !manager->coverAsset(albums.front())->firstObject();
        // The old position belonged to the earlier choice; clearing it makes the code below look
        // up the new album's position instead.
        remembered.reset();
        updateDrawerTitle();
    }

    if (activeCollection) {
        // The list may have shrunk since the selection was made.
        if (remembered && remembered->item() < int(albums.size())) {
            albumsCollectionView->selectItem(remembered, false, UICollectionViewScrollPosition::none);
        } else {
            auto found = std::find_if(albums.begin(), albums.end(),
                [&](auto& album) { return isSameAlbum(album, activeCollection); });
            // An active album that is no longer listed falls back to the first item.
            int index = found == albums.end() ? 0 : int(found - albums.begin());
            // Before the list has a size there is nothing to scroll; an offset worked out then
            // would hide the first albums once it is laid out.
            auto position = albumsCollectionView->bounds().isEmpty() ? UICollectionViewScrollPosition::none
                                                                      : UICollectionViewScrollPosition::top;
            albumsCollectionView->selectItem(IndexPath(index, 0), false, position);
        }
    }
    if (albumsLoadedCallback)
        albumsLoadedCallback();
}

void PhotoDrawerViewController::updateDrawerTitle()
{
    bool panoramas = activeCollection
        && activeCollection->assetCollectionSubtype == PHAssetCollectionSubtype::smartAlbumPanoramas;
    titleLabel->setText(panoramas ? LocalizedText::select_a_panorama() : LocalizedText::select_a_photo());
    // The photos list also goes back to its start, since this runs when another album becomes
    // active.
    photosCollectionView->setContentOffset({ 0, 0 }, false);
}

// The album is captured on the main queue and travels with its result, so `applyFetchedAssets` can
// tell whether it is still wanted. The background part calls only static functions and holds the
// drawer weakly, so a fetch neither touches the drawer's state nor keeps it alive.
void PhotoDrawerViewController::fetchActiveCollectionInBackground(DrawerAssetFetch fetch)
{
    if (!activeCollection)
        return;
    std::weak_ptr<PhotoDrawerViewController> weak = self();
    auto collection = activeCollection;
    Foundation::DispatchQueue::global(Foundation::QualityOfService::background).async([weak, collection, fetch] {
        auto assets = fetch == DrawerAssetFetch::firstPage ? fetchAssets(collection) : fetchAllAssets(collection);
        // `mutable` lets the captured vector be moved onwards; in a constant closure the move
        // would become a copy.
        Foundation::DispatchQueue::main().async([weak, collection, fetch, assets = std::move(assets)]() mutable {
            if (auto drawer = weak.lock())
                drawer->applyFetchedAssets(collection, fetch, std::move(assets));
        });
    });
}

std::vector<std::shared_ptr<PHAsset>> PhotoDrawerViewController::fetchAssets(
    const std::shared_ptr<PHAssetCollection>& collection)
{
    return withoutSavedSplits(collection, SystemAssetManager::shared()->recentAssets(collection));
}

std::vector<std::shared_ptr<PHAsset>> PhotoDrawerViewController::fetchAllAssets(
    const std::shared_ptr<PHAssetCollection>& collection)
{
    return withoutSavedSplits(collection, SystemAssetManager::shared()->assets(collection));
}

void PhotoDrawerViewController::appendAssetUnlessKnown(
    std::vector<std::shared_ptr<PHAsset>>& assets, const std::shared_ptr<PHAsset>& asset)
{
    if (!isKnownPhoto(*asset))
        assets.push_back(asset);
}

// Chooses the photo for an album's card so that it agrees with the list: the newest one, or for
// other albums than the application's own the first recent one that is not from a saved split. The
// result is null for an empty album and when every recent photo is from a split.
std::shared_ptr<PHAsset> PhotoDrawerViewController::coverShown(const std::shared_ptr<PHAssetCollection>& album)
{
    auto manager = SystemAssetManager::shared();
    auto newest = manager->coverAsset(album)->firstObject();
    if (!newest || isAppAlbum(*album) || !isKnownPhoto(*newest))
        return newest;
    // Only past the newest photo does the album need reading further, so most covers cost one look-up,
    // and the rest stop at the first photo the list shows.
    auto recent = manager->recentAssets(album);
    for (std::size_t index = 0; index < recent->count(); ++index) {
        if (auto asset = recent->objectAtIndex(index); !isKnownPhoto(*asset))
            return asset;
    }
    return nullptr;
}

void PhotoDrawerViewController::applyFetchedAssets(const std::shared_ptr<PHAssetCollection>& collection,
    DrawerAssetFetch fetch, std::vector<std::shared_ptr<PHAsset>> assets)
{
    // The user chose another album while this one was fetched: its photos no longer belong here.
    if (!isSameAlbum(collection, activeCollection))
        return;
    // Stored before the reload, because the list's item count, cells and sizes are all read from
    // it.
    currentAssets = std::move(assets);
    // Only a first page also runs the callback; the full list replaces the photos without
    // announcing them.
    if (fetch == DrawerAssetFetch::firstPage) {
        reloadPhotos();
    } else {
        reloadPhotosKeepingSelection();
    }
}

void PhotoDrawerViewController::reloadPhotos()
{
    reloadPhotosKeepingSelection();
    if (albumsLoadedCallback)
        albumsLoadedCallback();
}

// What is kept is a position, not a photo. If item 7 was selected and the list now holds 5,
// nothing is selected, but the position stays remembered and is tried again at the next reload.
void PhotoDrawerViewController::reloadPhotosKeepingSelection()
{
    auto selected = photosCollectionView->indexPathsForSelectedItems();
    if (!selected.empty())
        previousSelectedPhotoIndexPath = selected.front();
    photosCollectionView->reloadData();
    // The list may now hold fewer photos than when the selection was made.
    if (previousSelectedPhotoIndexPath && currentAssets
        && previousSelectedPhotoIndexPath->item() < int(currentAssets->size()))
        photosCollectionView->selectItem(previousSelectedPhotoIndexPath, false, UICollectionViewScrollPosition::top);
    // A photo chosen again by the reload is as chosen as one tapped: Split acts on it.
    updateSplitButtonForSelection();
}

void PhotoDrawerViewController::loadMoreAssetsIfNeeded(UIScrollView& scrollView, CGPoint targetContentOffset)
{
    if (&scrollView != photosCollectionView.get())
        return;
    // Loads everything once a drag will come to rest with less than three list widths left beyond
    // the visible part. With a content width of 3000 and a list 390 wide the limit is 3000 - 1560
    // = 1440. Content narrower than four widths gives a negative limit, so any drag that rests at
    // 0 or beyond passes.
    if (targetContentOffset.x > scrollView.contentSize().width - 4 * scrollView.bounds().width())
        fetchActiveCollectionInBackground(DrawerAssetFetch::all);
}

void PhotoDrawerViewController::scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint, CGPoint& targetContentOffset)
{
    loadMoreAssetsIfNeeded(scrollView, targetContentOffset);
}

void PhotoDrawerViewController::didSelectItemAt(UICollectionView& list, const IndexPath& indexPath)
{
    didSelectDrawerItem(list, indexPath);
}

void PhotoDrawerViewController::didSelectDrawerItem(UICollectionView& list, const IndexPath& indexPath)
{
    if (&list == photosCollectionView.get()) {
        didSelectPhoto(indexPath);
        return;
    }
    auto albums = albumList();
    if (indexPath.item() >= int(albums.size()))
        return;
    auto& album = albums[std::size_t(indexPath.item())];
    // Tapping the active album again keeps its photos, selection and scroll position.
    if (isSameAlbum(album, activeCollection))
        return;
    activeCollection = album;
    // A tap settles the choice, so later calls of `loadAlbums` leave it alone.
    activeCollectionIsProvisional = false;
    updateDrawerTitle();
    // Cleared before the fetch, or the reload that follows would select the same position in the
    // new album.
    clearPhotoSelection();
    fetchActiveCollectionInBackground(DrawerAssetFetch::firstPage);
    albumsCollectionView->scrollToItem(indexPath, UICollectionViewScrollPosition::centeredHorizontally, true);
    updateSplitButtonForSelection();
}

void PhotoDrawerViewController::clearPhotoSelection()
{
    // Deselecting alone is not enough: `reloadPhotosKeepingSelection` would select the remembered
    // position again.
    previousSelectedPhotoIndexPath.reset();
    for (auto& indexPath : photosCollectionView->indexPathsForSelectedItems())
        photosCollectionView->deselectItem(indexPath, false);
}

int PhotoDrawerViewController::numberOfItemsInSection(UICollectionView& list, int)
{
    if (&list == photosCollectionView.get())
        return currentAssets ? int(currentAssets->size()) : 0;
    // Must equal the size of `albumList`, whose order the cells follow.
    return int(collections.size() + userCollections.size());
}

std::shared_ptr<UICollectionViewCell> PhotoDrawerViewController::cellForItemAt(
    UICollectionView& list, const IndexPath& indexPath)
{
    return drawerCell(list, indexPath);
}

// Prepares a reused cell for its new item. Picture and asset are cleared first, so a row beyond
// the data returns an empty cell, and a late picture for the former photo finds no matching asset.
std::shared_ptr<UICollectionViewCell> PhotoDrawerViewController::drawerCell(
    UICollectionView& list, const IndexPath& indexPath)
{
    auto row = std::size_t(indexPath.item());
    if (&list == photosCollectionView.get()) {
        auto cell = list.dequeueReusableCell<KSLPhotoDrawerCollectionViewPhotoCell>(
            KSLPhotoDrawerCollectionViewPhotoCell::reuseIdentifier, indexPath);
        cell->hasSelectedPhoto = !list.indexPathsForSelectedItems().empty();
        cell->applySelectionAppearance();
        cell->photoView->setImage(nullptr);
        cell->asset = nullptr;
        if (!currentAssets || row >= currentAssets->size())
            return cell;
        // Set before the request, whose result is accepted only if the cell still holds this
        // asset.
        cell->asset = (*currentAssets)[row];
        cell->loadingIndicatorView->startAnimating();
        requestCellImage(cell, cell->asset, drawerItemSize(list, indexPath));
        return cell;
    }
    auto cell = list.dequeueReusableCell<KSLPhotoDrawerCollectionViewAlbumCell>(
        KSLPhotoDrawerCollectionViewAlbumCell::reuseIdentifier, indexPath);
    auto albums = albumList();
    cell->photoView->setImage(nullptr);
    cell->asset = nullptr;
    if (row >= albums.size())
        return cell;
    auto& album = albums[row];
    cell->titleLabel->setText(album->localizedTitle.value_or(""));
    if (auto cover = coverShown(album)) {
        cell->asset = cover;
        requestCellImage(cell, cover, albumCoverSize);
    }
    return cell;
}

// Serves both kinds of cell. The request is synchronous and may go to the network, so it runs on
// an operation queue and not on the caller's thread. The cell is held weakly, so a pending picture
// does not keep it alive.
template <class Cell>
void PhotoDrawerViewController::requestCellImage(
    const std::shared_ptr<Cell>& cell, const std::shared_ptr<PHAsset>& asset, CGSize pointSize)
{
    PHImageRequestOptions options;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    options.isNetworkAccessAllowed = true;
    options.isSynchronous = true;
    // The cell's size in pixels: the picture shown is the same as at full size, at a fraction of
    // the decoding and the memory.
    auto scale = UIScreen::main()->scale();
    // At a screen scale of 3 a 48-point cover is requested at 144 pixels.
    CGSize targetSize { pointSize.width * scale, pointSize.height * scale };
    std::weak_ptr<Cell> weakCell = cell;
    auto queue = Foundation::OperationQueue::create();
    queue->setMaxConcurrentOperationCount(imageRequestQueueWidth);
    queue->addOperation([options, asset, targetSize, weakCell] {
        requestAssetImage(options, asset, targetSize, PHImageContentMode::aspectFill,
            [asset, weakCell](std::shared_ptr<UIImage> image, std::optional<PHInfoDictionary>) {
                auto shown = weakCell.lock();
                // A reused cell shows another photo by now; this picture is not its own.
                if (!shown || !shown->asset || shown->asset->localIdentifier != asset->localIdentifier)
                    return;
                shown->photoView->setImage(image);
                // Decided at compile time, because the album cell has no spinner and an ordinary
                // `if` would not compile for it.
                if constexpr (std::is_same_v<Cell, KSLPhotoDrawerCollectionViewPhotoCell>)
                    shown->loadingIndicatorView->stopAnimating();
            });
    });
}

CGSize PhotoDrawerViewController::sizeForItemAt(UICollectionView& list, UICollectionViewLayout&, const IndexPath& indexPath)
{
    return drawerItemSize(list, indexPath);
}

// Album cards share the list's width in pairs after 42 points are set aside, so a list 390 wide
// gives 174 each. Photos have a fixed height and a width that follows their proportions. Before
// the first fetch, and for a row beyond the data, a placeholder size is returned.
CGSize PhotoDrawerViewController::drawerItemSize(UICollectionView& list, const IndexPath& indexPath)
{
    auto listWidth = list.bounds().width();
    if (&list != photosCollectionView.get())
        return { (listWidth - 42) / 2, 76 };
    if (!currentAssets)
        return { 200, photoItemHeight };
    auto row = std::size_t(indexPath.item());
    if (row >= currentAssets->size())
        return { photoItemMinimumWidth, photoItemHeight };
    auto& asset = (*currentAssets)[row];
    // A photo without a height (a damaged file) gets the narrowest item rather than an endless one.
    CGFloat width = asset->pixelHeight > 0
        ? photoItemHeight / CGFloat(asset->pixelHeight) * CGFloat(asset->pixelWidth)
        : photoItemMinimumWidth;
    // In a list 390 wide, a 4000 by 3000 photo gets 150 / 3000 * 4000 = 200, while a 12000 by 3000
    // panorama would need 600 and is held to 390 - 64 = 326. The minimum is applied last, so even
    // a list narrower than the margin yields a positive width.
    return { std::max(photoItemMinimumWidth, std::min(width, listWidth - photoItemWidthMargin)), photoItemHeight };
}

} // namespace Kasels
