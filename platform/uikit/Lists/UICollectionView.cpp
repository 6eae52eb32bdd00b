/*
 * Keeps a collection view's item counts, layout and cells in step by marking work first and doing
 * it later. A new data source, layout or reload sets flags and asks for a layout pass; the work is
 * done when layoutSubviews runs or when someone asks for counts or geometry. The order matters:
 * reloadIfNeeded reads the counts, prepareLayout lets the layout compute frames from them, and
 * only then can cells be placed. The layout points back at its view, and that link is set and
 * cleared here.
 */
#include "platform/uikit/Lists/UICollectionView.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Lists/ListBatchUpdate.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"

#include <algorithm>

namespace UIKit {

// This and the next three defaults read the layout's own setting, so a delegate can override just
// one of them. With a layout that is not a flow layout the cast gives null and the answer is zero.
CGSize UICollectionViewDelegateFlowLayout::sizeForItemAt(
    UICollectionView&, UICollectionViewLayout& layout, const IndexPath&)
{
    auto* flow = dynamic_cast<UICollectionViewFlowLayout*>(&layout);
    return flow ? flow->itemSize() : CGSize {};
}

UIEdgeInsets UICollectionViewDelegateFlowLayout::insetForSectionAt(
    UICollectionView&, UICollectionViewLayout& layout, int)
{
    auto* flow = dynamic_cast<UICollectionViewFlowLayout*>(&layout);
    return flow ? flow->sectionInset() : UIEdgeInsets {};
}

CGFloat UICollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAt(
    UICollectionView&, UICollectionViewLayout& layout, int)
{
    auto* flow = dynamic_cast<UICollectionViewFlowLayout*>(&layout);
    return flow ? flow->minimumLineSpacing() : 0;
}

CGFloat UICollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAt(
    UICollectionView&, UICollectionViewLayout& layout, int)
{
    auto* flow = dynamic_cast<UICollectionViewFlowLayout*>(&layout);
    return flow ? flow->minimumInteritemSpacing() : 0;
}

std::shared_ptr<UICollectionView> UICollectionView::create(
    const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
{
    // The constructor is protected, so std::make_shared could not reach it. The view must be owned
    // by a shared_ptr, since applyBatch calls shared_from_this.
    return std::shared_ptr<UICollectionView>(new UICollectionView(frame, std::move(layout)));
}

UICollectionView::UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame)
{
    setBackgroundColor(UIColor::systemBackground());
    setCollectionViewLayout(std::move(layout));
}

UICollectionView::~UICollectionView()
{
    // The layout is shared and may outlive the view, so its pointer back must not dangle. If it
    // has since been given to another view, that view's link is left alone.
    if (m_layout && m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
}

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout)
{
    // Detaching comes before attaching, so setting the same layout again first clears the link and
    // then restores it.
    if (m_layout && m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
    m_layout = std::move(layout);
    if (m_layout)
        m_layout->setCollectionView(this);
    m_cellsNeedUpdate = true;
    setNeedsLayout();
}

void UICollectionView::setDataSource(std::weak_ptr<UICollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    reloadData();
}

void UICollectionView::setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate)
{
    auto strong = delegate.lock();
    m_collectionDelegate = std::move(delegate);
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(strong));
    // A flow layout asks the delegate for sizes, insets and spacing, so a new delegate can change
    // every frame.
    if (m_layout)
        m_layout->invalidateLayout();
}

void UICollectionView::registerClass(CellFactory factory, const std::string& identifier)
{
    m_cells.registerFactory(std::move(factory), identifier);
}

void UICollectionView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier)
{
    m_cells.registerNib(std::move(nib), identifier);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(
    const std::string& identifier, const IndexPath& indexPath)
{
    if (!m_cells.isRegistered(identifier)) {
        Foundation::print("could not dequeue a view of kind: UICollectionElementKindCell with identifier "
            + identifier
            + " - must register a nib or a class for the identifier or connect a prototype cell in a "
              "storyboard");
        return nullptr;
    }
    // Asks the layout directly, without running prepareLayout first. An item the layout has no
    // attributes for starts with an empty frame.
    auto attributes = m_layout ? m_layout->layoutAttributesForItem(indexPath) : std::nullopt;
    return m_cells.dequeue(identifier, attributes ? attributes->frame : CGRect {});
}

void UICollectionView::reloadData()
{
    // The counts and cells stay as they are until reloadIfNeeded runs, so several calls in a row
    // cost one read of the data source. The selection is cleared at once.
    m_needsReload = true;
    m_selection.reset();
    m_cellsNeedUpdate = true;
    if (m_layout)
        m_layout->invalidateLayout();
    setNeedsLayout();
}

std::vector<int> UICollectionView::itemCountsFromDataSource()
{
    std::vector<int> counts;
    auto dataSource = this->dataSource();
    if (!dataSource)
        return counts;
    // Negative answers count as zero: two sections reporting 3 and -1 items give the counts 3 and
    // 0. Without a data source there are no sections at all.
    int sections = std::max(0, dataSource->numberOfSections(*this));
    for (int section = 0; section < sections; ++section)
        counts.push_back(std::max(0, dataSource->numberOfItemsInSection(*this, section)));
    return counts;
}

void UICollectionView::reloadIfNeeded()
{
    if (!m_needsReload)
        return;
    // Cleared before the work starts, because the data source is handed this view and may ask it
    // for its counts; with the flag still set, that would start the reload again.
    m_needsReload = false;
    enqueueAllCells();
    m_itemCounts = itemCountsFromDataSource();
    if (m_layout)
        m_layout->invalidateLayout();
}

int UICollectionView::numberOfSections()
{
    reloadIfNeeded();
    return static_cast<int>(m_itemCounts.size());
}

int UICollectionView::numberOfItems(int section)
{
    reloadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_itemCounts.size()))
        return 0;
    return m_itemCounts[static_cast<std::size_t>(section)];
}

bool UICollectionView::isValid(const IndexPath& indexPath) const
{
    // Checks the counts as they stand and does not reload, so callers bring them up to date first.
    // With counts 3 and 0, item 2 of section 0 is valid and section 1 has no valid item.
    return indexPath.section() >= 0 && indexPath.section() < static_cast<int>(m_itemCounts.size())
        && indexPath.item() >= 0
        && indexPath.item() < m_itemCounts[static_cast<std::size_t>(indexPath.section())];
}

void UICollectionView::layoutDidInvalidate()
{
    // Nothing is computed here, so a layout can be invalidated many times before one pass does the
    // work.
    m_cellsNeedUpdate = true;
    setNeedsLayout();
}

void UICollectionView::prepareLayout()
{
    reloadIfNeeded();
    // While the layout prepares, a flow delegate may ask this view for geometry; the flag makes
    // that inner call return instead of preparing again.
    if (!m_layout || m_preparingLayout)
        return;
    // The stored size starts at -1 by -1, so the first pass always asks the layout for its opinion
    // on a view of normal size. Later passes ask only after a resize.
    if (bounds().size != m_preparedBoundsSize) {
        m_preparedBoundsSize = bounds().size;
        if (m_layout->shouldInvalidateLayout(bounds()))
            m_layout->invalidateLayout();
    }
    if (!m_layout->needsPrepare())
        return;
    m_preparingLayout = true;
    m_layout->prepareIfNeeded();
    m_preparingLayout = false;
    setContentSize(m_layout->collectionViewContentSize());
}

std::optional<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForItem(
    const IndexPath& indexPath)
{
    // Has to come before isValid, since it also brings the item counts up to date.
    prepareLayout();
    if (!m_layout || !isValid(indexPath))
        return std::nullopt;
    return m_layout->layoutAttributesForItem(indexPath);
}

std::optional<IndexPath> UICollectionView::indexPathForItem(CGPoint point)
{
    prepareLayout();
    if (!m_layout)
        return std::nullopt;
    // The tiny size matters at edges: in a vertical flow layout, a point at y 50 on a line
    // starting at 50 passes the start < high test only because high lies just above 50. The exact
    // contains test then decides, and the first match wins.
    for (auto& attributes : m_layout->layoutAttributesForElements({ point.x, point.y, 1e-6, 1e-6 })) {
        if (!attributes.isHidden && attributes.frame.contains(point))
            return attributes.indexPath;
    }
    return std::nullopt;
}

void UICollectionView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    updateVisibleCells();
}

void UICollectionView::contentOffsetDidChange()
{
    // Scrolling changes which items are in view even when their frames stay the same.
    m_cellsNeedUpdate = true;
    // A layout already waiting to be prepared gains nothing from being invalidated again, so it is
    // not asked.
    if (m_layout && !m_layout->needsPrepare() && m_layout->shouldInvalidateLayout(bounds()))
        m_layout->invalidateLayout();
}

} // namespace UIKit
