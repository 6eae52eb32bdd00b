/*
 * Supplies the fixture, model and cell that the table tests share. The fixture puts a 375 by 600
 * table in the window and connects it to a fresh model; a test fills the model's sections, and the
 * table pulls counts, cells and heights from it during layout. Calls from the table go into a log
 * and counters, while scroll events are kept apart by the inherited scroll recorder. Changing the
 * model does not tell the table, so a test must reload or announce the change once the table has
 * loaded its rows.
 */
#pragma once

// A table's data source and delegate in one, recording what the table asks and tells, and a
// self-sizing cell whose height follows its text.
#include "ListsTestSupport.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/UIFont.h"

#include <map>

namespace ListsTestSupport {

// A cell with a wrapping label in its content view; its height is the text's plus 10 points
// above and below.
class TextCell : public UITableViewCell {
public:
    // These counters are static and outlive a test, so the fixture's SetUp() resets them before
    // each one.
    static inline int made = 0;
    static inline int awoken = 0;
    static std::shared_ptr<TextCell> create(CellStyle style, const std::string& identifier)
    {
        ++made;
        // The constructor is protected, so make_shared could not reach it.
        return std::shared_ptr<TextCell>(new TextCell(style, identifier));
    }
    std::shared_ptr<UILabel> label = UILabel::create();
    int reuses { 0 };

    void prepareForReuse() override
    {
        UITableViewCell::prepareForReuse();
        ++reuses;
    }
    void awakeFromNib() override { ++awoken; }
    void layoutSubviews() override
    {
        // The base class goes first so that the content view has its new bounds before the label
        // is placed in them.
        UITableViewCell::layoutSubviews();
        CGRect content = contentView()->bounds();
        label->setFrame({ 16, 10, content.width() - 32, content.height() - 20 });
    }
    CGSize sizeThatFits(CGSize size) const override
    {
        // Mirrors the insets in layoutSubviews(): 16 at each side and 10 above and below. At 375
        // points the label is measured at 343; if the two methods disagreed, text would be cut off
        // or leave a gap.
        return { size.width, label->sizeThatFits({ size.width - 32, 0 }).height + 20 };
    }

protected:
    TextCell(CellStyle style, const std::string& identifier)
        : UITableViewCell(style, identifier)
    {
        // Zero means no limit on lines, which lets the text wrap and the cell grow.
        label->setNumberOfLines(0);
        label->setFont(UIFont::systemFont(17));
        contentView()->addSubview(label);
    }
};

class TableModel : public UITableViewDataSource, public UITableViewDelegate, public RecordingScrollDelegate {
public:
    // Starts with one empty section, not with none.
    std::vector<std::vector<std::string>> sections { {} };
    std::map<int, std::string> headerTitles;
    // When unset, the base delegate's answer is used and rows are sized from their cells.
    std::optional<CGFloat> fixedRowHeight;
    std::vector<std::string> log;
    int cellRequests { 0 };
    // Overrides the answer to willSelectRowAt(): nullopt refuses the selection and another path
    // redirects it. When empty, the tapped row is accepted.
    std::function<std::optional<IndexPath>(const IndexPath&)> willSelect;

    // Replaces every section with a single one whose texts are numbered from 0, such as "Row 0"
    // and "Row 1".
    void fill(int rows, const std::string& text = "Row")
    {
        sections.assign(1, {});
        for (int row = 0; row < rows; ++row)
            sections[0].push_back(text + " " + std::to_string(row));
    }

    int numberOfSections(UITableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(UITableView&, int section) override
    {
        return static_cast<int>(sections[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        // Counted before the dequeue, so a request that yields no cell counts too.
        ++cellRequests;
        auto cell = tableView.dequeueReusableCell<TextCell>("Text", indexPath);
        if (cell)
            cell->label->setText(sections[static_cast<std::size_t>(indexPath.section())]
                                         [static_cast<std::size_t>(indexPath.row())]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(UITableView&, int section) override
    {
        auto found = headerTitles.find(section);
        return found == headerTitles.end() ? std::nullopt : std::optional(found->second);
    }
    CGFloat heightForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        return fixedRowHeight ? *fixedRowHeight : UITableViewDelegate::heightForRowAt(tableView, indexPath);
    }
    std::optional<IndexPath> willSelectRowAt(UITableView&, const IndexPath& indexPath) override
    {
        log.push_back("willSelect " + toString(indexPath));
        return willSelect ? willSelect(indexPath) : std::optional(indexPath);
    }
    void didSelectRowAt(UITableView&, const IndexPath& indexPath) override
    {
        log.push_back("didSelect " + toString(indexPath));
    }
    std::optional<IndexPath> willDeselectRowAt(UITableView&, const IndexPath& indexPath) override
    {
        log.push_back("willDeselect " + toString(indexPath));
        return indexPath;
    }
    void didDeselectRowAt(UITableView&, const IndexPath& indexPath) override
    {
        log.push_back("didDeselect " + toString(indexPath));
    }
    void willDisplay(UITableView&, UITableViewCell&, const IndexPath& indexPath) override
    {
        log.push_back("willDisplay " + toString(indexPath));
    }
    void didEndDisplaying(UITableView&, UITableViewCell&, const IndexPath& indexPath) override
    {
        log.push_back("didEndDisplaying " + toString(indexPath));
    }

    // Counts entries that begin with the prefix; rfind() from position 0 can match only at the
    // start. Entries print paths as [section, row], whereas IndexPath takes the row first, so
    // IndexPath(3, 0) is logged as "[0, 3]".
    int logged(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
};

class TableViewTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        TextCell::made = 0;
        TextCell::awoken = 0;
        makeTable(UITableView::Style::plain);
    }

    // Can be called again within a test to change the style. It replaces the model as well as the
    // table, so sections, titles and heights must then be set anew.
    void makeTable(UITableView::Style style)
    {
        if (tableView)
            tableView->removeFromSuperview();
        tableView = UITableView::create({ 0, 0, 375, 600 }, style);
        model = std::make_shared<TableModel>();
        tableView->registerClass<TextCell>("Text");
        tableView->setDataSource(model);
        tableView->setDelegate(model);
        window->addSubview(tableView);
    }

    // Drops the section, so the result is unambiguous only for a table with one section.
    std::vector<int> visibleRows()
    {
        std::vector<int> rows;
        for (auto& indexPath : tableView->indexPathsForVisibleRows())
            rows.push_back(indexPath.row());
        return rows;
    }

    std::shared_ptr<UITableView> tableView;
    std::shared_ptr<TableModel> model;
};

} // namespace ListsTestSupport
