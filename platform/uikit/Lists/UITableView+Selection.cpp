// Selection: a tap highlights and selects a row through the delegate's will and did messages;
// code selects and deselects rows without telling the delegate (ListSelection keeps the rules).
// Scrolling a row into view.
#include "platform/uikit/Lists/UITableView.h"

#include <algorithm>

namespace UIKit {

// Either selection flag is enough to allow a touch. A point outside the rows is passed on as no
// index path.
void UITableView::touchDidBegin(CGPoint point)
{
    m_selection.touchBegan(indexPathForRow(point), allowsSelection || allowsMultipleSelection);
}

void UITableView::touchWillNotTap()
{
    m_selection.clearHighlight();
}

void UITableView::touchDidTap(CGPoint point)
{
    // The delegate can drop the last reference to the table while handling the tap; this keeps it
    // alive until tapped returns.
    auto keep = shared_from_this();
    m_selection.tapped(indexPathForRow(point), allowsSelection || allowsMultipleSelection, allowsMultipleSelection);
}

// Without a delegate every row may highlight.
bool UITableView::shouldHighlight(const IndexPath& indexPath)
{
    auto delegate = this->delegate();
    return !delegate || delegate->shouldHighlightRowAt(*this, indexPath);
}

// The delegate may answer with a different row or with none; without a delegate the row itself
// goes through unchanged.
std::optional<IndexPath> UITableView::willSelect(const IndexPath& indexPath)
{
    auto delegate = this->delegate();
    return delegate ? delegate->willSelectRowAt(*this, indexPath) : std::optional(indexPath);
}

std::optional<IndexPath> UITableView::willDeselect(const IndexPath& indexPath, bool)
{
    auto delegate = this->delegate();
    return delegate ? delegate->willDeselectRowAt(*this, indexPath) : std::optional(indexPath);
}

void UITableView::didSelect(const IndexPath& indexPath)
{
    if (auto delegate = this->delegate())
        delegate->didSelectRowAt(*this, indexPath);
}

void UITableView::didDeselect(const IndexPath& indexPath)
{
    if (auto delegate = this->delegate())
        delegate->didDeselectRowAt(*this, indexPath);
}

// Touches only a cell on screen and makes none. A row out of view gets its selected state from
// configureCell when it appears.
void UITableView::showSelected(const IndexPath& indexPath, bool selected, bool animated)
{
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setSelected(selected, animated);
}

void UITableView::showHighlighted(const IndexPath& indexPath, bool highlighted)
{
    // Switching the highlight on may bring the cells up to date first. Switching it off looks only
    // at the present cells, so clearing a highlight never starts a cell update.
    auto cell = highlighted ? cellForRow(indexPath) : nullptr;
    if (auto found = m_visibleCells.find(indexPath); !highlighted && found != m_visibleCells.end())
        cell = found->second;
    if (cell)
        cell->setHighlighted(highlighted, false);
}

// With several rows selected this is the first in table order, not the one selected first.
std::optional<IndexPath> UITableView::indexPathForSelectedRow() const
{
    const auto& selected = m_selection.indexPaths();
    if (selected.empty())
        return std::nullopt;
    return *std::min_element(selected.begin(), selected.end());
}

std::vector<IndexPath> UITableView::indexPathsForSelectedRows() const
{
    // Sorts a copy, so the order kept by m_selection stays as it is.
    auto rows = m_selection.indexPaths();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void UITableView::selectRow(std::optional<IndexPath> indexPath, bool animated, ScrollPosition position)
{
    reloadIfNeeded();
    // A missing index path passes this check and goes on to m_selection even when selection is not
    // allowed; only a real row is tested for validity and permission.
    if (indexPath && (!isValid(*indexPath) || (!allowsSelection && !allowsMultipleSelection)))
        return;
    m_selection.select(indexPath, allowsMultipleSelection, animated);
    if (indexPath && position != ScrollPosition::none)
        scrollToRow(*indexPath, position, animated);
}

void UITableView::deselectRow(const IndexPath& indexPath, bool animated)
{
    m_selection.deselect(indexPath, animated);
}

// Needs a valid index path, since the section is read without a check; scrollToRow makes sure of
// that. rectForRow comes first because it performs a pending reload, which rebuilds the sections
// read below.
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
        // Leaves room for the inset and the floating header: a row at 500 with a header of 30 and
        // an inset of 20 gives an offset of 450.
        y = rect.minY() - header - insets.top;
        break;
    case ScrollPosition::middle:
        y = rect.midY() - insets.top - height / 2;
        break;
    case ScrollPosition::bottom:
        // Lines the row's end up with the lower edge of the uncovered area. With bounds 600 high,
        // a top inset of 20 and no bottom inset, height is 580, and a row ending at 1000 gives
        // 1000 - 20 - 580 = 400.
        y = rect.maxY() - insets.top - height;
        break;
    // A row already in full view keeps the present offset. The upper edge is tested first, so a
    // row too tall to fit that starts above the area is aligned to its top.
    case ScrollPosition::none:
        // Just enough to bring the whole row into view.
        if (rect.minY() - header < top)
            y = rect.minY() - header - insets.top;
        else if (rect.maxY() > top + height)
            y = rect.maxY() - insets.top - height;
        break;
    }
    // Rows near either end cannot always reach the wanted position, so the offset stops at the
    // scroll limits.
    return { contentOffset().x, std::clamp(y, minimumContentOffset().y, maximumContentOffset().y) };
}

void UITableView::scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated)
{
    reloadIfNeeded();
    if (!isValid(indexPath))
        return;
    // The content size may be stale after a reload or a height change, and the target is clamped
    // to the scroll limits, so it is refreshed first.
    setContentSize({ bounds().width(), contentHeight() });
    // The animated target is worked out once, from the heights known now; the rounds below apply
    // only to a direct jump.
    if (animated) {
        setContentOffset(offsetForRow(indexPath, position), true);
        return;
    }
    // Rows measured on the way in can move the target: settle it in a few rounds.
    for (int round = 0; round < 3; ++round) {
        // Worked out anew each round because updateVisibleCells may have replaced estimates with
        // measured heights. The loop ends early once the offset already matches.
        CGPoint target = offsetForRow(indexPath, position);
        if (target == contentOffset())
            break;
        setContentOffset(target);
        updateVisibleCells();
    }
}

} // namespace UIKit
