/*
 * Arranges items in lines that fill the view across the scroll direction and follow one another
 * along it. prepare does all the measuring in one pass and leaves three linked tables: the items
 * in order, the lines as ranges of those items, and the index where each section starts. The
 * lookups only read these tables, so they answer for the state at the last prepare. Setters store
 * a value and invalidate, which leaves the tables to be rebuilt later.
 */
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"

#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"

#include <algorithm>

namespace UIKit {

std::shared_ptr<UICollectionViewFlowLayout> UICollectionViewFlowLayout::create()
{
    return std::shared_ptr<UICollectionViewFlowLayout>(new UICollectionViewFlowLayout());
}

void UICollectionViewFlowLayout::setScrollDirection(ScrollDirection direction)
{
    m_scrollDirection = direction;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setItemSize(CGSize size)
{
    // Used when the delegate is not a UICollectionViewDelegateFlowLayout, or through that
    // delegate's default, which reads it back.
    m_itemSize = size;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing)
{
    m_minimumInteritemSpacing = spacing;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing)
{
    m_minimumLineSpacing = spacing;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setSectionInset(const UIEdgeInsets& insets)
{
    m_sectionInset = insets;
    invalidateLayout();
}

void UICollectionViewFlowLayout::prepare()
{
    // Emptied before the view is checked, so a layout without a view has no items and no content
    // size.
    m_items.clear();
    m_lines.clear();
    m_sectionStarts.clear();
    m_contentSize = {};
    UICollectionView* view = collectionView();
    if (!view)
        return;
    bool vertical = m_scrollDirection == ScrollDirection::vertical;
    CGSize bounds = view->bounds().size;
    m_preparedSize = bounds;
    // Null for a plain delegate or none, and then the layout's own settings apply. Holding it here
    // also keeps the delegate alive through the loop.
    auto flow = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(view->delegate());
    // Along the scroll direction, and across it.
    auto along = [&](CGSize size) { return vertical ? size.height : size.width; };
    auto across = [&](CGSize size) { return vertical ? size.width : size.height; };

    CGFloat cursor = 0;
    int sections = view->numberOfSections();
    std::vector<CGSize> sizes;
    for (int section = 0; section < sections; ++section) {
        // Recorded for empty sections too, so the table can be indexed by section number; an empty
        // section has the same start as the one after it.
        m_sectionStarts.push_back(m_items.size());
        UIEdgeInsets inset = flow ? flow->insetForSectionAt(*view, *this, section) : m_sectionInset;
        CGFloat lineSpacing
            = flow ? flow->minimumLineSpacingForSectionAt(*view, *this, section) : m_minimumLineSpacing;
        CGFloat interitem = flow ? flow->minimumInteritemSpacingForSectionAt(*view, *this, section)
                                 : m_minimumInteritemSpacing;
        int count = view->numberOfItems(section);
        sizes.resize(static_cast<std::size_t>(std::max(0, count)));
        for (int item = 0; item < count; ++item) {
            CGSize size = flow ? flow->sizeForItemAt(*view, *this, IndexPath(item, section)) : m_itemSize;
            // A negative size would move the cursor or the position backwards.
            sizes[static_cast<std::size_t>(item)] = { std::max(0.0, size.width), std::max(0.0, size.height) };
        }
        CGFloat crossStart = vertical ? inset.left : inset.top;
        // Insets larger than the view leave zero room, and each line then still takes one item.
        CGFloat available
            = std::max(0.0, vertical ? bounds.width - inset.horizontal() : bounds.height - inset.vertical());
        cursor += vertical ? inset.top : inset.left;
        for (int first = 0; first < count;) {
            // As many items as fit in the line with the minimum spacing; always at least one.
            int last = first;
            CGFloat filled = 0;
            CGFloat length = 0;
            while (last < count) {
                CGSize size = sizes[static_cast<std::size_t>(last)];
                CGFloat needed = last == first ? across(size) : filled + interitem + across(size);
                // With 320 available, items 100 wide and spacing 10, needed grows 100, 210, 320,
                // and the fourth item would need 430, so three fit. The small margin keeps
                // rounding errors from pushing out an item that fits exactly.
                if (last > first && needed > available + 1e-9)
                    break;
                filled = needed;
                length = std::max(length, along(size));
                ++last;
            }
            // Line spacing goes between the lines of a section, not before its first one.
            if (first > 0)
                cursor += lineSpacing;
            int inLine = last - first;
            CGFloat itemsOnly = filled - interitem * (inLine - 1);
            // The spacing is a minimum, and leftover room widens it until the last item meets the
            // far edge. Three items of 90 in 320 fill 290 with spacing 10; without it they take
            // 270, so each gap becomes 25.
            CGFloat gap = inLine > 1 ? (available - itemsOnly) / (inLine - 1) : 0;
            CGFloat position
                = inLine == 1 ? crossStart + std::max(0.0, (available - filled) / 2) : crossStart;
            // Must come before the items are added, while m_items.size() is still the index of the
            // line's first item.
            m_lines.push_back({ cursor, cursor + length, m_items.size(), static_cast<std::size_t>(inLine) });
            for (int item = first; item < last; ++item) {
                CGSize size = sizes[static_cast<std::size_t>(item)];
                // Shorter items are centered in the line: 40 in a line of 60 starts 10 in.
                CGFloat offsetAlong = cursor + (length - along(size)) / 2;
                UICollectionViewLayoutAttributes attributes;
                attributes.indexPath = IndexPath(item, section);
                attributes.frame = vertical ? CGRect(position, offsetAlong, size.width, size.height)
                                            : CGRect(offsetAlong, position, size.width, size.height);
                m_items.push_back(attributes);
                position += across(size) + gap;
            }
            cursor += length;
            first = last;
        }
        cursor += vertical ? inset.bottom : inset.right;
    }
    // Across the scroll direction the content matches the bounds, so it adds no scrolling that
    // way.
    m_contentSize = vertical ? CGSize { bounds.width, cursor } : CGSize { cursor, bounds.height };
}

std::vector<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForElements(
    const CGRect& rect) const
{
    std::vector<UICollectionViewLayoutAttributes> result;
    if (rect.isNull())
        return result;
    bool vertical = m_scrollDirection == ScrollDirection::vertical;
    CGFloat low = vertical ? rect.minY() : rect.minX();
    CGFloat high = vertical ? rect.maxY() : rect.maxX();
    // A binary search for the first line that ends past the low edge; it relies on prepare adding
    // lines in order along the scroll direction. A line ending exactly at the edge is skipped.
    auto line
        = std::partition_point(m_lines.begin(), m_lines.end(), [&](const Line& l) { return l.end <= low; });
    for (; line != m_lines.end() && line->start < high; ++line) {
        for (std::size_t index = line->first; index < line->first + line->count; ++index) {
            // A line in range can still hold items outside the rectangle, beside it or shorter
            // than the line.
            if (m_items[index].frame.intersects(rect))
                result.push_back(m_items[index]);
        }
    }
    return result;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItem(
    const IndexPath& indexPath) const
{
    if (indexPath.section() < 0 || indexPath.section() >= static_cast<int>(m_sectionStarts.size())
        || indexPath.item() < 0)
        return std::nullopt;
    auto section = static_cast<std::size_t>(indexPath.section());
    std::size_t start = m_sectionStarts[section];
    // A section ends where the next one starts. With starts 0, 3, 3 and five items, item 3 of
    // section 0 gives index 3, which equals the end, so the result is none and not the first item
    // of section 2.
    std::size_t end = section + 1 < m_sectionStarts.size() ? m_sectionStarts[section + 1] : m_items.size();
    std::size_t index = start + static_cast<std::size_t>(indexPath.item());
    if (index >= end)
        return std::nullopt;
    return m_items[index];
}

bool UICollectionViewFlowLayout::shouldInvalidateLayout(const CGRect& newBounds) const
{
    // Only the size counts, so plain scrolling keeps the prepared frames.
    return newBounds.size != m_preparedSize;
}

} // namespace UIKit
