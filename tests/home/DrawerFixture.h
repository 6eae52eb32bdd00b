#pragma once

// The photo drawer as the home screen hosts it, in a plain controller inside a navigation
// controller: the application launched on the headless screen over a real folder library, the
// drawer's view placed by its callbacks (each position's top, or the dragged top) the way the home
// screen places it. What the drawer asks of its host is recorded for the checks.
#include "home/Drawer/PhotoDrawerViewController.h"
#include "platform/foundation/Console.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Controllers/UINavigationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The photo's file name, as the library knows it.
std::string fileNameOf(const Photos::PHAsset&);

class DrawerHostController : public UIKit::UIViewController {
public:
    static std::shared_ptr<DrawerHostController> create();

    std::shared_ptr<Kasels::PhotoDrawerViewController> drawer { Kasels::PhotoDrawerViewController::create() };
    std::vector<Kasels::KSLDrawerPosition> positions;
    std::vector<UIKit::CGFloat> draggedTops;
    std::vector<UIKit::CGFloat> splitButtonAlphas;
    int albumsLoadedCount { 0 };

    void viewDidLoad() override;
    void placeDrawerTop(UIKit::CGFloat top);
    static UIKit::CGFloat topOf(Kasels::KSLDrawerPosition, UIKit::CGFloat height);

protected:
    DrawerHostController() = default;
};

class DrawerFixture : public testing::Test {
protected:
    void SetUp() override;

    // Starts the application with photo access granted (or left undetermined).
    void launch(bool grantAccess = true);
    // A JPEG of the given size in the library folder (a sub-folder is an album), taken at `dateTaken`
    // ("2024:05:01 10:00:00"); the library reads the folder once `rescan` runs.
    void addPhotoFile(const std::string& relativePath, int width, int height, const std::string& dateTaken);
    void rescan();
    std::string identifierOf(const std::string& fileName);
    // Records the photo as a split's whole picture (or, with `asTile`, as one of its tiles).
    void markAsSavedSplit(const std::string& localIdentifier, bool asTile = false);
    // Shows the host with the drawer and waits for its first photos.
    void showDrawer();
    // The drawer's top in the host's view.
    UIKit::CGFloat drawerTop();
    std::vector<std::string> listedFileNames();
    std::vector<std::string> eventNamesSinceShown();
    void writeScreenshot(const std::string& name);

    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<DrawerHostController> host;
    std::shared_ptr<Kasels::PhotoDrawerViewController> drawer;
    std::shared_ptr<UIKit::UINavigationController> navigation;
    std::unique_ptr<Foundation::ConsoleCapture> console;

private:
    std::size_t m_eventsBefore { 0 };
};
