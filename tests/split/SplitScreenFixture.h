#pragma once

// The split screen as the photo drawer opens it: the application launched on the headless screen
// with a camera photo (EXIF, GPS, IPTC) in its photo library, the screen made from the "Main"
// storyboard with that photo and pushed; the analytics events it logs and the console lines it
// prints are kept for the checks.
#include "platform/foundation/Console.h"
#include "platform/shell/TestDriver.h"
#include "split/screens/SplitViewController/SplitViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class SplitScreenFixture : public testing::Test {
protected:
    void SetUp() override;
    // The two halves of SetUp: the application on the headless screen with photo access, then the
    // photo added to the library and the split screen pushed on it.
    void launchApplication();
    void openSplitScreen(const Foundation::Data& photoBytes);

    // The names (and parameters, as JSON text) of the analytics events logged since the screen opened.
    std::vector<std::string> eventNames();
    std::string eventParameters(std::size_t index);
    // Renders the screen into the test's sandbox (and KASELS_SNAPSHOT_DIR, when set) under `name`.png.
    void writeScreenshot(const std::string& name);
    // The crop rectangle's size and its line counts.
    UIKit::CGSize cropSize();
    std::pair<int, int> cropLines();

    std::unique_ptr<Foundation::ConsoleCapture> console;
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<Kasels::SplitViewController> screen;
    std::string photoIdentifier;

private:
    std::size_t m_eventsBefore { 0 };
};
