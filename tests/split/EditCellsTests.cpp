// The edit rows shared by the metadata panel and the edit screen, in a self-sizing table on the
// headless screen: the keyword row's chips and the row height, the location row's switch and map,
// and the text and details rows as their nibs build them.
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/Lists/UITableView.h"
#include "split/edit/Cells/EditDetailsTableViewCell.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditTagsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Kasels;
using namespace UIKit;

namespace {

class CellsApp : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> controller = UIViewController::create();
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        controller->view()->setBackgroundColor(UIColor::create(0.039, 1));
        window = UIWindow::create();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        return true;
    }
};

// A host as the panels are: one row of each kind, re-measuring when a row says its height changed.
class Host : public UITableViewDataSource,
             public UITableViewDelegate,
             public EditTagsTableViewCellDelegate,
             public EditLocationTableViewCellDelegate,
             public std::enable_shared_from_this<Host> {
public:
    // Set by SetUp before the table gets its delegate, because remeasure dereferences it.
    std::shared_ptr<UITableView> table;
    // Callbacks in the order they arrive. Layout may add height entries of its own, so tests
    // search the list or read it from the end.
    std::vector<std::string> events;

    int numberOfRowsInSection(UITableView&, int) override { return 4; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& path) override
    {
        // Indexed by row, so the order decides which row is which: 0 text, 1 keywords, 2 location,
        // 3 details. The names must match those registered in SetUp, and the row count must not
        // exceed the array.
        static const char* identifiers[] = { "TextField", "TagsField", "LocationField", "Details" };
        auto cell = tableView.dequeueReusableCell(identifiers[path.row()]);
        // The cell's type picks the setup. A cell that matches no branch is returned as it came.
        if (auto tags = std::dynamic_pointer_cast<EditTagsTableViewCell>(cell)) {
            // shared_from_this needs the host to be owned by a shared_ptr already, which the
            // fixture's make_shared sees to.
            tags->delegate = shared_from_this();
            tags->tagsField->setPlaceholder("Add keywords");
        } else if (auto location = std::dynamic_pointer_cast<EditLocationTableViewCell>(cell)) {
            location->delegate = shared_from_this();
            location->label->setText("Add location");
        } else if (auto details = std::dynamic_pointer_cast<EditDetailsTableViewCell>(cell)) {
            details->lensLabel->setText("iPhone 12 Pro back triple camera 4.2mm f/1.6");
            details->exposureLabel->setText("1/120s");
            details->focalLabel->setText("26 mm");
            details->isoLabel->setText("ISO 32");
            details->dimensionsLabel->setText("4032 x 3024");
            details->filesizeLabel->setText("2.4 MB");
        } else if (auto text = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(cell)) {
            text->textField->setPlaceholder("Add title");
        }
        return cell;
    }
    void cellHeightDidChange(EditTagsTableViewCell&) override { remeasure("tags height"); }
    void tagsDidChange(EditTagsTableViewCell& cell) override
    {
        // Records the count after the change, so the first keyword gives "tags 1".
        events.push_back("tags " + std::to_string(cell.tagsField->tags().size()));
    }
    void cellHeightDidChange(EditLocationTableViewCell&) override { remeasure("map height"); }
    void openLocationView(EditLocationTableViewCell&) override { events.push_back("open"); }
    void locationSwitchChanged(EditLocationTableViewCell&, bool isOn) override
    {
        events.push_back(isOn ? "switch on" : "switch off");
    }

private:
    // An empty update pair makes the table ask for row heights again without reloading its cells,
    // so a field being edited keeps its focus and text.
    void remeasure(const std::string& event)
    {
        // Logged before the table is updated, so that anything the new layout reports comes after
        // its cause.
        events.push_back(event);
        table->beginUpdates();
        table->endUpdates();
    }
};

struct EditCellsTest : testing::Test {
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<Host> host = std::make_shared<Host>();

    void SetUp() override
    {
        auto app = std::make_shared<CellsApp>();
        // Launched first, since the table is sized from the view of the app's controller.
        driver = Shell::TestDriver::launch(app);
        // Registration precedes the UINib::create calls below that refer to these nibs by name.
        EditTextFieldTableViewCell::registerNib();
        EditTagsTableViewCell::registerNib();
        EditLocationTableViewCell::registerNib();
        EditDetailsTableViewCell::registerNib();
        auto table = UITableView::create(app->controller->view()->bounds());
        table->setBackgroundColor(UIColor::clear());
        table->registerNib(UINib::create("EditTextFieldTableViewCell"), "TextField");
        table->registerNib(UINib::create("EditTagsTableViewCell"), "TagsField");
        table->registerNib(UINib::create("EditLocationTableViewCell"), "LocationField");
        table->registerNib(UINib::create("EditDetailsTableViewCell"), "Details");
        // Rows take their height from their content; 60 is only the estimate used until a row is
        // measured.
        table->setRowHeight(UITableView::automaticDimension);
        table->setEstimatedRowHeight(60);
        // Before the data source and delegate are set, as rows may report a height change as soon
        // as they are laid out.
        host->table = table;
        table->setDataSource(host);
        table->setDelegate(host);
        app->controller->view()->addSubview(table);
        // Completes the first layout, so that the rows exist when a test asks for them.
        driver->runUntilIdle();
    }
    // Null when the row has no cell on screen or the cell is of another type, which is why tests
    // assert the result before using it.
    template <class Cell> std::shared_ptr<Cell> cell(int row)
    {
        return std::dynamic_pointer_cast<Cell>(host->table->cellForRow(IndexPath(row, 0)));
    }
    // Writes a picture only when KASELS_SNAPSHOT_DIR is set; the checks don't depend on it.
    void snapshot(const char* name)
    {
        if (const char* folder = std::getenv("KASELS_SNAPSHOT_DIR"))
            driver->writePNG(std::filesystem::path(folder) / name);
    }
};

TEST_F(EditCellsTest, KeywordsBecomeChipsOnSpaceOnlyAndTheRowGrowsAsTheyWrap)
{
    auto tags = cell<EditTagsTableViewCell>(1);
    ASSERT_TRUE(tags);
    // Taken before any typing, as the height to compare with once the chips wrap.
    CGFloat rowHeight = tags->frame().size.height;
    // The tap gives the field the keyboard focus that the typing below relies on.
    ASSERT_TRUE(driver->tap(tags->tagsField->textField()));
    driver->type("alps,lake\n");
    EXPECT_TRUE(tags->tagsField->tags().empty()) << "neither a comma nor return completes a tag";
    // The space completes what has been typed, and only then does the comma divide it: one space
    // yields two tags.
    driver->type(" ");
    EXPECT_EQ(tags->tagsField->tags(), (std::vector<std::string> { "alps", "lake" }));
    // Four words, each closed by a space, bring the count from 2 to 6. The last one needs its
    // trailing space as well.
    driver->type("mountains sunrise panorama reflection ");
    driver->runUntilIdle();
    EXPECT_EQ(tags->tagsField->tags().size(), 6u);
    EXPECT_GT(tags->frame().size.height, rowHeight) << "the chips wrapped and the row grew with them";
    EXPECT_NE(std::find(host->events.begin(), host->events.end(), "tags height"), host->events.end());
    // Two tags came from a single space, yet a count of 1 was reported: they are added, and
    // announced, one at a time.
    EXPECT_NE(std::find(host->events.begin(), host->events.end(), "tags 1"), host->events.end());
    snapshot("edit_cells_tags_wrapping.png");

    // It takes both presses to remove one chip, so 6 becomes 5.
    driver->press(UIKeyboardKey::backspace);
    driver->press(UIKeyboardKey::backspace);
    EXPECT_EQ(tags->tagsField->tags().size(), 5u);
    // Finding "tags" at position 0 means the entry starts with it, which accepts either a new
    // count or a height change.
    EXPECT_EQ(host->events.back().rfind("tags", 0), 0u);
}

TEST_F(EditCellsTest, LocationRowKeepsOnePinOpensTheMapAndDimsWhenSwitchedOff)
{
    auto location = cell<EditLocationTableViewCell>(2);
    ASSERT_TRUE(location && location->locationSwitch);
    EXPECT_FALSE(location->locationSwitch->isEnabled()) << "nothing to store yet";
    // A disabled switch must ignore the tap and stay off.
    driver->tap(location->locationSwitch);
    EXPECT_FALSE(location->locationSwitch->isOn);

    location->updateMapPreview(Location::CLLocation(48.8584, 2.2945));
    // A second place replaces the first: one pin is left, at the later coordinate.
    location->updateMapPreview(Location::CLLocation(45.8326, 6.8652));
    driver->runUntilIdle();
    EXPECT_EQ(location->mapView->map()->annotations().size(), 1u);
    EXPECT_EQ(location->mapView->map()->annotations().front()->coordinate.latitude, 45.8326);
    // The height the map row opens to; it is checked again after the switch goes off.
    EXPECT_EQ(location->mapHeightConstraint->constant(), 180);

    location->canToggleLocation = true;
    location->locationSwitch->setEnabled(true);
    // isOn is assigned directly, so the two update calls that follow bring the switch's look and
    // the row into line with it.
    location->locationSwitch->isOn = true;
    location->locationSwitch->updateSwitchState();
    location->label->setText("Chamonix-Mont-Blanc, France");
    // Takes the same path as a change by the user, and so logs "switch on".
    location->updateLocationSwitch(*location->locationSwitch);
    driver->runUntilIdle();
    snapshot("edit_cells_location_map.png");
    driver->tap(location->locationSwitch);
    // Switched off, the label and the map fade to 0.3 but stay in place, so the row keeps its
    // height.
    EXPECT_EQ(location->label->alpha(), 0.3);
    EXPECT_EQ(location->mapView->alpha(), 0.3);
    EXPECT_EQ(location->mapHeightConstraint->constant(), 180) << "the map only dims";
    // The button still opens the location view while the switch is off.
    driver->tap(location->chooseButton);
    // Only the last five entries are compared, as the first layout may have logged others. They
    // are two height changes for the two previews, "switch on" from the direct call, "switch off"
    // from the tap and "open" from the button.
    EXPECT_EQ(std::vector<std::string>(host->events.end() - 5, host->events.end()), (std::vector<std::string> { "map height", "map height", "switch on", "switch off", "open" }));
}

TEST_F(EditCellsTest, TextAndDetailsRowsFromTheirNibs)
{
    auto text = cell<EditTextFieldTableViewCell>(0);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textField->keyboardAppearance, UIKeyboardAppearance::dark);
    EXPECT_NEAR(text->textField->tintColor()->components().red, 0.565, 1e-9);
    EXPECT_EQ(text->backgroundColor(), UIColor::clear());
    auto details = cell<EditDetailsTableViewCell>(3);
    ASSERT_TRUE(details);
    // Looked up by the text the host put in the dimensions label, which shows that the row was
    // filled and is in the window.
    EXPECT_TRUE(driver->findView("4032 x 3024"));
    // More than the estimate of 60, so the row was measured from its labels and not left at the
    // estimate.
    EXPECT_GT(details->frame().size.height, 60);
}

} // namespace
