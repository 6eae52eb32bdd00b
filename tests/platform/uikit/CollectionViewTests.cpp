/*
 * Drives a UICollectionView with a flow layout inside a test window and checks geometry,
 * scrolling, selection, cell reuse, batch updates and gestures. One model serves as data source,
 * layout delegate and scroll delegate, and it logs the calls it gets; the cells count their
 * creation, reuse and selection updates. The fixture connects these in SetUp, after which a test
 * sets item sizes and section counts and then reloads. Index paths are built item first but logged
 * section first, so IndexPath(4, 0) appears as "[0, 4]".
 */
#include "ListsTestSupport.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Lists/UICollectionView.h"
#include "platform/uikit/Lists/UICollectionViewDelegateFlowLayout.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace ListsTestSupport;
using Foundation::RunLoop;

namespace {

// Counts how often the collection view sets its selected state, as the ruler's ticks redraw on it.
class TickCell : public UICollectionViewCell {
public:
    // Shared by all tests in the process, so SetUp has to set it back to zero.
    static inline int made = 0;
    // The constructor is private, which makes this the way to get a cell and keeps the count of
    // made cells complete.
    static std::shared_ptr<TickCell> create(const CGRect& frame)
    {
        ++made;
        return std::shared_ptr<TickCell>(new TickCell(frame));
    }
    // Stays -1 until the data source assigns the cell to an item; a reused cell has it
    // overwritten.
    int item { -1 };
    int selectionUpdates { 0 };
    int reuses { 0 };
    void setSelected(bool selected) override
    {
        UICollectionViewCell::setSelected(selected);
        // Counts calls, not changes, so setting the same state twice counts twice.
        ++selectionUpdates;
    }
    void prepareForReuse() override
    {
        UICollectionViewCell::prepareForReuse();
        ++reuses;
    }

private:
    using UICollectionViewCell::UICollectionViewCell;
};

// Answers the collection view from plain fields, so a test changes its data by assigning to them.
// The view learns of a change to the counts only through a reload or an insert or delete call.
class CollectionModel : public UICollectionViewDataSource,
                        public UICollectionViewDelegateFlowLayout,
                        public RecordingScrollDelegate {
public:
    // Holds the number of items per section: { 7, 1 } means seven items in section 0 and one in
    // section 1.
    std::vector<int> sections { 0 };
    // May stay empty, as may shouldSelect; sizes then come from the base delegate's answer and
    // every selection is allowed.
    std::function<CGSize(const IndexPath&)> size;
    std::function<bool(const IndexPath&)> shouldSelect;
    std::vector<std::string> log;

    int numberOfSections(UICollectionView&) override { return static_cast<int>(sections.size()); }
    int numberOfItemsInSection(UICollectionView&, int section) override
    {
        return sections[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(
        UICollectionView& view, const IndexPath& indexPath) override
    {
        auto cell = view.dequeueReusableCell<TickCell>("Tick", indexPath);
        // The dequeue can give null, as it does for an unknown identifier, and the null is then
        // passed on to the view.
        if (cell)
            cell->item = indexPath.item();
        return cell;
    }
    CGSize sizeForItemAt(
        UICollectionView& view, UICollectionViewLayout& layout, const IndexPath& indexPath) override
    {
        // Tests that only call setItemSize on the layout rely on this fallback to the inherited
        // answer.
        return size ? size(indexPath)
                    : UICollectionViewDelegateFlowLayout::sizeForItemAt(view, layout, indexPath);
    }
    bool shouldSelectItemAt(UICollectionView&, const IndexPath& indexPath) override
    {
        // Logged before the answer is given, so a refused selection still leaves its
        // "shouldSelect" line.
        log.push_back("shouldSelect " + toString(indexPath));
        return shouldSelect ? shouldSelect(indexPath) : true;
    }
    void didSelectItemAt(UICollectionView&, const IndexPath& indexPath) override
    {
        log.push_back("didSelect " + toString(indexPath));
    }
    bool shouldDeselectItemAt(UICollectionView&, const IndexPath& indexPath) override
    {
        log.push_back("shouldDeselect " + toString(indexPath));
        return true;
    }
    void didDeselectItemAt(UICollectionView&, const IndexPath& indexPath) override
    {
        log.push_back("didDeselect " + toString(indexPath));
    }
    void willDisplay(UICollectionView&, UICollectionViewCell&, const IndexPath& indexPath) override
    {
        log.push_back("willDisplay " + toString(indexPath));
    }
    // Counts the lines that start with the prefix. A match further into the line does not count,
    // and "didSelect" does not take in "didDeselect".
    int logged(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
};

class CollectionViewTest : public ListsTest {
protected:
    // The base set-up runs first because the window it provides is needed at the end. The cell
    // class is registered under "Tick", the identifier the model dequeues with, before any reload
    // can ask for cells.
    void SetUp() override
    {
        ListsTest::SetUp();
        TickCell::made = 0;
        layout = UICollectionViewFlowLayout::create();
        collectionView = UICollectionView::create({ 0, 0, 375, 600 }, layout);
        model = std::make_shared<CollectionModel>();
        collectionView->registerClass<TickCell>("Tick");
        collectionView->setDataSource(model);
        collectionView->setDelegate(model);
        window->addSubview(collectionView);
    }

    // The rotation panel's ruler: 181 ticks of 4 points in one row under a centre line, the content
    // inset letting the centre rest on ticks 45 to 136 only.
    void makeRuler()
    {
        collectionView->setFrame({ 0, 0, 375, 160 });
        layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
        // Without gaps the ticks cover the row completely, so tick n spans 4n to 4n + 4 and every
        // point under the centre line belongs to one.
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        model->sections = { 181 };
        // Reads the height when asked, so the ticks fill the 160 points and no second one fits
        // below the first.
        model->size = [this](const IndexPath&) { return CGSize { 4, collectionView->bounds().height() }; };
        // The side insets are 187.5 - 180 = 7.5. With 181 * 4 = 724 points of content, the offset
        // runs from -7.5 to 724 + 7.5 - 375 = 356.5 and the centre from 180 to 544, which are the
        // left edges of ticks 45 and 136.
        collectionView->setContentInset({ 0, 375.0 / 2 - 180, 0, 375.0 / 2 - 180 });
        collectionView->reloadData();
        collectionView->layoutIfNeeded();
    }

    // Looks up the item under the middle of the 375 point wide view, in content coordinates. A y
    // of 0 is enough because ruler ticks start at the top. A tick owns its left edge: 180 is tick
    // 45, not 44.
    std::optional<IndexPath> itemAtCentre()
    {
        return collectionView->indexPathForItem({ collectionView->contentOffset().x + 375.0 / 2, 0 });
    }

    std::shared_ptr<UICollectionViewFlowLayout> layout;
    std::shared_ptr<UICollectionView> collectionView;
    std::shared_ptr<CollectionModel> model;
};

} // namespace

TEST_F(CollectionViewTest, AFlowLayoutFillsJustifiedLinesAndCentresLoneItems)
{
    layout->setItemSize({ 100, 50 });
    layout->setSectionInset({ 10, 10, 10, 10 });
    model->sections = { 7, 1 };
    // One item is lower than its neighbours, which shows how a line places items of unequal size.
    model->size = [](const IndexPath& indexPath) {
        return indexPath == IndexPath(1, 0) ? CGSize { 100, 30 } : CGSize { 100, 50 };
    };
    collectionView->reloadData();
    // Asks for layout attributes rather than cells, so it works for items off screen too. The
    // result is dereferenced unchecked, so the item must exist.
    auto frame = [&](int item, int section) {
        return collectionView->layoutAttributesForItem(IndexPath(item, section))->frame;
    };
    // 355 points of room: three items with 27.5 points between them.
    EXPECT_EQ(frame(0, 0), CGRect(10, 10, 100, 50));
    // The line is 50 high and this item 30, so it sits (50 - 30) / 2 = 10 below the line's top.
    EXPECT_EQ(frame(1, 0), CGRect(137.5, 20, 100, 30)) << "centred across its line";
    EXPECT_EQ(frame(2, 0), CGRect(265, 10, 100, 50));
    // The line spacing is left at its default of 10: 10 + 50 + 10 = 70, and the third line starts
    // at 130.
    EXPECT_EQ(frame(3, 0), CGRect(10, 70, 100, 50));
    EXPECT_EQ(frame(6, 0), CGRect(137.5, 130, 100, 50)) << "alone in its line";
    // The third line ends at 180; the bottom inset of section 0 and the top inset of section 1 add
    // 10 each.
    EXPECT_EQ(frame(0, 1), CGRect(137.5, 200, 100, 50)) << "the next section after both insets";
    EXPECT_EQ(collectionView->contentSize(), CGSize(375, 260));
    // Section 0 has items 0 to 6, so item 7 has no attributes.
    EXPECT_FALSE(collectionView->layoutAttributesForItem(IndexPath(7, 0)).has_value());
    EXPECT_EQ(collectionView->indexPathForItem({ 150, 75 }), IndexPath(4, 0));
    // Item 3 ends at 110 and item 4 starts at 137.5; the gap between them belongs to neither.
    EXPECT_EQ(collectionView->indexPathForItem({ 125, 75 }), std::nullopt) << "between items";

    // Horizontal: lines are columns.
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    // 130 less the insets leaves 110 points, just enough for two items of 50 and the spacing of
    // 10, so seven items make four columns.
    collectionView->setFrame({ 0, 0, 375, 130 });
    collectionView->layoutIfNeeded();
    EXPECT_EQ(frame(0, 0), CGRect(10, 10, 100, 50));
    // The first column holds 50 + 30 points of items, and the remaining 30 become the gap: 10 + 50
    // + 30 = 90.
    EXPECT_EQ(frame(1, 0), CGRect(10, 90, 100, 30)) << "spread to the column's ends";
    EXPECT_EQ(frame(2, 0), CGRect(120, 10, 100, 50));
    // Four columns with three gaps and two insets for section 0, then one column with its two
    // insets for section 1: 570 in all.
    EXPECT_EQ(collectionView->contentSize(), CGSize(10 + 4 * 100 + 3 * 10 + 10 + 10 + 100 + 10, 130));
}

TEST_F(CollectionViewTest, ProgrammaticSelectionCentresTheRulerAndTellsTheDelegateNothing)
{
    makeRuler();
    EXPECT_EQ(collectionView->contentSize(), CGSize(724, 160));
    // Building the ruler may already have scrolled or displayed ticks, so both records are emptied
    // to leave only what the selection causes.
    model->events.clear();
    model->log.clear();
    collectionView->selectItem(IndexPath(90, 0), false, UICollectionViewScrollPosition::centeredHorizontally);
    // Tick 90 spans 360 to 364, so its middle, 362, comes under the centre at 187.5.
    EXPECT_EQ(collectionView->contentOffset(), CGPoint(362 - 187.5, 0));
    EXPECT_EQ(itemAtCentre(), IndexPath(90, 0));
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(90, 0) });
    EXPECT_TRUE(model->log.empty()) << "no should/did select for code";
    EXPECT_EQ(model->count("didScroll"), 1) << "the scroll is reported";

    collectionView->selectItem(IndexPath(3, 0), false, UICollectionViewScrollPosition::centeredHorizontally);
    // Centring tick 3 would need 14 - 187.5 = -173.5, which is held at the lower limit of -7.5.
    // The selection is still tick 3 although tick 45 is under the line.
    EXPECT_EQ(collectionView->contentOffset().x, -7.5) << "kept within the inset-extended content";
    EXPECT_EQ(itemAtCentre(), IndexPath(45, 0));
    collectionView->scrollToItem(
        IndexPath(180, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
    // Here the limit is 356.5, and 356.5 + 187.5 = 544 = 136 * 4.
    EXPECT_EQ(itemAtCentre(), IndexPath(136, 0)) << "the left edge of tick 136 is as far as the centre goes";
    // Selecting tick 3 replaced tick 90, and scrolling to tick 180 left the selection alone.
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(3, 0) });

    collectionView->deselectItem(IndexPath(3, 0), false);
    // The selection is already empty here; a missing index path has to be accepted and leave it
    // so.
    collectionView->selectItem(std::nullopt, false, UICollectionViewScrollPosition::none);
    EXPECT_TRUE(collectionView->indexPathsForSelectedItems().empty());
    EXPECT_TRUE(model->log.empty());
}

TEST_F(CollectionViewTest, AnAnimatedScrollToAnItemReportsEveryStepAndItsEnd)
{
    makeRuler();
    model->events.clear();
    std::vector<int> centres;
    collectionView->scrollToItem(
        IndexPath(60, 0), UICollectionViewScrollPosition::centeredHorizontally, true);
    // Thirty steps of a sixtieth make half a second, which has to cover the whole animation since
    // the final offset is compared exactly. The centre is sampled after each step to catch the
    // positions in between.
    for (int frame = 0; frame < 30; ++frame) {
        RunLoop::main().advance(1.0 / 60);
        if (auto item = itemAtCentre())
            centres.push_back(item->item());
    }
    // The middle of tick 60 is 60 * 4 + 2 = 242.
    EXPECT_EQ(collectionView->contentOffset().x, 242 - 187.5);
    EXPECT_EQ(centres.back(), 60);
    EXPECT_GT(centres.size(), 10u);
    // Sorted allows repeats, since a slow step may stay on the same tick, but the ruler must not
    // run backwards.
    EXPECT_TRUE(std::is_sorted(centres.begin(), centres.end()));
    EXPECT_EQ(model->milestones(), std::vector<std::string> { "didEndScrollingAnimation" });
}

TEST_F(CollectionViewTest, OnlyItemsOnScreenHaveCellsAndTheyAreReused)
{
    layout->setItemSize({ 100, 100 });
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    model->sections = { 1000 };
    collectionView->reloadData();
    collectionView->layoutIfNeeded();
    // Three a line, six lines.
    EXPECT_EQ(collectionView->visibleCells().size(), 18u);
    EXPECT_EQ(TickCell::made, 18);
    EXPECT_EQ(collectionView->cellForItem(IndexPath(30, 0)), nullptr);
    // Steps of 10 are smaller than a line, so every line on the way is laid out and none is jumped
    // over.
    for (int y = 10; y <= 20000; y += 10) {
        collectionView->setContentOffset({ 0, static_cast<CGFloat>(y) });
        collectionView->layoutIfNeeded();
    }
    auto visible = collectionView->indexPathsForVisibleItems();
    // At offset 20000 the first visible line is 200, and 200 * 3 = 600; six lines reach to item
    // 617.
    EXPECT_EQ(visible.front(), IndexPath(600, 0));
    EXPECT_EQ(visible.back(), IndexPath(617, 0));
    // Between two lines seven are partly visible, which needs 7 * 3 = 21 cells; beyond that, cells
    // have to be reused.
    EXPECT_LE(TickCell::made, 21);
    auto cell = std::dynamic_pointer_cast<TickCell>(collectionView->cellForItem(IndexPath(605, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->item, 605);
    EXPECT_EQ(cell->frame(), CGRect(275, 20100, 100, 100));
    EXPECT_GT(cell->reuses, 0);
    EXPECT_EQ(collectionView->indexPathForCell(*cell), IndexPath(605, 0));
    EXPECT_EQ(model->logged("willDisplay"), 18 + 600);
}

TEST_F(CollectionViewTest, TapsSelectThroughShouldAndDidAndMultipleSelectionToggles)
{
    layout->setItemSize({ 100, 100 });
    model->sections = { 12 };
    collectionView->reloadData();
    collectionView->layoutIfNeeded();
    // Gives a content position that also serves as a window position, because the view sits at the
    // window's origin and stays unscrolled: four lines take 430 of its 600 points.
    auto centreOf = [&](int item) {
        CGRect frame = collectionView->layoutAttributesForItem(IndexPath(item, 0))->frame;
        return CGPoint { frame.midX(), frame.midY() };
    };
    model->log.clear();
    tap(window, centreOf(1));
    EXPECT_EQ(model->log, (std::vector<std::string> { "shouldSelect [0, 1]", "didSelect [0, 1]" }));
    auto cell = std::dynamic_pointer_cast<TickCell>(collectionView->cellForItem(IndexPath(1, 0)));
    EXPECT_TRUE(cell->isSelected());

    model->log.clear();
    tap(window, centreOf(4));
    // The new item is asked about first, and only then does the old one give way. An item that is
    // replaced gets no shouldDeselect.
    EXPECT_EQ(model->log,
        (std::vector<std::string> { "shouldSelect [0, 4]", "didDeselect [0, 1]", "didSelect [0, 4]" }));
    EXPECT_FALSE(cell->isSelected());

    model->log.clear();
    model->shouldSelect = [](const IndexPath& indexPath) { return indexPath.item() != 5; };
    tap(window, centreOf(5));
    // A refusal ends the matter before anything is deselected, so item 4 stays selected.
    EXPECT_EQ(model->log, std::vector<std::string> { "shouldSelect [0, 5]" });
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(4, 0) });

    collectionView->allowsMultipleSelection = true;
    tap(window, centreOf(2));
    // The paths come in the order of selection, not of position: 4 before 2.
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(),
        (std::vector<IndexPath> { IndexPath(4, 0), IndexPath(2, 0) }));
    model->log.clear();
    tap(window, centreOf(4));
    // With multiple selection a tap on a selected item takes it out again, and here shouldDeselect
    // is asked.
    EXPECT_EQ(model->log, (std::vector<std::string> { "shouldDeselect [0, 4]", "didDeselect [0, 4]" }));
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(2, 0) });

    // The last line ends at y 430, so this point lies below every item.
    tap(window, { 360, 590 });
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(2, 0) })
        << "a tap beside the items selects nothing";
    collectionView->reloadData();
    EXPECT_TRUE(collectionView->indexPathsForSelectedItems().empty()) << "a reload clears the selection";
}

TEST_F(CollectionViewTest, CellsTakeTheirSelectedStateWhenTheyShowAndHearEveryChange)
{
    layout->setItemSize({ 100, 100 });
    layout->setMinimumLineSpacing(0);
    model->sections = { 100 };
    collectionView->reloadData();
    // Item 40 is selected while far below the screen and without scrolling, so the view must
    // remember the state until a cell shows it.
    collectionView->selectItem(IndexPath(40, 0), false, UICollectionViewScrollPosition::none);
    collectionView->layoutIfNeeded();
    EXPECT_EQ(collectionView->cellForItem(IndexPath(40, 0)), nullptr);
    collectionView->scrollToItem(IndexPath(40, 0), UICollectionViewScrollPosition::top, false);
    collectionView->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<TickCell>(collectionView->cellForItem(IndexPath(40, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(collectionView->contentOffset().y, 1300);
    // How many updates the cell had while being prepared does not matter; only the one caused by
    // the deselection is checked.
    int updates = cell->selectionUpdates;
    collectionView->deselectItem(IndexPath(40, 0), true);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(cell->selectionUpdates, updates + 1);
}

TEST_F(CollectionViewTest, BatchUpdatesMoveItemsCellsAndSelection)
{
    layout->setItemSize({ 100, 100 });
    model->sections = { 6 };
    collectionView->reloadData();
    collectionView->layoutIfNeeded();
    collectionView->selectItem(IndexPath(3, 0), false, UICollectionViewScrollPosition::none);
    auto cellOfThree = collectionView->cellForItem(IndexPath(3, 0));
    bool completed = false;
    collectionView->performBatchUpdates(
        [&] {
            // The model changes inside the updates, and its count has to match them: 6 - 1 + 2 =
            // 7. Deletions count in the old order, insertions in the new one.
            model->sections = { 7 };
            collectionView->deleteItems({ IndexPath(0, 0) });
            collectionView->insertItems({ IndexPath(0, 0), IndexPath(6, 0) });
        },
        [&](bool finished) { completed = finished; });
    EXPECT_EQ(collectionView->numberOfItems(0), 7);
    // Old item 3 moves to 2 when item 0 goes and back to 3 when a new item 0 comes. Selection and
    // cell have to follow the item.
    EXPECT_EQ(collectionView->indexPathsForSelectedItems(), std::vector<IndexPath> { IndexPath(3, 0) });
    EXPECT_EQ(collectionView->cellForItem(IndexPath(3, 0)), cellOfThree);
    // The run loop is run so that a completion reported later can arrive before it is checked.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(completed);

    Foundation::ConsoleCapture capture;
    // One insertion to 7 items gives 8, but the model says 9. The view reports the mismatch on the
    // console and goes by the model's count.
    model->sections = { 9 };
    collectionView->insertItems({ IndexPath(0, 0) });
    EXPECT_TRUE(capture.contains("Invalid update: invalid number of items in section 0"));
    EXPECT_EQ(collectionView->numberOfItems(0), 9);
    EXPECT_EQ(collectionView->visibleCells().size(), 9u);
}

TEST_F(CollectionViewTest, APagingViewerShowsOneItemAPage)
{
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    // Items as large as the view with no spacing make item n start at 375 * n, so pages and items
    // coincide.
    layout->setItemSize({ 375, 600 });
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    collectionView->isPagingEnabled = true;
    model->sections = { 5 };
    collectionView->reloadData();
    collectionView->scrollToItem(
        IndexPath(2, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
    EXPECT_EQ(collectionView->contentOffset(), CGPoint(750, 0));
    drag(window, { 350, 300 }, { 50, 300 }, 10, 0.3);
    settle();
    // The finger moves 300 points to the left and the view settles one page on, at 3 * 375 = 1125.
    EXPECT_EQ(collectionView->contentOffset(), CGPoint(1125, 0));
    // Items 2 and 4 only touch the edges of the visible area, which does not make them visible.
    EXPECT_EQ(collectionView->indexPathsForVisibleItems(), std::vector<IndexPath> { IndexPath(3, 0) });
    EXPECT_EQ(model->logged("didSelect"), 0) << "a drag is no tap";
}

TEST_F(CollectionViewTest, CellsComeFromNibsAndUnknownIdentifiersAreReported)
{
    UINib::registerNib(
        "TickCell", [] { return std::vector<std::shared_ptr<UIView>> { TickCell::create({}) }; });
    // Takes over the "Tick" identifier that SetUp registered with the class, so the model's
    // dequeue needs no change.
    collectionView->registerNib(UINib::create("TickCell"), "Tick");
    layout->setItemSize({ 100, 100 });
    model->sections = { 3 };
    collectionView->reloadData();
    collectionView->layoutIfNeeded();
    EXPECT_EQ(TickCell::made, 3);
    EXPECT_EQ(collectionView->cellForItem(IndexPath(2, 0))->reuseIdentifier(), "Tick");
    // The nib's factory makes cells with an empty frame, so both position and size come from the
    // layout.
    EXPECT_EQ(collectionView->cellForItem(IndexPath(2, 0))->frame(), CGRect(275, 0, 100, 100));

    Foundation::ConsoleCapture capture;
    // An identifier that was never registered gives null and a console message instead of ending
    // the test.
    EXPECT_EQ(collectionView->dequeueReusableCell("Nope", IndexPath(0, 0)), nullptr);
    EXPECT_TRUE(capture.contains(
        "could not dequeue a view of kind: UICollectionElementKindCell with identifier Nope"));
}

namespace {

// The delegate of a drawer's pan: it answers as the photo drawer does (never together with the
// list's own pan, and only after that pan failed) and writes down what it was asked.
class DrawerPanDelegate : public UIGestureRecognizerDelegate {
public:
    // Compared by identity with the view of the other recognizer, to tell the list's gestures from
    // those of other views.
    std::shared_ptr<UIView> list;
    // Keeps the questions in the order they came, repeats included, so a test can show that the
    // recognizers did consult the delegate.
    std::vector<std::string> asked;

    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override
    {
        asked.push_back("shouldBegin");
        return true;
    }
    bool shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer& other) override
    {
        asked.push_back("simultaneously");
        return other.view() != list;
    }
    bool shouldRequireFailureOf(UIGestureRecognizer&, UIGestureRecognizer& other) override
    {
        asked.push_back("requireFailure");
        return other.view() == list;
    }
    bool wasAsked(const std::string& question) const
    {
        return std::find(asked.begin(), asked.end(), question) != asked.end();
    }
};

} // namespace

TEST_F(CollectionViewTest, AHorizontalListInsideAVerticallyPannedDrawerTakesTheSidewaysDrags)
{
    auto drawer = UIView::create({ 0, 0, 375, 667 });
    window->addSubview(drawer);
    collectionView->setFrame({ 0, 100, 375, 120 });
    // Moves the list out of the window, where SetUp put it, into the drawer. It covers y 100 to
    // 220, so both drags start on it.
    drawer->addSubview(collectionView);
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    layout->setItemSize({ 100, 100 });
    model->sections = { 20 };
    collectionView->reloadData();
    collectionView->layoutIfNeeded();

    auto pan = UIPanGestureRecognizer::create();
    auto drawerDelegate = std::make_shared<DrawerPanDelegate>();
    drawerDelegate->list = collectionView;
    pan->delegate = drawerDelegate;
    std::vector<CGFloat> drawerMoves;
    pan->addAction([&](UIGestureRecognizer& sender) {
        // The cast holds because the action is attached to a pan recognizer. The drawer itself is
        // never moved here, so the translation is the finger's own path.
        drawerMoves.push_back(static_cast<UIPanGestureRecognizer&>(sender).translation(drawer.get()).y);
    });
    drawer->addGestureRecognizer(pan);

    drag(window, { 300, 160 }, { 100, 165 }, 10, 0.3);
    settle();
    // The finger travels 200 points; the looser bound leaves room for what is used up before the
    // drag is recognized.
    EXPECT_GT(collectionView->contentOffset().x, 150) << "the list follows a sideways drag";
    EXPECT_TRUE(drawerMoves.empty()) << "the drawer stays where it is";
    EXPECT_TRUE(drawerDelegate->wasAsked("simultaneously"));
    EXPECT_EQ(model->logged("didSelect"), 0) << "a drag is no tap";

    // Cleared so that the questions checked below belong to the second drag alone.
    drawerDelegate->asked.clear();
    CGPoint listOffset = collectionView->contentOffset();
    drag(window, { 200, 160 }, { 205, 400 }, 10, 0.3);
    EXPECT_EQ(collectionView->contentOffset(), listOffset) << "the list leaves an upright drag alone";
    ASSERT_FALSE(drawerMoves.empty());
    // From y 160 to 400 is 240. The drawer's pan begins once the list's has failed, yet the
    // translation still counts from where the finger went down.
    EXPECT_NEAR(drawerMoves.back(), 240, 1e-9) << "the drawer follows it";
    EXPECT_TRUE(drawerDelegate->wasAsked("requireFailure"));
    EXPECT_TRUE(drawerDelegate->wasAsked("shouldBegin"));
}
