#pragma once

// The standard layout: items in lines, filled along the line and then wrapped to the next, lines
// stacked in the scroll direction. Items of a full line are spread to its ends (a lone item is
// centred) and centred across the line. Sizes, spacings and insets come from the layout or,
// per item and section, from a UICollectionViewDelegateFlowLayout delegate.
#include "platform/uikit/Lists/UICollectionViewLayout.h"
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    enum class ScrollDirection {
        vertical,
        horizontal,
    };

    static std::shared_ptr<UICollectionViewFlowLayout> create();

    ScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(ScrollDirection);
    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize);
    // Between items of a line, and between lines.
    CGFloat minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(CGFloat);
    CGFloat minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(CGFloat);
    UIEdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(const UIEdgeInsets&);

    void prepare() override;
    CGSize collectionViewContentSize() const override { return m_contentSize; }
    std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElements(const CGRect&) const override;
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath&) const override;
    // A new pass when the view's size changes.
    bool shouldInvalidateLayout(const CGRect& newBounds) const override;

protected:
    UICollectionViewFlowLayout() = default;

private:
    struct Line {
        // Extent along the scroll direction.
        CGFloat start { 0 };
        CGFloat end { 0 };
        std::size_t first { 0 };
        std::size_t count { 0 };
    };

    ScrollDirection m_scrollDirection { ScrollDirection::vertical };
    CGSize m_itemSize { 50, 50 };
    CGFloat m_minimumInteritemSpacing { 10 };
    CGFloat m_minimumLineSpacing { 10 };
    UIEdgeInsets m_sectionInset;

    // The result of the last pass: every item in order, its lines, and where each section starts.
    std::vector<UICollectionViewLayoutAttributes> m_items;
    std::vector<Line> m_lines;
    std::vector<std::size_t> m_sectionStarts;
    CGSize m_contentSize;
    CGSize m_preparedSize;
};

} // namespace UIKit
