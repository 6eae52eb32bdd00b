#pragma once

// Where a collection view's items go. A layout computes the attributes of every item in `prepare`,
// answers what lies in a rectangle, and says when a change of the view's bounds needs a new pass.
// Subclasses (the flow layout) override the virtual operations.
#include "platform/uikit/Lists/UICollectionViewLayoutAttributes.h"

#include <memory>
#include <optional>
#include <vector>

namespace UIKit {

class UICollectionView;

class UICollectionViewLayout : public std::enable_shared_from_this<UICollectionViewLayout> {
public:
    virtual ~UICollectionViewLayout() = default;

    // The collection view the layout serves (set by the view); null before.
    UICollectionView* collectionView() const { return m_collectionView; }

    // Computes the layout; the collection view calls it before it asks anything after an invalidation.
    virtual void prepare() { }
    virtual CGSize collectionViewContentSize() const { return {}; }
    virtual std::vector<UICollectionViewLayoutAttributes> layoutAttributesForElements(const CGRect&) const
    {
        return {};
    }
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath&) const
    {
        return std::nullopt;
    }
    virtual bool shouldInvalidateLayout(const CGRect& newBounds) const { return false; }
    // Where scrolling that would stop at `proposed` stops instead; the proposal by default.
    virtual CGPoint targetContentOffset(CGPoint proposed, CGPoint velocity) const { return proposed; }

    // Asks for a new pass before the layout is next used.
    void invalidateLayout();
    bool needsPrepare() const { return m_needsPrepare; }
    void prepareIfNeeded();

    // The collection view's side.
    void setCollectionView(UICollectionView* view)
    {
        m_collectionView = view;
        invalidateLayout();
    }

protected:
    UICollectionViewLayout() = default;

private:
    UICollectionView* m_collectionView { nullptr };
    bool m_needsPrepare { true };
};

} // namespace UIKit
