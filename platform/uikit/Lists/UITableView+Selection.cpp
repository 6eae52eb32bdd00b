// Selection: a tap highlights and selects a row through the delegate's will and did messages;
// code selects and deselects rows without telling the delegate. Scrolling a row into view.
#include "platform/uikit/Lists/UITableView.h"

#include <algorithm>

namespace UIKit {

void UITableView::touchDidBegin(CGPoint point)
{
    clearHighlight();
    if (!allowsSelection && !allowsMultipleSelection)
        return;
    auto indexPath = indexPathForRow(point);
    if (!indexPath)
        return;
    auto delegate = this->delegate();
    if (delegate && !delegate->shouldHighlightRowAt(*this, *indexPath))
        return;
    m_highlighted = indexPath;
    if (auto cell = cellForRow(*indexPath))
        cell->setHighlighted(true, false);
}

void UITableView::touchWillNotTap()
{
    clearHighlight();
}

void UITableView::clearHighlight()
{
    if (!m_highlighted)
        return;
    auto indexPath = *m_highlighted;
    m_highlighted.reset();
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setHighlighted(false, false);
}

void UITableView::touchDidTap(CGPoint point)
{
    auto highlighted = m_highlighted;
    clearHighlight();
    if ((!allowsSelection && !allowsMultipleSelection) || !highlighted)
        return;
    auto tapped = indexPathForRow(point);
    if (!tapped || *tapped != *highlighted)
        return;
    auto keep = shared_from_this();
    auto delegate = this->delegate();
    bool selected = std::find(m_selection.begin(), m_selection.end(), *tapped) != m_selection.end();
    if (allowsMultipleSelection && selected) {
        auto target = delegate ? delegate->willDeselectRowAt(*this, *tapped) : std::optional(*tapped);
        if (!target)
            return;
        deselectRow(*target, false);
        if (delegate)
            delegate->didDeselectRowAt(*this, *target);
        return;
    }
    auto target = delegate ? delegate->willSelectRowAt(*this, *tapped) : std::optional(*tapped);
    if (!target || !isValid(*target))
        return;
    if (!allowsMultipleSelection) {
        auto others = m_selection;
        for (auto& other : others) {
            if (other == *target)
                continue;
            auto deselected = delegate ? delegate->willDeselectRowAt(*this, other) : std::optional(other);
            if (!deselected)
                continue;
            deselectRow(*deselected, false);
            if (delegate)
                delegate->didDeselectRowAt(*this, *deselected);
        }
    }
    if (std::find(m_selection.begin(), m_selection.end(), *target) == m_selection.end())
        m_selection.push_back(*target);
    setCellSelected(*target, true, false);
    if (delegate)
        delegate->didSelectRowAt(*this, *target);
}

void UITableView::setCellSelected(const IndexPath& indexPath, bool selected, bool animated)
{
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setSelected(selected, animated);
}

std::optional<IndexPath> UITableView::indexPathForSelectedRow() const
{
    if (m_selection.empty())
        return std::nullopt;
    return *std::min_element(m_selection.begin(), m_selection.end());
}

std::vector<IndexPath> UITableView::indexPathsForSelectedRows() const
{
    auto rows = m_selection;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void UITableView::selectRow(std::optional<IndexPath> indexPath, bool animated, ScrollPosition position)
{
    reloadIfNeeded();
    if (!indexPath) {
        auto selection = m_selection;
        for (auto& selected : selection)
            deselectRow(selected, animated);
        return;
    }
    if (!isValid(*indexPath) || (!allowsSelection && !allowsMultipleSelection))
        return;
    if (!allowsMultipleSelection) {
        auto selection = m_selection;
        for (auto& selected : selection) {
            if (selected != *indexPath)
                deselectRow(selected, animated);
        }
    }
    if (std::find(m_selection.begin(), m_selection.end(), *indexPath) == m_selection.end())
        m_selection.push_back(*indexPath);
    setCellSelected(*indexPath, true, animated);
    if (position != ScrollPosition::none)
        scrollToRow(*indexPath, position, animated);
}

void UITableView::deselectRow(const IndexPath& indexPath, bool animated)
{
    auto found = std::find(m_selection.begin(), m_selection.end(), indexPath);
    if (found == m_selection.end())
        return;
    m_selection.erase(found);
    setCellSelected(indexPath, false, animated);
}

CGPoint UITableView::offsetForRow(const IndexPath& indexPath, ScrollPosition position)
{
    CGRect rect = rectForRow(indexPath);
    CGRect visible = bounds();
    UIEdgeInsets insets = adjustedContentInset();
    CGFloat top = visible.minY() + insets.top;
    CGFloat height = visible.height() - insets.vertical();
    // A plain table's floating header covers the top of its section.
    CGFloat header = m_style == Style::plain
        ? m_sections[static_cast<std::size_t>(indexPath.section())].headerHeight
        : 0;
    CGFloat y = visible.minY();
    switch (position) {
    case ScrollPosition::top:
        y = rect.minY() - header - insets.top;
        break;
    case ScrollPosition::middle:
        y = rect.midY() - insets.top - height / 2;
        break;
    case ScrollPosition::bottom:
        y = rect.maxY() - insets.top - height;
        break;
    case ScrollPosition::none:
        // Just enough to bring the whole row into view.
        if (rect.minY() - header < top)
            y = rect.minY() - header - insets.top;
        else if (rect.maxY() > top + height)
            y = rect.maxY() - insets.top - height;
        break;
    }
    return { contentOffset().x, std::clamp(y, minimumContentOffset().y, maximumContentOffset().y) };
}

void UITableView::scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated)
{
    reloadIfNeeded();
    if (!isValid(indexPath))
        return;
    setContentSize({ bounds().width(), contentHeight() });
    if (animated) {
        setContentOffset(offsetForRow(indexPath, position), true);
        return;
    }
    // Rows measured on the way in can move the target: settle it in a few rounds.
    for (int round = 0; round < 3; ++round) {
        CGPoint target = offsetForRow(indexPath, position);
        if (target == contentOffset())
            break;
        setContentOffset(target);
        updateVisibleCells();
    }
}

} // namespace UIKit
