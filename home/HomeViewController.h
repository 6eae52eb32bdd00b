#pragma once

// The home screen, root of the storyboard "Main": the list of saved splits newest first, kept live by
// an observation of the split query; the header that shrinks as the list scrolls; the photo drawer it
// hosts, with the split button riding on it; the empty state and the no-access cover under limited or
// denied photo access; and, each time it shows, the saved-split signal, the rating prompt, the update
// alert, and the way to the settings.
#include "core/Photos/SystemAssetManagerDelegate.h"
#include "core/Records/Kasel.h"
#include "home/Cells/HomeCollectionViewCell.h"
#include "home/Drawer/PhotoDrawerViewController.h"
#include "home/Views/KSLNoPhotoAccessView.h"
#include "home/Views/KSLNoPhotosSelectedView.h"
#include "platform/objectstore/Results.h"
#include "platform/photos/PHImageRequestOptions.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIVisualEffectView.h"
#include "split/Views/KSLSplitButtonContainerView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class HomeViewController : public UIKit::UIViewController,
                           public UIKit::UITableViewDataSource,
                           public UIKit::UITableViewDelegate,
                           public UIKit::UINavigationControllerDelegate,
                           public SystemAssetManagerDelegate {
public:
    static std::shared_ptr<HomeViewController> create();

    static constexpr const char* emptyReuseIdentifier = "Empty";
    static constexpr UIKit::CGFloat headerHeight = 115;
    static constexpr UIKit::CGFloat compactHeaderPart = 44;
    static constexpr UIKit::CGFloat headerShrink = headerHeight - compactHeaderPart;
    static constexpr UIKit::CGFloat emptyRowHeight = 150;
    static constexpr UIKit::CGFloat defaultRowHeight = 160;
    static constexpr long long ratingThreshold = 3;
    static constexpr UIKit::CGFloat smallScreenDrawerTop = 20;
    static constexpr UIKit::CGFloat smallScreenHeight = 568;
    static constexpr UIKit::CGFloat splitButtonContainerHeight = 100;
    static constexpr UIKit::CGFloat noPhotosSelectedHeight = 184;

    UIKit::CGFloat animationDuration { 0.3 };
    UIKit::CGFloat animationDelay { 0 };
    UIKit::CGFloat animationSpringDamping { 0.75 };
    UIKit::CGFloat animationSpringInitialVelocity { 0 };
    unsigned animationOptions { 0 };
    // Outlets, connected by the scene.
    std::shared_ptr<UIKit::UIView> headerView;
    std::shared_ptr<UIKit::UIVisualEffectView> headerBlurView;
    std::shared_ptr<UIKit::NSLayoutConstraint> headerHeightConstraint;
    std::shared_ptr<UIKit::NSLayoutConstraint> headerContainerTopConstraint;
    std::shared_ptr<UIKit::UILabel> headerLogoLabel;
    std::shared_ptr<UIKit::UIView> headerBorderView;
    std::shared_ptr<UIKit::UITableView> kaselsTableView;
    std::shared_ptr<UIKit::UIView> updatingView;
    std::shared_ptr<UIKit::UIView> updatingViewProgressView;
    std::shared_ptr<UIKit::NSLayoutConstraint> updatingViewProgressViewWidthConstraint;
    std::shared_ptr<ObjectStore::NotificationToken> databaseNotificationToken;
    std::optional<std::vector<std::shared_ptr<Kasel>>> currentKasels;
    std::shared_ptr<PhotoDrawerViewController> photoDrawerViewController;
    std::shared_ptr<KSLSplitButtonContainerView> splitButtonContainerView;
    std::shared_ptr<KSLNoPhotosSelectedView> noPhotosSelectedView;

    // The list (HomeViewController.cpp). Every operation runs on the main queue.
    void observeKasels();
    void reloadKasels(const ObjectStore::CollectionChange<Kasel>&);
    // The splits to list, newest first: by the creation date of each split's highest-index tile;
    // splits without tiles follow those with tiles, in query order.
    std::vector<std::shared_ptr<Kasel>> fetchVisibleKasels();
    // Whether a split whose highest-index tile was made at `first` is listed before one whose tile was
    // made at `second` (strictly later). A split without tiles has no date and goes after every split
    // that has one, so the order is total and the sort well defined.
    static bool isNewerKasel(
        const std::optional<Foundation::Date>& first, const std::optional<Foundation::Date>& second);
    // Under limited access only: the splits whose picture can still be read, in list order.
    void filterKaselsForLimitedLibrary(std::function<void(std::vector<std::shared_ptr<Kasel>>)> completion);
    void applyVisibleKasels(std::vector<std::shared_ptr<Kasel>>);

    // Rows (HomeViewController+Rows.cpp).
    int numberOfRowsInSection(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    UIKit::CGFloat heightForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    void didSelectRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    std::shared_ptr<UIKit::UITableViewCell> homeCell(UIKit::UITableView&, const UIKit::IndexPath&);
    UIKit::CGFloat homeRowHeight(const UIKit::IndexPath&);
    void openEditScreen(const UIKit::IndexPath&);

    // Set-up, access states and header (HomeViewController+Setup.cpp).
    void viewDidLoad() override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override;
    unsigned supportedInterfaceOrientations() const override;
    unsigned navigationControllerSupportedInterfaceOrientations(UIKit::UINavigationController&) override;
    void scrollViewDidScroll(UIKit::UIScrollView&) override;
    void scrollToTop();
    void setUpHomeSubviews();
    void updateLimitedLibraryState();
    void reloadAfterLibraryChange();
    // Covers the screen while photo access is denied; on every library change too.
    void showNoPhotoAccessViewIfDenied();
    void updateHeaderForScroll(UIKit::UIScrollView&);

    // The drawer's hosting (HomeViewController+Drawer.cpp).
    void addPhotoDrawer();
    // The drawer's top in the screen's view at a position, with room for a bottom safe area.
    UIKit::CGFloat drawerTop(KSLDrawerPosition);
    void moveDrawer(KSLDrawerPosition);
    void moveDrawerTop(UIKit::CGFloat top);
    void updateSplitButtonPosition();

    // Appearance, prompts and settings (HomeViewController+Appearance.cpp).
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void openSettings();
    void showRatingModalIfNeeded();
    void checkForAppUpdate(const std::string& version, bool forceUpdate);
    void openAppStorePage();
    void showSettings();

    // The import reports of the asset manager; nothing sends them, so the banner stays hidden.
    void systemAssetManagerDidStart() override { }
    void systemAssetManagerDidImportAsset(const std::shared_ptr<Photos::PHAsset>&, double) override { }
    void systemAssetManagerDidUpdateAsset(const std::shared_ptr<Photos::PHAsset>&, double) override { }
    void systemAssetManagerDidChangeProgress(double) override { }
    void systemAssetManagerDidFinish() override { }

protected:
    HomeViewController();

private:
    std::shared_ptr<HomeViewController> self();
    // Pictures of listed splits: high quality, downloaded when kept in the cloud, answered on the
    // requesting operation's thread.
    static Photos::PHImageRequestOptions imageRequestOptions();
    // Replaces the list and what its rows need to know of their photos.
    void setCurrentKasels(std::vector<std::shared_ptr<Kasel>>);
    // Reads the photo sizes of the listed splits; under limited access it drops the splits whose photo
    // was not picked.
    void readPhotoSizes();
    // Sets the list, seeds the split counter, reloads the table and, under limited access, starts
    // the filter.
    void showKasels(std::vector<std::shared_ptr<Kasel>>);
    // Stores the number of splits made once per installation.
    static void seedKaselCounter(std::size_t count);
    // The most rows the list's height can show at once.
    std::size_t screenfulRowCount();
    void requestRowImage(HomeCollectionViewCell&, const std::shared_ptr<Kasel>&, UIKit::CGFloat rowHeight);

    // Pixel sizes of the listed splits' photos by row, read whenever the list is replaced; zero for
    // a split whose photo is not found.
    std::vector<UIKit::CGSize> m_photoSizes;
    // Tells filter runs apart: only the newest may set the list.
    std::uint64_t m_filterGeneration { 0 };
    // Tells lists apart: a whole list that follows its first screenful replaces only that list.
    std::uint64_t m_listGeneration { 0 };
    std::int32_t m_lastImageRequestID { 0 };
    std::shared_ptr<KSLNoPhotoAccessView> m_noPhotoAccessView;
};

} // namespace Kasels
