#pragma once

// A vertical list of rows in sections, with section headers and footers, a table header and footer
// view, separators and selection. Only the rows on screen have cells: the table view asks its data
// source for a cell as a row comes into view and takes cells that leave the screen back for reuse,
// so `cellForRow` is null for rows off screen. Rows, headers and footers have fixed heights or size
// themselves (UITableView::automaticDimension): a self-sizing row is measured when its cell first
// shows, with the estimate standing in until then, and measured again at `endUpdates`.
#include "platform/uikit/Lists/IndexPath.h"
#include "platform/uikit/Lists/ListBatchUpdate.h"
#include "platform/uikit/Lists/ListReusePool.h"
#include "platform/uikit/Lists/ListSelection.h"
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/Lists/UITableViewDataSource.h"
#include "platform/uikit/Lists/UITableViewDelegate.h"
#include "platform/uikit/Lists/UITableViewHeaderFooterView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace UIKit {

class UITableView : public UIScrollView, private ListSelection::Host {
public:
    enum class Style {
        plain, // section headers float at the top while their section scrolls by
        grouped, // sections set apart, headers scroll with their rows
        insetGrouped,
    };
    enum class SeparatorStyle {
        none,
        singleLine,
    };
    enum class ScrollPosition {
        none,
        top,
        middle,
        bottom,
    };
    // Kept for the platform's signatures; rows change at once, without animation.
    enum class RowAnimation {
        fade,
        right,
        left,
        top,
        bottom,
        none,
        middle,
        automatic,
    };
    static constexpr CGFloat automaticDimension = -1;

    static std::shared_ptr<UITableView> create(const CGRect& frame = {}, Style = Style::plain);
    ~UITableView() override;

    // Defaults that every table view made afterwards takes, like the platform's appearance proxy.
    struct Appearance {
        SeparatorStyle separatorStyle { SeparatorStyle::singleLine };
    };
    static Appearance& appearance();

    Style style() const { return m_style; }
    std::shared_ptr<UITableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<UITableViewDataSource>);
    // Also the scroll view's delegate.
    std::shared_ptr<UITableViewDelegate> delegate() const { return m_tableDelegate.lock(); }
    void setDelegate(std::weak_ptr<UITableViewDelegate>);

    // Heights: points, or automaticDimension. Estimates stand in for self-sizing rows not yet shown.
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat);
    CGFloat estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(CGFloat);
    CGFloat sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(CGFloat);
    CGFloat estimatedSectionHeaderHeight() const { return m_estimatedSectionHeaderHeight; }
    void setEstimatedSectionHeaderHeight(CGFloat);
    CGFloat sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(CGFloat);
    CGFloat estimatedSectionFooterHeight() const { return m_estimatedSectionFooterHeight; }
    void setEstimatedSectionFooterHeight(CGFloat);

    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle);
    std::shared_ptr<UIColor> separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(std::shared_ptr<UIColor>);
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const UIEdgeInsets&);

    // Views above the first section and below the last, as wide as the table, as high as their frames.
    const std::shared_ptr<UIView>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<UIView>);
    const std::shared_ptr<UIView>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<UIView>);

    bool allowsSelection { true };
    bool allowsMultipleSelection { false };

    // Reuse. A nib's first top-level view must be a cell (or header-footer view); a class is a factory
    // given the reuse identifier (`registerClass<T>` uses T::create(style, identifier)).
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& reuseIdentifier)>;
    using HeaderFooterFactory
        = std::function<std::shared_ptr<UITableViewHeaderFooterView>(const std::string& reuseIdentifier)>;
    void registerNib(std::shared_ptr<UINib>, const std::string& cellReuseIdentifier);
    void registerClass(CellFactory, const std::string& cellReuseIdentifier);
    template <class Cell> void registerClass(const std::string& cellReuseIdentifier)
    {
        registerClass(
            [](const std::string& identifier) -> std::shared_ptr<UITableViewCell> {
                return Cell::create(UITableViewCell::CellStyle::defaultStyle, identifier);
            },
            cellReuseIdentifier);
    }
    void registerNibForHeaderFooterView(std::shared_ptr<UINib>, const std::string& reuseIdentifier);
    void registerClassForHeaderFooterView(HeaderFooterFactory, const std::string& reuseIdentifier);
    template <class View> void registerClassForHeaderFooterView(const std::string& reuseIdentifier)
    {
        registerClassForHeaderFooterView(
            [](const std::string& identifier) -> std::shared_ptr<UITableViewHeaderFooterView> {
                return View::create(identifier);
            },
            reuseIdentifier);
    }
    // A cell that left the screen (after prepareForReuse), else a new one from the registration;
    // null when the identifier is unknown.
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& identifier);
    // The same for a row; an unknown identifier is a programming error, reported on the console.
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath&);
    template <class Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath)
    {
        return std::dynamic_pointer_cast<Cell>(dequeueReusableCell(identifier, indexPath));
    }
    std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterView(
        const std::string& identifier);

    // Data. reloadData asks the data source again for everything and clears the selection.
    void reloadData();
    int numberOfSections();
    int numberOfRows(int section);

    // Changes between beginUpdates and endUpdates are applied together at endUpdates, which also
    // measures every self-sizing row, header and footer again. Outside a pair each applies at once.
    void beginUpdates();
    void endUpdates();
    void performBatchUpdates(
        const std::function<void()>& updates, std::function<void(bool finished)> completion = nullptr);
    void insertRows(const std::vector<IndexPath>&, RowAnimation = RowAnimation::automatic);
    void deleteRows(const std::vector<IndexPath>&, RowAnimation = RowAnimation::automatic);
    void reloadRows(const std::vector<IndexPath>&, RowAnimation = RowAnimation::automatic);
    void insertSections(const std::set<int>&, RowAnimation = RowAnimation::automatic);
    void deleteSections(const std::set<int>&, RowAnimation = RowAnimation::automatic);
    void reloadSections(const std::set<int>&, RowAnimation = RowAnimation::automatic);

    // Geometry, in the table's content space (the bounds space).
    CGRect rectForRow(const IndexPath&);
    CGRect rectForHeaderInSection(int section);
    CGRect rectForFooterInSection(int section);
    CGRect rectForSection(int section);
    std::optional<IndexPath> indexPathForRow(CGPoint);
    std::vector<IndexPath> indexPathsForRows(const CGRect&);
    std::optional<IndexPath> indexPathForCell(const UITableViewCell&);

    // What is on screen.
    std::shared_ptr<UITableViewCell> cellForRow(const IndexPath&);
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<UIView> headerView(int section);
    std::shared_ptr<UIView> footerView(int section);
    void scrollToRow(const IndexPath&, ScrollPosition, bool animated);

    // Selection. Code that selects or deselects rows is not reported to the delegate.
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // None clears the selection.
    void selectRow(std::optional<IndexPath>, bool animated, ScrollPosition);
    void deselectRow(const IndexPath&, bool animated);

    void layoutSubviews() override;

protected:
    UITableView(const CGRect& frame, Style);

    void touchDidBegin(CGPoint) override;
    void touchWillNotTap() override;
    void touchDidTap(CGPoint) override;
    void contentOffsetDidChange() override;

private:
    struct SectionMetrics {
        int rows { 0 };
        CGFloat headerHeight { 0 };
        CGFloat footerHeight { 0 };
        std::vector<CGFloat> heights;
        // Whether a row's height is final (fixed or measured), or an estimate.
        std::vector<bool> measured;
        // Positions, valid while m_positionsValid.
        CGFloat top { 0 };
        std::vector<CGFloat> rowTops;
        CGFloat footerTop { 0 };
        CGFloat bottom { 0 };
    };

    // Data and heights (UITableView+Geometry.cpp).
    void reloadIfNeeded();
    void heightSettingsDidChange();
    void reloadNow();
    std::vector<int> rowCountsFromDataSource();
    void loadSection(int section, SectionMetrics&);
    CGFloat rowHeightFor(const IndexPath&, bool& measured);
    void loadSupplementaryViews(int section, SectionMetrics&);
    void updatePositions();
    void invalidatePositions() { m_positionsValid = false; }
    CGFloat contentHeight();
    std::pair<std::size_t, std::size_t> sectionsIn(CGFloat top, CGFloat bottom);
    bool isValid(const IndexPath&) const;

    // Cells on screen (UITableView+Cells.cpp).
    void updateVisibleCells();
    std::shared_ptr<UITableViewCell> makeCell(const IndexPath&);
    CGFloat measureRow(UITableViewCell&, const IndexPath&);
    CGFloat measureSupplementary(UIView&);
    void configureCell(UITableViewCell&, const IndexPath&);
    void enqueueCell(const IndexPath&, std::shared_ptr<UITableViewCell>);
    void enqueueAllCells();
    void updateSupplementaryViews(CGFloat visibleTop, CGFloat visibleBottom);
    void placeSupplementary(std::map<int, std::shared_ptr<UIView>>& shown,
        std::map<int, std::shared_ptr<UIView>>& views, int section, const CGRect& rect, bool header);
    void removeSupplementaryViews();
    void layoutTableHeaderAndFooter();
    void remeasureAll();

    // Selection (UITableView+Selection.cpp): the delegate's answers and the cells.
    bool shouldHighlight(const IndexPath&) override;
    std::optional<IndexPath> willSelect(const IndexPath&) override;
    std::optional<IndexPath> willDeselect(const IndexPath&, bool forOther) override;
    void didSelect(const IndexPath&) override;
    void didDeselect(const IndexPath&) override;
    bool isSelectable(const IndexPath& indexPath) override { return isValid(indexPath); }
    void showSelected(const IndexPath&, bool selected, bool animated) override;
    void showHighlighted(const IndexPath&, bool highlighted) override;
    CGPoint offsetForRow(const IndexPath&, ScrollPosition);

    // Updates (UITableView+Updates.cpp).
    void applyBatch(ListBatchUpdate&);

    Style m_style { Style::plain };
    std::weak_ptr<UITableViewDataSource> m_dataSource;
    std::weak_ptr<UITableViewDelegate> m_tableDelegate;
    CGFloat m_rowHeight { automaticDimension };
    CGFloat m_estimatedRowHeight { automaticDimension };
    CGFloat m_sectionHeaderHeight { automaticDimension };
    CGFloat m_estimatedSectionHeaderHeight { automaticDimension };
    CGFloat m_sectionFooterHeight { automaticDimension };
    CGFloat m_estimatedSectionFooterHeight { automaticDimension };
    SeparatorStyle m_separatorStyle { SeparatorStyle::singleLine };
    std::shared_ptr<UIColor> m_separatorColor;
    UIEdgeInsets m_separatorInset { 0, 16, 0, 0 };
    std::shared_ptr<UIView> m_tableHeaderView;
    std::shared_ptr<UIView> m_tableFooterView;

    ListReusePool<UITableViewCell, const std::string&> m_cells { "UITableViewCell" };
    ListReusePool<UITableViewHeaderFooterView, const std::string&> m_headerFooters {
        "UITableViewHeaderFooterView"
    };

    std::vector<SectionMetrics> m_sections;
    bool m_needsReload { true };
    bool m_positionsValid { false };
    CGFloat m_measuredWidth { -1 };
    // Headers and footers of every section, made at reload; those on screen are subviews.
    std::map<int, std::shared_ptr<UIView>> m_headerViews;
    std::map<int, std::shared_ptr<UIView>> m_footerViews;
    std::map<int, std::shared_ptr<UIView>> m_shownHeaders;
    std::map<int, std::shared_ptr<UIView>> m_shownFooters;

    std::map<IndexPath, std::shared_ptr<UITableViewCell>> m_visibleCells;
    bool m_updatingCells { false };
    bool m_cellsNeedUpdate { true };

    ListSelection m_selection { *this };

    ListBatchNesting m_updates;
};

} // namespace UIKit
