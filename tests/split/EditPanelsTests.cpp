// The four edit panels on the real split screen with a real photo, driven by taps, drags and typing:
// the grid list's items and haptics, the rotation ruler's snapping, clamping and reset, the keyword
// chips wrapping in the metadata panel, and the location search from typing to the map's pin.
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "split/edit/Cells/EditGridCollectionViewCell.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditTagsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "core/Records/Kasel.h"
#include "split/edit/EditLocationTableViewController.h"
#include "tests/split/SplitScreenFixture.h"

#include <cmath>
#include <numbers>

using namespace Kasels;
using namespace UIKit;

class EditPanels : public SplitScreenFixture {
protected:
    void SetUp() override
    {
        SplitScreenFixture::SetUp();
        UIFeedbackGenerator::feedbackCallback
            = [this](const std::string& kind) { haptics += kind == "selection"; };
    }
    void TearDown() override { UIFeedbackGenerator::feedbackCallback = nullptr; }
    void open(const std::shared_ptr<UIButton>& button)
    {
        ASSERT_TRUE(driver->tap(button));
        driver->advance(1);
    }
    std::vector<std::string> gridLabels()
    {
        auto list = screen->editGridViewController->collectionView;
        std::vector<std::string> labels;
        for (int item = 0; item < list->numberOfItems(0); ++item) {
            list->scrollToItem(
                IndexPath(item, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
            driver->runUntilIdle();
            auto cell = std::dynamic_pointer_cast<EditGridCollectionViewCell>(
                list->cellForItem(IndexPath(item, 0)));
            labels.push_back(cell ? cell->labelView->text() : "?");
        }
        return labels;
    }
    int selectedGridItem()
    {
        auto selected = screen->editGridViewController->collectionView->indexPathsForSelectedItems();
        return selected.size() == 1 ? selected.front().item() : -1;
    }
    std::shared_ptr<UICollectionViewCell> rulerTick(int degree)
    {
        return screen->editRotationViewController->collectionView->cellForItem(IndexPath(degree + 90, 0));
    }
    double photoDegrees() { return screen->kaselPhotoView()->angle * 180 / std::numbers::pi; }
    template <class Cell> std::shared_ptr<Cell> metadataRow(int row)
    {
        return std::dynamic_pointer_cast<Cell>(
            screen->editDetailsViewController->tableView->cellForRow(IndexPath(row, 0)));
    }

    // Opens the location search from the row, types `text` over what the field starts with and picks
    // the suggestion of that title whose subtitle names `country`; gives the address the row shows.
    std::string pick(const std::shared_ptr<EditLocationTableViewCell>& row, const std::string& text,
        const std::string& title, const std::string& country)
    {
        EXPECT_TRUE(driver->tap(row->chooseButton));
        driver->advance(1);
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(
            screen->navigationController()->presentedViewController());
        auto search = navigation ? std::dynamic_pointer_cast<EditLocationTableViewController>(
                          navigation->viewControllers().front())
                                 : nullptr;
        if (!search) {
            ADD_FAILURE() << "the location search did not open";
            return {};
        }
        auto field = search->searchController->searchBar()->searchTextField();
        if (!field->isFirstResponder()) {
            EXPECT_TRUE(driver->tap(field));
        }
        field->editor().selectAll();
        driver->type(text);
        // The first lookup builds the place index from the full gazetteer.
        EXPECT_TRUE(driver->waitUntil([&] { return !search->results.empty(); }, 120));
        std::optional<std::size_t> found;
        for (std::size_t index = 0; index < search->results.size() && !found; ++index) {
            auto& result = search->results[index];
            if (result.title == title && result.subtitle.find(country) != std::string::npos)
                found = index;
        }
        if (!found) {
            ADD_FAILURE() << "no " << title << " in " << country << " among the suggestions";
            return {};
        }
        auto address = title + ", " + search->results[*found].subtitle;
        writeScreenshot("panel-location-search-" + text);
        EXPECT_TRUE(driver->tap(search->tableView->cellForRow(IndexPath(int(*found), 0))));
        EXPECT_TRUE(driver->waitUntil(
            [&] { return !screen->navigationController()->presentedViewController(); }, 30));
        driver->advance(1);
        return address;
    }

    int haptics { 0 };
};

TEST_F(EditPanels, GridListFollowsTheSwitchAndEveryTapReportsWithAHaptic)
{
    auto grid = screen->editGridViewController;
    open(screen->enableGridButton);
    EXPECT_EQ(
        gridLabels(), (std::vector<std::string> { "2 x 1", "3 x 1", "3 x 2", "3 x 3", "4 x 1", "5 x 1" }));
    EXPECT_EQ(selectedGridItem(), 1) << "the default, one row of three square slides";

    // Types match by rows, columns and the portrait flag: neither the square 1x3 nor 3x3 is in the
    // portrait list, so its first item is selected.
    grid->isPortrait = true;
    grid->collectionView->reloadData();
    for (auto& type : { KaselGridType::defaultGridType(), KaselGridType::create(3, 3, false),
             KaselGridType::create(1, 3) }) {
        grid->type = type;
        grid->selectCurrentGridType();
        EXPECT_EQ(selectedGridItem(), 0) << type->gridName();
    }
    EXPECT_EQ(gridLabels(), (std::vector<std::string> { "2 x 1", "3 x 1", "4 x 1", "5 x 1" }));
    grid->isPortrait = false;
    grid->collectionView->reloadData();

    // The switch lists the portrait types with taller cells, the active type kept.
    ASSERT_TRUE(driver->tap(screen->squarePortraitSwitch));
    driver->advance(1);
    EXPECT_TRUE(grid->isPortrait);
    EXPECT_EQ(selectedGridItem(), 1);
    for (auto& cell : grid->collectionView->visibleCells())
        EXPECT_EQ(
            std::static_pointer_cast<EditGridCollectionViewCell>(cell)->heightConstraint->constant(), 75);
    writeScreenshot("panel-grid-portrait");
    ASSERT_TRUE(driver->tap(screen->squarePortraitSwitch));
    driver->advance(1);
    for (auto& cell : grid->collectionView->visibleCells())
        EXPECT_EQ(
            std::static_pointer_cast<EditGridCollectionViewCell>(cell)->heightConstraint->constant(), 60);

    // Tapping the chosen item again reports it again, with the haptic again.
    grid->collectionView->scrollToItem(
        IndexPath(1, 0), UICollectionViewScrollPosition::centeredHorizontally, false);
    driver->runUntilIdle();
    auto chosen = grid->collectionView->cellForItem(IndexPath(1, 0));
    auto events = eventNames().size();
    haptics = 0;
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(driver->tap(chosen));
        driver->advance(1);
    }
    EXPECT_EQ(haptics, 2);
    EXPECT_EQ(eventNames().size(), events + 2);
    EXPECT_EQ(eventParameters(events + 1), R"({"gridname":"3 x 1","is_portrait":false})");
    EXPECT_TRUE(std::static_pointer_cast<EditGridCollectionViewCell>(chosen)->gridIconView->isSelected);
}

TEST_F(EditPanels, RulerSnapsToWholeDegreesClampsAtFortyFiveAndResets)
{
    auto rotation = screen->editRotationViewController;
    auto ruler = rotation->collectionView;
    open(screen->enableRotateButton);
    EXPECT_EQ(rotation->resetButton->alpha(), 0);
    EXPECT_EQ(rotation->resetButton->title(UIControl::State::normal), "Revert");
    EXPECT_EQ(rotation->previousRotation, 0);

    // A drag far to the left ends at the right end of the ruler: degree 46 is under the centre and
    // +45 is reported; far to the right ends at -45.
    driver->pan(driver->centerOf(*ruler), CGPoint { 0, driver->centerOf(*ruler).y }, 400);
    driver->advance(3);
    EXPECT_EQ(ruler->indexPathsForSelectedItems().front().item(), 136);
    EXPECT_EQ(rotation->previousRotation, 45);
    EXPECT_NEAR(photoDegrees(), 45, 1e-9);
    EXPECT_EQ(rotation->resetButton->alpha(), 1);
    driver->pan(driver->centerOf(*ruler), CGPoint { 390, driver->centerOf(*ruler).y }, 400);
    driver->pan(driver->centerOf(*ruler), CGPoint { 390, driver->centerOf(*ruler).y }, 400);
    driver->advance(3);
    EXPECT_EQ(rotation->previousRotation, -45);
    EXPECT_NEAR(photoDegrees(), -45, 1e-9);
    EXPECT_GT(haptics, 10) << "a drag plays the haptic at every new degree";

    // A tap on a tick plays one haptic however far the ruler travels, and settles there.
    haptics = 0;
    ASSERT_TRUE(driver->tap(rulerTick(-20)));
    EXPECT_FALSE(rotation->shouldUseFeedback);
    driver->advance(2);
    EXPECT_EQ(haptics, 1);
    EXPECT_EQ(rotation->previousRotation, -20);
    EXPECT_TRUE(rotation->shouldUseFeedback);

    // Within one degree nothing is reported; ticks the centre can never reach take no tap.
    ruler->setContentOffset(CGPoint { ruler->contentOffset().x + 1.5, 0 });
    EXPECT_EQ(rotation->previousRotation, -20);
    ruler->setContentOffset(CGPoint { ruler->minimumContentOffset().x, 0 });
    driver->runUntilIdle();
    ASSERT_TRUE(rulerTick(-46));
    ASSERT_TRUE(driver->tap(rulerTick(-46)));
    driver->advance(1);
    EXPECT_EQ(rotation->previousRotation, -45);

    // Reset: one haptic, the ruler back at 0, the photo straight, the button faded out.
    haptics = 0;
    ASSERT_TRUE(driver->tap(rotation->resetButton));
    driver->advance(2);
    EXPECT_EQ(haptics, 1);
    EXPECT_EQ(rotation->previousRotation, 0);
    EXPECT_NEAR(photoDegrees(), 0, 1e-9);
    EXPECT_EQ(rotation->resetButton->alpha(), 0);
    EXPECT_EQ(screen->rotateButtonChangedView->alpha(), 0);

    // Opening again with the photo at -12.7 degrees puts -12 under the centre.
    ASSERT_TRUE(driver->tap(screen->toolbarDoneButton));
    driver->advance(1);
    screen->kaselPhotoView()->applyRotationAngle(-12.7 * std::numbers::pi / 180);
    open(screen->enableRotateButton);
    EXPECT_EQ(ruler->indexPathsForSelectedItems().front().item(), 78);
    writeScreenshot("panel-rotation");
}

TEST_F(EditPanels, KeywordChipsWrapOntoASecondLineAndReachTheValuesAsTheyAreMade)
{
    auto details = screen->editDetailsViewController;
    open(screen->enableMetadataButton);
    auto row = metadataRow<EditTagsTableViewCell>(2);
    ASSERT_TRUE(row);
    auto field = row->tagsField;
    EXPECT_EQ(field->tags(), (std::vector<std::string> { "harbour", "boats", "dusk" }));
    CGFloat oneLine = details->tableView->rectForRow(IndexPath(2, 0)).height();

    ASSERT_TRUE(driver->tap(field->textField()));
    driver->type("lighthouse evening seaside ");
    driver->advance(1);
    EXPECT_EQ(field->tags().size(), 6u);
    EXPECT_GT(details->tableView->rectForRow(IndexPath(2, 0)).height(), oneLine)
        << "the row grew with its chips";
    EXPECT_EQ(details->currentValues->at("keywords"), "harbour,boats,dusk,lighthouse,evening,seaside")
        << "each chip reaches the values as it is made";
    writeScreenshot("panel-metadata-tags");

    // Return in the tag input does nothing (the next row is the location row); a drag ends editing.
    driver->type("\n");
    EXPECT_TRUE(field->textField()->isFirstResponder());
    ASSERT_TRUE(driver->pan(details->tableView, CGPoint { 0, 40 }));
    EXPECT_EQ(details->currentValues->at("keywords"), "harbour,boats,dusk,lighthouse,evening,seaside");
    EXPECT_EQ(screen->detailsButtonChangedView->alpha(), 1);
}

TEST_F(EditPanels, LocationSearchFromTypingToThePinAndTheSwitchComesBackOnCancel)
{
    auto details = screen->editDetailsViewController;
    int reports = 0;
    auto report = details->detailsDidChangeCallback;
    details->detailsDidChangeCallback = [&](bool changed, const EditDetailsViewController::Values& values) {
        ++reports;
        report(changed, values);
    };
    open(screen->enableMetadataButton);
    auto row = metadataRow<EditLocationTableViewCell>(3);
    ASSERT_TRUE(row);

    auto address = pick(row, "Pari", "Paris", "France");
    EXPECT_EQ(row->label->text(), address);
    ASSERT_TRUE(row->mapPoint);
    EXPECT_NEAR(row->mapPoint->coordinate.latitude, 48.85, 0.01);
    EXPECT_NEAR(row->mapPoint->coordinate.longitude, 2.35, 0.01);
    EXPECT_EQ(row->mapHeightConstraint->constant(), 180);
    EXPECT_TRUE(row->locationSwitch->isOn);
    EXPECT_TRUE(row->locationSwitch->isEnabled());
    EXPECT_EQ(reports, 2) << "the switch, then the place";
    EXPECT_EQ(details->currentValues->at("storeLocation"), "enabled");
    EXPECT_EQ(details->currentValues->at("locationString"), address);
    EXPECT_EQ(details->currentValues->at("location").substr(0, 7), "48.8534");
    writeScreenshot("panel-metadata-location");

    // Switched off: dimmed and reported. Cancel brings the switch back with the rest.
    ASSERT_TRUE(driver->tap(row->locationSwitch));
    EXPECT_EQ(row->label->alpha(), 0.3);
    EXPECT_EQ(details->currentValues->at("storeLocation"), "disabled");
    ASSERT_TRUE(driver->tap(screen->cancelPanelButton));
    driver->advance(1);
    EXPECT_TRUE(screen->kasel->storeLocation());
    EXPECT_NE(screen->kasel->locationString(), address);
    open(screen->enableMetadataButton);
    EXPECT_EQ(details->currentValues->at("storeLocation"), "enabled");

    // Picked, switched off and confirmed: the record keeps the place but does not store it.
    row = metadataRow<EditLocationTableViewCell>(3);
    pick(row, "Lyon", "Lyon", "France");
    ASSERT_TRUE(driver->tap(row->locationSwitch));
    ASSERT_TRUE(driver->tap(screen->toolbarDoneButton));
    driver->advance(1);
    EXPECT_FALSE(screen->kasel->storeLocation());
    ASSERT_TRUE(screen->kasel->geoLocation());
    EXPECT_NEAR(screen->kasel->geoLocation()->coordinate.latitude, 45.75, 0.01);
    EXPECT_EQ(screen->kasel->locationString().substr(0, 6), "Lyon, ");
}

TEST_F(EditPanels, MetadataChangedMarkFollowsWhetherTheValuesDifferFromTheOpening)
{
    auto details = screen->editDetailsViewController;
    open(screen->enableMetadataButton);
    auto title = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(
        details->tableView->cellForRow(IndexPath(0, 0)));
    ASSERT_TRUE(title);
    ASSERT_TRUE(driver->tap(title->textField));
    driver->type("!");
    EXPECT_EQ(screen->detailsButtonChangedView->alpha(), 1);
    // Typed back to the text of the opening: both value sets hold the same texts and the same switch.
    ASSERT_TRUE(driver->press(UIKeyboardKey::backspace));
    EXPECT_EQ(screen->detailsButtonChangedView->alpha(), 0);
    EXPECT_EQ(details->previousValues, details->currentValues);
}

TEST_F(EditPanels, WatermarkRowsTakeNoSelectionAndAnEmptiedNameLeavesTheNoticeAlone)
{
    auto copyright = screen->editCopyrightViewController;
    screen->kasel->setCopyrightName("Ada Lens");
    screen->kasel->setCopyrightNotice("© 2026");
    open(screen->enableCopyrightButton);
    auto cell = [&](int row) { return copyright->tableView->cellForRow(IndexPath(row, 0)); };
    auto name = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(cell(0))->textField;
    EXPECT_EQ(name->text(), "Ada Lens") << "each opening takes the values from the record";
    EXPECT_EQ(name->returnKeyType, UIReturnKeyType::next);
    EXPECT_EQ(std::dynamic_pointer_cast<EditTextFieldTableViewCell>(cell(1))->textField->returnKeyType,
        UIReturnKeyType::done);

    ASSERT_TRUE(driver->tap(cell(2)));
    EXPECT_FALSE(copyright->tableView->indexPathForSelectedRow());
    ASSERT_TRUE(driver->tap(name));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(driver->press(UIKeyboardKey::backspace));
    EXPECT_EQ(copyright->currentValues->at("copyrightName"), "");
    EXPECT_EQ(screen->kaselPhotoView()->topLeftCopyrightLabel->text(), "© 2026");
    EXPECT_EQ(screen->revertCopyrightButton()->alpha(), 1);
}

// Without a place the switch cannot be turned on; a location text that is not two finite numbers in
// range is no place. A place without an address can be switched off like any other.
TEST_F(EditPanels, LocationRowWithoutAPlaceOffersToAddOne)
{
    struct Case {
        const char* location;
        const char* locationString;
        const char* label;
        bool on;
        bool enabled;
    };
    const Case cases[] = {
        { "", "", "Add Location", false, false },
        { "nan,2.2945", "", "Add Location", false, false },
        { "48.8584,200", "", "Add Location", false, false },
        { "", "Somewhere", "Somewhere", false, true },
        // A place without an address: switched off below, so it comes last.
        { "48.8584,2.2945", "", "No Name", true, true },
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.location);
        screen->kasel->setLocation(test.location);
        screen->kasel->setLocationString(test.locationString);
        screen->kasel->setStoreLocation(true);
        open(screen->enableMetadataButton);
        auto row = metadataRow<EditLocationTableViewCell>(3);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->label->text(), test.label);
        EXPECT_EQ(row->locationSwitch->isOn, test.on);
        EXPECT_EQ(row->label->alpha(), test.on ? 1 : 0.3);
        EXPECT_EQ(row->locationSwitch->isEnabled(), test.enabled);
        bool switchOff = test.on && test.enabled;
        if (switchOff) {
            ASSERT_TRUE(driver->tap(row->locationSwitch));
            EXPECT_FALSE(row->locationSwitch->isOn);
        }
        ASSERT_TRUE(driver->tap(screen->toolbarDoneButton));
        driver->advance(1);
        EXPECT_EQ(screen->kasel->storeLocation(), !switchOff);
    }
}

// A chip removed with its ×, while nothing is being typed, is an edit: the split leaves it out.
TEST_F(EditPanels, AChipRemovedWithItsCrossIsLeftOutOfTheSplit)
{
    open(screen->enableMetadataButton);
    auto row = metadataRow<EditTagsTableViewCell>(2);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->tagsField->chips().size(), 3u);
    ASSERT_TRUE(driver->tap(row->tagsField->chips()[1]->removeButton()));
    EXPECT_EQ(row->tagsField->tags(), (std::vector<std::string> { "harbour", "dusk" }));
    EXPECT_EQ(screen->detailsButtonChangedView->alpha(), 1);
    writeScreenshot("panel-metadata-chip-removed");

    ASSERT_TRUE(driver->tap(screen->toolbarDoneButton));
    driver->advance(1);
    EXPECT_EQ(screen->kasel->keywords(), "harbour,dusk");
    ASSERT_TRUE(driver->tap(screen->splitButton));
    ASSERT_TRUE(driver->waitUntil([&] { return screen->exported; }, 120));
    auto stored = kaselWithLocalIdentifier(screen->kasel->localIdentifier());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->keywords(), "harbour,dusk");
}

// "Add Location" tapped while a keyword is being typed: the search field takes the keyboard, so what
// is typed next is the search, not a keyword behind it.
TEST_F(EditPanels, TypingAfterAddLocationGoesToTheSearchField)
{
    open(screen->enableMetadataButton);
    auto tags = metadataRow<EditTagsTableViewCell>(2);
    ASSERT_TRUE(tags);
    ASSERT_TRUE(driver->tap(tags->tagsField->textField()));
    driver->type("sea");
    ASSERT_TRUE(driver->tap(metadataRow<EditLocationTableViewCell>(3)->chooseButton));
    driver->advance(1);
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(
        screen->navigationController()->presentedViewController());
    ASSERT_TRUE(navigation);
    auto search = std::dynamic_pointer_cast<EditLocationTableViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(search);
    auto field = search->searchController->searchBar()->searchTextField();
    EXPECT_TRUE(field->isFirstResponder());

    field->editor().selectAll();
    driver->type("Lisb");
    EXPECT_EQ(field->text(), "Lisb");
    EXPECT_EQ(tags->tagsField->textField()->text().find("Lisb"), std::string::npos);
    for (auto& tag : tags->tagsField->tags())
        EXPECT_EQ(tag.find("Lisb"), std::string::npos) << tag;
    EXPECT_TRUE(driver->waitUntil([&] { return !search->results.empty(); }, 120));
    writeScreenshot("panel-location-search-focused");
}
