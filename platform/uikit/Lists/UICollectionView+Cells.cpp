// The cells on screen: the layout's attributes for the visible rectangle decide which items have
// cells; items that come into view get one from the data source, items that leave give theirs back.
#include "platform/foundation/Console.h"
#include "platform/uikit/Lists/UICollectionView.h"

namespace UIKit {

// updateVisibleCells uses the result without a null check, so a missing data source or a null
// answer has to be replaced by a cell here.
std::shared_ptr<UICollectionViewCell> UICollectionView::makeCell(const IndexPath& indexPath)
{
    auto dataSource = this->dataSource();
    std::shared_ptr<UICollectionViewCell> cell
        = dataSource ? dataSource->cellForItemAt(*this, indexPath) : nullptr;
    if (!cell) {
        // The platform would stop here; an empty cell keeps the view usable.
        Foundation::print(
            "the cell returned from -collectionView:cellForItemAtIndexPath: does not have a reuseIdentifier "
            "- cells must be retrieved by calling -dequeueReusableCellWithReuseIdentifier:forIndexPath: "
            + toString(indexPath));
        cell = UICollectionViewCell::create();
    }
    return cell;
}

// Callers take the cell out of m_visibleCells beforehand. The handover to m_cells comes last
// because the move empties the pointer the delegate call still needs.
void UICollectionView::enqueueCell(const IndexPath& indexPath, std::shared_ptr<UICollectionViewCell> cell)
{
    cell->removeFromSuperview();
    m_selection.forgetHighlight(indexPath);
    if (auto delegate = this->delegate())
        delegate->didEndDisplaying(*this, *cell, indexPath);
    m_cells.enqueue(std::move(cell));
}

void UICollectionView::enqueueAllCells()
{
    // The map is emptied before the loop, so a delegate that queries the view while cells leave
    // cannot change the map being walked.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [indexPath, cell] : cells)
        enqueueCell(indexPath, cell);
}

void UICollectionView::updateVisibleCellsIfNeeded()
{
    if (m_needsReload || m_cellsNeedUpdate || (m_layout && m_layout->needsPrepare()))
        updateVisibleCells();
}

void UICollectionView::updateVisibleCells()
{
    // The data source and delegate are called during the pass and may ask for cells, which leads
    // back here; the nested call returns and the outer pass carries on.
    if (m_updatingCells)
        return;
    m_updatingCells = true;
    // Keeps the view alive should one of those callbacks drop the last other reference to it.
    auto keep = shared_from_this();
    prepareLayout();
    std::vector<UICollectionViewLayoutAttributes> attributes;
    if (m_layout)
        attributes = m_layout->layoutAttributesForElements(bounds());

    // Compares old and new by index path: cells found again are moved back and only get new
    // attributes, what remains in `previous` has left the visible area, and the rest is gathered
    // in `appearing`.
    auto previous = std::move(m_visibleCells);
    m_visibleCells.clear();
    std::vector<std::pair<IndexPath, UICollectionViewLayoutAttributes>> appearing;
    for (auto& item : attributes) {
        if (!isValid(item.indexPath))
            continue;
        if (auto found = previous.find(item.indexPath); found != previous.end()) {
            found->second->apply(item);
            m_visibleCells[item.indexPath] = found->second;
            previous.erase(found);
        } else {
            appearing.emplace_back(item.indexPath, item);
        }
    }
    // Leaving cells are given back before new ones are made, so that when one row scrolls out as
    // another scrolls in, the data source can dequeue the cell just released.
    for (auto& [indexPath, cell] : previous)
        enqueueCell(indexPath, cell);
    for (auto& [indexPath, item] : appearing) {
        auto cell = makeCell(indexPath);
        // A reused cell may still show the state of its former item, so both flags are set afresh,
        // the selection from m_selection.
        cell->setHighlighted(false);
        cell->setSelected(m_selection.contains(indexPath));
        cell->apply(item);
        // Entered before willDisplay, so a delegate looking up the cell from there finds it.
        m_visibleCells[indexPath] = cell;
        if (cell->superview().get() != this)
            addSubview(cell);
        if (auto delegate = this->delegate())
            delegate->willDisplay(*this, *cell, indexPath);
    }
    m_cellsNeedUpdate = false;
    m_updatingCells = false;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItem(const IndexPath& indexPath)
{
    // Brings the cells up to date first. Within a running pass that does nothing, and the answer
    // comes from the map as filled so far.
    updateVisibleCellsIfNeeded();
    auto found = m_visibleCells.find(indexPath);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells()
{
    updateVisibleCellsIfNeeded();
    std::vector<std::shared_ptr<UICollectionViewCell>> cells;
    cells.reserve(m_visibleCells.size());
    for (auto& [indexPath, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems()
{
    updateVisibleCellsIfNeeded();
    std::vector<IndexPath> items;
    items.reserve(m_visibleCells.size());
    for (auto& [indexPath, cell] : m_visibleCells)
        items.push_back(indexPath);
    return items;
}

std::optional<IndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell)
{
    updateVisibleCellsIfNeeded();
    for (auto& [indexPath, visible] : m_visibleCells) {
        if (visible.get() == &cell)
            return indexPath;
    }
    return std::nullopt;
}

} // namespace UIKit
