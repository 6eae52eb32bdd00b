/*
 * Turns touches and calls from code into changes of one ordered list of selected index paths and
 * at most one highlighted path. A touch must highlight an item in touchBegan before tapped acts on
 * it, so a refused highlight also blocks the selection. Taps ask the host first and report to it
 * afterwards, while select and deselect just have the result shown.
 */
#include "platform/uikit/Lists/ListSelection.h"

#include "platform/uikit/Lists/ListBatchUpdate.h"

#include <algorithm>

namespace UIKit {

bool ListSelection::contains(const IndexPath& indexPath) const
{
    return std::find(m_selected.begin(), m_selected.end(), indexPath) != m_selected.end();
}

void ListSelection::touchBegan(std::optional<IndexPath> indexPath, bool enabled)
{
    clearHighlight();
    if (!enabled || !indexPath || !m_host.shouldHighlight(*indexPath))
        return;
    m_highlighted = indexPath;
    m_host.showHighlighted(*indexPath, true);
}

void ListSelection::clearHighlight()
{
    if (!m_highlighted)
        return;
    auto indexPath = *m_highlighted;
    // Reset before the host is told, so a call back into this class already finds no highlight.
    m_highlighted.reset();
    m_host.showHighlighted(indexPath, false);
}

void ListSelection::forgetHighlight(const IndexPath& indexPath)
{
    if (m_highlighted == indexPath)
        m_highlighted.reset();
}

void ListSelection::tapped(std::optional<IndexPath> indexPath, bool enabled, bool multiple)
{
    // Copied before clearHighlight empties it, since the tap counts only when it ends on the item
    // that was highlighted.
    auto highlighted = m_highlighted;
    clearHighlight();
    if (!enabled || !highlighted || !indexPath || *indexPath != *highlighted)
        return;
    if (multiple && contains(*indexPath)) {
        auto target = m_host.willDeselect(*indexPath, false);
        if (!target)
            return;
        deselect(*target, false);
        m_host.didDeselect(*target);
        return;
    }
    auto target = m_host.willSelect(*indexPath);
    if (!target || !m_host.isSelectable(*target))
        return;
    if (!multiple) {
        // Loops over a copy because deselect erases from m_selected. An item whose deselection the
        // host refuses stays selected beside the new one.
        auto others = m_selected;
        for (auto& other : others) {
            if (other == *target)
                continue;
            auto deselected = m_host.willDeselect(other, true);
            if (!deselected)
                continue;
            deselect(*deselected, false);
            m_host.didDeselect(*deselected);
        }
    }
    if (!contains(*target))
        m_selected.push_back(*target);
    m_host.showSelected(*target, true, false);
    m_host.didSelect(*target);
}

void ListSelection::select(std::optional<IndexPath> indexPath, bool multiple, bool animated)
{
    auto selected = m_selected;
    for (auto& other : selected) {
        // Without an index path everything goes; with one, the others stay only when several may
        // be selected.
        if (!indexPath || (!multiple && other != *indexPath))
            deselect(other, animated);
    }
    if (!indexPath)
        return;
    if (!contains(*indexPath))
        m_selected.push_back(*indexPath);
    m_host.showSelected(*indexPath, true, animated);
}

void ListSelection::deselect(const IndexPath& indexPath, bool animated)
{
    auto found = std::find(m_selected.begin(), m_selected.end(), indexPath);
    if (found == m_selected.end())
        return;
    m_selected.erase(found);
    m_host.showSelected(indexPath, false, animated);
}

void ListSelection::reset()
{
    m_selected.clear();
    clearHighlight();
}

void ListSelection::carry(const ListBatchUpdate& batch)
{
    // The batch must have been resolved first, as both questions read its mapping.
    std::vector<IndexPath> carried;
    for (auto& indexPath : m_selected) {
        auto to = batch.newIndexPath(indexPath);
        if (to && !batch.isReloaded(indexPath))
            carried.push_back(*to);
    }
    m_selected = std::move(carried);
    clearHighlight();
}

} // namespace UIKit
