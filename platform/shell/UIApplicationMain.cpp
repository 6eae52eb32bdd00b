/*
 * Starts the application in a fixed order: the window opens first, then one policy object is
 * installed for both the application and the photo library, then the delegate is launched.
 * UIApplicationMain keeps the returned screen for as long as its loop runs and passes on the
 * loop's status.
 */
#include "platform/shell/UIApplicationMain.h"

#include "platform/foundation/Console.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/SDLScreen.h"
#include "platform/shell/WindowSystemPolicy.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"

#include <string>

namespace Shell {

std::unique_ptr<SDLScreen> launchInWindow(
    int argc, char** argv, const std::function<std::shared_ptr<UIKit::UIApplicationDelegate>()>& makeDelegate)
{
    std::string reason;
    auto screen = SDLScreen::open(reason);
    if (!screen) {
        Foundation::print("Kasels cannot start: " + reason
            + ". It shows a window on a desktop; run it in a desktop session (or under a virtual display "
              "such "
              "as Xvfb with DISPLAY set).");
        return nullptr;
    }
    UIKit::UIApplicationLaunchOptions options;
    std::vector<std::string> arguments(argv, argv + argc);
    options["arguments"] = arguments;

    // Both installations come before the launch, because the delegate may already ask for a
    // permission or open a URL while it starts.
    auto policy = WindowSystemPolicy::create();
    UIKit::UIApplication::setSystemPolicy(policy);
    Photos::PHPhotoLibrary::setSystemPolicy(policy);

    auto application = UIKit::UIApplication::shared();
    application->launch(makeDelegate ? makeDelegate() : nullptr, options);
    // A launch that leaves no window counts as a failure; returning null here also destroys the
    // opened screen.
    if (application->windows().empty()) {
        Foundation::print("Kasels stopped during start-up: it has nothing to show.");
        return nullptr;
    }
    return screen;
}

int UIApplicationMain(
    int argc, char** argv, const std::function<std::shared_ptr<UIKit::UIApplicationDelegate>()>& makeDelegate)
{
    auto screen = launchInWindow(argc, argv, makeDelegate);
    return screen ? screen->run() : 1;
}

} // namespace Shell
