/*
 * Plays a user's part by sending taps, drags and key presses through the test driver to views it
 * finds in the live view controllers. No screen is cached: the driver is the only state, and a
 * step looks its screen up again from the key window's navigation stack, so null there means the
 * journey is not where the step expects it. Actions then either advance the clock by a fixed time
 * or go through waitFor, which also spends real time on background work. Order matters: system
 * answers and scenes come before launch, and a panel is opened before its rows are used. A step
 * that fails half-way undoes nothing, so a panel it opened stays open.
 */
#include "tests/e2e/UserJourney.h"

#include "home/HomeViewController.h"
#include "home/Intro/IntroViewController.h"
#include "home/MainStoryboard.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "platform/uikit/Text/UITextField.h"
#include "settings/MainStoryboard.h"
#include "split/MainStoryboard.h"
#include "split/screens/EditViewController/EditViewController.h"
#include "split/screens/SplitViewController/SplitViewController.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditTagsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "split/edit/EditLocationTableViewController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <typeinfo>
#include <cmath>

namespace Journey {

using namespace Kasels;
using namespace UIKit;

namespace {

// The rows of the split screen's metadata panel and of the edit screen.
constexpr int panelTitleRow = 0;
constexpr int panelKeywordsRow = 2;
constexpr int panelLocationRow = 3;
constexpr int editTitleRow = 4;
constexpr int editLocationRow = 7;

// The ruler of the rotation panel: four points a degree.
constexpr CGFloat rulerPointsPerDegree = 4;

// Gives the cell of a row in section 0, or null when the table is null, the row has no cell or the
// cell is of another class. Callers therefore need only one null check.
template <class Cell> std::shared_ptr<Cell> rowCell(const std::shared_ptr<UITableView>& table, int row)
{
    if (!table)
        return nullptr;
    // UIKit hands out cells only for rows on display, so the row is scrolled into view without
    // animation and laid out before it is asked for.
    table->scrollToRow(IndexPath(row, 0), UITableView::ScrollPosition::middle, false);
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(table->cellForRow(IndexPath(row, 0)));
}

// Reads the name through the asset's key-value interface. A value that is not a string gives an
// empty name, which matches no real file name in pickPhoto.
std::string fileNameOf(const Photos::PHAsset& asset)
{
    auto value = asset.valueForKey("filename");
    auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

// The text is what addWatermark passes to findView, so it has to match the corner views' names
// letter for letter.
const char* cornerName(Corner corner)
{
    switch (corner) {
    case Corner::topLeft:
        return "topLeft";
    case Corner::topRight:
        return "topRight";
    case Corner::bottomLeft:
        return "bottomLeft";
    // Leaves the switch for the return below it, so the function ends in a return on every path
    // while the switch still lists each corner without a default.
    case Corner::bottomRight:
        break;
    }
    return "bottomRight";
}

} // namespace

// Both policies are installed application-wide, so this belongs before the launch. The returned
// pointers share the installed objects, which lets a test read afterwards what was requested, such
// as the deletion requests or the opened URLs.
SystemAnswers scriptSystemAnswers()
{
    SystemAnswers answers { Photos::PHScriptedSystemPolicy::create(), ScriptedSystemPolicy::create() };
    answers.photos->setAuthorizationAnswer({ Photos::PHAuthorizationStatus::authorized, {} });
    answers.photos->setDeletionAnswer(true);
    answers.photos->setModificationAnswer(true);
    Photos::PHPhotoLibrary::setSystemPolicy(answers.photos);
    answers.system->setOpenAnswer(true);
    answers.system->setHandledSchemes({ "instagram" });
    UIApplication::setSystemPolicy(answers.system);
    return answers;
}

void registerScenes()
{
    registerHomeScenes();
    registerSplitScenes();
    registerSettingsScenes();
}

// Returns as soon as the condition holds. The condition runs many times, so it should be cheap and
// bear repeating; choosePlace also uses it to record what it found.
bool UserJourney::waitFor(const std::function<bool()>& condition, double seconds)
{
    // Frame by frame, giving the background threads a moment of real time in each.
    auto& runLoop = Foundation::RunLoop::main();
    // The limit is counted on the steady clock, in real time, because background threads do not
    // follow the run loop's frames. Each pass waits up to 5 ms for the condition and then moves
    // the run loop on by one frame of 1/60 s.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (runLoop.runUntil(condition, 0.005))
            return true;
        runLoop.advance(1.0 / 60);
    }
    // One last look, for a condition that came true during the final frame. With a limit of zero
    // this is the only check made.
    return condition();
}

std::shared_ptr<UINavigationController> UserJourney::navigation() const
{
    auto window = m_driver.keyWindow();
    return window ? std::dynamic_pointer_cast<UINavigationController>(window->rootViewController()) : nullptr;
}

// Looks at the bottom of the stack, not the top, so the onboarding is found even with screens
// pushed above it.
std::shared_ptr<IntroViewController> UserJourney::intro() const
{
    auto stack = navigation();
    return stack ? std::dynamic_pointer_cast<IntroViewController>(stack->viewControllers().front()) : nullptr;
}

// Searches the whole stack, so the home screen is also found while the split or edit screen covers
// it. Being in front is a separate question, which waitForHome asks.
std::shared_ptr<HomeViewController> UserJourney::home() const
{
    auto stack = navigation();
    if (!stack)
        return nullptr;
    for (auto& controller : stack->viewControllers()) {
        if (auto screen = std::dynamic_pointer_cast<HomeViewController>(controller))
            return screen;
    }
    return nullptr;
}

// Considers only the top of the stack, so a result means the split screen is in front.
// tapSplitButton relies on this to tell when the screen has arrived.
std::shared_ptr<SplitViewController> UserJourney::splitScreen() const
{
    auto stack = navigation();
    return stack ? std::dynamic_pointer_cast<SplitViewController>(stack->topViewController()) : nullptr;
}

// Only the top of the stack counts here too, which lets openSplitFromHomeList wait for it to
// become non-null.
std::shared_ptr<EditViewController> UserJourney::editScreen() const
{
    auto stack = navigation();
    return stack ? std::dynamic_pointer_cast<EditViewController>(stack->topViewController()) : nullptr;
}

// Accepts a null view and returns false for it, so the result of findView or cellForItem can be
// passed in unchecked.
bool UserJourney::tapAndSettle(const std::shared_ptr<UIView>& view, double seconds)
{
    if (!view || !m_driver.tap(view))
        return false;
    m_driver.advance(seconds);
    return true;
}

void UserJourney::dragAndHold(CGPoint from, CGPoint to)
{
    // The finger first moves just far enough for the drag to be picked up, then by the whole way.
    CGFloat length = std::hypot(to.x - from.x, to.y - from.y);
    // A drag of no length has no direction and would divide by zero below. rotatePhoto(0) and a
    // zero drag in zoomAndPanPhoto end here.
    if (length == 0)
        return;
    // One point more than the recogniser's threshold, so the first move is certain to exceed it.
    CGFloat pickUp = UIPanGestureRecognizer::hysteresis + 1;
    // The pick-up distance is laid along the drag's own direction and comes on top of the whole
    // way. For a drag of 20 points to the left, the finger goes pickUp points left and then 20
    // more, ending pickUp points beyond the target.
    CGPoint start { from.x + (to.x - from.x) / length * pickUp, from.y + (to.y - from.y) / length * pickUp };
    constexpr int steps = 20;
    auto& screen = m_driver.screen();
    screen.touchDown(from);
    m_driver.advance(1.0 / 60);
    screen.touchMove(start);
    // Twenty even moves, one per frame, so the drag takes a third of a second. At the last step t
    // is exactly 1.
    for (int step = 1; step <= steps; ++step) {
        m_driver.advance(1.0 / 60);
        double t = double(step) / steps;
        screen.touchMove({ start.x + (to.x - from.x) * t, start.y + (to.y - from.y) * t });
    }
    // The finger rests for half a second so that no speed is left when it lifts; otherwise the
    // view could glide past the intended position.
    m_driver.advance(0.5);
    // Lifts at the point of the last move, so the release adds no movement of its own.
    screen.touchUp({ start.x + to.x - from.x, start.y + to.y - from.y });
    m_driver.runUntilIdle();
}

// Replaces the field's text instead of adding to it: everything is selected before typing. This
// matters for the title, which starts out filled from the photo's metadata.
bool UserJourney::typeInto(const std::shared_ptr<UITextField>& field, const std::string& text)
{
    if (!field)
        return false;
    // A field that already has the keyboard is not tapped again.
    if (!field->isFirstResponder() && !m_driver.tap(field))
        return false;
    m_driver.press(UIKeyboardKey::selectAll);
    m_driver.type(text);
    m_driver.advance(0.5);
    return true;
}

bool UserJourney::swipeThroughOnboarding()
{
    auto screen = intro();
    if (!screen)
        return false;
    // Gives the first page time to settle before the first swipe; the pause after each swipe does
    // the same for the next page.
    m_driver.advance(2);
    for (int page = 1; page <= 4; ++page) {
        // Each swipe runs 240 points to the left, from x 330 to 90. The result does not tell which
        // page was reached, so a caller has to check that itself.
        m_driver.pan({ 330, 600 }, { 90, 600 }, 800);
        m_driver.advance(1);
    }
    return true;
}

bool UserJourney::allowPhotoAccess()
{
    auto screen = intro();
    if (!screen || !m_driver.tap(screen->accessSwitch))
        return false;
    // The switch becoming disabled is taken as the sign that the request was answered. Whether
    // access was granted is a separate matter, to be read from the switch's isOn.
    bool answered = waitFor([&] { return !screen->accessSwitch->isEnabled(); });
    m_driver.advance(0.5);
    return answered;
}

bool UserJourney::finishOnboarding()
{
    auto screen = intro();
    if (!screen || !m_driver.tap(screen->doneButton))
        return false;
    // The wait for the photo list below runs only when this succeeded, which is what allows its
    // condition to use home() without a null check.
    bool shown = waitForHome();
    // The drawer lists the library's photos once it has read them.
    return shown && waitFor([&] { return home()->photoDrawerViewController->currentAssets.has_value(); });
}

bool UserJourney::revealDrawer()
{
    auto screen = home();
    if (!screen)
        return false;
    // A tap on the drawer's header brings it up to show the photos and the albums.
    auto drawer = screen->photoDrawerViewController;
    if (!tapAndSettle(m_driver.findView("DrawerHeader")))
        return false;
    // Success depends on where the drawer ended up, not on the tap: any position other than
    // moreRevealed gives false.
    return drawer->currentDrawerPosition == KSLDrawerPosition::moreRevealed;
}

// Chooses the first photo of that file name and leaves it selected. False means that the list
// never arrived, the name is not in it, or the photo could not be selected.
bool UserJourney::pickPhoto(const std::string& fileName)
{
    auto screen = home();
    if (!screen)
        return false;
    auto drawer = screen->photoDrawerViewController;
    // The list is optional and empty until the library has been read, so it must not be
    // dereferenced before this wait succeeds.
    if (!waitFor([&] { return drawer->currentAssets.has_value(); }))
        return false;
    auto& assets = *drawer->currentAssets;
    for (std::size_t index = 0; index < assets.size(); ++index) {
        if (fileNameOf(*assets[index]) != fileName)
            continue;
        // The position in currentAssets serves directly as the item number in the collection
        // view's only section used here.
        IndexPath path(int(index), 0);
        auto& list = *drawer->photosCollectionView;
        // Brings the item on screen so that it has a cell to tap. Running until idle then lets any
        // pending reselection happen before the selection is examined.
        list.scrollToItem(path, UICollectionViewScrollPosition::centeredHorizontally, false);
        m_driver.runUntilIdle();
        // The drawer may still hold the photo chosen last, or choose it again when its list is
        // read again (after a split, as the photos saved change the library); a tap then lets go
        // of it, and, as the user would, the photo is tapped once more.
        auto chosen = [&] {
            auto selected = list.indexPathsForSelectedItems();
            return std::find(selected.begin(), selected.end(), path) != selected.end();
        };
        // A photo already selected gets no tap, and a first tap that selects it ends the loop.
        // Only when the first tap leaves it unselected does the second follow.
        for (int tap = 0; tap < 2 && !chosen(); ++tap) {
            if (!tapAndSettle(list.cellForItem(path), 0.5))
                return false;
        }
        return chosen();
    }
    return false;
}

bool UserJourney::tapSplitButton()
{
    auto screen = home();
    if (!screen || !m_driver.tap(screen->splitButtonContainerView->splitButton()))
        return false;
    // Allows 60 seconds instead of the usual 30 for the split screen to reach the top of the
    // stack.
    if (!waitFor([&] { return splitScreen() != nullptr; }, 60)) {
        // What the drawer was doing, for a run that cannot be repeated at will (on the standard
        // output: the test's own error output is read for warnings).
        auto drawer = screen->photoDrawerViewController;
        auto presented = navigation()->presentedViewController();
        std::printf("no split screen: %zu photo(s) chosen, the split attempt %s, %s presented\n",
            drawer->photosCollectionView->indexPathsForSelectedItems().size(),
            drawer->isAttemptingSplit ? "still running" : "over", presented ? typeid(*presented).name() : "nothing");
        return false;
    }
    m_driver.advance(1);
    return true;
}

bool UserJourney::zoomAndPanPhoto(double zoom, CGPoint drag)
{
    auto screen = splitScreen();
    if (!screen)
        return false;
    auto centre = m_driver.centerOf(*screen->kaselPhotoView()->cropView());
    m_driver.pinch(centre, zoom);
    // The zoom settles before the drag begins, so the two gestures stay separate.
    m_driver.advance(1);
    // The drag starts from the crop view's centre, so `drag` is an offset in screen points: { -40,
    // 0 } moves the photo 40 points to the left.
    dragAndHold(centre, { centre.x + drag.x, centre.y + drag.y });
    m_driver.advance(2);
    return true;
}

bool UserJourney::openPanel(const std::shared_ptr<UIButton>& button)
{
    return tapAndSettle(button);
}

// The Done button belongs to the split screen's toolbar and serves whichever panel is open.
bool UserJourney::closePanel()
{
    auto screen = splitScreen();
    return screen && tapAndSettle(screen->toolbarDoneButton);
}

bool UserJourney::rotatePhoto(int degrees)
{
    auto screen = splitScreen();
    if (!screen || !openPanel(screen->enableRotateButton))
        return false;
    auto ruler = screen->editRotationViewController->collectionView;
    // A ruler outside a window is not on display, and its centre would be no place to touch.
    if (!ruler || !ruler->window())
        return false;
    // Dragging the ruler left turns the photo clockwise.
    auto centre = m_driver.centerOf(*ruler);
    // Five degrees make a drag of 5 * 4 = 20 points to the left; a negative angle drags to the
    // right. The hold at the end of the drag keeps the ruler from gliding past the angle.
    dragAndHold(centre, { centre.x - degrees * rulerPointsPerDegree, centre.y });
    m_driver.advance(1);
    return closePanel();
}

// Leaves the panel open, so that title, keywords and place can be entered one after another before
// closePanel.
bool UserJourney::openMetadataPanel()
{
    auto screen = splitScreen();
    return screen && openPanel(screen->enableMetadataButton);
}

bool UserJourney::typeTitle(const std::string& title)
{
    auto screen = splitScreen();
    if (!screen)
        return false;
    auto row = rowCell<EditTextFieldTableViewCell>(screen->editDetailsViewController->tableView, panelTitleRow);
    if (!row || !typeInto(row->textField, title))
        return false;
    // Return moves on to the description.
    m_driver.type("\n");
    m_driver.advance(0.5);
    return true;
}

bool UserJourney::addKeywords(const std::vector<std::string>& keywords)
{
    auto screen = splitScreen();
    if (!screen)
        return false;
    auto table = screen->editDetailsViewController->tableView;
    auto row = rowCell<EditTagsTableViewCell>(table, panelKeywordsRow);
    // Only taps the field and selects nothing, so keywords taken from the photo stay and the new
    // ones follow them.
    if (!row || !m_driver.tap(row->tagsField->textField()))
        return false;
    // The space after each keyword completes its chip. A keyword with a space inside cannot stay
    // whole: "night lights" sends the same keys as "night" followed by "lights".
    for (auto& keyword : keywords)
        m_driver.type(keyword + " ");
    m_driver.advance(0.5);
    // A drag over the rows ends the editing, which hands the chips to the panel.
    if (!m_driver.pan(table, CGPoint { 0, 40 }))
        return false;
    m_driver.advance(0.5);
    return true;
}

bool UserJourney::locateByPlaceSearch(const std::string& search, const std::string& place, const std::string& country)
{
    auto screen = splitScreen();
    if (!screen)
        return false;
    auto row = rowCell<EditLocationTableViewCell>(screen->editDetailsViewController->tableView, panelLocationRow);
    // A missing row is passed on as null, which choosePlace turns into false.
    return choosePlace(row, search, place, country);
}

bool UserJourney::relocateSplit(const std::string& search, const std::string& place, const std::string& country)
{
    auto screen = editScreen();
    if (!screen)
        return false;
    return choosePlace(rowCell<EditLocationTableViewCell>(screen->tableView, editLocationRow), search, place, country);
}

bool UserJourney::turnLocationOff()
{
    auto screen = editScreen();
    auto row = screen ? rowCell<EditLocationTableViewCell>(screen->tableView, editLocationRow) : nullptr;
    // A switch that is already off is refused, since a tap would turn the location on.
    if (!row || !row->locationSwitch->isOn || !m_driver.tap(row->locationSwitch))
        return false;
    m_driver.advance(0.5);
    return !row->locationSwitch->isOn;
}

// Shared by the split screen's panel and the edit screen, which differ only in the row they pass.
// If no suggestion matches, it returns false with the search still presented.
bool UserJourney::choosePlace(const std::shared_ptr<EditLocationTableViewCell>& row, const std::string& search,
    const std::string& place, const std::string& country)
{
    if (!row || !tapAndSettle(row->chooseButton))
        return false;
    // The search comes up in a navigation controller of its own, presented over the stack. If
    // nothing or something else is presented, the casts give null and the step fails.
    auto presented = std::dynamic_pointer_cast<UINavigationController>(navigation()->presentedViewController());
    auto finder = presented
        ? std::dynamic_pointer_cast<EditLocationTableViewController>(presented->viewControllers().front())
        : nullptr;
    if (!finder)
        return false;
    auto field = finder->searchController->searchBar()->searchTextField();
    if (!field->isFirstResponder() && !m_driver.tap(field))
        return false;
    m_driver.press(UIKeyboardKey::selectAll);
    m_driver.type(search);
    // The first search builds the place index from the whole gazetteer.
    std::optional<std::size_t> found;
    // The result is not needed, because `found` is set exactly when the condition held. Results
    // are scanned again on each pass as they may change while the search runs.
    waitFor(
        [&] {
            for (std::size_t index = 0; index < finder->results.size(); ++index) {
                auto& result = finder->results[index];
                // The title must match exactly while the subtitle need only contain the country,
                // so "Paris" with "France" passes over a Paris listed under another country. The
                // first match wins.
                if (result.title == place && result.subtitle.find(country) != std::string::npos) {
                    found = index;
                    return true;
                }
            }
            return false;
        },
        120);
    if (!found)
        return false;
    // The index in the results is also the table row. There is no scrolling here, so a match too
    // far down to have a cell gives false.
    auto cell = finder->tableView->cellForRow(IndexPath(int(*found), 0));
    if (!cell || !m_driver.tap(cell))
        return false;
    // The place counts as chosen once the search has been dismissed.
    bool dismissed = waitFor([&] { return !navigation()->presentedViewController(); });
    m_driver.advance(1);
    return dismissed;
}

bool UserJourney::addWatermark(const std::string& name, const std::string& notice, Corner corner)
{
    auto screen = splitScreen();
    if (!screen || !openPanel(screen->enableCopyrightButton))
        return false;
    auto table = screen->editCopyrightViewController->tableView;
    auto nameRow = rowCell<EditTextFieldTableViewCell>(table, 0);
    if (!nameRow || !typeInto(nameRow->textField, name))
        return false;
    // Return moves on to the notice; return there puts the keyboard away.
    m_driver.type("\n" + notice + "\n");
    m_driver.advance(1);
    // The corner is found by its name, so this works only while the watermark panel is open.
    if (!tapAndSettle(m_driver.findView(cornerName(corner)), 0.5))
        return false;
    return closePanel();
}

bool UserJourney::chooseGrid(int rows, int columns)
{
    auto screen = splitScreen();
    if (!screen || !openPanel(screen->enableGridButton))
        return false;
    auto grid = screen->editGridViewController;
    // The index in this list doubles as the item number in the panel's collection view.
    auto& types = grid->currentGridTypes();
    for (std::size_t index = 0; index < types.size(); ++index) {
        // Both numbers must agree, so asking for 1 row by 3 columns does not settle for 3 by 1.
        if (types[index]->rows != rows || types[index]->columns != columns)
            continue;
        IndexPath path(int(index), 0);
        grid->collectionView->scrollToItem(path, UICollectionViewScrollPosition::centeredHorizontally, false);
        m_driver.runUntilIdle();
        // Done is tapped only after the grid's cell was. If no grid of that size is offered, the
        // function returns false with the panel open.
        return tapAndSettle(grid->collectionView->cellForItem(path)) && closePanel();
    }
    return false;
}

bool UserJourney::split()
{
    auto screen = splitScreen();
    if (!screen || !m_driver.tap(screen->splitButton))
        return false;
    // Waits for both the finished export and the Instagram view, because handTileToInstagram needs
    // that view on screen. Writing the whole picture and its tiles can take long, hence 180
    // seconds.
    bool saved = waitFor([&] { return screen->exported && !screen->exportedInstagramViewIsHidden; }, 180);
    m_driver.advance(1);
    return saved;
}

bool UserJourney::handTileToInstagram(int item)
{
    auto screen = splitScreen();
    if (!screen)
        return false;
    auto list = screen->exportedImagesCollectionView;
    auto selected = list->indexPathsForSelectedItems();
    // Tapped only when it is not already the sole selection. With three tiles, item 0 is the third
    // tile and item 2 the first.
    bool isSelected = selected.size() == 1 && selected.front().item() == item;
    if (!isSelected && !tapAndSettle(list->cellForItem(IndexPath(item, 0))))
        return false;
    return tapAndSettle(screen->exportInstagramModalView->postToInstagramButton);
}

bool UserJourney::waitForHome()
{
    // home() is tested first: it guards the call on navigation() and keeps a missing home screen
    // from counting as the one in front.
    bool back = waitFor([&] { return home() && navigation()->topViewController() == home(); });
    m_driver.advance(1);
    return back;
}

// Although const, this moves the application on: pending work and layout are finished first, so
// the cell shows the current records. A row that does not exist gives null.
std::shared_ptr<HomeCollectionViewCell> UserJourney::homeRow(int row) const
{
    auto screen = home();
    if (!screen)
        return nullptr;
    m_driver.runUntilIdle();
    m_driver.keyWindow()->layoutIfNeeded();
    return std::dynamic_pointer_cast<HomeCollectionViewCell>(screen->kaselsTableView->cellForRow(IndexPath(row, 0)));
}

bool UserJourney::finishSplit()
{
    auto screen = splitScreen();
    if (!screen || !m_driver.tap(screen->exportedDoneButton))
        return false;
    return waitForHome();
}

bool UserJourney::openSplitFromHomeList(int row)
{
    auto cell = homeRow(row);
    if (!cell || !m_driver.tap(cell))
        return false;
    // The edit screen reaching the top of the stack marks the row's split as opened.
    bool shown = waitFor([&] { return editScreen() != nullptr; });
    m_driver.advance(1);
    return shown;
}

bool UserJourney::retitleSplit(const std::string& title)
{
    auto screen = editScreen();
    if (!screen)
        return false;
    auto row = rowCell<EditTextFieldTableViewCell>(screen->tableView, editTitleRow);
    if (!row || !typeInto(row->textField, title))
        return false;
    // Ends the editing without Return, and running until idle lets whatever follows from that
    // finish before saveEdits taps Done.
    row->textField->resignFirstResponder();
    m_driver.runUntilIdle();
    return true;
}

bool UserJourney::saveEdits()
{
    auto screen = editScreen();
    if (!screen || !m_driver.tap("Done"))
        return false;
    // True means the home screen is back in front; whether the record and photos took the edits is
    // left to the caller.
    return waitForHome();
}

// Returns the row's button whether or not the swipe uncovered it, so a caller learns that from its
// own tap or check.
std::shared_ptr<UIButton> UserJourney::revealDeleteButton(int row)
{
    auto cell = homeRow(row);
    if (!cell)
        return nullptr;
    // A quick swipe left uncovers the delete button.
    auto centre = m_driver.centerOf(*cell->kaselImageView);
    // Starts on the row's picture and runs 120 points to the left.
    m_driver.pan(centre, { centre.x - 120, centre.y }, 600);
    m_driver.advance(0.5);
    return cell->deleteKaselRowButton;
}

bool UserJourney::deleteSplitFromHomeList(int row)
{
    auto button = revealDeleteButton(row);
    if (!button || !m_driver.tap(button))
        return false;
    // The application keeps a DELETING entry in the user defaults, and its absence is read as the
    // end of the deletion. The system's confirmation comes from the answer set in
    // scriptSystemAnswers.
    return waitFor([] { return !Foundation::UserDefaults::standard().hasValueForKey("DELETING"); });
}

} // namespace Journey
