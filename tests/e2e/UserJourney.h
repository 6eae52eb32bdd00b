#pragma once

// A new user's way through the whole application, one person's action per function, driven through
// a test driver: the onboarding, the drawer, the split screen with its four panels, the split and the
// Instagram hand-off, then the home list's re-edit and deletion. The functions only act (and wait for
// what the action starts to settle); they check nothing, so a test can check what it wants between
// them and another driver can replay the same actions. Each returns false when what it needs is not
// on screen.
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/UIButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kasels {
class EditLocationTableViewCell;
class EditViewController;
class HomeCollectionViewCell;
class HomeViewController;
class IntroViewController;
class SplitViewController;
} // namespace Kasels

namespace Journey {

// The system's side of the journey: photo access granted when asked, changes and deletions of photos
// confirmed, links opened and Instagram installed.
struct SystemAnswers {
    std::shared_ptr<Photos::PHScriptedSystemPolicy> photos;
    std::shared_ptr<UIKit::ScriptedSystemPolicy> system;
};
SystemAnswers scriptSystemAnswers();

// The application's storyboards, as the executable registers them before launching.
void registerScenes();

// The watermark's corners, by the names the watermark panel gives them.
enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

class UserJourney {
public:
    explicit UserJourney(Shell::TestDriver& driver)
        : m_driver(driver)
    {
    }

    // The onboarding.
    bool swipeThroughOnboarding();
    bool allowPhotoAccess();
    bool finishOnboarding();

    // The home screen and its drawer.
    bool revealDrawer();
    bool pickPhoto(const std::string& fileName);
    bool tapSplitButton();

    // The split screen: the photo under the grid, then each panel opened, used and closed with Done.
    bool zoomAndPanPhoto(double zoom, UIKit::CGPoint drag);
    bool rotatePhoto(int degrees);
    bool openMetadataPanel();
    bool typeTitle(const std::string& title);
    bool addKeywords(const std::vector<std::string>& keywords);
    // Searches the place by `search` and picks the suggestion `place` whose subtitle names `country`.
    bool locateByPlaceSearch(const std::string& search, const std::string& place, const std::string& country);
    bool closePanel();
    bool addWatermark(const std::string& name, const std::string& notice, Corner);
    bool chooseGrid(int rows, int columns);
    bool split();
    // Hands the tile at `item` of the saved tiles' list (last tile first) to Instagram.
    bool handTileToInstagram(int item);
    bool finishSplit();

    // The home list: a saved split re-edited in its edit screen, or deleted by swiping its row.
    bool openSplitFromHomeList(int row);
    bool retitleSplit(const std::string& title);
    // The edit screen's location: switched off, or another place picked as on the split screen.
    bool turnLocationOff();
    bool relocateSplit(const std::string& search, const std::string& place, const std::string& country);
    bool saveEdits();
    bool deleteSplitFromHomeList(int row);
    // Swipes the home list's row open; its delete button, nil when the row is not there.
    std::shared_ptr<UIKit::UIButton> revealDeleteButton(int row);

    // Where the screens are, for the checks.
    std::shared_ptr<Kasels::IntroViewController> intro() const;
    std::shared_ptr<Kasels::HomeViewController> home() const;
    std::shared_ptr<Kasels::SplitViewController> splitScreen() const;
    std::shared_ptr<Kasels::EditViewController> editScreen() const;
    // The home list's row, laid out.
    std::shared_ptr<Kasels::HomeCollectionViewCell> homeRow(int row) const;

    // Moves the clock on until the condition holds or `seconds` of real time passed: the photo
    // library, the exports and the place index work on real background threads.
    bool waitFor(const std::function<bool()>& condition, double seconds = 30);
    // A drag that holds still for a moment before the finger lifts, so nothing glides on after it.
    void dragAndHold(UIKit::CGPoint from, UIKit::CGPoint to);

private:
    std::shared_ptr<UIKit::UINavigationController> navigation() const;
    // Waits until the home screen is in front again and has settled.
    bool waitForHome();
    bool tapAndSettle(const std::shared_ptr<UIKit::UIView>&, double seconds = 1);
    bool openPanel(const std::shared_ptr<UIKit::UIButton>&);
    bool typeInto(const std::shared_ptr<UIKit::UITextField>&, const std::string&);
    // Opens the location search from a location row, types `search` and picks the suggestion.
    bool choosePlace(const std::shared_ptr<Kasels::EditLocationTableViewCell>& row, const std::string& search,
        const std::string& place, const std::string& country);

    Shell::TestDriver& m_driver;
};

} // namespace Journey
