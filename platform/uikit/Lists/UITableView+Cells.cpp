// The cells on screen: as the visible part of the table changes, rows that come into view get a cell
// from the data source (measured when their height is not final yet), rows that leave give their
// cells back for reuse, and headers and footers follow their sections (floating in plain tables).
#include "platform/foundation/Console.h"
#include "platform/uikit/Lists/ListMeasuring.h"
#include "platform/uikit/Lists/UITableView.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

// Order matters here: a pending reload comes first because it rebuilds the sections, then a new
// width is handled, then the table's header and footer are placed, and only then are the cells
// chosen from the resulting positions.
void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    reloadIfNeeded();
    // reloadNow records the width as well, so a table that has just reloaded is not measured a
    // second time. The width is stored before remeasureAll, so the layout that call requests finds
    // nothing changed.
    if (bounds().width() != m_measuredWidth) {
        m_measuredWidth = bounds().width();
        remeasureAll();
    }
    layoutTableHeaderAndFooter();
    updateVisibleCells();
}

// Only sets the flag: the rows are worked out later, by the next layout or by the next query such
// as cellForRow or visibleCells.
void UITableView::contentOffsetDidChange()
{
    m_cellsNeedUpdate = true;
}

void UITableView::layoutTableHeaderAndFooter()
{
    CGFloat width = bounds().width();
    if (m_tableHeaderView) {
        CGRect frame = m_tableHeaderView->frame();
        if (frame.origin != CGPoint {} || frame.width() != width)
            m_tableHeaderView->setFrame({ 0, 0, width, frame.height() });
        // updatePositions starts the first section at the header's height, so a first section
        // whose top differs means the header's height changed and the running sums are out of
        // date. With no sections the header is compared with itself and nothing is invalidated.
        if (frame.height() != (m_sections.empty() ? frame.height() : m_sections.front().top))
            invalidatePositions();
    }
    if (m_tableFooterView) {
        // The footer sits at the bottom of the last section, so the sums must be current before
        // they are read, also when the header above has just invalidated them.
        updatePositions();
        CGFloat top = m_sections.empty() ? (m_tableHeaderView ? m_tableHeaderView->frame().height() : 0)
                                         : m_sections.back().bottom;
        CGRect frame = m_tableFooterView->frame();
        m_tableFooterView->setFrame({ 0, top, width, frame.height() });
    }
}

// Gives the cell the table's width before asking for its height, since wrapped content is only as
// tall as its width makes it. Origin and height stay as they were; updateVisibleCells sets the
// final frame.
CGFloat UITableView::measureRow(UITableViewCell& cell, const IndexPath&)
{
    CGFloat width = bounds().width();
    CGRect frame = cell.frame();
    if (frame.width() != width)
        cell.setFrame({ frame.origin.x, frame.origin.y, width, frame.height() });
    return cell.fittingHeight(width);
}

// Height of a header or footer at the table's width. A UITableViewHeaderFooterView whose content
// view uses constraints is measured through that content view; other views are measured as a
// whole.
CGFloat UITableView::measureSupplementary(UIView& view)
{
    CGFloat width = bounds().width();
    CGRect frame = view.frame();
    if (frame.width() != width)
        view.setFrame({ frame.origin.x, frame.origin.y, width, frame.height() });
    if (auto* headerFooter = dynamic_cast<UITableViewHeaderFooterView*>(&view);
        headerFooter && ListMeasuring::usesConstraints(*headerFooter->contentView()))
        return ListMeasuring::fittingHeight(*headerFooter->contentView(), width);
    return ListMeasuring::fittingHeight(view, width);
}

// Callers dereference the result without a check, so a missing data source or a nil cell ends in a
// plain cell instead of a null pointer.
std::shared_ptr<UITableViewCell> UITableView::makeCell(const IndexPath& indexPath)
{
    auto dataSource = this->dataSource();
    std::shared_ptr<UITableViewCell> cell = dataSource ? dataSource->cellForRowAt(*this, indexPath) : nullptr;
    if (!cell) {
        // The platform would stop here; an empty row keeps the table usable.
        Foundation::print(
            "UITableView dataSource returned a nil cell for row at index path: " + toString(indexPath));
        cell = UITableViewCell::create();
    }
    return cell;
}

// Sets the state that belongs to the row and not to the cell's content. It runs for cells coming
// into view, which may still carry the look of an earlier row, and again after a batch update,
// when a cell may have a new index path.
void UITableView::configureCell(UITableViewCell& cell, const IndexPath& indexPath)
{
    cell.setSelected(m_selection.contains(indexPath), false);
    // The last row of a section has no separator outside the plain style: with 3 rows, row 2 gives
    // 2 + 1 == 3 and hides it.
    bool lastInGroup = m_style != Style::plain
        && indexPath.row() + 1 == m_sections[static_cast<std::size_t>(indexPath.section())].rows;
    cell.setSeparatorHidden(m_separatorStyle == SeparatorStyle::none || lastInGroup);
    cell.setSeparatorInset(m_separatorInset);
    if (m_separatorColor)
        cell.setSeparatorColor(m_separatorColor);
}

// Takes a cell that was on screen out of the table, drops the row's highlight and tells the
// delegate. The move into the reuse pool comes last because the delegate call still needs the
// cell.
void UITableView::enqueueCell(const IndexPath& indexPath, std::shared_ptr<UITableViewCell> cell)
{
    cell->removeFromSuperview();
    m_selection.forgetHighlight(indexPath);
    if (auto delegate = this->delegate())
        delegate->didEndDisplaying(*this, *cell, indexPath);
    m_cells.enqueue(std::move(cell));
}

void UITableView::enqueueAllCells()
{
    // The cells are moved to a local map first, so a delegate that calls back into the table
    // during the loop finds no visible cells and cannot disturb the iteration. The clear gives the
    // moved-from map a definite, empty state.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [indexPath, cell] : cells)
        enqueueCell(indexPath, cell);
}

// Works in four steps: measure the rows in view until their heights settle, sort the cells into
// kept, appearing and leaving, set frames and add the new cells, then place the section headers
// and footers.
void UITableView::updateVisibleCells()
{
    // The data source and delegate are called during the pass and may ask for cells, which leads
    // back here. The nested call returns at once, and the query is answered from m_visibleCells as
    // it stands at that moment.
    if (m_updatingCells)
        return;
    m_updatingCells = true;
    // Holds the table alive until the pass ends, even if a delegate or data source call drops the
    // last outside reference to it.
    auto keep = shared_from_this();
    // Must come before m_visibleCells is moved away: a reload hands those cells back for reuse,
    // and index paths from before the reload must not be matched with the new rows.
    reloadIfNeeded();
    updatePositions();

    // Cells for the rows in view, measuring rows whose height was an estimate. A row already shown
    // stays where it is on screen while rows around it take their measured heights.
    std::map<IndexPath, std::shared_ptr<UITableViewCell>> previous = std::move(m_visibleCells);
    m_visibleCells.clear();
    std::map<IndexPath, std::shared_ptr<UITableViewCell>> made;
    std::vector<IndexPath> rows;
    // Rows that turn out shorter than estimated let more rows into view, which need measuring too.
    // With 100 points visible from 0 and estimates of 44, rows 0 to 2 are in view; if every row
    // measures 20, pass 2 adds row 3, pass 3 adds row 4, and pass 4 changes nothing and stops. The
    // limit bounds the work when heights keep changing.
    for (int pass = 0; pass < 4; ++pass) {
        CGRect visible = bounds();
        rows = indexPathsForRows(visible);
        std::optional<IndexPath> anchor;
        CGFloat anchorTop = 0;
        // The anchor is the first row in view whose height is already final. Its top is remembered
        // before any heights change.
        for (auto& indexPath : rows) {
            auto& section = m_sections[static_cast<std::size_t>(indexPath.section())];
            if (section.measured[static_cast<std::size_t>(indexPath.row())]) {
                anchor = indexPath;
                anchorTop = section.rowTops[static_cast<std::size_t>(indexPath.row())];
                break;
            }
        }
        bool changed = false;
        for (auto& indexPath : rows) {
            auto& section = m_sections[static_cast<std::size_t>(indexPath.section())];
            auto row = static_cast<std::size_t>(indexPath.row());
            if (section.measured[row])
                continue;
            // A row can be on screen and still unmeasured, for example after remeasureAll or a
            // batch update, so its present cell is used first. A cell made here is kept in made,
            // so the data source is not asked for the same row again later in this pass.
            std::shared_ptr<UITableViewCell> cell;
            if (auto found = previous.find(indexPath); found != previous.end())
                cell = found->second;
            else if (auto found = made.find(indexPath); found != made.end())
                cell = found->second;
            else
                cell = made[indexPath] = makeCell(indexPath);
            CGFloat height = measureRow(*cell, indexPath);
            // Set even when the height equals the estimate, or the next pass would measure the row
            // again.
            section.measured[row] = true;
            if (height != section.heights[row]) {
                section.heights[row] = height;
                changed = true;
            }
        }
        if (!changed)
            break;
        invalidatePositions();
        updatePositions();
        // Moves the offset by as much as the anchor moved. If the row above it was estimated at 44
        // and measures 60, an anchor at 440 goes to 456, and an offset shift of 16 leaves it at
        // the same place on screen.
        if (anchor) {
            CGFloat delta = m_sections[static_cast<std::size_t>(anchor->section())]
                                .rowTops[static_cast<std::size_t>(anchor->row())]
                - anchorTop;
            if (delta != 0)
                shiftContentOffset({ 0, delta });
        }
    }

    // Rows that left the view give their cells back (also cells made for a row that was measured
    // and then moved out of view); rows in view take theirs.
    std::vector<std::pair<IndexPath, std::shared_ptr<UITableViewCell>>> appearing;
    // Each cell that is used is erased from previous or made, so what remains in those maps
    // afterwards is exactly what has to be given back.
    for (auto& indexPath : rows) {
        if (auto found = previous.find(indexPath); found != previous.end()) {
            m_visibleCells[indexPath] = found->second;
            previous.erase(found);
            continue;
        }
        std::shared_ptr<UITableViewCell> cell;
        if (auto found = made.find(indexPath); found != made.end()) {
            cell = found->second;
            made.erase(found);
        } else {
            cell = makeCell(indexPath);
        }
        m_visibleCells[indexPath] = cell;
        appearing.emplace_back(indexPath, cell);
    }
    // These cells were on screen, so they go through enqueueCell and the delegate hears that they
    // ended displaying.
    for (auto& [indexPath, cell] : previous)
        enqueueCell(indexPath, cell);
    // These were only made for measuring and never announced with willDisplay, so they go straight
    // to the pool without an end message.
    for (auto& [indexPath, cell] : made)
        m_cells.enqueue(cell);

    CGFloat width = bounds().width();
    // Kept cells are placed as well, since rows around them may have changed height. Frames are
    // set before the next loop, so the delegate sees a new cell at its final size in willDisplay.
    for (auto& [indexPath, cell] : m_visibleCells) {
        CGRect rect = rectForRow(indexPath);
        if (cell->frame() != rect)
            cell->setFrame({ 0, rect.minY(), width, rect.height() });
    }
    for (auto& [indexPath, cell] : appearing) {
        configureCell(*cell, indexPath);
        if (cell->superview().get() != this)
            addSubview(cell);
        if (auto delegate = this->delegate())
            delegate->willDisplay(*this, *cell, indexPath);
    }

    // Set after measuring, when the positions hold the measured heights. The bounds are read again
    // below because the anchor correction may have moved the offset.
    setContentSize({ width, contentHeight() });
    CGRect visible = bounds();
    updateSupplementaryViews(visible.minY(), visible.maxY());
    m_cellsNeedUpdate = false;
    m_updatingCells = false;
}

// Collects the headers and footers in view into new maps while placeSupplementary strikes the
// reused ones from the shown maps. What is then left in the shown maps has gone out of view or
// been replaced, and is removed.
void UITableView::updateSupplementaryViews(CGFloat visibleTop, CGFloat visibleBottom)
{
    auto [first, last] = sectionsIn(visibleTop, visibleBottom);
    bool floating = m_style == Style::plain;
    UIEdgeInsets insets = adjustedContentInset();
    CGFloat width = bounds().width();
    std::map<int, std::shared_ptr<UIView>> headers;
    std::map<int, std::shared_ptr<UIView>> footers;
    for (std::size_t s = first; s < last; ++s) {
        const auto& section = m_sections[s];
        int index = static_cast<int>(s);
        if (section.headerHeight > 0 && m_headerViews.contains(index)) {
            CGFloat y = section.top;
            // A floating header sticks to the top of the visible area but stays inside its
            // section. With top 100, height 30 and footerTop 400, a visible top of 250 puts it at
            // 250, while 390 puts it at 370, where the end of the section pushes it up. The max
            // keeps the upper limit from falling below the lower one, as std::clamp requires.
            if (floating)
                y = std::clamp(visibleTop + insets.top, section.top,
                    std::max(section.top, section.footerTop - section.headerHeight));
            placeSupplementary(headers, m_shownHeaders, index, { 0, y, width, section.headerHeight }, true);
        }
        if (section.footerHeight > 0 && m_footerViews.contains(index)) {
            CGFloat y = section.footerTop;
            // The mirror image for footers: they stick to the bottom edge but never rise above the
            // end of their section's header. With top 100, header 30, footerTop 400 and footer
            // height 20, a visible bottom of 300 gives 280, and 140 gives 130 instead of 120.
            if (floating) {
                CGFloat lowest = section.top + section.headerHeight;
                y = std::clamp(visibleBottom - insets.bottom - section.footerHeight,
                    std::min(lowest, section.footerTop), section.footerTop);
            }
            placeSupplementary(footers, m_shownFooters, index, { 0, y, width, section.footerHeight }, false);
        }
    }
    for (auto& [section, view] : m_shownHeaders)
        view->removeFromSuperview();
    for (auto& [section, view] : m_shownFooters)
        view->removeFromSuperview();
    m_shownHeaders = std::move(headers);
    m_shownFooters = std::move(footers);
    // Above the rows they belong to.
    for (auto& [section, view] : m_shownFooters)
        bringSubviewToFront(view.get());
    for (auto& [section, view] : m_shownHeaders)
        bringSubviewToFront(view.get());
}

// The section must have a loaded view, which the caller checks with contains; the lookup by index
// would otherwise insert a null one.
void UITableView::placeSupplementary(std::map<int, std::shared_ptr<UIView>>& placed,
    std::map<int, std::shared_ptr<UIView>>& shown, int section, const CGRect& rect, bool header)
{
    auto view = (header ? m_headerViews : m_footerViews)[section];
    if (view->frame() != rect)
        view->setFrame(rect);
    placed[section] = view;
    // The same view already on screen is only moved: it is neither added again nor announced to
    // the delegate. A different view for the section leaves the old one in shown, for the caller
    // to remove.
    if (auto found = shown.find(section); found != shown.end() && found->second == view) {
        shown.erase(found);
        return;
    }
    addSubview(view);
    if (auto delegate = this->delegate()) {
        if (header)
            delegate->willDisplayHeaderView(*this, *view, section);
        else
            delegate->willDisplayFooterView(*this, *view, section);
    }
}

// First detaches the views on screen, then empties the maps of all loaded views, including those
// that were never scrolled into view. New ones have to be loaded before headers or footers can
// show again.
void UITableView::removeSupplementaryViews()
{
    for (auto* views : { &m_shownHeaders, &m_shownFooters }) {
        for (auto& [section, view] : *views)
            view->removeFromSuperview();
        views->clear();
    }
    for (auto* views : { &m_headerViews, &m_footerViews }) {
        for (auto& [section, view] : *views) {
            m_headerFooters.enqueue(std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view));
        }
        views->clear();
    }
}

// Asks for all heights again after a width change but keeps cells and header views, unlike a
// reload, which fetches everything anew.
void UITableView::remeasureAll()
{
    auto delegate = this->delegate();
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        auto& section = m_sections[s];
        for (std::size_t row = 0; row < section.heights.size(); ++row) {
            bool measured = false;
            CGFloat height = rowHeightFor(IndexPath(static_cast<int>(row), static_cast<int>(s)), measured);
            // A row measured before keeps its height as the estimate, so nothing jumps.
            if (measured || !section.measured[row])
                section.heights[row] = height;
            section.measured[row] = measured;
        }
        int index = static_cast<int>(s);
        bool grouped = m_style != Style::plain;
        auto remeasure = [&](bool header) {
            auto& views = header ? m_headerViews : m_footerViews;
            auto found = views.find(index);
            CGFloat height = header
                ? (delegate ? delegate->heightForHeaderInSection(*this, index) : m_sectionHeaderHeight)
                : (delegate ? delegate->heightForFooterInSection(*this, index) : m_sectionFooterHeight);
            // A negative height means automatic: measure the view already loaded, or use the same
            // default spacing as loadSupplementaryViews if there is none.
            if (height < 0)
                height = found != views.end() ? measureSupplementary(*found->second) : (grouped ? 17.5 : 0);
            (header ? section.headerHeight : section.footerHeight) = height;
        };
        remeasure(true);
        remeasure(false);
    }
    invalidatePositions();
    m_cellsNeedUpdate = true;
    setNeedsLayout();
}

// Brings the cells up to date first, so the answer fits the current offset and data. Rows out of
// view give null.
std::shared_ptr<UITableViewCell> UITableView::cellForRow(const IndexPath& indexPath)
{
    if (m_needsReload || m_cellsNeedUpdate)
        updateVisibleCells();
    auto found = m_visibleCells.find(indexPath);
    return found == m_visibleCells.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells()
{
    if (m_needsReload || m_cellsNeedUpdate)
        updateVisibleCells();
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    cells.reserve(m_visibleCells.size());
    // The map is ordered by index path, so the cells come out in row order and not in the order
    // they appeared.
    for (auto& [indexPath, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> UITableView::indexPathsForVisibleRows()
{
    if (m_needsReload || m_cellsNeedUpdate)
        updateVisibleCells();
    std::vector<IndexPath> rows;
    rows.reserve(m_visibleCells.size());
    for (auto& [indexPath, cell] : m_visibleCells)
        rows.push_back(indexPath);
    return rows;
}

std::optional<IndexPath> UITableView::indexPathForCell(const UITableViewCell& cell)
{
    if (m_needsReload || m_cellsNeedUpdate)
        updateVisibleCells();
    // Compares by identity; a cell that is not on screen, such as one waiting for reuse, has no
    // index path.
    for (auto& [indexPath, visible] : m_visibleCells) {
        if (visible.get() == &cell)
            return indexPath;
    }
    return std::nullopt;
}

// Looks among the shown headers only: a header that is loaded but scrolled out of view gives null.
std::shared_ptr<UIView> UITableView::headerView(int section)
{
    if (m_needsReload || m_cellsNeedUpdate)
        updateVisibleCells();
    auto found = m_shownHeaders.find(section);
    return found == m_shownHeaders.end() ? nullptr : found->second;
}

std::shared_ptr<UIView> UITableView::footerView(int section)
{
    if (m_needsReload || m_cellsNeedUpdate)
        updateVisibleCells();
    auto found = m_shownFooters.find(section);
    return found == m_shownFooters.end() ? nullptr : found->second;
}

} // namespace UIKit
