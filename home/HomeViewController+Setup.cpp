// How the home screen builds itself: the list's heights, the header, the drawer and the split button,
// the empty state and the no-access cover under limited or denied photo access, photo-library
// changes, and the header that shrinks as the list scrolls.
#include "core/Photos/SystemAssetManager.h"
#include "core/Startup/AppDelegate.h"
#include "home/HomeViewController.h"
#include "home/Views/KSLNoPhotoAccessView.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

#include <algorithm>

namespace Kasels {

using namespace UIKit;

namespace {

// The logo's face, or the bold system face where the named one is not installed.
std::shared_ptr<UIFont> logoFont(CGFloat size)
{
    auto font = UIFont::create("Averta-Bold", size);
    return font ? font : UIFont::boldSystemFont(size);
}

} // namespace

void HomeViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setUpHomeSubviews();
    updatingView->setHidden(true);
    kaselsTableView->setRowHeight(UITableView::automaticDimension);
    // The estimate only stands in for rows not yet measured when the list works out its scrollable
    // length; heightForRowAt gives the real heights.
    kaselsTableView->setEstimatedRowHeight(defaultRowHeight);
    headerHeightConstraint->setConstant(headerHeight);
    // The window's insets are read because the view is not in a window yet and has none of its
    // own. An inset above the classic 20-point status bar moves the header; if the delegate or the
    // window is missing, the storyboard's constant stays.
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(UIApplication::shared()->delegate());
    if (delegate && delegate->window && delegate->window->safeAreaInsets().top > 20)
        headerContainerTopConstraint->setConstant(14);
    headerLogoLabel->setText("kasels");
    headerLogoLabel->setFont(logoFont(32));
    showNoPhotoAccessViewIfDenied();
}

UIStatusBarStyle HomeViewController::preferredStatusBarStyle() const
{
    return UIStatusBarStyle::lightContent;
}

unsigned HomeViewController::supportedInterfaceOrientations() const
{
    return UIInterfaceOrientationMask::portrait;
}

// A navigation controller asks its delegate, which this screen becomes in viewWillAppear, so
// portrait also holds for the screens pushed on top.
unsigned HomeViewController::navigationControllerSupportedInterfaceOrientations(UINavigationController&)
{
    return UIInterfaceOrientationMask::portrait;
}

// The order of adding decides what covers what: the drawer lies lowest, the split button above it
// and the empty state on top. The callback given to the shared asset manager holds the screen
// weakly, since the manager can outlive it.
void HomeViewController::setUpHomeSubviews()
{
    std::weak_ptr<HomeViewController> weak = self();
    SystemAssetManager::shared()->photoLibraryChangeCallback = [weak] {
        if (auto screen = weak.lock())
            screen->reloadAfterLibraryChange();
    };
    addPhotoDrawer();
    splitButtonContainerView->splitButtonActionCallback = [weak](UIButton&) {
        auto screen = weak.lock();
        if (screen && screen->photoDrawerViewController)
            screen->photoDrawerViewController->attemptSplit();
    };
    auto screenView = view();
    screenView->addSubview(splitButtonContainerView);
    splitButtonContainerView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(splitButtonContainerHeight);
        rule.left().right().equalToSuperview();
        // Starts a full container height below the screen's bottom edge; the first
        // updateSplitButtonPosition replaces this rule.
        rule.top().equalTo(screenView->layoutRules().bottom()).offset(splitButtonContainerHeight);
    });
    noPhotosSelectedView->showNativePhotoPickerCallback = [] {
        Photos::PHPhotoLibrary::sharedPhotoLibrary()->presentLimitedLibraryPicker();
    };
    screenView->addSubview(noPhotosSelectedView);
    noPhotosSelectedView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(noPhotosSelectedHeight);
        rule.left().right().bottom().equalToSuperview();
    });
    noPhotosSelectedView->setHidden(true);
}

// Returns everything to the full-access look first and then hides what does not apply, so it can
// be called repeatedly and in any order of access changes.
void HomeViewController::updateLimitedLibraryState()
{
    noPhotosSelectedView->setHidden(true);
    if (!photoDrawerViewController)
        return;
    auto& drawer = *photoDrawerViewController;
    drawer.view()->setHidden(false);
    splitButtonContainerView->setHidden(false);
    // Access widened in the settings brings the albums back.
    bool limited = Photos::PHPhotoLibrary::authorizationStatusForAccessLevel(Photos::PHAccessLevel::readWrite)
        == Photos::PHAuthorizationStatus::limited;
    drawer.albumsCollectionView->setHidden(limited);
    drawer.addMorePhotosView->setHidden(!limited);
    if (!limited)
        return;
    // No value means the photos have not been fetched yet, which is not the same as an album
    // without photos. Only a fetched, empty list brings up the empty state, so it does not flash
    // during loading.
    if (!drawer.currentAssets || !drawer.currentAssets->empty())
        return;
    noPhotosSelectedView->setHidden(false);
    drawer.view()->setHidden(true);
    splitButtonContainerView->setHidden(true);
}

void HomeViewController::showNoPhotoAccessViewIfDenied()
{
    bool denied = Photos::PHPhotoLibrary::authorizationStatusForAccessLevel(Photos::PHAccessLevel::readWrite)
        == Photos::PHAuthorizationStatus::denied;
    // The access can change in the settings page while the screen lives: the cover follows it.
    if (!denied) {
        if (m_noPhotoAccessView)
            m_noPhotoAccessView->removeFromSuperview();
        m_noPhotoAccessView.reset();
        return;
    }
    // The member doubles as the record that the cover is up, so repeated calls while access is
    // denied add no second one.
    if (m_noPhotoAccessView)
        return;
    m_noPhotoAccessView = KSLNoPhotoAccessView::create();
    view()->addSubview(m_noPhotoAccessView);
    m_noPhotoAccessView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void HomeViewController::reloadAfterLibraryChange()
{
    showNoPhotoAccessViewIfDenied();
    observeKasels();
    if (photoDrawerViewController) {
        // Comes before the fetch because loading the albums can choose another active album, and
        // the fetch reads that choice.
        photoDrawerViewController->loadAlbums();
        photoDrawerViewController->fetchActiveCollectionInBackground(DrawerAssetFetch::firstPage);
    }
    // Judges by the photos known now, as the fetch above is still running; the drawer's
    // albumsLoadedCallback runs it again after the reload.
    updateLimitedLibraryState();
}

void HomeViewController::scrollViewDidScroll(UIScrollView& scrollView)
{
    updateHeaderForScroll(scrollView);
}

void HomeViewController::updateHeaderForScroll(UIScrollView& scrollView)
{
    CGFloat t = view()->safeAreaInsets().top;
    CGFloat oy = scrollView.contentOffset().y;
    CGFloat inset = scrollView.contentInset().top;
    // The distance scrolled from rest, held between 0 and headerShrink. With a safe area of 47 and
    // an inset and headerShrink of 40, the rest offset of -87 gives 0, -67 gives 20, and -47 or
    // beyond gives 40.
    CGFloat s = std::min(headerShrink, std::max<CGFloat>(0, t + oy + inset));
    // For a negative offset this equals inset / |oy| - 1, so the border and blur fade in between
    // -inset and half of it: with an inset of 40, -40 gives 0, -25 gives 0.6 and -20 gives 1.
    // Offsets from 0 up are taken first, which also avoids dividing by zero.
    CGFloat a = oy >= 0 ? 1 : std::min<CGFloat>(1, std::max<CGFloat>(0, -1 - inset / oy));
    headerBorderView->setAlpha(a);
    headerBlurView->setAlpha(a);
    headerHeightConstraint->setConstant(a > 0 ? t + headerHeight - s : headerHeight);
    // Shrinks the logo from 32 points to 24 in step with the fade, 28 at the halfway value; at
    // rest it matches the size set in viewDidLoad.
    headerLogoLabel->setFont(logoFont(32 - 8 * a));
    headerLogoLabel->setText("kasels");
}

void HomeViewController::scrollToTop()
{
    // The rest position, under the header and the status bar alike.
    kaselsTableView->setContentOffset({ 0, -kaselsTableView->adjustedContentInset().top }, true);
}

} // namespace Kasels
