/*
 * Shows the grid types as a row of cells and turns a tap into the new choice. The list gets its
 * cells from gridCell and reports a tap through its should-select question, which selectGridType
 * answers after storing the type and telling the delegate. `type` is the state that counts: the
 * highlighted item is found from it by comparison, in whichever list isPortrait picks.
 */
#include "split/edit/EditGridViewController.h"

#include "split/edit/Cells/EditGridCollectionViewCell.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<EditGridViewController> EditGridViewController::create()
{
    return std::shared_ptr<EditGridViewController>(new EditGridViewController());
}

const std::vector<std::shared_ptr<KaselGridType>>& EditGridViewController::currentGridTypes() const
{
    return isPortrait ? KaselGridType::portraitGridTypes() : KaselGridType::squareGridTypes();
}

void EditGridViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Taken once, as the view loads, so the host has to set `type` before that for it to be the
    // one restored on cancel.
    previousGridType = type;
}

void EditGridViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (!feedbackGenerator) {
        feedbackGenerator = UISelectionFeedbackGenerator::create();
        feedbackGenerator->prepare();
    }
    if (collectionView && collectionView->indexPathsForSelectedItems().empty())
        selectCurrentGridType();
}

void EditGridViewController::selectCurrentGridType()
{
    if (!collectionView)
        return;
    auto& types = currentGridTypes();
    int target = 0;
    for (std::size_t index = 0; index < types.size(); ++index) {
        // Compared through gridTypesDiffer and not by pointer, so `type` may be another object
        // than the list's own.
        if (!gridTypesDiffer(*types[index], *type)) {
            target = int(index);
            break;
        }
    }
    collectionView->selectItem(
        IndexPath(target, 0), false, UICollectionViewScrollPosition::centeredHorizontally);
}

bool EditGridViewController::selectGridType(int row)
{
    // at() throws for a row outside the list, a negative one included because the cast makes it
    // huge, before anything has changed.
    type = currentGridTypes().at(std::size_t(row));
    selectCurrentGridType();
    if (feedbackGenerator) {
        feedbackGenerator->selectionChanged();
        feedbackGenerator->prepare();
    }
    if (collectionView)
        collectionView->scrollToItem(
            IndexPath(row, 0), UICollectionViewScrollPosition::centeredHorizontally, true);
    if (auto target = delegate.lock())
        target->gridTypeSelected(type);
    return true;
}

std::shared_ptr<UICollectionViewCell> EditGridViewController::gridCell(
    UICollectionView& list, const IndexPath& path)
{
    auto dequeued = list.dequeueReusableCell("GridCell", path);
    auto cell = std::dynamic_pointer_cast<EditGridCollectionViewCell>(dequeued);
    if (!cell)
        return dequeued;
    auto& gridType = currentGridTypes().at(std::size_t(path.item()));
    cell->labelView->setText(gridType->gridName());
    cell->gridIconView->gridType = gridType;
    cell->gridIconView->updateIconSize();
    cell->updateGridCellAppearance();
    return cell;
}

void EditGridViewController::updateGridCellHeight(UICollectionViewCell& cell) const
{
    // Set as a cell comes on display, so a reused cell takes the height of the present mode.
    if (auto* gridCell = dynamic_cast<EditGridCollectionViewCell*>(&cell))
        gridCell->heightConstraint->setConstant(isPortrait ? 75 : 60);
}

CGSize EditGridViewController::sizeForItemAt(
    UICollectionView& list, UICollectionViewLayout&, const IndexPath&)
{
    return { 60, list.bounds().height() };
}

} // namespace Kasels
