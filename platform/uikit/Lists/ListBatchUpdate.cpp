/*
 * Checks a batch of list changes against the item counts before and after it, and works out where
 * each surviving section and item ends up. Deletions and reloads are numbered by the old list,
 * insertions by the new one. resolve() must succeed before the position lookups are used, since
 * they read the maps it builds and an error can leave those half filled. Nested batches collect
 * into one update, which the outermost end() hands to the caller.
 */
#include "platform/uikit/Lists/ListBatchUpdate.h"

#include <algorithm>

namespace UIKit {

bool ListBatchUpdate::isEmpty() const
{
    return deletedSections.empty() && insertedSections.empty() && reloadedSections.empty()
        && deletedItems.empty() && insertedItems.empty() && reloadedItems.empty();
}

namespace {

// Positions 0..<newCount after removing `removed` of 0..<oldCount and inserting `inserted`: the new
// position of each surviving old one (-1 for removed ones).
std::vector<int> mapPositions(
    int oldCount, int newCount, const std::set<int>& removed, const std::set<int>& inserted)
{
    // A negative count gives an empty map instead of wrapping to a huge size.
    std::vector<int> map(static_cast<std::size_t>(std::max(0, oldCount)), -1);
    int next = 0;
    // Survivors keep their order and take the new positions that no insertion claims. With 4 old
    // and 4 new positions, 1 removed and 0 inserted, old 0 goes to 1, old 1 stays -1, and old 2
    // and 3 keep their places.
    for (int old = 0; old < oldCount; ++old) {
        if (removed.contains(old))
            continue;
        while (inserted.contains(next))
            ++next;
        // Both callers check the counts first, so next stays below newCount for them; the test
        // keeps a mismatched call from yielding a position past the end.
        map[static_cast<std::size_t>(old)] = next < newCount ? next : -1;
        ++next;
    }
    return map;
}

} // namespace

std::optional<std::string> ListBatchUpdate::resolve(
    const std::vector<int>& oldCounts, const std::vector<int>& newCounts)
{
    int oldSections = static_cast<int>(oldCounts.size());
    int newSections = static_cast<int>(newCounts.size());
    for (int section : deletedSections) {
        if (section < 0 || section >= oldSections)
            return "Invalid update: attempt to delete section " + std::to_string(section)
                + ", but there are only " + std::to_string(oldSections) + " sections before the update";
    }
    for (int section : reloadedSections) {
        if (section < 0 || section >= oldSections)
            return "Invalid update: attempt to reload section " + std::to_string(section)
                + ", but there are only " + std::to_string(oldSections) + " sections before the update";
    }
    // Insertions are checked against the new count because they name positions in the finished
    // list: going from 2 sections to 3, inserting section 2 is valid.
    for (int section : insertedSections) {
        if (section < 0 || section >= newSections)
            return "Invalid update: attempt to insert section " + std::to_string(section)
                + ", but there are only " + std::to_string(newSections) + " sections after the update";
    }
    // Reloads do not enter the sum, as they leave the number of sections alone. 3 sections with 1
    // deleted and 2 inserted must give 4.
    int expectedSections
        = oldSections - static_cast<int>(deletedSections.size()) + static_cast<int>(insertedSections.size());
    if (expectedSections != newSections)
        return "Invalid update: invalid number of sections. The number of sections contained after the "
               "update ("
            + std::to_string(newSections)
            + ") must be equal to the number of sections contained before the update ("
            + std::to_string(oldSections) + "), plus or minus the number of sections inserted or deleted ("
            + std::to_string(insertedSections.size()) + " inserted, " + std::to_string(deletedSections.size())
            + " deleted).";

    auto sections = mapPositions(oldSections, newSections, deletedSections, insertedSections);
    // Both maps are indexed by old section and have equal length, which newIndexPath() relies on.
    // Replacing their contents also drops the result of an earlier call.
    m_sectionMap.assign(sections.size(), std::nullopt);
    m_itemMap.assign(sections.size(), {});
    for (int old = 0; old < oldSections; ++old) {
        int mapped = sections[static_cast<std::size_t>(old)];
        // A deleted section keeps its empty entries, so lookups into it find nothing, and item
        // deletions inside it skip the count check below.
        if (mapped < 0)
            continue;
        m_sectionMap[static_cast<std::size_t>(old)] = mapped;
        int oldCount = oldCounts[static_cast<std::size_t>(old)];
        int newCount = newCounts[static_cast<std::size_t>(mapped)];
        if (reloadedSections.contains(old)) {
            // A reloaded section may change its count: its items are all asked for again.
            auto& items = m_itemMap[static_cast<std::size_t>(old)];
            items.assign(static_cast<std::size_t>(std::max(0, oldCount)), -1);
            // Items keep their index as far as both counts reach: from 5 items to 3, items 0 to 2
            // map to themselves, and 3 and 4 stay -1.
            for (int item = 0; item < std::min(oldCount, newCount); ++item)
                items[static_cast<std::size_t>(item)] = item;
            continue;
        }
        // Deletions are matched by the section's old number and insertions by its new one, which
        // differ once a section before it is inserted or deleted.
        std::set<int> removed;
        std::set<int> added;
        for (auto& item : deletedItems) {
            if (item.section() == old)
                removed.insert(item.item());
        }
        for (auto& item : insertedItems) {
            if (item.section() == mapped)
                added.insert(item.item());
        }
        for (int item : removed) {
            if (item < 0 || item >= oldCount)
                return "Invalid update: attempt to delete item " + std::to_string(item) + " from section "
                    + std::to_string(old) + " which only contains " + std::to_string(oldCount)
                    + " items before the update";
        }
        for (int item : added) {
            if (item < 0 || item >= newCount)
                return "Invalid update: attempt to insert item " + std::to_string(item) + " into section "
                    + std::to_string(mapped) + ", but there are only " + std::to_string(newCount)
                    + " items in section " + std::to_string(mapped) + " after the update";
        }
        // 5 items with 2 deleted and 1 inserted must leave 4. This has to hold before
        // mapPositions() runs, so that each survivor finds a free position.
        int expected = oldCount - static_cast<int>(removed.size()) + static_cast<int>(added.size());
        if (expected != newCount)
            return "Invalid update: invalid number of items in section " + std::to_string(mapped)
                + ". The number of items contained in an existing section after the update ("
                + std::to_string(newCount)
                + ") must be equal to the number of items contained in that section before the update ("
                + std::to_string(oldCount)
                + "), plus or minus the number of items inserted or deleted from that section ("
                + std::to_string(added.size()) + " inserted, " + std::to_string(removed.size())
                + " deleted).";
        m_itemMap[static_cast<std::size_t>(old)] = mapPositions(oldCount, newCount, removed, added);
    }
    // The loop above looks only at surviving sections, so an insertion naming a section that does
    // not exist would pass unnoticed without this check. Items of an inserted section are skipped,
    // having no old positions to map.
    for (auto& item : insertedItems) {
        if (insertedSections.contains(item.section()))
            continue;
        if (item.section() < 0 || item.section() >= newSections)
            return "Invalid update: attempt to insert item " + std::to_string(item.item()) + " into section "
                + std::to_string(item.section()) + ", but there are only " + std::to_string(newSections)
                + " sections after the update";
    }
    for (auto& item : deletedItems) {
        if (item.section() < 0 || item.section() >= oldSections)
            return "Invalid update: attempt to delete item " + std::to_string(item.item()) + " from section "
                + std::to_string(item.section()) + ", but there are only " + std::to_string(oldSections)
                + " sections before the update";
    }
    return std::nullopt;
}

// Empty for a deleted section as well as for a number outside the old list.
std::optional<int> ListBatchUpdate::newSection(int oldSection) const
{
    if (oldSection < 0 || oldSection >= static_cast<int>(m_sectionMap.size()))
        return std::nullopt;
    return m_sectionMap[static_cast<std::size_t>(oldSection)];
}

std::optional<IndexPath> ListBatchUpdate::newIndexPath(const IndexPath& old) const
{
    auto section = newSection(old.section());
    if (!section)
        return std::nullopt;
    // Safe to index without another check, because newSection() has already bounded the section.
    const auto& items = m_itemMap[static_cast<std::size_t>(old.section())];
    if (old.item() < 0 || old.item() >= static_cast<int>(items.size()))
        return std::nullopt;
    int item = items[static_cast<std::size_t>(old.item())];
    if (item < 0)
        return std::nullopt;
    return IndexPath(item, *section);
}

// Takes the path from before the update and reads the recorded sets directly, so it does not
// depend on resolve().
bool ListBatchUpdate::isReloaded(const IndexPath& old) const
{
    return reloadedItems.contains(old) || reloadedSections.contains(old.section());
}

void ListBatchNesting::begin()
{
    // Only the outermost begin() creates a batch; inner ones just deepen the nesting and keep
    // adding to the same one.
    if (m_depth++ == 0)
        m_batch = std::make_unique<ListBatchUpdate>();
}

std::unique_ptr<ListBatchUpdate> ListBatchNesting::end()
{
    // An unmatched end() returns null and leaves the depth at 0. With two begins, the first end()
    // lowers the depth to 1 and returns null, and the second reaches 0 and gives the batch away.
    if (m_depth == 0 || --m_depth > 0)
        return nullptr;
    return std::move(m_batch);
}

} // namespace UIKit
