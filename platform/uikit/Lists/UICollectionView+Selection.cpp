// Selection by touch (through the delegate) and by code (silently), and scrolling to an item.
#include "platform/uikit/Lists/UICollectionView.h"

#include <algorithm>

namespace UIKit {

// Either selection flag is enough to let a touch highlight; between items the index path is none
// and only the old highlight is cleared.
void UICollectionView::touchDidBegin(CGPoint point)
{
    m_selection.touchBegan(indexPathForItem(point), allowsSelection || allowsMultipleSelection);
}

void UICollectionView::touchWillNotTap()
{
    m_selection.clearHighlight();
}

void UICollectionView::touchDidTap(CGPoint point)
{
    // Delegate calls made during the tap could release the view, so it holds itself until the tap
    // is done.
    auto keep = shared_from_this();
    m_selection.tapped(indexPathForItem(point), allowsSelection || allowsMultipleSelection, allowsMultipleSelection);
}

// Without a delegate every item may be highlighted, and so be selected by a tap.
bool UICollectionView::shouldHighlight(const IndexPath& indexPath)
{
    auto delegate = this->delegate();
    return !delegate || delegate->shouldHighlightItemAt(*this, indexPath);
}

std::optional<IndexPath> UICollectionView::willSelect(const IndexPath& indexPath)
{
    auto delegate = this->delegate();
    if (delegate && !delegate->shouldSelectItemAt(*this, indexPath))
        return std::nullopt;
    return indexPath;
}

std::optional<IndexPath> UICollectionView::willDeselect(const IndexPath& indexPath, bool forOther)
{
    // Another item's selection takes this one's without asking.
    auto delegate = this->delegate();
    if (!forOther && delegate && !delegate->shouldDeselectItemAt(*this, indexPath))
        return std::nullopt;
    return indexPath;
}

void UICollectionView::didSelect(const IndexPath& indexPath)
{
    if (auto delegate = this->delegate())
        delegate->didSelectItemAt(*this, indexPath);
}

void UICollectionView::didDeselect(const IndexPath& indexPath)
{
    if (auto delegate = this->delegate())
        delegate->didDeselectItemAt(*this, indexPath);
}

// An item without a cell needs nothing here, since updateVisibleCells reads the selection when its
// cell appears. The animated flag is ignored.
void UICollectionView::showSelected(const IndexPath& indexPath, bool selected, bool)
{
    if (auto found = m_visibleCells.find(indexPath); found != m_visibleCells.end())
        found->second->setSelected(selected);
}

void UICollectionView::showHighlighted(const IndexPath& indexPath, bool highlighted)
{
    // Highlighting goes through cellForItem, which may first update the visible cells. Removing a
    // highlight looks only at cells that already exist, so it never starts such an update or makes
    // a cell just to clear it.
    auto cell = highlighted ? cellForItem(indexPath) : nullptr;
    if (auto found = m_visibleCells.find(indexPath); !highlighted && found != m_visibleCells.end())
        cell = found->second;
    if (cell)
        cell->setHighlighted(highlighted);
}

void UICollectionView::selectItem(std::optional<IndexPath> indexPath, bool animated, unsigned scrollPosition)
{
    // Pending reloads come first so that isValid judges the path by current data. An invalid path,
    // or any path while selection is off, is ignored, but none still clears the selection.
    reloadIfNeeded();
    if (indexPath && (!isValid(*indexPath) || (!allowsSelection && !allowsMultipleSelection)))
        return;
    m_selection.select(indexPath, allowsMultipleSelection, animated);
    // Here `none` means no scrolling, whereas passing it to scrollToItem moves just far enough to
    // show the item.
    if (indexPath && scrollPosition != UICollectionViewScrollPosition::none)
        scrollToItem(*indexPath, scrollPosition, animated);
}

void UICollectionView::deselectItem(const IndexPath& indexPath, bool animated)
{
    m_selection.deselect(indexPath, animated);
}

// The position is a set of bits, tested separately for each axis; an axis with no bit set keeps
// its present offset. If several are given for one axis, the first tested wins: left or top, then
// centred, then right or bottom.
CGPoint UICollectionView::offsetForItem(const CGRect& frame, unsigned position) const
{
    using Position = UICollectionViewScrollPosition;
    CGRect visible = bounds();
    UIEdgeInsets insets = adjustedContentInset();
    CGFloat width = visible.width() - insets.horizontal();
    // The room left between the insets. With a 600 point view, insets of 50 above and below and an
    // item from 900 to 1000, the height is 500 and the offsets are 850 for top, 650 for centred
    // and 450 for bottom.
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
        // The leading edge is tested first, so an item taller than the room that starts above it
        // is aligned by its top.
        if (frame.minY() < visible.minY() + insets.top)
            offset.y = frame.minY() - insets.top;
        else if (frame.maxY() > visible.minY() + insets.top + height)
            offset.y = frame.maxY() - insets.top - height;
    }
    // Items near either end of the content may therefore miss the requested position, as the
    // offset stops at the scrolling limits.
    return ScrollPhysics::clamp(offset, minimumContentOffset(), maximumContentOffset());
}

void UICollectionView::scrollToItem(const IndexPath& indexPath, unsigned scrollPosition, bool animated)
{
    // An item the layout has no attributes for leaves the offset as it is.
    auto attributes = layoutAttributesForItem(indexPath);
    if (!attributes)
        return;
    setContentOffset(offsetForItem(attributes->frame, scrollPosition), animated);
}

} // namespace UIKit
