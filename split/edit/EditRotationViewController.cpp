/*
 * Turns the scroll position of a ruler into a whole degree and passes each change to the delegate.
 * A drag, a tap on a tick and the reset button all just move the ruler; the scroll callback then
 * finds the item under the centre, selects it and reports its degree. A drag plays a haptic per
 * degree, while a tap or reset plays one at once and mutes the rest until the scroll animation
 * ends.
 */
#include "split/edit/EditRotationViewController.h"

#include "core/Strings/LocalizedText.h"
#include "split/edit/Cells/EditRotationCollectionViewCell.h"

#include <algorithm>
#include <cmath>

namespace Kasels {

using namespace UIKit;

namespace {

constexpr int zeroItem = 90;
// Only the ticks the centre line can rest on, -45 to +46, take a tap.
constexpr int firstSelectableItem = 45;
constexpr int lastSelectableItem = 136;

} // namespace

std::shared_ptr<EditRotationViewController> EditRotationViewController::create()
{
    return std::shared_ptr<EditRotationViewController>(new EditRotationViewController());
}

void EditRotationViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (!resetButton)
        return;
    resetButton->setTitle(localizedText("revert"), UIControl::State::normal);
    auto title = resetButton->titleLabel();
    title->setNumberOfLines(1);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.5);
}

void EditRotationViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // The alpha is exactly 0 or 1, which `fadeResetButton` relies on when it compares.
    if (resetButton)
        resetButton->setAlpha(rotation == 0 ? 0 : 1);
    if (collectionView) {
        // Centring an item needs the ruler's final width and the side insets from
        // `viewDidLayoutSubviews`, so layout is forced first.
        view()->layoutIfNeeded();
        collectionView->selectItem(
            IndexPath(zeroItem, 0), false, UICollectionViewScrollPosition::centeredHorizontally);
    }
}

void EditRotationViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    if (!feedbackGenerator) {
        feedbackGenerator = UISelectionFeedbackGenerator::create();
        feedbackGenerator->prepare();
    }
    // Set after the panel has appeared, so the first positioning of the ruler plays no haptic.
    shouldUseFeedback = true;
}

// 180 points of inset are 45 degrees: the centre line rests between degree -45 and the left edge of
// item 136, whatever the ruler's width.
void EditRotationViewController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    if (!collectionView)
        return;
    // A ruler 390 points wide gets 195 − 180 = 15 points on each side.
    CGFloat side = collectionView->bounds().width() / 2 - 45 * degreeWidth;
    auto inset = collectionView->contentInset();
    // Layout passes are frequent; one that changes nothing leaves the scroll view alone.
    if (inset.left != side || inset.right != side)
        collectionView->setContentInset({ 0, side, 0, side });
}

void EditRotationViewController::selectCurrentRotation()
{
    if (!collectionView)
        return;
    // A rotation of −12.7 gives −12 + 90 = item 78. Nothing is clamped here, so `rotation` must
    // lie within −90 to 90 to name an item.
    int item = int(std::trunc(rotation)) + zeroItem;
    collectionView->selectItem(
        IndexPath(item, 0), false, UICollectionViewScrollPosition::centeredHorizontally);
}

void EditRotationViewController::updateRotationFromScroll()
{
    if (!collectionView)
        return;
    CGPoint centre { collectionView->contentOffset().x + collectionView->bounds().width() / 2, 0 };
    auto item = collectionView->indexPathForItem(centre);
    // With no item under the centre the selection is cleared, and the last reported degree stays.
    if (!item) {
        collectionView->selectItem(std::nullopt, false, UICollectionViewScrollPosition::none);
        return;
    }
    // Scroll position `none` keeps the selection from moving the ruler, which would call this
    // method again.
    collectionView->selectItem(*item, false, UICollectionViewScrollPosition::none);
    // At the right end the centre touches item 136, which is 46 degrees and is reported as 45.
    double degrees = std::clamp(item->item() - zeroItem, -45, 45);
    if (degrees == previousRotation)
        return;
    if (shouldUseFeedback && feedbackGenerator) {
        feedbackGenerator->selectionChanged();
        feedbackGenerator->prepare();
    }
    // Stored before the delegate is called, so a scroll the delegate causes on the same degree is
    // not reported again.
    previousRotation = degrees;
    if (auto target = delegate.lock())
        target->rotationChanged(degrees);
    fadeResetButton(degrees);
}

void EditRotationViewController::fadeResetButton(double degrees)
{
    if (!resetButton)
        return;
    CGFloat target = degrees != 0 ? 1 : 0;
    // A fade starts only from the opposite end. Going from 3 to 4 degrees finds the alpha at 1,
    // not 0, and returns.
    if (resetButton->alpha() != 1 - target)
        return;
    auto button = resetButton;
    UIView::animate(0.25, [button, target] { button->setAlpha(target); });
}

void EditRotationViewController::playSelectionHaptic()
{
    shouldUseFeedback = false;
    if (feedbackGenerator) {
        feedbackGenerator->selectionChanged();
        feedbackGenerator->prepare();
    }
}

void EditRotationViewController::resetRotation()
{
    playSelectionHaptic();
    if (collectionView)
        collectionView->selectItem(
            IndexPath(zeroItem, 0), true, UICollectionViewScrollPosition::centeredHorizontally);
}

std::shared_ptr<UICollectionViewCell> EditRotationViewController::cellForItemAt(
    UICollectionView& list, const IndexPath& path)
{
    auto dequeued = list.dequeueReusableCell("RotateCell", path);
    if (auto cell = std::dynamic_pointer_cast<EditRotationCollectionViewCell>(dequeued)) {
        // A reused cell still has its former degree, so the tick is redrawn after the new one is
        // set.
        cell->degree = path.item() - zeroItem;
        cell->updateTick();
    }
    return dequeued;
}

CGSize EditRotationViewController::sizeForItemAt(
    UICollectionView& list, UICollectionViewLayout&, const IndexPath&)
{
    return { degreeWidth, list.bounds().height() };
}

// UIKit asks this for taps, not for `selectItem` calls from code.
bool EditRotationViewController::shouldSelectItemAt(UICollectionView&, const IndexPath& path)
{
    return path.item() >= firstSelectableItem && path.item() <= lastSelectableItem;
}

// The degree is not reported here: the animated scroll runs through `updateRotationFromScroll`,
// which reports the degrees it passes.
void EditRotationViewController::didSelectItemAt(UICollectionView& list, const IndexPath& path)
{
    playSelectionHaptic();
    list.scrollToItem(path, UICollectionViewScrollPosition::centeredHorizontally, true);
}

} // namespace Kasels
