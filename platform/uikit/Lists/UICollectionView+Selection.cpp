// Selection by touch (through the delegate) and by code (silently), and scrolling to an item.
#include "platform/uikit/Lists/UICollectionView.h"

#include <algorithm>

namespace UIKit {

void UICollectionView::touchDidBegin(CGPoint point)
{
    clearHighlight();
    if (!allowsSelection && !allowsMultipleSelection)
        return;
    auto indexPath = indexPathForItem(point);
    if (!indexPath)
        return;
    auto delegate = this->delegate();
    if (delegate && !delegate->shouldHighlightItemAt(*this, *indexPath))
        return;
    m_highlighted = indexPath;
    if (auto cell = cellForItem(*indexPath))
        cell->setHighlighted(true);
}

void UICollectionView::touchWillNotTap()
{
    clearHighlight();
}

void UICollectionView::clearHighlight()
{
    if (!m_highlighted)
        return;
    auto indexPath = *m_highlighted;
    m_highlighted.reset();
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setHighlighted(false);
}

void UICollectionView::setCellSelected(const IndexPath& indexPath, bool selected)
{
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setSelected(selected);
}

void UICollectionView::touchDidTap(CGPoint point)
{
    auto highlighted = m_highlighted;
    clearHighlight();
    if ((!allowsSelection && !allowsMultipleSelection) || !highlighted)
        return;
    auto tapped = indexPathForItem(point);
    if (!tapped || *tapped != *highlighted)
        return;
    auto keep = shared_from_this();
    auto delegate = this->delegate();
    if (allowsMultipleSelection && isSelected(*tapped)) {
        if (delegate && !delegate->shouldDeselectItemAt(*this, *tapped))
            return;
        deselectItem(*tapped, true);
        if (delegate)
            delegate->didDeselectItemAt(*this, *tapped);
        return;
    }
    if (delegate && !delegate->shouldSelectItemAt(*this, *tapped))
        return;
    if (!allowsMultipleSelection) {
        auto others = m_selection;
        for (auto& other : others) {
            if (other == *tapped)
                continue;
            deselectItem(other, true);
            if (delegate)
                delegate->didDeselectItemAt(*this, other);
        }
    }
    if (!isSelected(*tapped))
        m_selection.push_back(*tapped);
    setCellSelected(*tapped, true);
    if (delegate)
        delegate->didSelectItemAt(*this, *tapped);
}

void UICollectionView::selectItem(std::optional<IndexPath> indexPath, bool animated, unsigned scrollPosition)
{
    reloadIfNeeded();
    if (!indexPath) {
        auto selection = m_selection;
        for (auto& selected : selection)
            deselectItem(selected, animated);
        return;
    }
    if (!isValid(*indexPath) || (!allowsSelection && !allowsMultipleSelection))
        return;
    if (!allowsMultipleSelection) {
        auto selection = m_selection;
        for (auto& selected : selection) {
            if (selected != *indexPath)
                deselectItem(selected, animated);
        }
    }
    if (!isSelected(*indexPath))
        m_selection.push_back(*indexPath);
    setCellSelected(*indexPath, true);
    if (scrollPosition != UICollectionViewScrollPosition::none)
        scrollToItem(*indexPath, scrollPosition, animated);
}

void UICollectionView::deselectItem(const IndexPath& indexPath, bool)
{
    auto found = std::find(m_selection.begin(), m_selection.end(), indexPath);
    if (found == m_selection.end())
        return;
    m_selection.erase(found);
    setCellSelected(indexPath, false);
}

CGPoint UICollectionView::offsetForItem(const CGRect& frame, unsigned position) const
{
    using Position = UICollectionViewScrollPosition;
    CGRect visible = bounds();
    UIEdgeInsets insets = adjustedContentInset();
    CGFloat width = visible.width() - insets.horizontal();
    CGFloat height = visible.height() - insets.vertical();
    CGPoint offset = visible.origin;
    if (position & Position::left)
        offset.x = frame.minX() - insets.left;
    else if (position & Position::centeredHorizontally)
        offset.x = frame.midX() - insets.left - width / 2;
    else if (position & Position::right)
        offset.x = frame.maxX() - insets.left - width;
    if (position & Position::top)
        offset.y = frame.minY() - insets.top;
    else if (position & Position::centeredVertically)
        offset.y = frame.midY() - insets.top - height / 2;
    else if (position & Position::bottom)
        offset.y = frame.maxY() - insets.top - height;
    if (position == Position::none) {
        // Just far enough to show the whole item.
        if (frame.minX() < visible.minX() + insets.left)
            offset.x = frame.minX() - insets.left;
        else if (frame.maxX() > visible.minX() + insets.left + width)
            offset.x = frame.maxX() - insets.left - width;
        if (frame.minY() < visible.minY() + insets.top)
            offset.y = frame.minY() - insets.top;
        else if (frame.maxY() > visible.minY() + insets.top + height)
            offset.y = frame.maxY() - insets.top - height;
    }
    return ScrollPhysics::clamp(offset, minimumContentOffset(), maximumContentOffset());
}

void UICollectionView::scrollToItem(const IndexPath& indexPath, unsigned scrollPosition, bool animated)
{
    auto attributes = layoutAttributesForItem(indexPath);
    if (!attributes)
        return;
    setContentOffset(offsetForItem(attributes->frame, scrollPosition), animated);
}

} // namespace UIKit
