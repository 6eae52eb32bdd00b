// Batch updates: items and sections inserted, deleted and reloaded together, checked against the
// data source's new counts; items keep their cells and selection as they move.
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Lists/ListBatchUpdate.h"
#include "platform/uikit/Lists/UICollectionView.h"

namespace UIKit {

void UICollectionView::performBatchUpdates(
    const std::function<void()>& updates, std::function<void(bool)> completion)
{
    reloadIfNeeded();
    bool outermost = !m_pendingBatch;
    if (outermost)
        m_pendingBatch = std::make_unique<ListBatchUpdate>();
    if (updates)
        updates();
    if (outermost) {
        auto batch = std::move(m_pendingBatch);
        applyBatch(*batch);
    }
    if (completion)
        Foundation::DispatchQueue::main().async([completion = std::move(completion)] { completion(true); });
}

void UICollectionView::addToBatch(const std::function<void(ListBatchUpdate&)>& change)
{
    if (m_pendingBatch) {
        change(*m_pendingBatch);
        return;
    }
    reloadIfNeeded();
    ListBatchUpdate batch;
    change(batch);
    applyBatch(batch);
}

void UICollectionView::insertItems(const std::vector<IndexPath>& items)
{
    addToBatch([&](ListBatchUpdate& batch) { batch.insertedItems.insert(items.begin(), items.end()); });
}

void UICollectionView::deleteItems(const std::vector<IndexPath>& items)
{
    addToBatch([&](ListBatchUpdate& batch) { batch.deletedItems.insert(items.begin(), items.end()); });
}

void UICollectionView::reloadItems(const std::vector<IndexPath>& items)
{
    addToBatch([&](ListBatchUpdate& batch) { batch.reloadedItems.insert(items.begin(), items.end()); });
}

void UICollectionView::insertSections(const std::set<int>& sections)
{
    addToBatch(
        [&](ListBatchUpdate& batch) { batch.insertedSections.insert(sections.begin(), sections.end()); });
}

void UICollectionView::deleteSections(const std::set<int>& sections)
{
    addToBatch(
        [&](ListBatchUpdate& batch) { batch.deletedSections.insert(sections.begin(), sections.end()); });
}

void UICollectionView::reloadSections(const std::set<int>& sections)
{
    addToBatch(
        [&](ListBatchUpdate& batch) { batch.reloadedSections.insert(sections.begin(), sections.end()); });
}

void UICollectionView::applyBatch(ListBatchUpdate& batch)
{
    auto keep = shared_from_this();
    auto counts = itemCountsFromDataSource();
    if (auto error = batch.resolve(m_itemCounts, counts)) {
        // The platform stops the program here; the view reloads everything instead.
        Foundation::print(*error);
        reloadData();
        updateVisibleCells();
        return;
    }
    m_itemCounts = std::move(counts);
    auto visible = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [indexPath, cell] : visible) {
        auto to = batch.newIndexPath(indexPath);
        if (!to || batch.isReloaded(indexPath))
            enqueueCell(indexPath, cell);
        else
            m_visibleCells[*to] = cell;
    }
    std::vector<IndexPath> selection;
    for (auto& indexPath : m_selection) {
        auto to = batch.newIndexPath(indexPath);
        if (to && !batch.isReloaded(indexPath))
            selection.push_back(*to);
    }
    m_selection = std::move(selection);
    clearHighlight();
    if (m_layout)
        m_layout->invalidateLayout();
    updateVisibleCells();
}

} // namespace UIKit
