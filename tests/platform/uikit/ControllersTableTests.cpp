// A table view controller: its table is its view and it serves it, and a row picked to push a
// screen is no longer selected when the user comes back to the list.
#include "ControllersTestSupport.h"

#include "platform/uikit/Controllers/UITableViewController.h"

#include <gtest/gtest.h>

using namespace ControllersTestSupport;
using namespace UIKit;

namespace {

// Answers for its own table through the overrides, as data source and delegate at once. Picking a
// row pushes an empty screen, which takes the list off the screen and sets up its return.
class OptionsList : public UITableViewController {
public:
    static std::shared_ptr<OptionsList> create()
    {
        return std::shared_ptr<OptionsList>(new OptionsList());
    }
    std::vector<std::string> options { "Export options", "About", "Support" };
    std::vector<std::string> picked;

    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(options.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView&, const IndexPath& indexPath) override
    {
        auto cell = UITableViewCell::create();
        cell->textLabel()->setText(options[static_cast<std::size_t>(indexPath.row())]);
        return cell;
    }
    void didSelectRowAt(UITableView&, const IndexPath& indexPath) override
    {
        picked.push_back(options[static_cast<std::size_t>(indexPath.row())]);
        // The list has to be inside a navigation controller before a row is tapped. The push is
        // not animated, so the test can pop straight away without moving the clock.
        navigationController()->pushViewController(UIViewController::create(), false);
    }

private:
    OptionsList()
        : UITableViewController(UITableView::Style::grouped)
    { }
};

// Goes through the application's touch delivery instead of calling the delegate, so hit testing
// and selection take part as they do for a finger.
void tapRow(UITableView& table, int row)
{
    CGRect rect = table.rectForRow(IndexPath(row, 0));
    // Converting to no view gives window coordinates, which is what a touch is sent in; rectForRow
    // answers in the table's own space.
    CGPoint point = table.convertTo(CGPoint { rect.midX(), rect.midY() }, nullptr);
    auto now = Foundation::RunLoop::main().now();
    UIApplication::shared()->sendTouch(1, point, UITouch::Phase::began, now);
    // Only the time stamp is 0.05 s later; the clock itself does not move between the two phases.
    UIApplication::shared()->sendTouch(1, point, UITouch::Phase::ended, now + 0.05);
}

} // namespace

TEST(TableViewController, ServesItsTableAndClearsThePickedRowWhenShownAgain)
{
    auto list = OptionsList::create();
    auto navigation = UINavigationController::create(list);
    auto window = showWindow(navigation);
    auto table = list->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(list->view(), table);
    EXPECT_EQ(table->style(), UITableView::Style::grouped);
    EXPECT_EQ(table->dataSource(), list);
    EXPECT_EQ(table->delegate(), list);
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_EQ(table->cellForRow(IndexPath(1, 0))->textLabel()->text(), "About");

    tapRow(*table, 1);
    EXPECT_EQ(list->picked, std::vector<std::string> { "About" });
    // The row is still selected while the pushed screen is up: it is the return that clears it,
    // not the push.
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(1, 0));
    navigation->popViewController(false);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt) << "cleared as the list shows again";

    list->clearsSelectionOnViewWillAppear = false;
    // Another row than before, so a selection left over from the first tap could not pass for this
    // one.
    tapRow(*table, 2);
    navigation->popViewController(false);
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(2, 0)) << "kept when asked to";
}
