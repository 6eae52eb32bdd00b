// The table's data and geometry: counts from the data source, the height of every row, header and
// footer (final or estimated), and their positions, kept as running sums so that finding the rows
// in a rectangle is a binary search.
#include "platform/foundation/Console.h"
#include "platform/uikit/Lists/UITableView.h"

#include <algorithm>

namespace UIKit {

namespace {

// The platform's stand-in for a self-sizing row nobody estimated.
constexpr CGFloat defaultEstimate = 44;
// Room a grouped table leaves for a section without a header or footer.
constexpr CGFloat groupedSpacing = 17.5;
// The reuse identifier of the headers and footers the table makes for the data source's titles.
constexpr const char* titledHeaderFooterIdentifier = "UITableViewTitledHeaderFooter";

} // namespace

void UITableView::reloadIfNeeded()
{
    if (m_needsReload)
        reloadNow();
}

// Gives back all cells and header views, then rebuilds every section from the data source and
// delegate. Cells are not made here; the flag and the layout request at the end leave that to
// updateVisibleCells.
void UITableView::reloadNow()
{
    // Cleared before any outside call: the delegate or data source may use a method that starts
    // with reloadIfNeeded, which would otherwise start the reload again from inside itself.
    m_needsReload = false;
    enqueueAllCells();
    // Done before the sections load, so the titled headers and footers made there can reuse the
    // views given back here.
    removeSupplementaryViews();
    m_sections.clear();
    auto counts = rowCountsFromDataSource();
    // Sized once before the loop, so the reference handed to loadSection is not invalidated by the
    // vector growing.
    m_sections.resize(counts.size());
    for (std::size_t section = 0; section < counts.size(); ++section) {
        m_sections[section].rows = counts[section];
        loadSection(static_cast<int>(section), m_sections[section]);
    }
    m_measuredWidth = bounds().width();
    invalidatePositions();
    m_cellsNeedUpdate = true;
    setNeedsLayout();
}

// Negative counts are taken as 0, and without a data source the table has no sections. Batch
// updates use the same counts, so both paths see the data alike.
std::vector<int> UITableView::rowCountsFromDataSource()
{
    std::vector<int> counts;
    auto dataSource = this->dataSource();
    if (!dataSource)
        return counts;
    int sections = std::max(0, dataSource->numberOfSections(*this));
    counts.reserve(static_cast<std::size_t>(sections));
    for (int section = 0; section < sections; ++section)
        counts.push_back(std::max(0, dataSource->numberOfRowsInSection(*this, section)));
    return counts;
}

// A height of 0 or more is final and sets measured; a negative one means the row sizes itself and
// only an estimate is returned. That estimate falls back from the delegate or m_estimatedRowHeight
// to m_rowHeight and then to 44.
CGFloat UITableView::rowHeightFor(const IndexPath& indexPath, bool& measured)
{
    auto delegate = this->delegate();
    CGFloat height = delegate ? delegate->heightForRowAt(*this, indexPath) : m_rowHeight;
    if (height >= 0) {
        measured = true;
        return height;
    }
    measured = false;
    CGFloat estimate = delegate ? delegate->estimatedHeightForRowAt(*this, indexPath) : m_estimatedRowHeight;
    if (estimate < 0)
        estimate = m_rowHeight >= 0 ? m_rowHeight : defaultEstimate;
    // An estimate must be above 0: indexPathsForRows skips rows without height, so a self-sizing
    // row estimated at 0 would never come into view to be measured.
    return estimate > 0 ? estimate : defaultEstimate;
}

// Expects metrics.rows to be set already. Both vectors get one entry per row, which the index
// arithmetic elsewhere relies on.
void UITableView::loadSection(int section, SectionMetrics& metrics)
{
    auto rows = static_cast<std::size_t>(metrics.rows);
    metrics.heights.assign(rows, 0);
    metrics.measured.assign(rows, false);
    for (int row = 0; row < metrics.rows; ++row) {
        bool measured = false;
        metrics.heights[static_cast<std::size_t>(row)] = rowHeightFor(IndexPath(row, section), measured);
        metrics.measured[static_cast<std::size_t>(row)] = measured;
    }
    loadSupplementaryViews(section, metrics);
}

// The delegate's own view wins over a title from the data source. The view is settled before the
// height because an automatic height is measured from it.
void UITableView::loadSupplementaryViews(int section, SectionMetrics& metrics)
{
    auto delegate = this->delegate();
    auto dataSource = this->dataSource();
    bool grouped = m_style != Style::plain;
    auto titled = [&](std::optional<std::string> title) -> std::shared_ptr<UIView> {
        if (!title)
            return nullptr;
        // Tries the reuse pool first. Style and text are set either way, since a reused view still
        // shows its former section's title.
        auto view = dequeueReusableHeaderFooterView(titledHeaderFooterIdentifier);
        if (!view)
            view = UITableViewHeaderFooterView::create(titledHeaderFooterIdentifier);
        view->setGroupedStyle(grouped);
        view->textLabel()->setText(*title);
        return view;
    };
    auto load = [&](bool header) {
        std::shared_ptr<UIView> view;
        if (delegate)
            view = header ? delegate->viewForHeaderInSection(*this, section)
                          : delegate->viewForFooterInSection(*this, section);
        if (!view && dataSource)
            view = titled(header ? dataSource->titleForHeaderInSection(*this, section)
                                 : dataSource->titleForFooterInSection(*this, section));
        CGFloat height = header
            ? (delegate ? delegate->heightForHeaderInSection(*this, section) : m_sectionHeaderHeight)
            : (delegate ? delegate->heightForFooterInSection(*this, section) : m_sectionFooterHeight);
        // Automatic height: the view's measured height, or without a view the grouped spacing,
        // which is 0 in a plain table. A height of 0 from the delegate is kept, and
        // updateSupplementaryViews then leaves the view out.
        if (height < 0)
            height = view ? measureSupplementary(*view) : (grouped ? groupedSpacing : 0);
        auto& views = header ? m_headerViews : m_footerViews;
        if (view)
            views[section] = view;
        else
            views.erase(section);
        (header ? metrics.headerHeight : metrics.footerHeight) = height;
    };
    load(true);
    load(false);
}

// Lays everything end to end from the table header down. With a table header of 100, a section
// header of 30, rows of 44 and 60 and a footer of 20, the section gets top 100, row tops 130 and
// 174, footerTop 234 and bottom 254, where the next section starts. Code that changes a height
// must call invalidatePositions, or the old sums stay in use.
void UITableView::updatePositions()
{
    if (m_positionsValid)
        return;
    CGFloat y = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    for (auto& section : m_sections) {
        section.top = y;
        y += section.headerHeight;
        section.rowTops.resize(section.heights.size());
        for (std::size_t row = 0; row < section.heights.size(); ++row) {
            section.rowTops[row] = y;
            y += section.heights[row];
        }
        section.footerTop = y;
        y += section.footerHeight;
        section.bottom = y;
    }
    m_positionsValid = true;
}

CGFloat UITableView::contentHeight()
{
    updatePositions();
    CGFloat y = m_sections.empty() ? (m_tableHeaderView ? m_tableHeaderView->frame().height() : 0)
                                   : m_sections.back().bottom;
    if (m_tableFooterView)
        y += m_tableFooterView->frame().height();
    return y;
}

// Half-open range of the sections that overlap the span from top to bottom. Sections at 0–100,
// 100–250 and 250–300 with a span of 100 to 250 give {1, 2}: touching an edge does not count. Both
// searches need tops and bottoms that never decrease, so heights must not be negative.
std::pair<std::size_t, std::size_t> UITableView::sectionsIn(CGFloat top, CGFloat bottom)
{
    updatePositions();
    auto first = std::partition_point(m_sections.begin(), m_sections.end(),
        [&](const SectionMetrics& section) { return section.bottom <= top; });
    auto last = std::partition_point(
        first, m_sections.end(), [&](const SectionMetrics& section) { return section.top < bottom; });
    return { static_cast<std::size_t>(first - m_sections.begin()),
        static_cast<std::size_t>(last - m_sections.begin()) };
}

// An index path outside the table gives an empty rectangle. For a self-sizing row not yet
// measured, the height, and the tops of the rows after it, still rest on estimates.
CGRect UITableView::rectForRow(const IndexPath& indexPath)
{
    reloadIfNeeded();
    if (!isValid(indexPath))
        return {};
    updatePositions();
    const auto& section = m_sections[static_cast<std::size_t>(indexPath.section())];
    auto row = static_cast<std::size_t>(indexPath.row());
    return { 0, section.rowTops[row], bounds().width(), section.heights[row] };
}

// The header's resting place at the top of its section, not the place where a plain table may be
// floating it at the moment.
CGRect UITableView::rectForHeaderInSection(int section)
{
    reloadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    updatePositions();
    const auto& metrics = m_sections[static_cast<std::size_t>(section)];
    return { 0, metrics.top, bounds().width(), metrics.headerHeight };
}

CGRect UITableView::rectForFooterInSection(int section)
{
    reloadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    updatePositions();
    const auto& metrics = m_sections[static_cast<std::size_t>(section)];
    return { 0, metrics.footerTop, bounds().width(), metrics.footerHeight };
}

// Spans header, rows and footer together.
CGRect UITableView::rectForSection(int section)
{
    reloadIfNeeded();
    if (section < 0 || section >= static_cast<int>(m_sections.size()))
        return {};
    updatePositions();
    const auto& metrics = m_sections[static_cast<std::size_t>(section)];
    return { 0, metrics.top, bounds().width(), metrics.bottom - metrics.top };
}

std::vector<IndexPath> UITableView::indexPathsForRows(const CGRect& rect)
{
    reloadIfNeeded();
    std::vector<IndexPath> result;
    if (rect.isNull() || rect.isEmpty())
        return result;
    CGFloat top = rect.minY();
    CGFloat bottom = rect.maxY();
    auto [first, last] = sectionsIn(top, bottom);
    for (std::size_t s = first; s < last; ++s) {
        const auto& section = m_sections[s];
        // Finds the first row starting below top and steps back one, to the row that contains it.
        // With row tops 0, 44 and 88 and a top of 50, the search stops at 88 and the loop starts
        // at row 1. Without the step back, a row cut by the upper edge would be lost.
        auto begin = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top);
        std::size_t row = begin == section.rowTops.begin()
            ? 0
            : static_cast<std::size_t>(begin - section.rowTops.begin()) - 1;
        for (; row < section.rowTops.size() && section.rowTops[row] < bottom; ++row) {
            // Drops a first row that ends exactly at top, which also happens when top lies in the
            // footer, and rows of height 0, which therefore never get a cell.
            if (section.rowTops[row] + section.heights[row] > top && section.heights[row] > 0)
                result.emplace_back(static_cast<int>(row), static_cast<int>(s));
        }
    }
    return result;
}

// Searches a very thin strip at the point, because an empty rectangle would find no rows. Only y
// counts. A point on the border of two rows belongs to the lower one, and a point on a header or
// footer gives nothing.
std::optional<IndexPath> UITableView::indexPathForRow(CGPoint point)
{
    auto rows = indexPathsForRows({ point.x, point.y, 1, 1e-6 });
    for (auto& indexPath : rows) {
        CGRect rect = rectForRow(indexPath);
        if (point.y >= rect.minY() && point.y < rect.maxY())
            return indexPath;
    }
    return std::nullopt;
}

} // namespace UIKit
