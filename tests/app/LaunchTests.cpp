// The whole application started in-process on the headless screen, as the window would show it.
#include "core/Startup/AppDelegate.h"
#include "home/MainStoryboard.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/UIButton.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>

TEST(Launch, FirstLaunchShowsIntroAndTheDriverWritesItsPicture)
{
    // Registered before the launch, because start-up looks up its first storyboard scene.
    Kasels::registerHomeScenes();
    auto driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    driver->advance(2);
    EXPECT_TRUE(driver->findView("Slide across to get started"));
    // KASELS_TEST_SANDBOX must be set, since a path cannot be built from a null pointer.
    auto path = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "launch.png";
    // A false result is the good outcome here. The file must then exist, as file_size throws for a
    // missing one.
    EXPECT_FALSE(driver->writePNG(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST(Launch, AfterTheOnboardingTheApplicationStartsInMain)
{
    // Set before the launch, which reads the flag to choose between "Intro" and "Main".
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    Kasels::registerHomeScenes();
    auto driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    EXPECT_TRUE(driver->findView("kasels"));
    EXPECT_FALSE(driver->findView("Intro"));
}

TEST(Launch, TheFirstFrameAndTheFirstTapDoNotWaitForThePhotoLibrary)
{
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    // A library slow to open: its opening stops after reading the index until the test lets it go.
    std::promise<void> release;
    // A shared_future can be copied, so the callback can hold it by value.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> resumed { false };
    // Installed before the launch so that the opening started by it meets the pause.
    Photos::PHPhotoLibrary::setOpeningPause([released, &resumed](Photos::PHLibraryOpeningStage stage) {
        if (stage != Photos::PHLibraryOpeningStage::indexOpened)
            return;
        // Blocks whichever thread opens the library. If that were the test's own thread, the
        // launch would not return, because release is set further down.
        released.wait();
        resumed = true;
    });

    Kasels::registerHomeScenes();
    auto driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    EXPECT_TRUE(driver->findView("kasels"));
    ASSERT_TRUE(driver->screen().snapshot());
    int taps = 0;
    auto button = UIKit::UIButton::create();
    button->setTitle("Answer", UIKit::UIControl::State::normal);
    button->setFrame({ 20, 100, 200, 44 });
    button->addAction([&](UIKit::UIControl&) { ++taps; }, UIKit::UIControl::Event::touchUpInside);
    driver->keyWindow()->addSubview(button);
    EXPECT_TRUE(driver->tap("Answer"));
    EXPECT_EQ(taps, 1);
    auto library = Photos::PHPhotoLibrary::sharedPhotoLibrary();
    // Still false, so the snapshot and the tap were both done while the opening was held.
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(library->waitUntilOpen(0));

    // Must come before the ten-second wait, which would otherwise run out.
    release.set_value();
    EXPECT_TRUE(library->waitUntilOpen(10));
    EXPECT_TRUE(resumed);
    // The callback refers to the local flag resumed, so it is taken out before the flag goes.
    Photos::PHPhotoLibrary::setOpeningPause({});
}
