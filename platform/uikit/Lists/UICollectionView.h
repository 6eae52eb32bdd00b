#pragma once

// A scrolling set of items placed by a layout (usually a flow layout). Only items on screen have
// cells: the collection view asks its data source for a cell as an item comes into view and takes
// cells that leave back for reuse, so `cellForItem` is null for items off screen. A tap selects
// through the delegate's should and did messages; code selects and deselects silently.
#include "platform/uikit/Lists/IndexPath.h"
#include "platform/uikit/Lists/ListBatchUpdate.h"
#include "platform/uikit/Lists/ListReusePool.h"
#include "platform/uikit/Lists/ListSelection.h"
#include "platform/uikit/Lists/UICollectionViewCell.h"
#include "platform/uikit/Lists/UICollectionViewDataSource.h"
#include "platform/uikit/Lists/UICollectionViewDelegate.h"
#include "platform/uikit/Lists/UICollectionViewLayout.h"
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/Lists/UIScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace UIKit {

// Where scrolling puts an item; one vertical and one horizontal position may be combined.
struct UICollectionViewScrollPosition {
    static constexpr unsigned none = 0;
    static constexpr unsigned top = 1 << 0;
    static constexpr unsigned centeredVertically = 1 << 1;
    static constexpr unsigned bottom = 1 << 2;
    static constexpr unsigned left = 1 << 3;
    static constexpr unsigned centeredHorizontally = 1 << 4;
    static constexpr unsigned right = 1 << 5;
};

class UICollectionView : public UIScrollView, private ListSelection::Host {
public:
    static std::shared_ptr<UICollectionView> create(
        const CGRect& frame, std::shared_ptr<UICollectionViewLayout>);
    ~UICollectionView() override;

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout>);

    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<UICollectionViewDataSource>);
    // Also the scroll view's delegate, and the flow layout's when it is a UICollectionViewDelegateFlowLayout.
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return m_collectionDelegate.lock(); }
    void setDelegate(std::weak_ptr<UICollectionViewDelegate>);

    bool allowsSelection { true };
    bool allowsMultipleSelection { false };

    // Reuse. A class is a factory given the cell's first frame (`registerClass<T>` uses T::create(frame));
    // a nib's first top-level view must be a cell.
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>(const CGRect& frame)>;
    void registerClass(CellFactory, const std::string& reuseIdentifier);
    template <class Cell> void registerClass(const std::string& reuseIdentifier)
    {
        registerClass(
            [](const CGRect& frame) -> std::shared_ptr<UICollectionViewCell> { return Cell::create(frame); },
            reuseIdentifier);
    }
    void registerNib(std::shared_ptr<UINib>, const std::string& reuseIdentifier);
    // A cell that left the screen (after prepareForReuse), else a new one; an unknown identifier is
    // a programming error, reported on the console, and gives null.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(
        const std::string& identifier, const IndexPath&);
    template <class Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath)
    {
        return std::dynamic_pointer_cast<Cell>(dequeueReusableCell(identifier, indexPath));
    }

    // Data. reloadData asks the data source again for everything and clears the selection.
    void reloadData();
    int numberOfSections();
    int numberOfItems(int section);
    void performBatchUpdates(
        const std::function<void()>& updates, std::function<void(bool finished)> completion = nullptr);
    void insertItems(const std::vector<IndexPath>&);
    void deleteItems(const std::vector<IndexPath>&);
    void reloadItems(const std::vector<IndexPath>&);
    void insertSections(const std::set<int>&);
    void deleteSections(const std::set<int>&);
    void reloadSections(const std::set<int>&);

    // Geometry, in the content space (the bounds space).
    std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath&);
    std::optional<IndexPath> indexPathForItem(CGPoint);

    // What is on screen.
    std::shared_ptr<UICollectionViewCell> cellForItem(const IndexPath&);
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPathForCell(const UICollectionViewCell&);
    // Scrolls so the item sits at the position (UICollectionViewScrollPosition), within the content
    // and its insets; with none, just far enough to show it.
    void scrollToItem(const IndexPath&, unsigned scrollPosition, bool animated);

    // Selection, in the order it was made.
    std::vector<IndexPath> indexPathsForSelectedItems() const { return m_selection.indexPaths(); }
    // None clears the selection. Neither reports to the delegate.
    void selectItem(std::optional<IndexPath>, bool animated, unsigned scrollPosition);
    void deselectItem(const IndexPath&, bool animated);

    void layoutSubviews() override;

    // The layout's side.
    void layoutDidInvalidate();

protected:
    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout>);

    void touchDidBegin(CGPoint) override;
    void touchWillNotTap() override;
    void touchDidTap(CGPoint) override;
    void contentOffsetDidChange() override;

private:
    void reloadIfNeeded();
    void prepareLayout();
    bool isValid(const IndexPath&) const;
    std::vector<int> itemCountsFromDataSource();

    // Cells (UICollectionView+Cells.cpp).
    void updateVisibleCells();
    void updateVisibleCellsIfNeeded();
    std::shared_ptr<UICollectionViewCell> makeCell(const IndexPath&);
    void enqueueCell(const IndexPath&, std::shared_ptr<UICollectionViewCell>);
    void enqueueAllCells();

    // Selection and scrolling (UICollectionView+Selection.cpp): the delegate's answers and the cells.
    bool shouldHighlight(const IndexPath&) override;
    std::optional<IndexPath> willSelect(const IndexPath&) override;
    std::optional<IndexPath> willDeselect(const IndexPath&, bool forOther) override;
    void didSelect(const IndexPath&) override;
    void didDeselect(const IndexPath&) override;
    bool isSelectable(const IndexPath& indexPath) override { return isValid(indexPath); }
    void showSelected(const IndexPath&, bool selected, bool animated) override;
    void showHighlighted(const IndexPath&, bool highlighted) override;
    CGPoint offsetForItem(const CGRect& frame, unsigned scrollPosition) const;

    // Updates (UICollectionView+Updates.cpp).
    void applyBatch(ListBatchUpdate&);
    void addToBatch(const std::function<void(ListBatchUpdate&)>&);

    std::shared_ptr<UICollectionViewLayout> m_layout;
    std::weak_ptr<UICollectionViewDataSource> m_dataSource;
    std::weak_ptr<UICollectionViewDelegate> m_collectionDelegate;
    ListReusePool<UICollectionViewCell, const CGRect&> m_cells { "UICollectionViewCell" };

    std::vector<int> m_itemCounts;
    bool m_needsReload { true };
    bool m_cellsNeedUpdate { true };
    bool m_updatingCells { false };
    bool m_preparingLayout { false };
    CGSize m_preparedBoundsSize { -1, -1 };
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> m_visibleCells;
    ListSelection m_selection { *this };
    ListBatchNesting m_updates;
};

} // namespace UIKit
