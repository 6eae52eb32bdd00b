/*
 * Runs the export strip and the Instagram card from one piece of state, the collection view's own
 * selection: dimming, the card's position and the tile to copy all follow from it.
 * makeExportScreen stores the sorted records before the view loads, and viewDidLoad then builds
 * the strip, the explanation hanging below it and last the card. Items count from the end of the
 * records, in the cells, the sizes and the copy alike. Selecting raises the card and deselecting
 * lowers it; since lowering the card also deselects, exportedInstagramViewIsHidden stops the two
 * from calling each other twice.
 */
#include "split/screens/ExportKaselsViewController/KSLExportKaselsViewController.h"

#include "core/Palette/Palette.h"
#include "core/Photos/AssetImageRequest.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"
#include "split/Export/ExportedImageCollectionViewCell.h"
#include "split/Export/KSLInstagramExportLogic.h"
#include "split/screens/EditViewController/Cells/EditExportsTableViewCell.h"
#include "split/screens/ExportKaselsViewController/KSLEditExportsCollectionViewCell.h"

namespace Kasels {

using namespace UIKit;

namespace {

// The height of the strip and of its tiles alike; it also serves as the width of a tile whose
// record cannot be found.
constexpr CGFloat thumbnailHeight = 120;

std::shared_ptr<UILabel> explanationLabel(const std::string& text, CGFloat alpha)
{
    auto label = UILabel::create();
    label->setText(text);
    label->setTextColor(UIColor::create(1, alpha));
    label->setLineBreakMode(NSLineBreakMode::byWordWrapping);
    // Zero means as many lines as the text needs, so a longer translation grows downwards and
    // pushes along the views laid out below it.
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::center);
    return label;
}

} // namespace

std::shared_ptr<KSLExportKaselsViewController> KSLExportKaselsViewController::makeExportScreen(
    const ObjectStore::Results<KaselImage>& records)
{
    std::shared_ptr<KSLExportKaselsViewController> screen(new KSLExportKaselsViewController());
    // Ascending order matters because items are read from the end: with five records, item 0 is
    // the one at position 4, the highest "index".
    screen->thumbnailImages = records.sorted("index", true);
    return screen;
}

std::shared_ptr<KSLExportKaselsViewController> KSLExportKaselsViewController::sharedExportScreen()
{
    // Unchecked cast for handing this screen out as a shared or weak pointer of its own type.
    return std::static_pointer_cast<KSLExportKaselsViewController>(sharedController());
}

void KSLExportKaselsViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle(localizedText("exported_photos"));
    view()->setBackgroundColor(UIColor::black());
    styleNavigationBar();
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::create(localizedText("done"), UIBarButtonItem::Style::done, sharedExportScreen(),
            &KSLExportKaselsViewController::donebuttonAction));
    // The order matters: buildExplanation places its first label under the strip, so the strip
    // must exist by then. The card comes last.
    buildStrip();
    buildExplanation();
    buildModal();
}

void KSLExportKaselsViewController::styleNavigationBar()
{
    auto navigation = navigationController();
    // Without a navigation controller there is no bar to style, and the screen works without it.
    // With one, the colours go on the controller's own bar, which its other screens share.
    if (!navigation)
        return;
    auto& bar = navigation->navigationBar();
    bar->setTintColor(Palette::orangeColor());
    bar->setBarTintColor(UIColor::black());
    bar->setBarStyle(UIBarStyle::black);
    TextAttributes title;
    title.font = UIFont::systemFont(17, UIFont::Weight::semibold);
    title.foregroundColor = UIColor::white();
    bar->setTitleTextAttributes(title);
}

void KSLExportKaselsViewController::buildStrip()
{
    auto root = view();
    auto layout = UICollectionViewFlowLayout::create();
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    // Only a default: sizeForItemAt answers for each item and its answer takes precedence.
    layout->setItemSize({ thumbnailHeight, thumbnailHeight });
    layout->setMinimumInteritemSpacing(8);
    layout->setMinimumLineSpacing(8);
    thumbnailsCollectionView = UICollectionView::create(CGRect {}, layout);
    // The strip starts 20 points in from the left edge. Without clipping, tiles scrolled to the
    // left stay visible across that margin instead of being cut off at it.
    thumbnailsCollectionView->setClipsToBounds(false);
    thumbnailsCollectionView->showsHorizontalScrollIndicator = false;
    thumbnailsCollectionView->showsVerticalScrollIndicator = false;
    thumbnailsCollectionView->setBackgroundColor(UIColor::clear());
    auto self = sharedExportScreen();
    thumbnailsCollectionView->setDelegate(std::static_pointer_cast<UICollectionViewDelegate>(
        std::static_pointer_cast<UICollectionViewDelegateFlowLayout>(self)));
    thumbnailsCollectionView->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    thumbnailsCollectionView->registerClass<KSLEditExportsCollectionViewCell>("Cell");
    // Multiple selection is on so that a second tap on a selected tile deselects it, which lowers
    // the card. didSelectItemAt keeps the selection to one tile by deselecting the others.
    thumbnailsCollectionView->allowsMultipleSelection = true;
    root->addSubview(thumbnailsCollectionView);
    thumbnailsCollectionView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(root->safeAreaLayoutGuide()->layoutRules().top()).offset(32);
        rule.left().equalToSuperview().offset(20);
        rule.right().equalToSuperview();
        rule.height().equalTo(thumbnailHeight);
    });
}

// Each block hangs from the bottom of the one above, so they must be created in this order. The
// first label starts 176 points below the safe area's top: 32 above the strip, 120 for the strip
// and a gap of 24.
void KSLExportKaselsViewController::buildExplanation()
{
    auto root = view();
    tapInstructionsLabel = explanationLabel(localizedText("tap_on_the_individual_photos"), 0.5);
    root->addSubview(tapInstructionsLabel);
    tapInstructionsLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(thumbnailsCollectionView->layoutRules().bottom()).offset(24);
        rule.left().right().equalToSuperview().inset(UIEdgeInsets { 0, 36, 0, 36 });
    });

    exampleImageView = UIView::create();
    root->addSubview(exampleImageView);
    exampleImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(84);
        rule.left().right().equalToSuperview();
        rule.top().equalTo(tapInstructionsLabel->layoutRules().bottom()).offset(46);
    });
    exportLeftImageView = UIImageView::create(UIImage::named("export-left-dark"));
    exportRightImageView = UIImageView::create(UIImage::named("export-right-dark"));
    exampleImageView->addSubview(exportLeftImageView);
    exampleImageView->addSubview(exportRightImageView);
    exportLeftImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.size().equalTo(CGSize { 55, 41 });
        rule.centerY().equalToSuperview();
        rule.left().equalToSuperview().offset(75);
    });
    exportRightImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.size().equalTo(CGSize { 45, 86 });
        rule.centerY().equalToSuperview();
        rule.right().equalToSuperview().inset(75);
    });

    reversePhotosLabel = explanationLabel(localizedText("export_instagram_description"), 1);
    root->addSubview(reversePhotosLabel);
    reversePhotosLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(exampleImageView->layoutRules().bottom()).offset(24);
        rule.left().right().equalToSuperview().inset(UIEdgeInsets { 0, 36, 0, 36 });
    });
}

// The card waits just below the screen.
void KSLExportKaselsViewController::buildModal()
{
    auto root = view();
    exportInstagramModalView = KSLExportInstagramModalView::create();
    // The screen owns the card and the card owns these callbacks, so they hold the screen weakly
    // to avoid a cycle.
    std::weak_ptr<KSLExportKaselsViewController> weakSelf = sharedExportScreen();
    exportInstagramModalView->closeCallback = [weakSelf] {
        if (auto screen = weakSelf.lock())
            screen->hideExportInstagramModal();
    };
    exportInstagramModalView->copyToInstagramCallback = [weakSelf] {
        if (auto screen = weakSelf.lock())
            screen->copySelectedThumbnailToInstagram();
    };
    // Showing and hiding move the card through this constraint alone: 0 puts it below the screen,
    // a larger value raises it.
    exportInstagramModalBottomConstraint = exportInstagramModalView->placeBelow(root);
}

void KSLExportKaselsViewController::donebuttonAction()
{
    dismiss(true);
}

int KSLExportKaselsViewController::numberOfItemsInSection(UICollectionView&, int)
{
    return thumbnailImages ? int(thumbnailImages->count()) : 0;
}

std::shared_ptr<UICollectionViewCell> KSLExportKaselsViewController::cellForItemAt(
    UICollectionView& collection, const IndexPath& indexPath)
{
    auto dequeued = collection.dequeueReusableCell("Cell", indexPath);
    auto cell = std::dynamic_pointer_cast<KSLEditExportsCollectionViewCell>(dequeued);
    auto record = thumbnailImages ? recordFromLast(*thumbnailImages, indexPath.item()) : nullptr;
    // The collection view needs a cell for every item it asks about, so the dequeued one goes back
    // as it is when there is nothing to fill it with.
    if (!cell || !record)
        return dequeued;
    auto count = int(thumbnailImages->count());
    // Items run backwards while the numbers keep the tile order: of five tiles, item 0 reads "5/5"
    // and item 4 reads "1/5".
    cell->numberLabel->setText(std::to_string(count - indexPath.item()) + "/" + std::to_string(count));
    // Set before the picture is requested, because the callback compares against it to tell
    // whether the cell still shows this tile.
    cell->localImageIdentifier = record->localIdentifier();
    // A reused cell must not show the tile it showed before while its own arrives (or never does).
    cell->imageView->setImage(nullptr);
    auto asset = fetchAsset(record->localIdentifier());
    // A tile whose photo is not found keeps its number and an empty picture.
    if (!asset)
        return cell;
    std::weak_ptr<KSLEditExportsCollectionViewCell> weakCell = cell;
    auto identifier = record->localIdentifier();
    // 240 is twice the tile height of 120 points, so the picture stays sharp on a screen with two
    // pixels to the point.
    requestDisplayImage(asset, { 240, 240 }, Photos::PHImageContentMode::aspectFill,
        [weakCell, identifier](std::shared_ptr<UIImage> image) {
            auto shown = weakCell.lock();
            // By the time the picture arrives the cell may be gone or reused for another tile.
            // Then the identifiers differ and the picture is dropped.
            if (shown && shown->localImageIdentifier == identifier)
                shown->imageView->setImage(std::move(image));
        });
    return cell;
}

CGSize KSLExportKaselsViewController::sizeForItemAt(
    UICollectionView&, UICollectionViewLayout&, const IndexPath& indexPath)
{
    auto record = thumbnailImages ? recordFromLast(*thumbnailImages, indexPath.item()) : nullptr;
    return record ? tileSize(record->localIdentifier(), thumbnailHeight)
                  : CGSize { thumbnailHeight, thumbnailHeight };
}

// Keeps one tile selected. When the user goes from one tile to another the card is already up, so
// showExportInstagramModal returns at once and the card stays where it is.
void KSLExportKaselsViewController::didSelectItemAt(UICollectionView& collection, const IndexPath& indexPath)
{
    showExportInstagramModal();
    for (auto& selected : collection.indexPathsForSelectedItems()) {
        if (selected != indexPath)
            collection.deselectItem(selected, false);
    }
    collection.scrollToItem(indexPath, UICollectionViewScrollPosition::centeredHorizontally, true);
    // Comes after the loop, because the alpha of each tile depends on the final selection.
    dimVisibleThumbnails();
}

// Reached in two ways. When the user taps the selected tile, the hide call lowers the card. When
// hideExportInstagramModal calls it, the flag is already set, so the nested hide returns and only
// the dimming is refreshed.
void KSLExportKaselsViewController::didDeselectItemAt(UICollectionView&, const IndexPath&)
{
    hideExportInstagramModal();
    dimVisibleThumbnails();
}

// Brings a tile that scrolls into view in line with the current selection; dimVisibleThumbnails
// uses it for those already on screen. The gradient is left to the cell's setSelected.
void KSLExportKaselsViewController::willDisplay(
    UICollectionView& collection, UICollectionViewCell& cell, const IndexPath&)
{
    if (auto* thumbnail = dynamic_cast<KSLEditExportsCollectionViewCell*>(&cell)) {
        thumbnail->hasSelectedImage = !collection.indexPathsForSelectedItems().empty();
        auto alpha = tileSelectionAlpha(thumbnail->hasSelectedImage, thumbnail->isSelected());
        thumbnail->imageView->setAlpha(alpha);
        thumbnail->labelBackgroundView->setAlpha(alpha);
    }
}

void KSLExportKaselsViewController::dimVisibleThumbnails()
{
    auto& collection = *thumbnailsCollectionView;
    for (auto& cell : collection.visibleCells())
        willDisplay(collection, *cell, IndexPath(0, 0));
}

void KSLExportKaselsViewController::showExportInstagramModal()
{
    if (!exportedInstagramViewIsHidden)
        return;
    exportedInstagramViewIsHidden = false;
    // The safe area's bottom inset is added so the card's full height clears it: with an inset of
    // 34 the card rises by cardHeight + 34.
    KSLExportInstagramModalView::slide(view(), exportInstagramModalBottomConstraint,
        KSLExportInstagramModalView::cardHeight + view()->safeAreaInsets().bottom);
}

// Serves the card's close button, where a tile is still selected and has to be cleared, and a tap
// on the selected tile, where the selection is already empty and only the slide remains.
void KSLExportKaselsViewController::hideExportInstagramModal()
{
    if (exportedInstagramViewIsHidden)
        return;
    // Set before the delegate call below, which comes back into this method; otherwise that nested
    // call would start a slide of its own.
    exportedInstagramViewIsHidden = true;
    auto selected = thumbnailsCollectionView->indexPathsForSelectedItems();
    if (!selected.empty()) {
        thumbnailsCollectionView->deselectItem(selected.front(), true);
        // Called by hand because deselectItem does not notify the delegate, and without it the
        // other tiles would stay dimmed.
        didDeselectItemAt(*thumbnailsCollectionView, selected.front());
    }
    KSLExportInstagramModalView::slide(view(), exportInstagramModalBottomConstraint, 0);
}

// The identifier comes from the selected tile's record, so a tile scrolled out of sight is still
// handed over.
void KSLExportKaselsViewController::copySelectedThumbnailToInstagram()
{
    auto selected = thumbnailsCollectionView->indexPathsForSelectedItems();
    if (selected.empty() || !thumbnailImages)
        return;
    // The first entry is enough, as didSelectItemAt leaves no more than one tile selected. If its
    // record is gone, nothing is opened.
    if (auto record = recordFromLast(*thumbnailImages, selected.front().item()))
        KSLInstagramExportLogic::openInInstagram(*this, record->localIdentifier());
}

} // namespace Kasels
