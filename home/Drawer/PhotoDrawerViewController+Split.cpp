/*
 * Turns the photo chosen in the drawer into a split screen. The selection callbacks keep a single
 * photo chosen, pass the selection state to the visible cells and report the Split button's
 * opacity. attemptSplit then fetches the chosen photo. Progress and result come back through the
 * main queue, where progress is drawn on the cell and the result leads to a pushed
 * SplitViewController or an alert. isAttemptingSplit is set from the request until that outcome,
 * so a second attempt in between does nothing.
 */
#include "home/Drawer/PhotoDrawerViewController.h"

#include "core/Metadata/PHAsset+Metadata.h"
#include "core/Strings/LocalizedText.h"
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/CloudSimulator.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "split/screens/SplitViewController/SplitViewController.h"

#include <algorithm>

namespace Kasels {

using namespace UIKit;

namespace {

constexpr double dimmingSeconds = 0.25;
constexpr double progressLayoutSeconds = 0.2;
// Handed to the callback as the button's opacity. This value changes the look alone; attemptSplit
// itself copes with an empty selection.
constexpr CGFloat splitButtonInactiveAlpha = 0.2;
constexpr CGFloat splitButtonActiveAlpha = 1.0;

void playSelectionHaptic()
{
    UIImpactFeedbackGenerator::create(UIImpactFeedbackGenerator::FeedbackStyle::light)->impactOccurred();
}

} // namespace

// The photo list allows multiple selection, so the earlier choice has to be cleared here by hand;
// skipping indexPath keeps the new one. The button is updated last, once the selection is settled.
void PhotoDrawerViewController::didSelectPhoto(const IndexPath& indexPath)
{
    playSelectionHaptic();
    for (auto& selected : photosCollectionView->indexPathsForSelectedItems()) {
        if (selected != indexPath)
            photosCollectionView->deselectItem(selected, true);
    }
    photosCollectionView->scrollToItem(indexPath, UICollectionViewScrollPosition::centeredHorizontally, true);
    auto drawer = self();
    UIView::animate(dimmingSeconds, [drawer] { drawer->dimUnselectedPhotoCells(); });
    updateSplitButtonForSelection();
}

// Reads the list's selection afresh, so call it after the selection has changed. Without a
// callback or a stored drawer position it does nothing.
void PhotoDrawerViewController::updateSplitButtonForSelection()
{
    if (!toggleSplitButtonAlphaCallback || !currentDrawerPosition)
        return;
    bool chosen = !photosCollectionView->indexPathsForSelectedItems().empty();
    toggleSplitButtonAlphaCallback(*currentDrawerPosition, chosen ? splitButtonActiveAlpha : splitButtonInactiveAlpha);
}

void PhotoDrawerViewController::didDeselectItemAt(UICollectionView& list, const IndexPath& indexPath)
{
    didDeselectDrawerItem(list, indexPath);
}

// hasSelection is read after the deselection, so it is false when no photo is left and the visible
// cells then drop the chosen-photo state.
void PhotoDrawerViewController::didDeselectDrawerItem(UICollectionView& list, const IndexPath&)
{
    if (&list != photosCollectionView.get())
        return;
    playSelectionHaptic();
    bool hasSelection = !photosCollectionView->indexPathsForSelectedItems().empty();
    auto drawer = self();
    UIView::animate(dimmingSeconds, [drawer, hasSelection] { drawer->updatePhotoCellsSelectionState(hasSelection); });
    updateSplitButtonForSelection();
}

// updatePhotoCellsSelectionState reaches just the cells visible at that moment. A cell scrolled
// into view later gets the current state here; otherwise it would keep what its last use left in
// hasSelectedPhoto.
void PhotoDrawerViewController::willDisplay(UICollectionView& list, UICollectionViewCell& cell, const IndexPath&)
{
    auto* photoCell = dynamic_cast<KSLPhotoDrawerCollectionViewPhotoCell*>(&cell);
    if (&list != photosCollectionView.get() || !photoCell)
        return;
    photoCell->hasSelectedPhoto = !list.indexPathsForSelectedItems().empty();
    photoCell->applySelectionAppearance();
}

void PhotoDrawerViewController::dimUnselectedPhotoCells()
{
    updatePhotoCellsSelectionState(true);
}

void PhotoDrawerViewController::updatePhotoCellsSelectionState(bool hasSelection)
{
    for (auto& indexPath : photosCollectionView->indexPathsForVisibleItems()) {
        auto cell = std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(
            photosCollectionView->cellForItem(indexPath));
        if (!cell)
            continue;
        cell->hasSelectedPhoto = hasSelection;
        cell->applySelectionAppearance();
    }
}

// The flag is set and scrolling stopped before the checks, so each return after that point must go
// through endSplitAttempt. Otherwise the list would stay unscrollable and later attempts would
// return at once.
void PhotoDrawerViewController::attemptSplit()
{
    if (isAttemptingSplit)
        return;
    isAttemptingSplit = true;
    photosCollectionView->isScrollEnabled = false;

    auto selected = photosCollectionView->indexPathsForSelectedItems();
    if (selected.empty() || !currentAssets) {
        endSplitAttempt();
        return;
    }
    // The first entry is enough, as didSelectPhoto leaves one photo chosen.
    auto indexPath = selected.front();
    auto cell = std::dynamic_pointer_cast<KSLPhotoDrawerCollectionViewPhotoCell>(
        photosCollectionView->cellForItem(indexPath));
    // A chosen photo that has scrolled out of view may have no cell. The index is checked too:
    // with 5 assets, item 4 is the last one accepted and item 5 would read past the end.
    if (!cell || indexPath.item() >= int(currentAssets->size())) {
        endSplitAttempt();
        return;
    }
    auto asset = (*currentAssets)[std::size_t(indexPath.item())];
    // The drawer is held weakly, so it can go away during a long fetch, and the blocks then do
    // nothing. The cell is held strongly and stays valid until the blocks are released.
    std::weak_ptr<PhotoDrawerViewController> weak = self();
    fetchMetadata(
        asset,
        [weak, cell](double progress) {
            Foundation::DispatchQueue::main().async([weak, cell, progress] {
                if (auto drawer = weak.lock())
                    drawer->showPhotoCellProgress(*cell, progress);
            });
        },
        [weak, cell, asset](std::optional<ImageIO::PropertyDictionary> metadata, std::shared_ptr<CIImage>,
            std::shared_ptr<UIImage> image) {
            Foundation::DispatchQueue::main().async([weak, cell, asset, metadata = std::move(metadata), image] {
                if (auto drawer = weak.lock())
                    drawer->showSplitScreen(metadata, image, cell, asset);
            });
        });
}

// std::max raises a negative progress to 0, and NaN as well because 0.0 is its first argument. No
// upper bound is applied here.
void PhotoDrawerViewController::showPhotoCellProgress(KSLPhotoDrawerCollectionViewPhotoCell& cell, double progress)
{
    cell.loadingIndicatorView->startAnimating();
    cell.progressView->setProgress(float(std::max(0.0, progress)));
    cell.progressView->setAlpha(1);
    auto shown = std::static_pointer_cast<UIView>(cell.sharedView());
    UIView::animate(progressLayoutSeconds, [shown] { shown->layoutIfNeeded(); });
}

void PhotoDrawerViewController::hidePhotoCellProgress(KSLPhotoDrawerCollectionViewPhotoCell& cell)
{
    cell.loadingIndicatorView->stopAnimating();
    cell.progressView->setProgress(0);
    cell.progressView->setAlpha(0);
}

// Ends an attempt, on the main queue. Progress is hidden first, so it disappears on success and
// failure alike. Image and metadata must both be present; if either is missing the alert is shown
// instead.
void PhotoDrawerViewController::showSplitScreen(std::optional<ImageIO::PropertyDictionary> metadata,
    std::shared_ptr<UIImage> image, const std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell>& cell,
    const std::shared_ptr<Photos::PHAsset>& asset)
{
    hidePhotoCellProgress(*cell);
    if (!image || !metadata) {
        showUnopenedPhotoAlert(*asset);
        endSplitAttempt();
        return;
    }
    auto split = std::dynamic_pointer_cast<SplitViewController>(
        UIStoryboard::storyboardWithName("Main")->instantiateViewController("SplitViewController"));
    // If the storyboard gives another type, nothing is pushed but the attempt still ends below.
    // The fields are filled before the push so the screen has them when its view loads.
    if (split) {
        split->image = std::move(image);
        split->asset = asset;
        split->metadata = std::move(metadata);
        if (auto navigation = navigationController())
            navigation->pushViewController(split, true);
    }
    endSplitAttempt();
    // The photo stays chosen, so back from the split screen Split acts on it again.
    updateSplitButtonForSelection();
}

// A photo kept on this machine that gives no picture is too large for the pixel limit or damaged; only
// a photo kept in the cloud can have failed to download.
void PhotoDrawerViewController::showUnopenedPhotoAlert(const Photos::PHAsset& asset)
{
    auto library = Photos::PHPhotoLibrary::sharedPhotoLibrary();
    auto limit = CoreGraphics::PixelBuffer::maximumPixelCount();
    // Dividing avoids the overflow that width times height could cause, and the height test before
    // it rules out division by zero. With a limit of 100 and a height of 7, 100 / 7 is 14: width
    // 14 (98 pixels) passes, width 15 (105) is too large.
    bool tooLarge = asset.pixelWidth > 0 && asset.pixelHeight > 0
        && std::uint64_t(asset.pixelWidth) > limit / std::uint64_t(asset.pixelHeight);
    // The download texts are the default and remain for a cloud photo not found too large. Size is
    // tested first, so an oversized cloud photo is reported as too large.
    auto title = LocalizedText::error_downloading_photo();
    auto message = LocalizedText::there_was_a_problem_downloading_your_photo_from_icloud();
    if (tooLarge) {
        title = localizedText("photo_too_large");
        message = localizedText("photo_too_large_message");
    } else if (!library->cloud().isInCloud(asset.localIdentifier)) {
        title = localizedText("photo_cant_be_opened");
        message = localizedText("photo_cant_be_opened_message");
    }
    Foundation::print("The chosen photo gave no picture: " + title);
    auto alert = UIAlertController::create(title, message, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::create(LocalizedText::ok(), UIAlertAction::Style::defaultStyle));
    present(alert, true);
}

// Undoes both changes made at the start of attemptSplit.
void PhotoDrawerViewController::endSplitAttempt()
{
    isAttemptingSplit = false;
    photosCollectionView->isScrollEnabled = true;
}

} // namespace Kasels
