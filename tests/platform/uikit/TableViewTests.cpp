/*
 * Exercises the table view through its data source and delegate: cell reuse, row measuring,
 * selection, batch updates, headers, nibs and scrolling to rows. Most tests fix the row height at
 * 50, so that a 600-point table shows 12 rows and positions are simple multiples; the others let
 * text or inner constraints decide the height. The usual path is to fill the model, lay the table
 * out, act on it, then compare rectangles, cells and the model's log. Tests with special cells or
 * headers bring their own data source.
 */
#include "TableViewTestSupport.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace ListsTestSupport;

TEST_F(TableViewTest, AThousandRowsHaveCellsOnlyOnScreenAndReuseThemWhileScrolling)
{
    model->fill(1000);
    model->fixedRowHeight = 50;
    tableView->reloadData();
    tableView->layoutIfNeeded();
    EXPECT_EQ(tableView->contentSize(), CGSize(375, 50000));
    // 600 / 50 = 12 rows fit exactly; row 12 begins at the lower edge and does not count as
    // visible.
    EXPECT_EQ(visibleRows(), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    EXPECT_EQ(TextCell::made, 12);
    EXPECT_EQ(tableView->cellForRow(IndexPath(20, 0)), nullptr) << "a row off screen has no cell";
    // Geometry is available for rows without cells: 20 * 50 = 1000.
    EXPECT_EQ(tableView->rectForRow(IndexPath(20, 0)), CGRect(0, 1000, 375, 50));

    // Steps of 10 points with a layout each time bring in at most one row per pass, so recycled
    // cells can keep up.
    for (int y = 10; y <= 10000; y += 10) {
        tableView->setContentOffset({ 0, static_cast<CGFloat>(y) });
        tableView->layoutIfNeeded();
    }
    EXPECT_EQ(visibleRows().front(), 200);
    EXPECT_EQ(visibleRows().back(), 211);
    // Between row boundaries, parts of 13 rows show at once, which is why one cell more than the
    // first 12 is allowed.
    EXPECT_LE(TextCell::made, 13) << "a row that comes in takes the cell of one that left";
    // Every cell asked for was also displayed; the difference from the ended ones, checked next,
    // is the 12 now on screen.
    EXPECT_EQ(model->logged("willDisplay"), model->cellRequests);
    EXPECT_EQ(model->logged("willDisplay") - model->logged("didEndDisplaying"), 12);
    EXPECT_EQ(tableView->subviews().size(), 12u) << "cells that left are no longer in the tree";
    auto cell = std::dynamic_pointer_cast<TextCell>(tableView->cellForRow(IndexPath(205, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->label->text(), "Row 205");
    EXPECT_EQ(cell->frame(), CGRect(0, 10250, 375, 50));
    // Shows that this cell served another row before and took the new text when it was reused.
    EXPECT_GT(cell->reuses, 0);
    EXPECT_EQ(tableView->indexPathForCell(*cell), IndexPath(205, 0));
    EXPECT_EQ(tableView->cellForRow(IndexPath(0, 0)), nullptr);
}

TEST_F(TableViewTest, SelfSizingRowsAreMeasuredAsTheyShowAndAgainAtEndUpdates)
{
    model->fill(100);
    // Only row 1 is long, so rows 0 and 1 give a short and a tall height to compare at the same
    // width.
    model->sections[0][1]
        = "A row whose text is long enough to wrap onto a second line and then onto a third line";
    tableView->layoutIfNeeded();
    auto oneLine = tableView->rectForRow(IndexPath(0, 0)).height();
    auto threeLines = tableView->rectForRow(IndexPath(1, 0)).height();
    EXPECT_GT(oneLine, 30);
    EXPECT_GT(threeLines, oneLine + 30) << "measured from its cell";
    EXPECT_EQ(tableView->rectForRow(IndexPath(99, 0)).height(), 44) << "not shown yet: the estimate";
    CGFloat measured = 0;
    auto visible = tableView->indexPathsForVisibleRows();
    for (auto& indexPath : visible)
        measured += tableView->rectForRow(indexPath).height();
    // The content height mixes measured heights for the visible rows with the 44-point estimate
    // for the rest.
    EXPECT_EQ(tableView->contentSize().height, measured + 44 * (100 - static_cast<int>(visible.size())));

    // The cell's content grows (as a tag field does); endUpdates measures the rows on screen again,
    // from the cells they have, and moves the rows below.
    int requests = model->cellRequests;
    auto cell = std::dynamic_pointer_cast<TextCell>(tableView->cellForRow(IndexPath(0, 0)));
    // Only the label changes; the model still holds the short text for row 0. Asking the model for
    // this cell again would bring the short text back, so the height below also depends on the
    // existing cell being measured.
    cell->label->setText(model->sections[0][1]);
    CGFloat below = tableView->rectForRow(IndexPath(2, 0)).minY();
    CGFloat contentHeight = tableView->contentSize().height;
    // An empty batch announces no row changes and serves only to have the heights worked out
    // again.
    tableView->beginUpdates();
    tableView->endUpdates();
    EXPECT_EQ(tableView->rectForRow(IndexPath(0, 0)).height(), threeLines);
    // Row 0 grew by threeLines - oneLine, so the rows below it and the end of the content move by
    // just that much.
    EXPECT_EQ(tableView->rectForRow(IndexPath(2, 0)).minY(), below + threeLines - oneLine);
    EXPECT_EQ(tableView->contentSize().height, contentHeight + threeLines - oneLine);
    EXPECT_EQ(cell->frame().height(), threeLines);
    EXPECT_EQ(model->cellRequests, requests) << "the visible rows kept their cells";
}

TEST_F(TableViewTest, RowsMeasuredAboveTheScreenDoNotMoveWhatIsOnIt)
{
    model->fill(200, "A row whose text is long enough to wrap onto a second line on a phone");
    // Jumps past about 100 rows that have never been measured and count as 44 points each.
    tableView->setContentOffset({ 0, 44 * 100 });
    tableView->layoutIfNeeded();
    auto anchor = tableView->indexPathsForVisibleRows().front();
    // Window coordinates show where the cell appears, whatever happens to content positions and
    // offset underneath.
    CGFloat onScreen = tableView->cellForRow(anchor)->convertTo(CGPoint {}, nullptr).y;
    // Scrolling up brings in unmeasured rows. If one turned out 60 points high instead of 44, the
    // rows below would move down 16 in the content, and the offset has to grow by 16 as well to
    // hide that. The scroll starts from the current offset because the earlier layout may have
    // adjusted it.
    tableView->setContentOffset({ 0, tableView->contentOffset().y - 100 });
    tableView->layoutIfNeeded();
    EXPECT_EQ(tableView->cellForRow(anchor)->convertTo(CGPoint {}, nullptr).y, onScreen + 100)
        << "the content moved by the scroll only, though the rows that came in were taller than estimated";
}

TEST_F(TableViewTest, TapsSelectThroughTheDelegateAndCodeSelectsSilently)
{
    model->fill(30);
    model->fixedRowHeight = 50;
    tableView->layoutIfNeeded();
    // The first layout logged willDisplay entries, which would spoil the exact comparison below.
    model->log.clear();
    // With 50-point rows, y = 75 falls in row 1; the later taps at 175, 225, 25 and 275 fall in
    // rows 3, 4, 0 and 5.
    tap(window, { 100, 75 });
    EXPECT_EQ(model->log, (std::vector<std::string> { "willSelect [0, 1]", "didSelect [0, 1]" }));
    EXPECT_TRUE(tableView->cellForRow(IndexPath(1, 0))->isSelected());
    EXPECT_EQ(tableView->indexPathForSelectedRow(), IndexPath(1, 0));

    model->log.clear();
    tap(window, { 100, 175 });
    // The new row is asked about first, and the old one is let go before the new one is reported
    // as selected.
    EXPECT_EQ(model->log,
        (std::vector<std::string> {
            "willSelect [0, 3]", "willDeselect [0, 1]", "didDeselect [0, 1]", "didSelect [0, 3]" }));
    EXPECT_FALSE(tableView->cellForRow(IndexPath(1, 0))->isSelected());

    // The delegate can refuse or redirect.
    model->log.clear();
    model->willSelect = [](const IndexPath&) { return std::nullopt; };
    tap(window, { 100, 225 });
    // The tap was on row 4; refusing it leaves row 3 selected and does not clear the selection.
    EXPECT_EQ(tableView->indexPathsForSelectedRows(), std::vector<IndexPath> { IndexPath(3, 0) });
    // The same tap on row 4 now ends up selecting row 7, the path the delegate returned.
    model->willSelect = [](const IndexPath&) { return IndexPath(7, 0); };
    tap(window, { 100, 225 });
    EXPECT_EQ(tableView->indexPathsForSelectedRows(), std::vector<IndexPath> { IndexPath(7, 0) });
    model->willSelect = nullptr;

    // Code: no messages.
    model->log.clear();
    // In single selection this replaces row 7. After the deselection, selecting row 5 leaves it as
    // the only one.
    tableView->selectRow(IndexPath(2, 0), false, UITableView::ScrollPosition::none);
    tableView->deselectRow(IndexPath(2, 0), false);
    tableView->selectRow(IndexPath(5, 0), false, UITableView::ScrollPosition::none);
    EXPECT_TRUE(model->log.empty());
    EXPECT_EQ(tableView->indexPathsForSelectedRows(), std::vector<IndexPath> { IndexPath(5, 0) });
    EXPECT_TRUE(tableView->cellForRow(IndexPath(5, 0))->isSelected());

    // Several rows: a tap on a selected row deselects it.
    tableView->allowsMultipleSelection = true;
    // Row 5 is still selected from the code above. This tap adds row 0, and the next one, on row
    // 5, takes row 5 out again.
    tap(window, { 100, 25 });
    tap(window, { 100, 275 });
    EXPECT_EQ(tableView->indexPathsForSelectedRows(), std::vector<IndexPath> { IndexPath(0, 0) });
    EXPECT_EQ(model->log.back(), "didDeselect [0, 5]");

    tableView->reloadData();
    EXPECT_TRUE(tableView->indexPathsForSelectedRows().empty()) << "a reload clears the selection";
}

TEST_F(TableViewTest, ADragOrATapThatStopsTheListSelectsNothing)
{
    model->fill(100);
    model->fixedRowHeight = 50;
    tableView->layoutIfNeeded();
    // y = 300 is the top of row 6, which is highlighted as soon as the finger is down.
    Finger finger(window, { 100, 300 });
    EXPECT_TRUE(tableView->cellForRow(IndexPath(6, 0))->isHighlighted());
    finger.moveTo({ 100, 250 });
    EXPECT_FALSE(tableView->cellForRow(IndexPath(6, 0))->isHighlighted())
        << "a drag takes the highlight away";
    // A further long move before lifting leaves the list coasting, which the tap below needs.
    finger.moveTo({ 100, 100 });
    finger.lift();
    EXPECT_TRUE(tableView->isDecelerating());
    // This touch lands on a moving list, so it is spent on stopping it and never reaches a row as
    // a selection.
    tap(window, { 100, 300 });
    EXPECT_FALSE(tableView->isDecelerating());
    EXPECT_EQ(model->logged("didSelect"), 0);
    EXPECT_TRUE(tableView->indexPathsForSelectedRows().empty());
}

TEST_F(TableViewTest, InsertsAndDeletesMoveRowsCellsAndSelection)
{
    model->fill(10);
    model->fixedRowHeight = 50;
    tableView->layoutIfNeeded();
    tableView->selectRow(IndexPath(4, 0), false, UITableView::ScrollPosition::none);
    // Keeps the cell itself, to check later that the same object moved along with its row.
    auto cellOfFour = tableView->cellForRow(IndexPath(4, 0));

    tableView->beginUpdates();
    // The model changes inside the batch, because endUpdates() compares its counts with the
    // announced changes: 10 - 1 + 2 = 11.
    model->sections[0].erase(model->sections[0].begin() + 1);
    model->sections[0].insert(model->sections[0].begin(), { "New A", "New B" });
    // Deletions name rows as they were before the batch, insertions as they will be after it. Old
    // row 4 becomes 3 once row 1 is gone, then 5 with two rows ahead of it, so its cell sits at 5
    // * 50 = 250.
    tableView->deleteRows({ IndexPath(1, 0) });
    tableView->insertRows({ IndexPath(0, 0), IndexPath(1, 0) });
    tableView->endUpdates();

    EXPECT_EQ(tableView->numberOfRows(0), 11);
    EXPECT_EQ(tableView->indexPathsForSelectedRows(), std::vector<IndexPath> { IndexPath(5, 0) });
    EXPECT_EQ(tableView->cellForRow(IndexPath(5, 0)), cellOfFour) << "the row kept its cell";
    EXPECT_EQ(cellOfFour->frame().minY(), 250);
    EXPECT_EQ(
        std::dynamic_pointer_cast<TextCell>(tableView->cellForRow(IndexPath(1, 0)))->label->text(), "New B");
    EXPECT_EQ(tableView->contentSize().height, 550);

    // Counts that do not add up: the platform's message, and everything is loaded again.
    Foundation::ConsoleCapture capture;
    model->sections[0].push_back("Unannounced");
    model->sections[0].push_back("Announced");
    // Two rows were added to the model but one is announced: 11 + 1 = 12 against 13 in the data.
    // Outside a batch the check comes with this call.
    tableView->insertRows({ IndexPath(12, 0) });
    EXPECT_TRUE(capture.contains("Invalid update: invalid number of items in section 0"));
    // The data source's count wins after the mismatch: 13 rows, 13 * 50 = 650 points.
    EXPECT_EQ(tableView->numberOfRows(0), 13);
    EXPECT_EQ(tableView->contentSize().height, 650);
}

TEST_F(TableViewTest, PlainHeadersFloatOverTheirSectionAndGroupedOnesScroll)
{
    model->sections = { std::vector<std::string>(10, "a"), std::vector<std::string>(10, "b") };
    model->fixedRowHeight = 50;
    model->headerTitles = { { 0, "First" }, { 1, "Second" } };
    tableView->reloadData();
    tableView->layoutIfNeeded();
    CGFloat header = tableView->rectForHeaderInSection(0).height();
    EXPECT_GT(header, 20);
    // Two headers and the ten 50-point rows of section 0 lie above the first row of section 1.
    EXPECT_EQ(tableView->rectForRow(IndexPath(0, 1)).minY(), header * 2 + 500);
    auto first = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(tableView->headerView(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textLabel()->text(), "First");

    // Section 0 still fills the top of the view here, so its header leaves its natural place at 0
    // and follows the offset.
    tableView->setContentOffset({ 0, 200 });
    tableView->layoutIfNeeded();
    EXPECT_EQ(first->frame().minY(), 200) << "pinned to the top of the view";
    auto& subviews = tableView->subviews();
    // A later place among the subviews means drawn on top, so the index stands for the stacking
    // order.
    auto position = [&](const UIView* view) {
        return std::find_if(subviews.begin(), subviews.end(), [&](auto& s) { return s.get() == view; })
            - subviews.begin();
    };
    for (auto& cell : tableView->visibleCells())
        EXPECT_GT(position(first.get()), position(cell.get())) << "above the rows";
    // Section 0 ends 10 points below the top of the view, less than the header's height. A fully
    // pinned header would cover the next one, so it slides up until its lower edge meets the
    // section's end.
    tableView->setContentOffset({ 0, 500 + header - 10 });
    tableView->layoutIfNeeded();
    EXPECT_EQ(first->frame().maxY(), 500 + header) << "pushed up by the end of its section";
    EXPECT_EQ(tableView->headerView(1)->frame().minY(), 500 + header);

    // Makes a new table with an empty model, so the sections, heights and titles have to be given
    // again.
    makeTable(UITableView::Style::grouped);
    model->sections = { std::vector<std::string>(10, "a"), std::vector<std::string>(10, "b") };
    model->fixedRowHeight = 50;
    // Section 0 gets no title, which brings out the default spacing of grouped tables.
    model->headerTitles = { { 1, "Second" } };
    tableView->reloadData();
    tableView->setContentOffset({ 0, 300 });
    tableView->layoutIfNeeded();
    EXPECT_EQ(tableView->rectForHeaderInSection(0).height(), 17.5)
        << "an untitled grouped section keeps its spacing";
    EXPECT_EQ(tableView->headerView(1)->frame(), tableView->rectForHeaderInSection(1))
        << "grouped headers scroll";
}

TEST_F(TableViewTest, CellsComeFromNibsAndClassesByReuseIdentifier)
{
    UINib::registerNib("TextCell", [] {
        return std::vector<std::shared_ptr<UIView>> { TextCell::create(
            UITableViewCell::CellStyle::defaultStyle, "") };
    });
    // Takes over the identifier "Text" from the class that the fixture registered, so cells now
    // come from the nib's factory.
    tableView->registerNib(UINib::create("TextCell"), "Text");
    model->fill(40);
    model->fixedRowHeight = 60;
    tableView->layoutIfNeeded();
    // Cells made from a registered class are not woken, so equal counts show that all of them came
    // through the nib.
    EXPECT_EQ(TextCell::awoken, TextCell::made) << "every cell from the nib woke once";
    // 600 / 60 = 10 rows fill the screen.
    EXPECT_EQ(TextCell::made, 10);
    EXPECT_EQ(tableView->cellForRow(IndexPath(0, 0))->reuseIdentifier(), "Text");

    // Without an index path an unknown identifier just gives null; the form with a path gives null
    // too but also writes a message to the console.
    EXPECT_EQ(tableView->dequeueReusableCell("Unknown"), nullptr);
    Foundation::ConsoleCapture capture;
    EXPECT_EQ(tableView->dequeueReusableCell("Unknown", IndexPath(0, 0)), nullptr);
    EXPECT_TRUE(capture.contains("unable to dequeue a cell with identifier Unknown"));

    // create() gives null for an unknown name, as the next line confirms, so this checks that
    // registering a null nib is tolerated.
    tableView->registerNib(UINib::create("NoSuchNib"), "Missing");
    EXPECT_EQ(UINib::create("NoSuchNib"), nullptr);
}

TEST_F(TableViewTest, TheTableHeaderAndInsetsShapeTheContent)
{
    model->fill(10);
    model->fixedRowHeight = 50;
    // The header's width of 100 is replaced by the table's 375, while its height of 50 is kept and
    // pushes the rows down.
    tableView->setTableHeaderView(UIView::create({ 0, 0, 100, 50 }));
    tableView->setContentInset({ -50, 0, 0, 0 });
    tableView->setContentOffset({ 0, 50 });
    tableView->layoutIfNeeded();
    EXPECT_EQ(tableView->tableHeaderView()->frame(), CGRect(0, 0, 375, 50));
    EXPECT_EQ(tableView->rectForRow(IndexPath(0, 0)).minY(), 50);
    EXPECT_EQ(tableView->contentSize().height, 550);
    // The smallest offset is the negated top inset: -(-50) = 50. At rest the header is therefore
    // just out of sight and row 0 is at the top.
    EXPECT_EQ(tableView->minimumContentOffset().y, 50) << "the header rests above the visible area";
}

TEST_F(TableViewTest, ScrollingToARowPlacesItAsAsked)
{
    model->fill(100);
    model->fixedRowHeight = 50;
    tableView->layoutIfNeeded();
    using Position = UITableView::ScrollPosition;
    // Row 40 spans 2000 to 2050. Top puts its upper edge at the view's top, middle puts its centre
    // 2025 at 300, and bottom puts its lower edge at 600.
    tableView->scrollToRow(IndexPath(40, 0), Position::top, false);
    EXPECT_EQ(tableView->contentOffset().y, 2000);
    tableView->scrollToRow(IndexPath(40, 0), Position::middle, false);
    EXPECT_EQ(tableView->contentOffset().y, 2025 - 300);
    tableView->scrollToRow(IndexPath(40, 0), Position::bottom, false);
    EXPECT_EQ(tableView->contentOffset().y, 2050 - 600);
    tableView->scrollToRow(IndexPath(99, 0), Position::top, false);
    // Top would need 99 * 50 = 4950, but the last possible offset is 4400.
    EXPECT_EQ(tableView->contentOffset().y, 5000 - 600) << "kept within the content";
    // Row 95 spans 4750 to 4800, inside the visible 4400 to 5000, so none does not scroll.
    tableView->scrollToRow(IndexPath(95, 0), Position::none, false);
    EXPECT_EQ(tableView->contentOffset().y, 5000 - 600) << "already in view";

    auto delegate = model;
    tableView->scrollToRow(IndexPath(0, 0), Position::top, true);
    settle(1);
    EXPECT_EQ(tableView->contentOffset().y, 0);
    // The unanimated scrolls before did not report an animation's end, so the one event belongs to
    // this scroll.
    EXPECT_EQ(delegate->count("didEndScrollingAnimation"), 1);
    EXPECT_NE(tableView->cellForRow(IndexPath(0, 0)), nullptr);
}

namespace {

// A row that grows from inner constraints, as the location cell's map does.
class MapCell : public UITableViewCell {
public:
    static std::shared_ptr<MapCell> create(CellStyle style, const std::string& identifier)
    {
        return std::shared_ptr<MapCell>(new MapCell(style, identifier));
    }
    std::shared_ptr<UIView> map = UIView::create();
    // Kept so that a test or the data source can change the map's height after the cell is built.
    std::shared_ptr<NSLayoutConstraint> mapHeightConstraint;

protected:
    MapCell(CellStyle style, const std::string& identifier)
        : UITableViewCell(style, identifier)
    {
        // Without this the map's initial frame would become constraints that clash with the ones
        // below.
        map->translatesAutoresizingMaskIntoConstraints = false;
        contentView()->addSubview(map);
        mapHeightConstraint = map->heightAnchor().constraintEqualToConstant(60);
        // Top inset, map height and bottom inset form an unbroken chain, from which the content
        // height follows: 10 + 60 + 10 = 80. The bottom and trailing constants are negative
        // because those edges lie inside the content view.
        NSLayoutConstraint::activate({ map->topAnchor().constraintEqualTo(contentView()->topAnchor(), 10),
            map->bottomAnchor().constraintEqualTo(contentView()->bottomAnchor(), -10),
            map->leadingAnchor().constraintEqualTo(contentView()->leadingAnchor(), 16),
            map->trailingAnchor().constraintEqualTo(contentView()->trailingAnchor(), -16),
            mapHeightConstraint });
    }
};

class MapModel : public UITableViewDataSource {
public:
    // The map's height in each row, when the rows differ.
    std::function<CGFloat(int row)> mapHeight;
    int numberOfRowsInSection(UITableView&, int) override { return 20; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        auto cell = tableView.dequeueReusableCell<MapCell>("Map", indexPath);
        // Set on every request, since a recycled cell still has the constant of the row it served
        // before. Without the function the constant is left alone.
        if (mapHeight)
            cell->mapHeightConstraint->setConstant(mapHeight(indexPath.row()));
        return cell;
    }
};

} // namespace

TEST_F(TableViewTest, RowsSizeThemselvesThroughTheirConstraints)
{
    auto maps = std::make_shared<MapModel>();
    tableView->registerClass<MapCell>("Map");
    tableView->setDataSource(maps);
    // With no delegate nothing supplies a row height, so the constraints alone decide it.
    tableView->setDelegate(std::weak_ptr<UITableViewDelegate>());
    tableView->layoutIfNeeded();
    EXPECT_EQ(tableView->rectForRow(IndexPath(0, 0)).height(), 80);
    EXPECT_EQ(tableView->rectForRow(IndexPath(3, 0)), CGRect(0, 240, 375, 80));

    auto cell = std::dynamic_pointer_cast<MapCell>(tableView->cellForRow(IndexPath(1, 0)));
    cell->mapHeightConstraint->setConstant(180);
    tableView->beginUpdates();
    tableView->endUpdates();
    EXPECT_EQ(tableView->rectForRow(IndexPath(1, 0)).height(), 200);
    // Rows 0 to 2 now take 80 + 200 + 80 = 360 points.
    EXPECT_EQ(tableView->rectForRow(IndexPath(3, 0)).minY(), 360);
    EXPECT_EQ(cell->frame().height(), 200);
    // endUpdates() has already resized the cell; this pass makes sure the views inside it follow.
    // The map is 375 - 32 = 343 wide.
    tableView->layoutIfNeeded();
    EXPECT_EQ(cell->map->frame(), CGRect(16, 10, 343, 180)) << "the map grew with its row";
}

TEST_F(TableViewTest, AReusedCellWhoseInnerConstraintGrowsLaysOutAsAFreshOne)
{
    auto maps = std::make_shared<MapModel>();
    // Heights repeat every five rows as 60, 110, 160, 85 and 135, so neighbours differ and a
    // constant left over from another row would show.
    maps->mapHeight = [](int row) { return 60.0 + (row * 7 % 5) * 25; };
    tableView->registerClass<MapCell>("Map");
    tableView->setDataSource(maps);
    tableView->setDelegate(std::weak_ptr<UITableViewDelegate>());
    tableView->layoutIfNeeded();
    for (CGFloat offset = 0; offset <= 1200; offset += 150) {
        // Cells that leave here come back for other rows below, before the next layout pass.
        tableView->setContentOffset({ 0, offset });
        // Called for its effect, not its result: it brings the cells up to date with the new
        // offset, so that some are recycled before any layout has run.
        tableView->indexPathsForVisibleRows();
        tableView->setContentOffset({ 0, offset + 75 });
        tableView->layoutIfNeeded();
        for (auto& indexPath : tableView->indexPathsForVisibleRows()) {
            auto cell = std::dynamic_pointer_cast<MapCell>(tableView->cellForRow(indexPath));
            CGFloat height = maps->mapHeight(indexPath.row());
            // Cell and map are both compared, because the outer height can be right while the map
            // inside still has the size from an earlier row.
            EXPECT_EQ(cell->frame().height(), height + 20) << "row " << indexPath.row();
            EXPECT_EQ(cell->map->frame().height(), height) << "row " << indexPath.row() << " at " << offset;
        }
    }
}

namespace {

// A grouped settings list: registered header views whose height follows their title, fixed footers.
class TitledHeader : public UITableViewHeaderFooterView {
public:
    // The fixture does not reset this counter, so a test has to compare it with an earlier
    // reading.
    static inline int made = 0;
    static std::shared_ptr<TitledHeader> create(const std::string& identifier)
    {
        ++made;
        return std::shared_ptr<TitledHeader>(new TitledHeader(identifier));
    }
    std::shared_ptr<UILabel> titleLabel = UILabel::create();
    int reuses { 0 };
    void prepareForReuse() override { ++reuses; }
    CGSize sizeThatFits(CGSize size) const override
    {
        // Without a title the view asks for no height; with one it asks for 40 points plus the
        // wrapped text.
        return { size.width,
            titleLabel->text().empty() ? 0 : 40 + titleLabel->sizeThatFits({ size.width - 32, 0 }).height };
    }

private:
    explicit TitledHeader(const std::string& identifier)
        : UITableViewHeaderFooterView(identifier)
    {
        titleLabel->setNumberOfLines(0);
        contentView()->addSubview(titleLabel);
    }
};

// Three sections of two rows, the middle one without a header view. Headers and footers are
// dequeued under the same identifier, "Header", which must be registered before the table asks for
// them because the views are used without a null check.
class SettingsModel : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::string> groups { "General", "", "Notifications" };
    int numberOfSections(UITableView&) override { return static_cast<int>(groups.size()); }
    int numberOfRowsInSection(UITableView&, int) override { return 2; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        return tableView.dequeueReusableCell("Text", indexPath);
    }
    CGFloat heightForRowAt(UITableView&, const IndexPath&) override { return 44; }
    CGFloat heightForFooterInSection(UITableView&, int) override { return 10; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) override
    {
        if (groups[static_cast<std::size_t>(section)].empty())
            return nullptr;
        auto header
            = std::dynamic_pointer_cast<TitledHeader>(tableView.dequeueReusableHeaderFooterView("Header"));
        header->titleLabel->setText(groups[static_cast<std::size_t>(section)]);
        return header;
    }
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, int) override
    {
        auto footer
            = std::dynamic_pointer_cast<TitledHeader>(tableView.dequeueReusableHeaderFooterView("Header"));
        // The view may have been a header before, so its old title is cleared.
        footer->titleLabel->setText("");
        return footer;
    }
};

} // namespace

TEST_F(TableViewTest, GroupedSectionsTakeRegisteredHeadersAndFootersAndReuseThem)
{
    makeTable(UITableView::Style::grouped);
    auto settings = std::make_shared<SettingsModel>();
    UINib::registerNib("SettingsTableViewHeaderView",
        [] { return std::vector<std::shared_ptr<UIView>> { TitledHeader::create("") }; });
    tableView->registerNibForHeaderFooterView(UINib::create("SettingsTableViewHeaderView"), "Header");
    tableView->setDataSource(settings);
    tableView->setDelegate(settings);
    tableView->layoutIfNeeded();

    CGFloat titled = tableView->rectForHeaderInSection(0).height();
    EXPECT_GT(titled, 40) << "sized from its title";
    EXPECT_EQ(tableView->rectForHeaderInSection(1).height(), 17.5) << "no view: the grouped spacing";
    EXPECT_EQ(tableView->rectForFooterInSection(0).height(), 10);
    // Above it lie the titled header, two rows of 44, the 10-point footer and the 17.5-point
    // spacing of the section without a header view.
    EXPECT_EQ(tableView->rectForRow(IndexPath(0, 1)).minY(), titled + 88 + 10 + 17.5);
    auto header = std::dynamic_pointer_cast<TitledHeader>(tableView->headerView(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel->text(), "General");
    EXPECT_EQ(header->frame(), tableView->rectForHeaderInSection(0));
    EXPECT_EQ(tableView->footerView(2)->frame(), tableView->rectForFooterInSection(2));

    // Separators: none for the last row of a group, and none at all when switched off.
    auto first = tableView->cellForRow(IndexPath(0, 0));
    auto last = tableView->cellForRow(IndexPath(1, 0));
    // Finds the separator by its height of half a point. It must exist in the cell, hidden or not,
    // since the result is dereferenced directly.
    auto separator = [](const std::shared_ptr<UITableViewCell>& cell) {
        return std::find_if(cell->subviews().begin(), cell->subviews().end(), [](auto& view) {
            return view->frame().height() == 0.5;
        })->get();
    };
    EXPECT_FALSE(separator(first)->isHidden());
    EXPECT_TRUE(separator(last)->isHidden());
    // Applies to the cells already on screen, without a reload.
    tableView->setSeparatorStyle(UITableView::SeparatorStyle::none);
    EXPECT_TRUE(separator(first)->isHidden());

    // Read before the reload, so that an unchanged count proves the new headers and footers came
    // from recycled views.
    int made = TitledHeader::made;
    tableView->reloadData();
    tableView->layoutIfNeeded();
    EXPECT_EQ(TitledHeader::made, made) << "headers and footers were reused";
    EXPECT_GT(std::dynamic_pointer_cast<TitledHeader>(tableView->headerView(0))->reuses, 0);
}
