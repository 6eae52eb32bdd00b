#pragma once

// The application's entry and its delegate: starts the cloud services, prepares the database,
// chooses the first storyboard ("Main" once the onboarding is finished, "Intro" before), shows it in
// the window (telling the user once when a damaged database was set aside), and answers becoming
// active, the allowed orientations and foreground notifications.
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"

#include <filesystem>

namespace Kasels {

class AppDelegate : public UIKit::UIResponder,
                    public UIKit::UIApplicationDelegate,
                    public Services::UNUserNotificationCenterDelegate {
public:
    static std::shared_ptr<AppDelegate> create();

    // Empty until start-up creates it; the delegate owns it.
    std::shared_ptr<UIKit::UIWindow> window;

    bool didFinishLaunchingWithOptions(
        UIKit::UIApplication&, const UIKit::UIApplicationLaunchOptions&) override;
    void applicationDidBecomeActive(UIKit::UIApplication&) override;
    unsigned supportedInterfaceOrientationsFor(UIKit::UIApplication&, UIKit::UIWindow*) override;
    void willPresent(Services::UNUserNotificationCenter&, const Services::UNNotification&,
        std::function<void(unsigned)> completionHandler) override;

    // The launch steps, in order; false when start-up had to stop before showing anything.
    bool setUpApplication();

protected:
    AppDelegate() = default;

private:
    // The one alert saying that the split records could not be read and where the file was kept.
    void tellOfDamagedDatabase(const std::filesystem::path& keptAs);
};

} // namespace Kasels
