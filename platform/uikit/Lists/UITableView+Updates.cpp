// Batch updates: rows and sections inserted, deleted and reloaded together, checked against the
// data source's new counts; rows keep their cells, heights and selection as they move.
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Lists/ListBatchUpdate.h"
#include "platform/uikit/Lists/UITableView.h"

namespace UIKit {

void UITableView::beginUpdates()
{
    reloadIfNeeded();
    m_updates.begin();
}

void UITableView::endUpdates()
{
    if (auto batch = m_updates.end())
        applyBatch(*batch);
}

void UITableView::performBatchUpdates(
    const std::function<void()>& updates, std::function<void(bool)> completion)
{
    beginUpdates();
    if (updates)
        updates();
    endUpdates();
    if (completion)
        Foundation::DispatchQueue::main().async([completion = std::move(completion)] { completion(true); });
}

void UITableView::insertRows(const std::vector<IndexPath>& rows, RowAnimation)
{
    beginUpdates();
    m_updates.batch().insertedItems.insert(rows.begin(), rows.end());
    endUpdates();
}

void UITableView::deleteRows(const std::vector<IndexPath>& rows, RowAnimation)
{
    beginUpdates();
    m_updates.batch().deletedItems.insert(rows.begin(), rows.end());
    endUpdates();
}

void UITableView::reloadRows(const std::vector<IndexPath>& rows, RowAnimation)
{
    beginUpdates();
    m_updates.batch().reloadedItems.insert(rows.begin(), rows.end());
    endUpdates();
}

void UITableView::insertSections(const std::set<int>& sections, RowAnimation)
{
    beginUpdates();
    m_updates.batch().insertedSections.insert(sections.begin(), sections.end());
    endUpdates();
}

void UITableView::deleteSections(const std::set<int>& sections, RowAnimation)
{
    beginUpdates();
    m_updates.batch().deletedSections.insert(sections.begin(), sections.end());
    endUpdates();
}

void UITableView::reloadSections(const std::set<int>& sections, RowAnimation)
{
    beginUpdates();
    m_updates.batch().reloadedSections.insert(sections.begin(), sections.end());
    endUpdates();
}

void UITableView::applyBatch(ListBatchUpdate& batch)
{
    auto keep = shared_from_this();
    std::vector<int> oldCounts;
    for (auto& section : m_sections)
        oldCounts.push_back(section.rows);
    auto newCounts = rowCountsFromDataSource();
    if (auto error = batch.resolve(oldCounts, newCounts)) {
        // The platform stops the program here; the table reloads everything instead.
        Foundation::print(*error);
        reloadData();
        updateVisibleCells();
        return;
    }

    // Sections and rows move to their new places, with the heights they had.
    std::vector<SectionMetrics> sections(newCounts.size());
    std::vector<bool> carried(newCounts.size(), false);
    for (std::size_t old = 0; old < m_sections.size(); ++old) {
        auto mapped = batch.newSection(static_cast<int>(old));
        if (!mapped)
            continue;
        auto& target = sections[static_cast<std::size_t>(*mapped)];
        target.rows = newCounts[static_cast<std::size_t>(*mapped)];
        target.heights.assign(static_cast<std::size_t>(target.rows), -1);
        target.measured.assign(static_cast<std::size_t>(target.rows), false);
        const auto& source = m_sections[old];
        for (int row = 0; row < source.rows; ++row) {
            IndexPath from(row, static_cast<int>(old));
            auto to = batch.newIndexPath(from);
            if (!to || batch.isReloaded(from))
                continue;
            target.heights[static_cast<std::size_t>(to->row())]
                = source.heights[static_cast<std::size_t>(row)];
        }
        carried[static_cast<std::size_t>(*mapped)] = true;
    }
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (!carried[s])
            sections[s].rows = newCounts[s];
    }

    // Cells of moved rows follow them; cells of deleted and reloaded rows go back for reuse.
    batch.carry(m_visibleCells, [this](const IndexPath& indexPath, auto& cell) { enqueueCell(indexPath, cell); });
    m_selection.carry(batch);

    // Every height is asked for again and self-sizing rows are measured again as they show; rows
    // that had a height keep it as their estimate.
    removeSupplementaryViews();
    m_sections = std::move(sections);
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        auto& section = m_sections[s];
        std::vector<CGFloat> kept = section.heights;
        loadSection(static_cast<int>(s), section);
        for (std::size_t row = 0; row < kept.size() && row < section.heights.size(); ++row) {
            if (!section.measured[row] && kept[row] >= 0)
                section.heights[row] = kept[row];
        }
    }
    invalidatePositions();
    m_cellsNeedUpdate = true;
    // Cells on screen are configured for their (possibly new) rows and measured now, so the content
    // size is right when endUpdates returns.
    for (auto& [indexPath, cell] : m_visibleCells)
        configureCell(*cell, indexPath);
    updateVisibleCells();
    setNeedsLayout();
}

} // namespace UIKit
