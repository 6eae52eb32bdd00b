#pragma once

// What the settings tests share: the application on the headless screen with a navigation stack of a
// plain home screen and the settings screen built from the option list, scripted system answers, a
// running analytics logger, and a folder for the screens' PNGs.
#include "platform/cloud/Analytics.h"
#include "platform/foundation/RunLoop.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "settings/MainStoryboard.h"
#include "settings/Options/SettingsOptions.h"
#include "settings/SettingsTableViewController.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace SettingsTest {

class Delegate : public UIKit::UIApplicationDelegate {
public:
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UINavigationController> navigation;
    std::shared_ptr<UIKit::UIViewController> home;

    bool didFinishLaunchingWithOptions(UIKit::UIApplication&, const UIKit::UIApplicationLaunchOptions&) override
    {
        home = UIKit::UIViewController::create();
        home->view()->setBackgroundColor(UIKit::UIColor::white());
        navigation = UIKit::UINavigationController::create(home);
        navigation->setNavigationBarHidden(true, false);
        window = UIKit::UIWindow::create();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
};

inline std::vector<Cloud::AnalyticsEvent> events(const std::string& name)
{
    Cloud::Analytics::flush();
    std::vector<Cloud::AnalyticsEvent> found;
    for (auto& event : Cloud::Analytics::loggedEvents())
        if (event.name == name)
            found.push_back(event);
    return found;
}

inline std::vector<std::pair<std::string, bool>> flagEvents(const std::string& parameter)
{
    Cloud::Analytics::flush();
    std::vector<std::pair<std::string, bool>> found;
    for (auto& event : Cloud::Analytics::loggedEvents()) {
        auto value = event.parameters.find(parameter);
        if (value != event.parameters.end())
            found.emplace_back(event.name, std::get<bool>(value->second));
    }
    return found;
}

class SettingsScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        policy = UIKit::ScriptedSystemPolicy::create();
        policy->setOpenAnswer(true);
        UIKit::UIApplication::setSystemPolicy(policy);
        Cloud::Analytics::start(true);
        Kasels::registerSettingsScenes();
        delegate = std::make_shared<Delegate>();
        driver = Shell::TestDriver::launch(delegate);
    }

    // The home screen's way in: the list, the large-header form without a border, pushed.
    std::shared_ptr<Kasels::SettingsTableViewController> openSettings()
    {
        settings = Kasels::makeSettingsTableViewController("Settings", Kasels::makeSettingsOptions());
        settings->largeHeader = true;
        settings->showNavigationBarBorder = false;
        delegate->navigation->pushViewController(settings, true);
        driver->advance(1);
        return settings;
    }

    // A person taps the row that shows the text; its label takes no touches of its own.
    bool tapRow(const std::string& text)
    {
        return driver->tap(driver->findHolding<UIKit::UITableViewCell>(text));
    }

    std::shared_ptr<UIKit::UIViewController> presented() const
    {
        return delegate->navigation->presentedViewController();
    }

    void writePNG(const std::string& name)
    {
        auto folder = std::filesystem::path(std::getenv("KASELS_SNAPSHOT_DIR") ? std::getenv("KASELS_SNAPSHOT_DIR")
                                                                               : std::getenv("KASELS_TEST_SANDBOX"));
        std::filesystem::create_directories(folder);
        EXPECT_FALSE(driver->writePNG(folder / (name + ".png")).has_value());
    }

    std::shared_ptr<UIKit::ScriptedSystemPolicy> policy;
    std::shared_ptr<Delegate> delegate;
    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<Kasels::SettingsTableViewController> settings;
};

} // namespace SettingsTest
