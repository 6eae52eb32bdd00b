#pragma once

// One batch of changes to a table or collection view, and where each old row or item lands after
// it. As on the platform, deletions and reloads name positions before the batch, insertions
// positions after it; the data source's new counts must agree with the changes.
#include "platform/uikit/Lists/IndexPath.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace UIKit {

class ListBatchUpdate {
public:
    std::set<int> deletedSections;
    std::set<int> insertedSections;
    std::set<int> reloadedSections;
    std::set<IndexPath> deletedItems;
    std::set<IndexPath> insertedItems;
    std::set<IndexPath> reloadedItems;

    bool isEmpty() const;

    // Checks the batch against the counts before and after it; on success the mapping can be read.
    // The error is one line in the platform's words, naming the section that does not add up.
    std::optional<std::string> resolve(const std::vector<int>& oldCounts, const std::vector<int>& newCounts);

    // Where an old section or item is after the batch; none when it was deleted.
    std::optional<int> newSection(int oldSection) const;
    std::optional<IndexPath> newIndexPath(const IndexPath& old) const;
    // Whether the old item's content is to be asked for again (reloaded item or section).
    bool isReloaded(const IndexPath& old) const;

    // Moves a list's cells through the batch: those of items that stay go to their new index
    // paths, those of deleted and reloaded items to `leave`.
    template <class Cell, class Leave>
    void carry(std::map<IndexPath, std::shared_ptr<Cell>>& cells, Leave&& leave) const
    {
        auto before = std::move(cells);
        cells.clear();
        for (auto& [indexPath, cell] : before) {
            auto to = newIndexPath(indexPath);
            if (!to || isReloaded(indexPath))
                leave(indexPath, cell);
            else
                cells[*to] = cell;
        }
    }

private:
    std::vector<std::optional<int>> m_sectionMap;
    // Per old section: new item index of each old item, or -1 when deleted.
    std::vector<std::vector<int>> m_itemMap;
};

// Batches that nest: the changes made between the outermost begin and end are applied together.
class ListBatchNesting {
public:
    void begin();
    // The batch being gathered; only between begin and end.
    ListBatchUpdate& batch() { return *m_batch; }
    // The batch to apply when this ends the outermost level, else null.
    std::unique_ptr<ListBatchUpdate> end();

private:
    int m_depth { 0 };
    std::unique_ptr<ListBatchUpdate> m_batch;
};

} // namespace UIKit
