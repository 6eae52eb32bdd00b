// The whole application started in-process on the headless screen, as the window would show it.
#include "core/Startup/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/shell/TestDriver.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

TEST(Launch, FirstLaunchShowsIntroAndTheDriverWritesItsPicture)
{
    auto driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    EXPECT_TRUE(driver->findView("Kasels"));
    EXPECT_TRUE(driver->findView("Intro"));
    auto path = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "launch.png";
    EXPECT_FALSE(driver->writePNG(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST(Launch, AfterTheOnboardingTheApplicationStartsInMain)
{
    Foundation::UserDefaults::standard().setBool("INTRO", true);
    auto driver = Shell::TestDriver::launch(Kasels::AppDelegate::create());
    EXPECT_TRUE(driver->findView("Main"));
    EXPECT_FALSE(driver->findView("Intro"));
}
