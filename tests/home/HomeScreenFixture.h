#pragma once

// The home screen as the user meets it: the application launched on the headless screen after the
// onboarding, over a real photo library folder and database, with the system's answers scripted.
// Splits are saved as the split road leaves them: the whole picture and its tiles in the album
// "Kasels", the record and its tile records stored in one write.
#include "core/Records/Kasel.h"
#include "home/HomeViewController.h"
#include "platform/foundation/Date.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SavedSplit {
    std::shared_ptr<Kasels::Kasel> kasel;
    std::vector<std::string> photos; // whole picture first, then the tiles
};

class HomeScreenFixture : public testing::Test {
protected:
    void SetUp() override { }

    // Launches into "Main" with photo access answered `status` (selecting `limitedSelection` under
    // limited access).
    void launch(Photos::PHAuthorizationStatus status = Photos::PHAuthorizationStatus::authorized,
        std::vector<std::string> limitedSelection = {});

    // A photo of the given pixel size, and a split whose tiles were made at `tileDate` (none for a
    // split stored without tile records).
    SavedSplit saveSplit(const std::string& title, std::optional<Foundation::Date> tileDate, int tiles = 2,
        int width = 600, int height = 200);
    // The records of a split of photos already in the library (whole picture first, then the tiles).
    SavedSplit recordSplit(
        const std::string& title, const std::vector<std::string>& photos, std::optional<Foundation::Date> tileDate);
    void removeRecords(const SavedSplit&);

    // The titles the list's rows show, top to bottom (empty for placeholder rows).
    std::vector<std::string> rowTitles();
    std::shared_ptr<Kasels::HomeCollectionViewCell> row(int index);
    void writeScreenshot(const std::string& name);

    // Waits until the library has told its observers of a change after the `seenBefore`th and the
    // home screen has handled it, so that no late reload meets the test's next step.
    void waitForLibraryChange(int seenBefore);
    int libraryChangesSeen() const;
    // Waits, moving the virtual clock on, until the condition holds or `seconds` of real time passed:
    // for work on real background queues, which a loaded machine may run late.
    bool waitInRealTime(const std::function<bool()>& condition, double seconds = 20);

    std::shared_ptr<Photos::PHScriptedSystemPolicy> photosPolicy;
    std::shared_ptr<UIKit::ScriptedSystemPolicy> systemPolicy;
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<UIKit::UINavigationController> navigation;
    std::shared_ptr<Kasels::HomeViewController> home;

private:
    class ChangeCounter;
    std::shared_ptr<ChangeCounter> m_changes;
};
