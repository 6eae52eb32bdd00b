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
    // A pending reload has to run before the block changes the data: m_itemCounts must hold the
    // counts from before the change, because applyBatch checks them against the new ones.
    reloadIfNeeded();
    m_updates.begin();
    if (updates)
        updates();
    // Calls such as insertItems inside the block begin and end the batch again through addToBatch,
    // so applying happens only where end() hands a batch back.
    if (auto batch = m_updates.end())
        applyBatch(*batch);
    // Queued, so on the main thread it runs after this method has returned. It gets true even when
    // applyBatch fell back to a full reload.
    if (completion)
        Foundation::DispatchQueue::main().async([completion = std::move(completion)] { completion(true); });
}

void UICollectionView::addToBatch(const std::function<void(ListBatchUpdate&)>& change)
{
    reloadIfNeeded();
    m_updates.begin();
    change(m_updates.batch());
    if (auto batch = m_updates.end())
        applyBatch(*batch);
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
    // Data source callbacks may drop the last outside reference to the view; this one keeps it
    // alive until the method ends.
    auto keep = shared_from_this();
    auto counts = itemCountsFromDataSource();
    if (auto error = batch.resolve(m_itemCounts, counts)) {
        // The platform stops the program here; the view reloads everything instead.
        Foundation::print(*error);
        // This only clears the selection and marks the work; the next reloadIfNeeded reads the
        // counts again.
        reloadData();
        updateVisibleCells();
        return;
    }
    // Replaced before cells and selection are carried over, so isValid and numberOfItems answer
    // for the new data from here on.
    m_itemCounts = std::move(counts);
    batch.carry(m_visibleCells, [this](const IndexPath& indexPath, auto& cell) { enqueueCell(indexPath, cell); });
    m_selection.carry(batch);
    // The frames the layout holds were worked out from the old counts.
    if (m_layout)
        m_layout->invalidateLayout();
    updateVisibleCells();
}

} // namespace UIKit
