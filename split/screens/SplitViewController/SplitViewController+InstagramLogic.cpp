// The saved tiles, last tile first, and the Instagram card that slides up while one of them is
// selected; the card's copy button hands the selected tile to the Instagram app.
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "split/Export/ExportedImageCollectionViewCell.h"
#include "split/Export/KSLInstagramExportLogic.h"
#include "split/screens/SplitViewController/SplitViewController.h"

namespace Kasels {

using namespace UIKit;

namespace {

constexpr CGFloat tileHeight = 120;

} // namespace

void SplitViewController::setupExportedTilesList()
{
    exportedImagesCollectionView->registerClass<ExportedImageCollectionViewCell>("Cell");
    exportedImagesCollectionView->setDataSource(
        std::static_pointer_cast<UICollectionViewDataSource>(sharedSplitViewController()));
    // Converted by way of the flow-layout delegate, which in UIKit extends the plain delegate and
    // adds the item sizes that sizeForItemAt answers.
    exportedImagesCollectionView->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(
        std::static_pointer_cast<UICollectionViewDelegateFlowLayout>(sharedSplitViewController())));
    exportedDoneButton->setTitle(localizedText("done"), UIControl::State::normal);
    exportedDoneButton->addTarget(
        sharedSplitViewController(), &SplitViewController::done, UIControl::Event::touchUpInside);
}

// Zero until exportRun has handed over its tiles, and again once closeSplitScreen has dropped
// them.
int SplitViewController::numberOfItemsInSection(UICollectionView&, int)
{
    return exportedSplitImages ? static_cast<int>(exportedSplitImages->size()) : 0;
}

std::shared_ptr<UICollectionViewCell> SplitViewController::cellForItemAt(
    UICollectionView& collectionView, const IndexPath& indexPath)
{
    auto cell = collectionView.dequeueReusableCell("Cell", indexPath);
    auto tileCell = std::dynamic_pointer_cast<ExportedImageCollectionViewCell>(cell);
    if (!exportedSplitImages || !tileCell)
        return cell;
    // Tells whether any tile in the list is selected, not whether this one is. Dequeued cells are
    // reused, so the flag must be set afresh each time.
    tileCell->hasSelectedImage = !collectionView.indexPathsForSelectedItems().empty();
    tileCell->updateSelectionDimming();
    auto count = static_cast<int>(exportedSplitImages->size());
    // Turns the order round: with 9 tiles, item 0 shows tile 8 with the text "9/9", and item 8
    // shows tile 0 with "1/9".
    int tile = count - 1 - indexPath.item();
    if (tile < 0 || tile >= count)
        return cell;
    tileCell->imageView->setImage((*exportedSplitImages)[static_cast<std::size_t>(tile)]);
    tileCell->textLabel->setText(std::to_string(count - indexPath.item()) + "/" + std::to_string(count));
    return cell;
}

// The height is fixed at 120 and the width keeps the tile's shape: a 300 by 200 tile gets 300 *
// 120 / 200 = 180. A missing tile, or one with no height to divide by, gets a 120 square.
CGSize SplitViewController::sizeForItemAt(
    UICollectionView&, UICollectionViewLayout&, const IndexPath& indexPath)
{
    CGSize square { tileHeight, tileHeight };
    if (!exportedSplitImages)
        return square;
    auto count = static_cast<int>(exportedSplitImages->size());
    int tile = count - 1 - indexPath.item();
    if (tile < 0 || tile >= count || !(*exportedSplitImages)[static_cast<std::size_t>(tile)])
        return square;
    auto size = (*exportedSplitImages)[static_cast<std::size_t>(tile)]->size();
    if (size.height <= 0)
        return square;
    return { size.width * tileHeight / size.height, tileHeight };
}

// The selection may have changed between a cell's setup and its appearance, and
// updateVisibleTileCells reaches only cells already on the screen, so the dimming is set once more
// here.
void SplitViewController::willDisplay(
    UICollectionView& collectionView, UICollectionViewCell& cell, const IndexPath&)
{
    if (auto* tileCell = dynamic_cast<ExportedImageCollectionViewCell*>(&cell)) {
        tileCell->hasSelectedImage = !collectionView.indexPathsForSelectedItems().empty();
        tileCell->updateSelectionDimming();
    }
}

// Runs on a tap and also straight from selectFirstExportedImage, since UIKit does not report a
// selection made in code to the delegate.
void SplitViewController::didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath)
{
    showExportInstagramModal();
    // Deselecting from code does not call didDeselectItemAt, so this loop leaves one tile selected
    // without closing the card.
    for (auto& selected : collectionView.indexPathsForSelectedItems()) {
        if (selected != indexPath)
            collectionView.deselectItem(selected, true);
    }
    collectionView.scrollToItem(indexPath, UICollectionViewScrollPosition::centeredHorizontally, true);
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    UIView::animate(0.25, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->updateVisibleTileCells(true);
    });
}

void SplitViewController::didDeselectItemAt(UICollectionView& collectionView, const IndexPath&)
{
    hideExportInstagramModal();
    // Read after the hide, which can itself clear selections that were left.
    bool hasSelection = !collectionView.indexPathsForSelectedItems().empty();
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    UIView::animate(0.25, [weakSelf, hasSelection] {
        if (auto self = weakSelf.lock())
            self->updateVisibleTileCells(hasSelection);
    });
}

void SplitViewController::updateVisibleTileCells(bool hasSelection)
{
    for (auto& cell : exportedImagesCollectionView->visibleCells()) {
        if (auto tileCell = std::dynamic_pointer_cast<ExportedImageCollectionViewCell>(cell)) {
            tileCell->hasSelectedImage = hasSelection;
            tileCell->updateSelectionDimming();
        }
    }
}

// The card waits just below the screen; showing it raises its top by its height and the bottom
// safe-area inset.
void SplitViewController::setupExportInstagramModal()
{
    exportInstagramModalView = KSLExportInstagramModalView::create();
    // The controller holds the card and the card holds these closures, so a strong capture would
    // keep them all alive for good.
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    exportInstagramModalView->closeCallback = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->deselectSelectedTile();
    };
    exportInstagramModalView->copyToInstagramCallback = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->copySelectedTileToInstagram();
    };
    exportInstagramModalBottomConstraint = exportInstagramModalView->placeBelow(view());
}

void SplitViewController::showExportInstagramModal()
{
    // Choosing another tile while the card is up must not slide it again; the flag makes the
    // repeat a no-op.
    if (!exportedInstagramViewIsHidden)
        return;
    exportedInstagramViewIsHidden = false;
    auto root = view();
    KSLExportInstagramModalView::slide(root, exportInstagramModalBottomConstraint,
        root->safeAreaInsets().bottom + KSLExportInstagramModalView::cardHeight);
}

void SplitViewController::hideExportInstagramModal()
{
    if (exportedInstagramViewIsHidden)
        return;
    // A tile can still be selected at this point. It is deselected and reported by hand, and
    // didDeselectItemAt comes back here with the flag still false; each pass removes one
    // selection, so the nesting ends once none is left.
    auto selected = exportedImagesCollectionView->indexPathsForSelectedItems();
    if (!selected.empty()) {
        exportedImagesCollectionView->deselectItem(selected.front(), true);
        didDeselectItemAt(*exportedImagesCollectionView, selected.front());
    }
    exportedInstagramViewIsHidden = true;
    auto doneButton = exportedDoneButton;
    KSLExportInstagramModalView::slide(
        view(), exportInstagramModalBottomConstraint, 0, [doneButton] { doneButton->setAlpha(1.0); });
}

// Reached from the card's close callback. UIKit stays silent about a deselection made in code, so
// the delegate method is called by hand; it hides the card and updates the dimming.
void SplitViewController::deselectSelectedTile()
{
    auto selected = exportedImagesCollectionView->indexPathsForSelectedItems();
    if (selected.empty())
        return;
    exportedImagesCollectionView->deselectItem(selected.front(), true);
    didDeselectItemAt(*exportedImagesCollectionView, selected.front());
}

// The list shows the last tile first, so item i is tile m-1-i; a tile whose save failed has no
// identifier and nothing is handed over.
void SplitViewController::copySelectedTileToInstagram()
{
    auto selected = exportedImagesCollectionView->indexPathsForSelectedItems();
    if (selected.empty() || !exportedSplitImageLocalIdentifiers)
        return;
    // finishExport fills this list with one entry per tile in tile order, so the index matches the
    // picture shown: with 9 tiles, item 2 is position 6, the cell that reads "7/9".
    auto count = static_cast<int>(exportedSplitImageLocalIdentifiers->size());
    int position = count - 1 - selected.front().item();
    if (position < 0 || position >= count)
        return;
    const auto& identifier = (*exportedSplitImageLocalIdentifiers)[static_cast<std::size_t>(position)];
    if (identifier.empty())
        return;
    KSLInstagramExportLogic::openInInstagram(*this, identifier);
}

} // namespace Kasels
