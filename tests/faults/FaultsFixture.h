#pragma once

// The whole application as a returning user starts it (onboarding done, photo access granted) over a
// photo library folder the test fills first, with bad input on the way: the photo picked in the
// drawer and opened in the split screen, the one alert a fault shows, and the files of a folder as
// they stood before, to show that nothing was written or lost.
#include "platform/foundation/Data.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "split/screens/SplitViewController/SplitViewController.h"
#include "tests/home/HomeScreenFixture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// Every file under a folder (hidden ones too) with its bytes, by path relative to the folder.
using FolderContents = std::map<std::string, std::string>;
FolderContents folderContents(const std::filesystem::path& folder);

class FaultsFixture : public HomeScreenFixture {
protected:
    std::filesystem::path libraryFolder();
    // Puts a file into the library folder; before launch, the library finds it when it opens.
    void placePhoto(const std::string& fileName, const Foundation::Data& bytes);
    // A camera photo (EXIF, GPS, IPTC) of the given size, as a phone writes it.
    static Foundation::Data cameraPhoto(int width, int height);

    // Launches, then waits until the drawer lists the library's photos.
    void launchWithDrawer();
    std::vector<std::string> drawerFileNames();
    // Picks the photo in the drawer and taps Split; waits for the split screen or an alert.
    void pickInDrawer(const std::string& fileName);
    std::shared_ptr<Kasels::SplitViewController> splitScreen();
    // Taps the split screen's Split button and waits for the tiles or an alert.
    void tapSplit();

    // The alert in front, if any.
    std::shared_ptr<UIKit::UIAlertController> shownAlert();
    // Expects one alert with this title, shows it in `snapshotName`.png, taps its OK and expects
    // no other alert to follow.
    void expectOneAlertThenDismiss(const std::string& title, const std::string& snapshotName);

    std::size_t splitRecordCount();
};
