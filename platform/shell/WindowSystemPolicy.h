#pragma once

// The system's answers in the desktop window: web pages and registered URL schemes go to the
// desktop (xdg-open; a scheme counts as installed when xdg-mime names a handler for it); the
// permission prompts and photo confirmations are system-style alerts over what is on screen; the
// settings page is the application's access page (AccessSettingsPage). The photo prompt offers
// limited access, chosen in the limited-library picker.
#include "platform/photos/PHSystemPolicy.h"
#include "platform/uikit/Application/SystemPolicy.h"

namespace UIKit {
class UIAlertController;
class UIViewController;
}

namespace Shell {

class WindowSystemPolicy : public UIKit::SystemPolicy, public Photos::PHSystemPolicy {
public:
    static std::shared_ptr<WindowSystemPolicy> create() { return std::make_shared<WindowSystemPolicy>(); }

    bool hasHandlerForURL(const Foundation::URL&) override;
    void openURL(const Foundation::URL&, std::function<void(bool)> completion) override;
    void openApplicationSettings(std::function<void(bool)> completion) override;
    void requestNotificationAuthorization(
        unsigned options, std::function<void(bool granted)> answer) override;
    bool canSendMail() override;

    void requestAuthorization(Photos::PHAccessLevel, Photos::PHPickableLibrary library,
        std::function<void(Photos::PHAuthorizationAnswer)> answer) override;
    void confirmDeletion(const std::vector<std::shared_ptr<Photos::PHAsset>>& assets,
        std::function<void(bool)> answer) override;
    void confirmModification(const std::vector<std::shared_ptr<Photos::PHAsset>>& assets,
        std::function<void(bool)> answer) override;
    void presentLimitedLibraryPicker(const std::vector<std::shared_ptr<Photos::PHAsset>>& library,
        const std::vector<std::string>& selectedLocalIdentifiers,
        std::function<void(std::vector<std::string>)> answer) override;

    // The name the system calls the application by (the bundle's display name).
    static std::string applicationName();
    // Shows the alert over the topmost controller of the key window, on the main queue; `unshown`
    // runs when there is nothing to show it over.
    static void show(std::shared_ptr<UIKit::UIAlertController>, std::function<void()> unshown);
    // The same for any controller, such as the limited-library picker.
    static void present(std::shared_ptr<UIKit::UIViewController>, std::function<void()> unshown);
};

} // namespace Shell
