#pragma once

// The application twice over one set of user actions: its real executable in its window on a
// virtual display of the test's own, with folders of its own, and in-process on the headless screen
// as the map. Every input the test gives the headless run through the driver reaches the window as
// synthetic X mouse and keyboard events at the same place (the window draws at one pixel per point).
// Both runs answer the system's prompts with the window's own alerts, so the same taps answer them.
#include "platform/shell/TestDriver.h"
#include "tests/window/ChildProcess.h"
#include "tests/window/SyntheticInput.h"
#include "tests/window/VirtualDisplay.h"
#include "tests/window/WindowMirror.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class WindowRun : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a photo into both runs' libraries, with the same file time.
    void addPhoto(const std::string& name, const Foundation::Data& jpeg);
    // Starts the window's application and the headless one.
    void launch();

    // Waits in real time (turning the headless run's clock meanwhile) until both hold; false after
    // `seconds`.
    bool waitForBoth(
        const std::function<bool(const std::filesystem::path& home, const std::filesystem::path& library)>&
            condition,
        double seconds = 60);
    // Expects the two runs' `Kasels` albums to hold the same pictures, file by file in name order:
    // the same pixels and the same metadata apart from file facts, dates and identifiers.
    void expectSameAlbums();

    // Moves the headless run's clock on until the window shows what the headless screen shows; false
    // after `seconds` of real time. The headless screen shows work done on background threads (a
    // picture loaded, a thumbnail made) only as its clock moves, while the window shows it at once.
    bool settle(double seconds = 20);
    // Pictures of both screens once they have settled, for people to look at.
    void picture(const std::string& name)
    {
        settle();
        mirror->writePictures(name);
    }

    // Where the window's application writes its console.
    std::filesystem::path applicationLog() const;

    std::filesystem::path headlessHome, headlessLibrary;
    std::filesystem::path windowHome, windowLibrary;
    std::filesystem::path pictures;
    std::filesystem::path dataHome;
    std::unique_ptr<WindowTest::VirtualDisplay> display;
    std::optional<WindowTest::ChildProcess> application;
    std::unique_ptr<WindowTest::SyntheticInput> input;
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<WindowTest::WindowMirror> mirror;
};
