/*
 * Records the table's settings, data source, delegate and registrations, and marks what each
 * change has made stale. Most setters rebuild nothing themselves: they store the value, set flags
 * such as m_needsReload and m_cellsNeedUpdate, and ask for layout. Separator settings instead go
 * straight to the cells in m_visibleCells. The row and section counts call reloadIfNeeded first,
 * so they can be asked for before any layout has run. The delegate's default height methods hand
 * back the table's own properties, so a delegate overrides only what varies.
 */
#include "platform/uikit/Lists/UITableView.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Lists/ListBatchUpdate.h"

namespace UIKit {

// The result can be UITableView::automaticDimension (-1), which the property starts with, so a
// caller has to test for it before using the value as points.
CGFloat UITableViewDelegate::heightForRowAt(UITableView& tableView, const IndexPath&)
{
    return tableView.rowHeight();
}

CGFloat UITableViewDelegate::estimatedHeightForRowAt(UITableView& tableView, const IndexPath&)
{
    return tableView.estimatedRowHeight();
}

CGFloat UITableViewDelegate::heightForHeaderInSection(UITableView& tableView, int)
{
    return tableView.sectionHeaderHeight();
}

CGFloat UITableViewDelegate::estimatedHeightForHeaderInSection(UITableView& tableView, int)
{
    return tableView.estimatedSectionHeaderHeight();
}

CGFloat UITableViewDelegate::heightForFooterInSection(UITableView& tableView, int)
{
    return tableView.sectionFooterHeight();
}

CGFloat UITableViewDelegate::estimatedHeightForFooterInSection(UITableView& tableView, int)
{
    return tableView.estimatedSectionFooterHeight();
}

// One set of values shared by all table views, made on the first call. The constructor copies from
// it, so a later change leaves existing tables as they are.
UITableView::Appearance& UITableView::appearance()
{
    static Appearance values;
    return values;
}

std::shared_ptr<UITableView> UITableView::create(const CGRect& frame, Style style)
{
    // The constructor is protected, which std::make_shared could not reach.
    return std::shared_ptr<UITableView>(new UITableView(frame, style));
}

UITableView::UITableView(const CGRect& frame, Style style)
    : UIScrollView(frame)
    , m_style(style)
    , m_separatorStyle(appearance().separatorStyle)
{
    alwaysBounceVertical = true;
    setBackgroundColor(
        style == Style::plain ? UIColor::systemBackground() : UIColor::systemGroupedBackground());
}

UITableView::~UITableView() = default;

void UITableView::setDataSource(std::weak_ptr<UITableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    reloadData();
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate)
{
    // Locked before the move below, which leaves `delegate` empty; locking afterwards would hand
    // the scroll view a null delegate.
    auto strong = delegate.lock();
    m_tableDelegate = std::move(delegate);
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(strong));
    reloadData();
}

void UITableView::setRowHeight(CGFloat height)
{
    m_rowHeight = height;
    heightSettingsDidChange();
}

void UITableView::setEstimatedRowHeight(CGFloat height)
{
    m_estimatedRowHeight = height;
    heightSettingsDidChange();
}

void UITableView::setSectionHeaderHeight(CGFloat height)
{
    m_sectionHeaderHeight = height;
    heightSettingsDidChange();
}

void UITableView::setEstimatedSectionHeaderHeight(CGFloat height)
{
    m_estimatedSectionHeaderHeight = height;
    heightSettingsDidChange();
}

void UITableView::setSectionFooterHeight(CGFloat height)
{
    m_sectionFooterHeight = height;
    heightSettingsDidChange();
}

void UITableView::setEstimatedSectionFooterHeight(CGFloat height)
{
    m_estimatedSectionFooterHeight = height;
    heightSettingsDidChange();
}

// While a reload is pending the stored sections are about to be replaced, so measuring them again
// would be wasted.
void UITableView::heightSettingsDidChange()
{
    // Heights are asked for again; what was loaded and selected stays.
    if (!m_needsReload)
        remeasureAll();
}

void UITableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    for (auto& [indexPath, cell] : m_visibleCells)
        configureCell(*cell, indexPath);
}

void UITableView::setSeparatorColor(std::shared_ptr<UIColor> color)
{
    m_separatorColor = std::move(color);
    // Copied for each cell, not moved, because the table and all visible cells share the one
    // colour object.
    for (auto& [indexPath, cell] : m_visibleCells)
        cell->setSeparatorColor(m_separatorColor);
}

void UITableView::setSeparatorInset(const UIEdgeInsets& insets)
{
    m_separatorInset = insets;
    for (auto& [indexPath, cell] : m_visibleCells)
        cell->setSeparatorInset(insets);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view)
{
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    // Index 0 puts the view behind the other subviews. Passing null just takes the old view away.
    if (m_tableHeaderView)
        insertSubview(m_tableHeaderView, 0);
    // Rows start below this view, so another height shifts them all. Only positions are dropped;
    // the row heights already known stay.
    invalidatePositions();
    m_cellsNeedUpdate = true;
    setNeedsLayout();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view)
{
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        insertSubview(m_tableFooterView, 0);
    invalidatePositions();
    m_cellsNeedUpdate = true;
    setNeedsLayout();
}

void UITableView::registerNib(std::shared_ptr<UINib> nib, const std::string& identifier)
{
    m_cells.registerNib(std::move(nib), identifier);
}

void UITableView::registerClass(CellFactory factory, const std::string& identifier)
{
    m_cells.registerFactory(std::move(factory), identifier);
}

void UITableView::registerNibForHeaderFooterView(std::shared_ptr<UINib> nib, const std::string& identifier)
{
    m_headerFooters.registerNib(std::move(nib), identifier);
}

void UITableView::registerClassForHeaderFooterView(HeaderFooterFactory factory, const std::string& identifier)
{
    m_headerFooters.registerFactory(std::move(factory), identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier)
{
    // The identifier is passed both as the pool's key and as the argument a registered factory
    // receives.
    return m_cells.dequeue(identifier, identifier);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(
    const std::string& identifier, const IndexPath& indexPath)
{
    auto cell = dequeueReusableCell(identifier);
    if (!cell) {
        Foundation::print("unable to dequeue a cell with identifier " + identifier
            + " - must register a nib or a class for the identifier or connect a prototype cell in a "
              "storyboard");
        return nullptr;
    }
    // Sized for its row already, as the platform does, so code that reads its width sees the table's.
    CGRect frame = cell->frame();
    frame.size.width = bounds().width();
    cell->setFrame(frame);
    return cell;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterView(
    const std::string& identifier)
{
    auto view = m_headerFooters.dequeue(identifier, identifier);
    // insetGrouped counts as grouped here too, since only plain is told apart.
    if (view)
        view->setGroupedStyle(m_style != Style::plain);
    return view;
}

// Nothing is loaded here, so several calls in a row cost one load. The selection goes at once
// because its index paths could name different rows in the new data.
void UITableView::reloadData()
{
    m_needsReload = true;
    m_cellsNeedUpdate = true;
    m_selection.reset();
    setNeedsLayout();
}

int UITableView::numberOfSections()
{
    reloadIfNeeded();
    return static_cast<int>(m_sections.size());
}

int UITableView::numberOfRows(int section)
{
    reloadIfNeeded();
    // A section out of range has no rows. The negative test matters because the cast to
    // std::size_t would turn -1 into a huge index.
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return 0;
    return m_sections[static_cast<std::size_t>(section)].rows;
}

// Judges by the sections already loaded and does not trigger a reload. The section is checked
// before it is used as an index. With one section of 3 rows, row 2 is valid, while row 3 and
// anything in section 1 are not.
bool UITableView::isValid(const IndexPath& indexPath) const
{
    return indexPath.section() >= 0 && indexPath.section() < static_cast<int>(m_sections.size())
        && indexPath.row() >= 0
        && indexPath.row() < m_sections[static_cast<std::size_t>(indexPath.section())].rows;
}

} // namespace UIKit
