// A new user's run through the application in its window, by mouse and keyboard, against the same
// run on the headless screen: both end with the same files.
#include "home/HomeViewController.h"
#include "home/Intro/IntroViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "split/Export/KSLExportInstagramModalView.h"
#include "split/screens/EditViewController/Cells/EditExportsCollectionViewCell.h"
#include "split/screens/EditViewController/Cells/EditExportsTableViewCell.h"
#include "split/screens/EditViewController/Cells/EditImageTableViewCell.h"
#include "split/screens/EditViewController/EditViewController.h"
#include "split/screens/SplitViewController/SplitViewController.h"
#include "split/crop/TWKPhotoTweakView.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditTagsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "split/edit/EditCopyrightViewController.h"
#include "split/edit/EditDetailsViewController.h"
#include "split/edit/EditGridViewController.h"
#include "split/edit/EditLocationTableViewController.h"
#include "split/edit/EditRotationViewController.h"
#include "tests/e2e/UserJourney.h"
#include "tests/support/ImageFixtures.h"
#include "tests/window/WindowRun.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace UIKit;

namespace {

// The edit screen's title row.
constexpr int editTitleRow = 4;

class WindowJourney : public WindowRun {
protected:
    std::shared_ptr<UINavigationController> navigation() const
    {
        return std::dynamic_pointer_cast<UINavigationController>(driver->keyWindow()->rootViewController());
    }
    template <class T> std::shared_ptr<T> top() const
    {
        auto stack = navigation();
        return stack ? std::dynamic_pointer_cast<T>(stack->topViewController()) : nullptr;
    }
    // Taps a view found by its text once it is on screen.
    void tapText(const std::string& text)
    {
        ASSERT_TRUE(driver->waitUntil([&] { return driver->findView(text) != nullptr; }, 10)) << text;
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap(text)) << text;
        driver->advance(0.5);
    }

    void onboard()
    {
        auto intro = top<Kasels::IntroViewController>();
        ASSERT_TRUE(intro);
        driver->advance(2);
        for (int page = 1; page <= 4; ++page) {
            driver->pan({ 330, 600 }, { 90, 600 }, 800);
            driver->advance(1);
        }
        picture("01-setup-page");
        ASSERT_TRUE(driver->tap(intro->accessSwitch));
        tapText("Allow Access to All Photos");
        ASSERT_TRUE(driver->waitUntil([&] { return !intro->accessSwitch->isEnabled(); }));
        driver->advance(1);
        picture("02-access-granted");
        tapText("Done");
        driver->advance(1);
        picture("03-home");
    }

    // Picks the drawer's first photo and opens it in the split screen.
    void pickPhoto()
    {
        auto home = top<Kasels::HomeViewController>();
        ASSERT_TRUE(home);
        auto drawer = home->photoDrawerViewController;
        // With splits listed, the drawer rests closed at the bottom until tapped.
        if (auto hint = driver->findView("Tap to create a split")) {
            // The drawer's header takes the tap, not the hint's own label.
            driver->tap(driver->centerOf(*hint));
            driver->advance(1);
            picture("13-drawer-opened");
        }
        ASSERT_TRUE(driver->waitUntil(
            [&] { return drawer->photosCollectionView->cellForItem(IndexPath(0, 0)) != nullptr; }, 20));
        driver->advance(1);
        ASSERT_TRUE(driver->tap(drawer->photosCollectionView->cellForItem(IndexPath(0, 0))));
        driver->advance(1);
        picture("04-photo-picked");
        ASSERT_TRUE(driver->tap(home->splitButtonContainerView->splitButton()));
        ASSERT_TRUE(driver->waitUntil([&] { return top<Kasels::SplitViewController>() != nullptr; }, 20));
        driver->advance(2);
        picture("05-split-screen");
    }

    std::shared_ptr<Kasels::SplitViewController> splitScreen() const
    {
        return top<Kasels::SplitViewController>();
    }
    void tapAndSettle(const std::shared_ptr<UIView>& view, double seconds = 1)
    {
        ASSERT_TRUE(driver->tap(view));
        driver->advance(seconds);
    }
    // Replaces the text of the field under the caret, as a person with a keyboard does.
    void typeOver(const std::shared_ptr<UIView>& field, const std::string& text)
    {
        ASSERT_TRUE(field);
        tapAndSettle(field, 0.5);
        driver->press(UIKeyboardKey::selectAll);
        driver->type(text);
        driver->advance(0.5);
    }

    // Zooms the photo in with a pinch, then drags it left under the crop rectangle.
    void crop()
    {
        auto screen = splitScreen();
        auto tweak = screen->kaselPhotoView();
        CGPoint center = driver->centerOf(*tweak->cropView());
        // The window pinches in steps of 1.1.
        driver->pinch(center, std::pow(1.1, 4));
        driver->advance(1);
        driver->pan(center, { center.x - 60, center.y }, 200);
        driver->advance(2);
        picture("06-cropped");
    }

    void rotate(int degrees)
    {
        auto screen = splitScreen();
        tapAndSettle(screen->enableRotateButton);
        auto ruler = screen->editRotationViewController->collectionView;
        tapAndSettle(ruler->cellForItem(IndexPath(degrees + 90, 0)), 2);
        picture("07-rotated");
        tapAndSettle(screen->toolbarDoneButton);
    }

    void describe(const std::string& title, const std::string& keywords, const std::string& place)
    {
        auto screen = splitScreen();
        auto details = screen->editDetailsViewController;
        tapAndSettle(screen->enableMetadataButton);
        auto titleRow = std::dynamic_pointer_cast<Kasels::EditTextFieldTableViewCell>(
            details->tableView->cellForRow(IndexPath(0, 0)));
        ASSERT_TRUE(titleRow);
        typeOver(titleRow->textField, title);
        auto tagsRow = std::dynamic_pointer_cast<Kasels::EditTagsTableViewCell>(
            details->tableView->cellForRow(IndexPath(2, 0)));
        ASSERT_TRUE(tagsRow);
        tapAndSettle(tagsRow->tagsField->textField(), 0.5);
        driver->type(keywords);
        driver->advance(0.5);
        // A drag on the rows ends the editing.
        ASSERT_TRUE(driver->pan(details->tableView, CGPoint { 0, 40 }));
        driver->advance(1);
        picture("08-described");

        auto locationRow = std::dynamic_pointer_cast<Kasels::EditLocationTableViewCell>(
            details->tableView->cellForRow(IndexPath(3, 0)));
        ASSERT_TRUE(locationRow);
        tapAndSettle(locationRow->chooseButton);
        auto presented = std::dynamic_pointer_cast<UINavigationController>(
            screen->navigationController()->presentedViewController());
        ASSERT_TRUE(presented);
        auto search = std::dynamic_pointer_cast<Kasels::EditLocationTableViewController>(
            presented->viewControllers().front());
        ASSERT_TRUE(search);
        auto field = search->searchController->searchBar()->searchTextField();
        if (!field->isFirstResponder())
            tapAndSettle(field, 0.5);
        driver->press(UIKeyboardKey::selectAll);
        driver->type(place);
        ASSERT_TRUE(driver->waitUntil([&] { return !search->results.empty(); }, 120));
        driver->advance(1);
        picture("09-place-search");
        // Both runs build the place index; the window's must be ready before its first suggestion is tapped.
        ASSERT_TRUE(mirror->catchUp(120));
        tapAndSettle(search->tableView->cellForRow(IndexPath(0, 0)));
        ASSERT_TRUE(driver->waitUntil(
            [&] { return !screen->navigationController()->presentedViewController(); }, 30));
        driver->advance(1);
        picture("10-located");
        tapAndSettle(screen->toolbarDoneButton);
    }

    void watermark(const std::string& name)
    {
        auto screen = splitScreen();
        tapAndSettle(screen->enableCopyrightButton);
        auto nameRow = std::dynamic_pointer_cast<Kasels::EditTextFieldTableViewCell>(
            screen->editCopyrightViewController->tableView->cellForRow(IndexPath(0, 0)));
        ASSERT_TRUE(nameRow);
        typeOver(nameRow->textField, name);
        // Return moves on to the notice, and from there puts the keyboard away.
        driver->type("\n");
        driver->type("\n");
        driver->advance(1);
        picture("11-watermarked");
        tapAndSettle(screen->toolbarDoneButton);
    }

    // The Kasels album's files of a run once it holds `count` of them.
    static std::size_t albumFiles(const std::filesystem::path& library)
    {
        auto album = library / "Kasels";
        if (!std::filesystem::is_directory(album))
            return 0;
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(album), std::filesystem::directory_iterator()));
    }

    void split(std::size_t albumFilesAfter)
    {
        auto screen = splitScreen();
        tapAndSettle(screen->splitButton);
        ASSERT_TRUE(
            waitForBoth([&](auto&, auto& library) { return albumFiles(library) == albumFilesAfter; }, 120));
        ASSERT_TRUE(driver->waitUntil(
            [&] { return screen->exported && !screen->exportedInstagramViewIsHidden; }, 60));
        driver->advance(2);
        picture("12-split-" + std::to_string(albumFilesAfter));
    }

    // The card's copy button: without Instagram the store page is offered, and declined.
    void handToInstagram()
    {
        auto screen = splitScreen();
        tapAndSettle(screen->exportInstagramModalView->postToInstagramButton);
        ASSERT_TRUE(
            driver->waitUntil([&] { return driver->findView("Instagram Not Installed") != nullptr; }, 10));
        driver->advance(1);
        picture("13-instagram");
        tapText("Cancel");
    }

    void backHome()
    {
        tapAndSettle(splitScreen()->exportedDoneButton, 2);
        ASSERT_TRUE(driver->waitUntil([&] { return top<Kasels::HomeViewController>() != nullptr; }, 10));
        driver->advance(2);
        picture("13-back-home");
    }

    // The grid panel's item for a grid, dragging the list until it shows.
    void chooseGrid(std::int64_t rows, std::int64_t columns)
    {
        auto screen = splitScreen();
        tapAndSettle(screen->enableGridButton);
        auto grid = screen->editGridViewController;
        auto& types = grid->currentGridTypes();
        auto chosen = std::find_if(types.begin(), types.end(),
            [&](auto& type) { return type->rows == rows && type->columns == columns; });
        ASSERT_NE(chosen, types.end());
        IndexPath path(int(chosen - types.begin()), 0);
        auto list = grid->collectionView;
        for (int drags = 0; drags < 6; ++drags) {
            auto cell = list->cellForItem(path);
            if (cell && list->bounds().contains(list->convertFrom(driver->centerOf(*cell), nullptr)))
                break;
            CGPoint center = driver->centerOf(*list);
            driver->pan(center, { center.x - 150, center.y }, 300);
            driver->advance(1);
        }
        tapAndSettle(list->cellForItem(path));
        picture("14-grid");
        tapAndSettle(screen->toolbarDoneButton);
    }

    // Answers the system's confirmation in front of the screen.
    void confirm(const std::string& answer)
    {
        ASSERT_TRUE(driver->waitUntil(
            [&] {
                return std::dynamic_pointer_cast<UIAlertController>(navigation()->presentedViewController())
                    != nullptr;
            },
            30));
        tapText(answer);
    }

    // Opens the home list's row in the edit screen by its title, gives the split a new title and saves
    // it, allowing the system to change the split's photos.
    void reedit(int row, const std::string& title)
    {
        Journey::UserJourney journey(*driver);
        ASSERT_TRUE(journey.openSplitFromHomeList(row));
        auto editor = journey.editScreen();
        ASSERT_TRUE(editor);
        // The headless run shows the pictures loaded in the background only as its clock moves on.
        ASSERT_TRUE(driver->waitUntil([&] { return editScreenPicturesShown(*editor); }, 30));
        driver->advance(1);
        picture("16-edit-screen");
        auto titleRow = std::dynamic_pointer_cast<Kasels::EditTextFieldTableViewCell>(
            editor->tableView->cellForRow(IndexPath(editTitleRow, 0)));
        ASSERT_TRUE(titleRow);
        typeOver(titleRow->textField, title);
        // Return moves on to the next field: a drag on the rows ends the editing. It holds still before
        // the finger lifts, so where the rows rest does not hang on how fast each run saw the finger go.
        auto centre = driver->centerOf(*editor->tableView);
        journey.dragAndHold(centre, { centre.x, centre.y + 40 });
        driver->advance(1);
        picture("17-retitled");
        tapText("Done");
        confirm("Modify");
        ASSERT_TRUE(driver->waitUntil([&] { return top<Kasels::HomeViewController>() != nullptr; }, 30));
        driver->advance(2);
        picture("18-home-after-reedit");
    }

    static bool editScreenPicturesShown(Kasels::EditViewController& editor)
    {
        auto picture = std::dynamic_pointer_cast<Kasels::EditImageTableViewCell>(
            editor.tableView->cellForRow(IndexPath(0, 0)));
        auto exports = std::dynamic_pointer_cast<Kasels::EditExportsTableViewCell>(
            editor.tableView->cellForRow(IndexPath(2, 0)));
        if (!picture || !picture->largeImageView->image() || !exports)
            return false;
        auto tiles = exports->collectionView->visibleCells();
        return !tiles.empty() && std::all_of(tiles.begin(), tiles.end(), [](auto& tile) {
            auto shown = std::dynamic_pointer_cast<Kasels::EditExportsCollectionViewCell>(tile);
            return shown && shown->imageView->image();
        });
    }

    // Swipes the home list's row open and deletes its split, allowing the system to delete its photos.
    void deleteSplit(int row)
    {
        // The list and the drawer show the photos the re-edit changed in both runs first.
        ASSERT_TRUE(settle());
        Journey::UserJourney journey(*driver);
        auto button = journey.revealDeleteButton(row);
        ASSERT_TRUE(button);
        driver->advance(0.5);
        picture("19-row-swiped");
        ASSERT_TRUE(driver->tap(button));
        confirm("Delete");
        ASSERT_TRUE(driver->waitUntil(
            [&] { return !Foundation::UserDefaults::standard().hasValueForKey("DELETING"); }, 30));
        driver->advance(2);
        picture("20-home-after-delete");
    }

    // How many files of a run's Kasels album carry the title.
    static std::size_t titledFiles(const std::filesystem::path& library, const std::string& title)
    {
        std::size_t titled = 0;
        for (auto& entry : std::filesystem::directory_iterator(library / "Kasels"))
            titled += TestSupport::exiftool(entry.path()).value("IPTC:ObjectName", "") == title;
        return titled;
    }
};

TEST_F(WindowJourney, TheWindowRunEndsInTheSameFilesAsTheHeadlessRun)
{
    auto panorama = TestSupport::cameraPhoto();
    panorama.width = 1800;
    panorama.height = 600;
    panorama.bands = { { 200, 30, 30 }, { 30, 160, 40 }, { 40, 60, 200 } };
    addPhoto("IMG_0001.jpg", TestSupport::makeJPEG(panorama));
    launch();
    onboard();
    ASSERT_FALSE(HasFatalFailure());
    pickPhoto();
    ASSERT_FALSE(HasFatalFailure());
    crop();
    rotate(5);
    ASSERT_FALSE(HasFatalFailure());
    describe("Window panorama", "window test ", "Lyon");
    ASSERT_FALSE(HasFatalFailure());
    watermark("Ada Window");
    ASSERT_FALSE(HasFatalFailure());
    split(4);
    ASSERT_FALSE(HasFatalFailure());
    handToInstagram();
    ASSERT_FALSE(HasFatalFailure());
    backHome();
    ASSERT_FALSE(HasFatalFailure());

    pickPhoto();
    ASSERT_FALSE(HasFatalFailure());
    chooseGrid(3, 3);
    ASSERT_FALSE(HasFatalFailure());
    split(4 + 10);
    ASSERT_FALSE(HasFatalFailure());
    backHome();
    ASSERT_FALSE(HasFatalFailure());
    picture("15-home-list");
    // Both splits are listed, newest first.
    EXPECT_TRUE(driver->findView("Harbour at dusk"));
    EXPECT_TRUE(driver->findView("Window panorama"));

    // The first split re-edited from the list: its four photos take the new title in both runs.
    reedit(1, "Window panorama, re-edited");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForBoth(
        [&](auto&, auto& library) { return titledFiles(library, "Window panorama, re-edited") == 4; }, 60));
    // The second deleted from the list: its ten photos leave both albums.
    deleteSplit(0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitForBoth([&](auto&, auto& library) { return albumFiles(library) == 4; }, 60));
    EXPECT_FALSE(driver->findView("Harbour at dusk"));
    EXPECT_TRUE(driver->findView("Window panorama, re-edited"));
    expectSameAlbums();
    EXPECT_TRUE(mirror->divergences().empty()) << testing::PrintToString(mirror->divergences());
}

} // namespace
