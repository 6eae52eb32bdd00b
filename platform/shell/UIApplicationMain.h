#pragma once

// The application's main: opens the desktop window (or says clearly why it cannot), makes the system
// answers real (alerts in the window, web pages on the desktop), launches the application with the
// delegate the factory makes, and runs the main loop until the window closes.
#include "platform/uikit/Application/UIApplicationDelegate.h"

#include <functional>
#include <memory>

namespace Shell {

class SDLScreen;

// Everything the application main does before its main loop: the window open, the system answers
// installed, the application launched in it. Null (with a console line saying why) when there is no
// display or the application has nothing to show. For tools that turn the main loop themselves.
std::unique_ptr<SDLScreen> launchInWindow(int argc, char** argv,
    const std::function<std::shared_ptr<UIKit::UIApplicationDelegate>()>& makeDelegate);

// The exit status: 0 after the window closed, 1 when there is no display to show it on.
int UIApplicationMain(int argc, char** argv,
    const std::function<std::shared_ptr<UIKit::UIApplicationDelegate>()>& makeDelegate);

} // namespace Shell
