#pragma once

// The photo drawer: a child controller of the home screen whose view slides over the lower part of
// it. A header (title, hint, grab handle, close button), a horizontal list of the active album's
// photos and a two-column list of albums. The drawer never moves its own view: it tells its host,
// through callbacks, which position it wants or where its top edge should be during a drag, and the
// host places the view. A photo picked in the list and confirmed with the host's split button is
// fetched at full size and opens in the split screen.
#include "home/Drawer/KSLAddMorePhotosView.h"
#include "home/Drawer/KSLDrawerPosition.h"
#include "home/Drawer/KSLPhotoDrawerCollectionViewPhotoCell.h"
#include "platform/imageio/PropertyValue.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Gestures/UIGestureRecognizerDelegate.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIStackView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Kasels {

// Which photos of the active album a background fetch brings: the newest page, or all of them.
enum class DrawerAssetFetch {
    firstPage,
    all,
};

class PhotoDrawerViewController : public UIKit::UIViewController,
                                  public UIKit::UICollectionViewDataSource,
                                  public UIKit::UICollectionViewDelegateFlowLayout,
                                  public UIKit::UIGestureRecognizerDelegate {
public:
    static std::shared_ptr<PhotoDrawerViewController> create();

    std::optional<KSLDrawerPosition> currentDrawerPosition;
    std::shared_ptr<UIKit::UIView> headerContainerView;
    std::shared_ptr<UIKit::UIButton> closeDrawerButton;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UILabel> subtitleLabel;
    std::shared_ptr<UIKit::UIView> photosContainerView;
    std::shared_ptr<UIKit::UICollectionView> photosCollectionView;
    // The photo selection to restore after the photos list reloads.
    std::optional<UIKit::IndexPath> previousSelectedPhotoIndexPath;
    std::shared_ptr<UIKit::UIView> albumsContainerView;
    std::shared_ptr<UIKit::UICollectionView> albumsCollectionView;
    std::shared_ptr<KSLAddMorePhotosView> addMorePhotosView { KSLAddMorePhotosView::create() };

    // The host moves the drawer to a position (animated).
    std::function<void(KSLDrawerPosition)> setDrawerPositionCallback;
    // The host puts the drawer's top edge at a y of its view during a drag; never below the collapsed top.
    std::function<void(UIKit::CGFloat)> updateDrawerTopConstraintCallback;
    // The host sets the split button's alpha: 0.2 while no photo is chosen, 1 with one.
    std::function<void(KSLDrawerPosition, UIKit::CGFloat)> toggleSplitButtonAlphaCallback;
    // The host hears that the albums or the photos were reloaded.
    std::function<void()> albumsLoadedCallback;

    // The drawer view's frame origin when the current drag began.
    std::optional<UIKit::CGPoint> dragPoint;
    // The tops of the positions in the host's view, set when the view loads.
    std::optional<UIKit::CGFloat> collapsedPosition;
    std::optional<UIKit::CGFloat> partialRevealPosition;
    std::optional<UIKit::CGFloat> moreRevealPosition;
    std::optional<UIKit::CGFloat> openRevealPosition;
    static constexpr UIKit::CGFloat photosContainerViewHeight = 182;
    static constexpr UIKit::CGFloat headerContainerViewHeight = 80;
    std::shared_ptr<UIKit::UIScrollView> containerScrollView;
    // A picked photo is being fetched for the split screen.
    bool isAttemptingSplit { false };
    std::vector<std::shared_ptr<Photos::PHAssetCollection>> collections;
    std::vector<std::shared_ptr<Photos::PHAssetCollection>> userCollections;
    std::shared_ptr<Photos::PHAssetCollection> activeCollection;
    // The album was chosen for the user while the library showed no photo (it is still being
    // read), so the next loading of the albums chooses again; a choice of the user's is kept.
    bool activeCollectionIsProvisional { false };
    std::optional<std::vector<std::shared_ptr<Photos::PHAsset>>> currentAssets;

    // The vertical stack of header, photos area and albums area; made on first use.
    virtual const std::shared_ptr<UIKit::UIStackView>& containerView();
    virtual const std::shared_ptr<UIKit::UIPanGestureRecognizer>& drawerPanGestureRecognizer();

    // Positions, panning and snapping (PhotoDrawerViewController.cpp).
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override { return UIKit::UIStatusBarStyle::lightContent; }
    // On every appearance: refetches the first photos and moves by the one-shot flags "SPLIT" and "LAUNCH".
    virtual void applyLaunchFlags();
    // Sets the position, tells the host, then reacts (drawerPositionDidChange).
    void setDrawerPosition(KSLDrawerPosition);
    virtual void drawerPositionDidChange(KSLDrawerPosition);
    virtual void openDrawerIfAlbumsDraggedUp(UIKit::UIScrollView&);
    void resetPhotoSelection();
    void drawerPannedGestureRecognizerAction(UIKit::UIPanGestureRecognizer&);
    void handleDrawerPan(UIKit::UIPanGestureRecognizer&);
    void snapDrawer(bool movingUp);
    bool drawerPanAllowsSimultaneous(const UIKit::UIGestureRecognizer& other) const;
    void extendToMoreReveal();
    void closeDrawer();

    // Albums and photos (PhotoDrawerViewController+Albums.cpp).
    bool isPhotoLibraryAuthorized();
    void loadAlbums();
    void updateDrawerTitle();
    // Fetches the active album's photos on a background queue; the result replaces `currentAssets`
    // when it arrives, unless another album was chosen meanwhile.
    void fetchActiveCollectionInBackground(DrawerAssetFetch fetch = DrawerAssetFetch::firstPage);
    // The background halves: an album's newest 150 photos, or all of them, without the pictures and
    // tiles of saved splits (except in the application's own album, which lists everything).
    static std::vector<std::shared_ptr<Photos::PHAsset>> fetchAssets(
        const std::shared_ptr<Photos::PHAssetCollection>&);
    static std::vector<std::shared_ptr<Photos::PHAsset>> fetchAllAssets(
        const std::shared_ptr<Photos::PHAssetCollection>&);
    static void appendAssetUnlessKnown(
        std::vector<std::shared_ptr<Photos::PHAsset>>& assets, const std::shared_ptr<Photos::PHAsset>& asset);
    // The album's cover: the newest photo its list shows; none for an album that shows none.
    static std::shared_ptr<Photos::PHAsset> coverShown(const std::shared_ptr<Photos::PHAssetCollection>&);
    // Reloads the photos list keeping its selection, then tells the host.
    void reloadPhotos();
    void loadMoreAssetsIfNeeded(UIKit::UIScrollView&, UIKit::CGPoint targetContentOffset);
    void didSelectDrawerItem(UIKit::UICollectionView&, const UIKit::IndexPath&);
    void clearPhotoSelection();
    // The smart albums followed by the user's albums.
    std::vector<std::shared_ptr<Photos::PHAssetCollection>> albumList() const;
    std::shared_ptr<UIKit::UICollectionViewCell> drawerCell(UIKit::UICollectionView&, const UIKit::IndexPath&);
    UIKit::CGSize drawerItemSize(UIKit::UICollectionView&, const UIKit::IndexPath&);

    // Picking a photo and opening the split screen (PhotoDrawerViewController+Split.cpp).
    void didSelectPhoto(const UIKit::IndexPath&);
    void didDeselectDrawerItem(UIKit::UICollectionView&, const UIKit::IndexPath&);
    void dimUnselectedPhotoCells();
    // The split button follows the photos list: it acts exactly while a photo is chosen.
    void updateSplitButtonForSelection();
    void updatePhotoCellsSelectionState(bool hasSelection);
    // The host's split button: fetches the chosen photo at full size and opens the split screen.
    void attemptSplit();
    void showPhotoCellProgress(KSLPhotoDrawerCollectionViewPhotoCell&, double progress);
    void hidePhotoCellProgress(KSLPhotoDrawerCollectionViewPhotoCell&);
    void showSplitScreen(std::optional<ImageIO::PropertyDictionary> metadata, std::shared_ptr<UIKit::UIImage> image,
        const std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell>& cell,
        const std::shared_ptr<Photos::PHAsset>& asset);

    // The lists' data source and delegate.
    int numberOfItemsInSection(UIKit::UICollectionView&, int section) override;
    std::shared_ptr<UIKit::UICollectionViewCell> cellForItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    UIKit::CGSize sizeForItemAt(UIKit::UICollectionView&, UIKit::UICollectionViewLayout&, const UIKit::IndexPath&) override;
    bool shouldSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override { return !isAttemptingSplit; }
    bool shouldDeselectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override { return !isAttemptingSplit; }
    void didSelectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void didDeselectItemAt(UIKit::UICollectionView&, const UIKit::IndexPath&) override;
    void willDisplay(UIKit::UICollectionView&, UIKit::UICollectionViewCell&, const UIKit::IndexPath&) override;
    void scrollViewWillBeginDragging(UIKit::UIScrollView&) override;
    void scrollViewWillEndDragging(UIKit::UIScrollView&, UIKit::CGPoint velocity, UIKit::CGPoint& targetContentOffset) override;
    bool shouldRecognizeSimultaneouslyWith(UIKit::UIGestureRecognizer&, UIKit::UIGestureRecognizer& other) override;

protected:
    PhotoDrawerViewController() = default;

private:
    std::shared_ptr<PhotoDrawerViewController> self();
    void buildDrawerViews();
    void buildHeader();
    void buildLists();
    void reloadPhotosKeepingSelection();
    void applyFetchedAssets(const std::shared_ptr<Photos::PHAssetCollection>& collection, DrawerAssetFetch fetch,
        std::vector<std::shared_ptr<Photos::PHAsset>> assets);
    // Requests a cell's picture at the cell's size in pixels; the result is applied only while the
    // cell still shows `asset`.
    template <class Cell>
    void requestCellImage(const std::shared_ptr<Cell>& cell, const std::shared_ptr<Photos::PHAsset>& asset,
        UIKit::CGSize pointSize);
    void endSplitAttempt();
    // The one alert for a chosen photo that gave no picture: too large, damaged, or not downloaded.
    void showUnopenedPhotoAlert(const Photos::PHAsset&);

    std::shared_ptr<UIKit::UIStackView> m_containerView;
    std::shared_ptr<UIKit::UIPanGestureRecognizer> m_drawerPanGestureRecognizer;
};

} // namespace Kasels
