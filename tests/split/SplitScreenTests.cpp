// The split screen driven as a person would: panel buttons, Done and cancel tapped on the headless
// screen, the panels' own reports given as the panels send them, and the record, the dots, the crop
// rectangle and the analytics events checked after each step.
#include "core/Records/Kasel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/Lists/UITableViewDataSource.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "platform/uikit/Text/UITextField.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "tests/split/SplitScreenFixture.h"
#include "tests/support/ConsoleWarnings.h"

#include <cmath>
#include <numbers>

using namespace Kasels;
using namespace UIKit;

namespace {

constexpr double degree = std::numbers::pi / 180;

} // namespace

class SplitScreen : public SplitScreenFixture {
protected:
    void open(const std::shared_ptr<UIButton>& button)
    {
        ASSERT_TRUE(driver->tap(button));
        driver->advance(1);
    }
    void confirm()
    {
        ASSERT_TRUE(driver->tap(screen->toolbarDoneButton));
        driver->advance(1);
    }
    void cancel()
    {
        ASSERT_TRUE(driver->tap(screen->cancelPanelButton));
        driver->advance(1);
    }
    std::vector<CGFloat> dots()
    {
        return { screen->rotateButtonChangedView->alpha(), screen->gridButtonChangedView->alpha(),
            screen->detailsButtonChangedView->alpha(), screen->copyrightButtonChangedView->alpha() };
    }
    // Taps the grid type's item in the panel's list, scrolling it into view first.
    void chooseGrid(std::int64_t rows, std::int64_t columns)
    {
        auto grid = screen->editGridViewController;
        auto& types = grid->currentGridTypes();
        for (std::size_t index = 0; index < types.size(); ++index) {
            if (types[index]->rows == rows && types[index]->columns == columns) {
                IndexPath path(int(index), 0);
                grid->collectionView->scrollToItem(
                    path, UICollectionViewScrollPosition::centeredHorizontally, false);
                driver->runUntilIdle();
                ASSERT_TRUE(driver->tap(grid->collectionView->cellForItem(path)));
                driver->advance(1);
                return;
            }
        }
        FAIL() << "no " << rows << "x" << columns << " item";
    }
    // Scrolls the ruler so that the degree's tick rests under the centre line.
    void turnRuler(int degrees)
    {
        auto ruler = screen->editRotationViewController->collectionView;
        ruler->setContentOffset(CGPoint { (degrees + 90) * 4 + 2 - ruler->bounds().width() / 2, 0 });
        driver->runUntilIdle();
    }
    // The text field of a panel's row; typing replaces its text.
    std::shared_ptr<UITextField> rowField(const std::shared_ptr<UITableView>& table, int row)
    {
        auto cell
            = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(table->cellForRow(IndexPath(row, 0)));
        return cell ? cell->textField : nullptr;
    }
    void typeInto(const std::shared_ptr<UITextField>& field, const std::string& text)
    {
        ASSERT_TRUE(field);
        if (!field->isFirstResponder()) {
            ASSERT_TRUE(driver->tap(field));
        }
        field->editor().selectAll();
        driver->type(text);
        driver->advance(0.5);
    }
    // The crop rectangle on screen lies below the tool row and above the open panel, or the split
    // button when no panel is open.
    void expectCropClear()
    {
        auto root = screen->view();
        auto crop = screen->kaselPhotoView()->cropView();
        CGRect shown = crop->convertTo(crop->bounds(), root.get());
        CGFloat ceiling = screen->editButtonsContainer->frame().maxY();
        CGFloat floor = screen->editPanelActiveType ? screen->editPanel->frame().minY()
                                                    : screen->splitButton->frame().minY();
        EXPECT_GE(shown.minY(), ceiling) << "the crop rectangle covers the tool row";
        EXPECT_LE(shown.maxY(), floor) << "the crop rectangle runs under the panel";
        EXPECT_GT(shown.height(), 100);
    }
    std::vector<std::string> previewTexts()
    {
        auto photo = screen->kaselPhotoView();
        return { photo->topLeftCopyrightLabel->text(), photo->topRightCopyrightLabel->text(),
            photo->bottomRightCopyrightLabel->text(), photo->bottomLeftCopyrightLabel->text() };
    }
};

TEST_F(SplitScreen, LoadingFillsTheRecordFromThePhotoAndReadiesTheControls)
{
    auto& kasel = *screen->kasel;
    EXPECT_EQ(kasel.localIdentifier(), photoIdentifier);
    EXPECT_FALSE(kasel.title().empty());
    EXPECT_FALSE(kasel.keywords().empty());
    EXPECT_NE(kasel.lens(), Kasel::notAvailable);
    EXPECT_EQ(kasel.assetCreationDate(), *screen->asset->creationDate);

    // The toolbar waits just below the screen's bottom edge; its switch is shown for the one-row grid.
    auto window = driver->keyWindow();
    EXPECT_DOUBLE_EQ(screen->editToolbar->transform().ty,
        window->safeAreaInsets().bottom + screen->editToolbar->bounds().height());
    EXPECT_EQ(screen->squarePortraitSwitch->alpha(), 1);
    EXPECT_EQ(screen->revertMetadataButton->alpha(), 0);
    EXPECT_EQ(screen->revertCopyrightButton()->alpha(), 0);
    EXPECT_EQ(dots(), std::vector<CGFloat>(4, 0));
    EXPECT_TRUE(driver->findView("Split Photo"));
    EXPECT_EQ(screen->toolbarDoneButton->title(UIControl::State::normal), "Done");
    EXPECT_EQ(screen->cancelPanelButton->title(UIControl::State::normal), "Done");
    EXPECT_EQ(screen->splitKaselTopView->cancelButton->title(UIControl::State::normal), "CANCEL");

    // The exporting panel waits hidden below the screen. Its width and its side insets cannot all
    // hold on this screen: the width gives way, without a conflict on the console.
    EXPECT_TRUE(screen->exportingContainer->isHidden());
    EXPECT_EQ(screen->exportingInfoLabel->text(), "Applying metadata…");
    EXPECT_EQ(screen->exportingPercentageLabel->text(), "");
    auto frame = screen->exportingContainer->frame();
    EXPECT_EQ(frame, (CGRect { 16, screen->view()->bounds().height(), screen->view()->bounds().width() - 32, 62 }));
    EXPECT_EQ(TestSupport::warningLines(console->lines()), std::vector<std::string> {});

    // The first layout fitted the default grid, one row of three square slides.
    auto size = cropSize();
    EXPECT_NEAR(size.height, size.width / 3, 0.5);
    EXPECT_EQ(cropLines(), std::make_pair(0, 2));
}

TEST_F(SplitScreen, GridTypesShapeTheCropRectangleAndItsLines)
{
    struct Case {
        const char* name;
        std::int64_t rows, columns;
        bool portrait;
        double heightPerWidth;
        std::pair<int, int> lines;
        const char* event;
    };
    Case cases[] = {
        { "1x3 square", 1, 3, false, 1.0 / 3, { 0, 2 }, R"({"gridname":"3 x 1","is_portrait":false})" },
        { "1x2 portrait", 1, 2, true, 1.25 / 2, { 0, 1 }, R"({"gridname":"2 x 1","is_portrait":true})" },
        { "3x3 square", 3, 3, false, 1.0, { 2, 2 }, R"({"gridname":"3 x 3","is_portrait":false})" },
    };
    open(screen->enableGridButton);
    for (auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (screen->squarePortraitSwitch->isOn != test.portrait) {
            ASSERT_TRUE(driver->tap(screen->squarePortraitSwitch));
        }
        auto before = eventNames().size();
        chooseGrid(test.rows, test.columns);
        auto size = cropSize();
        EXPECT_NEAR(size.height, size.width * test.heightPerWidth, 0.5);
        EXPECT_EQ(cropLines(), test.lines);
        ASSERT_EQ(eventNames().size(), before + 1);
        EXPECT_EQ(eventNames().back(), "split_grid_gridname");
        EXPECT_EQ(eventParameters(before), test.event);
        // The default type counts as a change only with portrait slides.
        EXPECT_EQ(screen->gridButtonChangedView->alpha(),
            test.rows == 1 && test.columns == 3 && !test.portrait ? 0 : 1);
        // Portrait slides are offered for one-row grids only.
        EXPECT_EQ(screen->squarePortraitSwitch->alpha(), test.rows == 1 ? 1 : 0);
    }
}

TEST_F(SplitScreen, ATallCropRectangleStaysClearOfTheToolRowAndThePanels)
{
    open(screen->enableGridButton);
    chooseGrid(3, 3);
    driver->advance(1);
    ASSERT_NEAR(cropSize().height, cropSize().width, 0.5);
    expectCropClear();
    writeScreenshot("split-3x3-grid-panel");
    confirm();
    expectCropClear();
    writeScreenshot("split-3x3");
    for (auto button : { screen->enableRotateButton, screen->enableCopyrightButton }) {
        open(button);
        expectCropClear();
        // The tool row still takes its taps: the panel's own button closes it.
        ASSERT_TRUE(driver->tap(button));
        driver->advance(1);
        EXPECT_FALSE(screen->editPanelActiveType);
    }
}

TEST_F(SplitScreen, GridPanelConfirmKeepsTheTypeAndCancelRestoresTypeAndSwitch)
{
    auto grid = screen->editGridViewController;
    open(screen->enableGridButton);
    EXPECT_EQ(screen->editPanelActiveType, SplitViewEditPanelType::grid);
    EXPECT_EQ(screen->editPanelHeightConstraint->constant(), 225);
    EXPECT_EQ(screen->editPanelTopConstraint->constant(), 225);
    EXPECT_EQ(screen->editGridViewControllerContainer->alpha(), 1);
    EXPECT_EQ(screen->editToolbar->transform().ty, 0);
    EXPECT_EQ(screen->gridButtonBorderView->alpha(), 1);
    EXPECT_EQ(screen->enableGridButton->currentImage(), UIImage::named("edit-grid-active"));
    EXPECT_EQ(screen->enableRotateButton->currentImage(), UIImage::named("edit-rotate-inactive"));
    EXPECT_EQ(grid->previousGridType->gridName(), "3 x 1");

    chooseGrid(3, 3);
    confirm();
    EXPECT_FALSE(screen->editPanelActiveType);
    EXPECT_EQ(screen->editPanelTopConstraint->constant(), 0);
    EXPECT_EQ(screen->enableGridButton->currentImage(), UIImage::named("edit-grid"));
    EXPECT_EQ(screen->activeGridType->gridName(), "3 x 3");
    EXPECT_EQ(dots(), (std::vector<CGFloat> { 0, 1, 0, 0 }));

    // Opened again at 3 × 3: portrait on makes one row of three portrait slides; cancel brings back
    // 3 × 3 with the switch off, and logs the grid twice (the restore, then the closing).
    open(screen->enableGridButton);
    ASSERT_TRUE(driver->tap(screen->squarePortraitSwitch));
    EXPECT_TRUE(screen->activeGridType->portrait.value_or(false));
    EXPECT_EQ(screen->activeGridType->gridName(), "3 x 1");
    auto before = eventNames().size();
    cancel();
    EXPECT_EQ(eventNames().size(), before + 2);
    EXPECT_EQ(screen->activeGridType->gridName(), "3 x 3");
    EXPECT_FALSE(screen->squarePortraitSwitch->isOn);
    EXPECT_FALSE(grid->isPortrait);
    EXPECT_NEAR(cropSize().height, cropSize().width, 0.5);
    EXPECT_EQ(screen->squarePortraitSwitch->alpha(), 0);
}

TEST_F(SplitScreen, RotationTurnsThePhotoAndCancelRestoresTheAngleItOpenedWith)
{
    auto rotation = screen->editRotationViewController;
    auto photo = screen->kaselPhotoView();
    // A report while the panel is closed (the ruler moving) changes nothing.
    turnRuler(20);
    EXPECT_EQ(photo->angle, 0);

    open(screen->enableRotateButton);
    EXPECT_EQ(screen->editPanelHeightConstraint->constant(), 160);
    EXPECT_EQ(rotation->previousRotation, 0) << "opening puts the angle it opened with under the centre";
    turnRuler(12);
    EXPECT_NEAR(photo->angle, 12 * degree, 1e-9);
    EXPECT_NEAR(std::atan2(photo->scrollView()->transform().b, photo->scrollView()->transform().a),
        12 * degree, 1e-9);
    EXPECT_EQ(dots()[0], 1);
    confirm();
    EXPECT_NEAR(photo->angle, 12 * degree, 1e-9);

    open(screen->enableRotateButton);
    EXPECT_NEAR(rotation->rotation, 12, 1e-9);
    turnRuler(-7);
    EXPECT_NEAR(photo->angle, -7 * degree, 1e-9);
    cancel();
    EXPECT_NEAR(photo->angle, 12 * degree, 1e-9);
    EXPECT_EQ(dots()[0], 1);

    // Back to zero is no change, whatever the angle at opening.
    open(screen->enableRotateButton);
    turnRuler(0);
    EXPECT_EQ(dots()[0], 0);
}

TEST_F(SplitScreen, AHandZoomAndPanSurviveOpeningThePanels)
{
    auto photo = screen->kaselPhotoView();
    auto scroll = photo->scrollView();
    // Untouched, the photo just covers the crop rectangle, and opening a panel keeps it so.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    open(screen->enableRotateButton);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    confirm();

    auto centre = driver->centerOf(*photo->cropView());
    driver->pinch(centre, 1.5);
    driver->advance(1);
    driver->pan(centre, { centre.x - 40, centre.y }, 40);
    driver->advance(1);
    double zoom = scroll->zoomScale();
    auto offset = photo->photoCenterOffset();
    ASSERT_NEAR(zoom, 1.5, 0.05);
    ASSERT_LT(offset.x, -20) << "the photo moved left under the crop rectangle";

    for (auto button : { screen->enableRotateButton, screen->enableGridButton }) {
        open(button);
        EXPECT_NEAR(scroll->zoomScale(), zoom, 1e-6);
        EXPECT_NEAR(photo->photoCenterOffset().x, offset.x, 0.5);
        EXPECT_NEAR(photo->photoCenterOffset().y, offset.y, 0.5);
        confirm();
    }
    // A small turn keeps the hand zoom while the photo still covers the turned rectangle.
    open(screen->enableRotateButton);
    turnRuler(3);
    EXPECT_NEAR(scroll->zoomScale(), zoom, 1e-6);
    confirm();
}

TEST_F(SplitScreen, MetadataConfirmWritesTheRecordCancelRestoresAndRevertClearsTheDot)
{
    auto details = screen->editDetailsViewController;
    auto originalTitle = screen->kasel->title();
    open(screen->enableMetadataButton);
    EXPECT_TRUE(screen->kaselPhotoView()->isCropViewHidden);
    EXPECT_EQ(screen->editPanelHeightConstraint->constant(),
        screen->view()->bounds().height() - screen->editButtonsContainer->bounds().height()
            - screen->view()->safeAreaInsets().bottom);
    EXPECT_EQ(details->currentValues->at("title"), originalTitle);

    typeInto(rowField(details->tableView, 0), "Lighthouse at noon");
    driver->type("\n");
    EXPECT_EQ(dots()[2], 1);
    EXPECT_NE(std::find(screen->detailsChangedValues.begin(), screen->detailsChangedValues.end(), "title"),
        screen->detailsChangedValues.end());
    EXPECT_TRUE(rowField(details->tableView, 1)->isFirstResponder()) << "return moves to the description";
    driver->type("\n");
    EXPECT_TRUE(rowField(details->tableView, 1)->isFirstResponder())
        << "the next row holds tags, not a text field";
    // Dragging the rows closes the keyboard.
    ASSERT_TRUE(driver->pan(details->tableView, CGPoint { 0, 40 }));
    EXPECT_FALSE(rowField(details->tableView, 1)->isFirstResponder());
    confirm();
    EXPECT_EQ(screen->kasel->title(), "Lighthouse at noon");
    EXPECT_FALSE(screen->kaselPhotoView()->isCropViewHidden);

    // Cancel brings back what the panel opened with; the dot still shows the confirmed change.
    open(screen->enableMetadataButton);
    EXPECT_EQ(screen->revertMetadataButton->alpha(), 1);
    typeInto(rowField(details->tableView, 0), "Something else");
    ASSERT_TRUE(driver->pan(details->tableView, CGPoint { 0, 40 }));
    cancel();
    EXPECT_EQ(screen->kasel->title(), "Lighthouse at noon");
    EXPECT_EQ(dots()[2], 1);

    // Revert: the defaults come back, the dot hides, the list empties, the button stays until closing.
    open(screen->enableMetadataButton);
    ASSERT_TRUE(driver->tap(screen->revertMetadataButton));
    EXPECT_EQ(dots()[2], 0);
    EXPECT_TRUE(screen->detailsChangedValues.empty());
    EXPECT_EQ(screen->revertMetadataButton->alpha(), 1);
    confirm();
    EXPECT_EQ(screen->kasel->title(), originalTitle);
    EXPECT_EQ(screen->revertMetadataButton->alpha(), 0);
}

TEST_F(SplitScreen, WatermarkPreviewFollowsItsCornerAndConfirmWritesTheRecord)
{
    auto copyright = screen->editCopyrightViewController;
    open(screen->enableCopyrightButton);
    EXPECT_EQ(screen->revertCopyrightButton()->alpha(), 0);
    // Return moves from the name to the notice, and from the notice closes the keyboard.
    auto name = rowField(copyright->tableView, 0);
    auto notice = rowField(copyright->tableView, 1);
    typeInto(name, "Ada Lens");
    EXPECT_EQ(previewTexts(), (std::vector<std::string> { "Ada Lens", "", "", "" }));
    EXPECT_EQ(screen->revertCopyrightButton()->alpha(), 1);
    driver->type("\n");
    EXPECT_TRUE(notice->isFirstResponder());
    driver->type("© 2026\n");
    driver->advance(1);
    EXPECT_FALSE(notice->isFirstResponder());
    EXPECT_EQ(previewTexts()[0], "Ada Lens\n© 2026");
    ASSERT_TRUE(driver->tap("bottomRight"));
    EXPECT_EQ(previewTexts(), (std::vector<std::string> { "", "", "Ada Lens\n© 2026", "" }));
    EXPECT_EQ(screen->copyrightFieldsChangedValues,
        (std::vector<std::string> { "copyrightName", "copyrightNotice" }));
    EXPECT_EQ(dots()[3], 1);
    confirm();
    EXPECT_EQ(screen->kasel->copyrightName(), "Ada Lens");
    EXPECT_EQ(screen->kasel->copyrightNotice(), "© 2026");
    EXPECT_EQ(screen->kasel->_copyrightPosition(), "bottomRight");

    // Cancel: the preview shows what the record keeps, not the cancelled edit.
    open(screen->enableCopyrightButton);
    EXPECT_EQ(screen->revertCopyrightButton()->alpha(), 1);
    ASSERT_TRUE(driver->tap("topRight"));
    typeInto(rowField(copyright->tableView, 0), "Someone");
    driver->type("\n\n");
    cancel();
    EXPECT_EQ(previewTexts(), (std::vector<std::string> { "", "", "Ada Lens\n© 2026", "" }));
    EXPECT_EQ(screen->kasel->copyrightName(), "Ada Lens");
    EXPECT_EQ(dots()[3], 1);

    // Revert: back to the new record's empty watermark in the top-left corner.
    open(screen->enableCopyrightButton);
    ASSERT_TRUE(driver->tap(screen->revertCopyrightButton()));
    EXPECT_EQ(previewTexts(), std::vector<std::string>(4, ""));
    EXPECT_EQ(dots()[3], 0);
    EXPECT_EQ(screen->revertCopyrightButton()->alpha(), 0);
    EXPECT_TRUE(screen->copyrightFieldsChangedValues.empty());
    EXPECT_EQ(screen->currentCopyrightPosition, EditCopyrightPosition::bottomRight);
    confirm();
    EXPECT_EQ(screen->kasel->copyrightName(), "");
    EXPECT_EQ(screen->kasel->_copyrightPosition(), "topLeft");
}

TEST_F(SplitScreen, ClosingAPanelAppliesEveryPanelsPendingValues)
{
    // Watermark edits pending from an earlier opening, metadata edits pending now: closing the
    // metadata panel with its own button writes both, so the watermark the preview shows is the one
    // the record keeps.
    open(screen->enableCopyrightButton);
    typeInto(rowField(screen->editCopyrightViewController->tableView, 0), "Ada Lens");
    open(screen->enableMetadataButton);
    typeInto(rowField(screen->editDetailsViewController->tableView, 1), "A long caption");
    open(screen->enableMetadataButton);
    EXPECT_EQ(screen->kasel->body(), "A long caption");
    EXPECT_EQ(screen->kasel->copyrightName(), "Ada Lens");
}

TEST_F(SplitScreen, KeyboardMovesOnlyTheWatermarkPanel)
{
    auto root = screen->view();
    CGFloat buttons = screen->editButtonsContainer->bounds().height();

    // With the grid panel open the keyboard moves nothing; its hide still clears the flag.
    open(screen->enableGridButton);
    Foundation::NotificationCenter::defaultCenter().post(UIKeyboardWillShowNotification, nullptr,
        { { UIKeyboardFrameEndUserInfoKey, CGRect { 0, 553, 390, 291 } } });
    EXPECT_FALSE(screen->keyboardVisisble);
    EXPECT_EQ(screen->editPanelHeightConstraint->constant(), 225);
    // The drawn keyboard believes the notice too; the hide takes it away from over the panel.
    Foundation::NotificationCenter::defaultCenter().post(UIKeyboardWillHideNotification, nullptr,
        { { UIKeyboardFrameEndUserInfoKey, CGRect { 0, 844, 390, 291 } } });
    confirm();

    open(screen->enableCopyrightButton);
    CGFloat opened = screen->editPanelHeightConstraint->constant();
    auto table = screen->editCopyrightViewController->tableView;
    EXPECT_EQ(opened,
        table->contentSize().height + root->safeAreaInsets().bottom + screen->editToolbar->bounds().height());
    auto field = rowField(table, 0);
    ASSERT_TRUE(driver->tap(field));
    EXPECT_TRUE(field->isFirstResponder());
    driver->advance(1);
    EXPECT_TRUE(screen->keyboardVisisble);
    CGFloat raised = opened + UIKeyboardHeight - buttons - 162;
    EXPECT_EQ(screen->editPanelHeightConstraint->constant(), raised);
    EXPECT_EQ(screen->editPanelTopConstraint->constant(), raised);
    EXPECT_NEAR(screen->editPanel->frame().minY(), root->bounds().height() - raised, 0.5);
    // The photo moves up with the panel, as far as the tool row lets the crop rectangle go.
    EXPECT_LT(screen->kaselPhotoView()->transform().ty, 0);
    expectCropClear();
    writeScreenshot("split-watermark-keyboard");

    root->endEditing(true);
    driver->advance(1);
    EXPECT_FALSE(screen->keyboardVisisble);
    EXPECT_EQ(screen->editPanelHeightConstraint->constant(), opened);
}

TEST_F(SplitScreen, TopBarCancelLeavesWithoutWritingAnything)
{
    auto navigation = screen->navigationController();
    ASSERT_TRUE(driver->tap(screen->splitKaselTopView->cancelButton));
    driver->advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(kaselWithLocalIdentifier(photoIdentifier));
}

TEST_F(SplitScreen, ScreenshotsWithEachPanelOpen)
{
    writeScreenshot("split-closed");
    std::pair<const char*, std::shared_ptr<UIButton>> panels[] = {
        { "split-rotate", screen->enableRotateButton },
        { "split-grid", screen->enableGridButton },
        { "split-metadata", screen->enableMetadataButton },
        { "split-watermarks", screen->enableCopyrightButton },
    };
    open(screen->enableCopyrightButton);
    typeInto(rowField(screen->editCopyrightViewController->tableView, 0), "Ada Lens");
    driver->type("\n© 2026\n");
    driver->advance(1);
    ASSERT_TRUE(driver->tap("bottomLeft"));
    confirm();
    for (auto& [name, button] : panels) {
        open(button);
        writeScreenshot(name);
    }
    // Opening each panel, the metadata panel's empty map among them, breaks no constraint.
    EXPECT_EQ(TestSupport::warningLines(console->lines()), std::vector<std::string> {});
}

TEST(SplitViewEditPanelType, OnlyTheFourNamesMakeAKind)
{
    for (auto kind : { SplitViewEditPanelType::rotate, SplitViewEditPanelType::grid,
             SplitViewEditPanelType::metadata, SplitViewEditPanelType::watermarks })
        EXPECT_EQ(splitViewEditPanelTypeFromRawValue(rawValue(kind)), kind);
    for (auto text : { "watermark", "Rotate", "", "none" })
        EXPECT_FALSE(splitViewEditPanelTypeFromRawValue(text)) << text;
}
