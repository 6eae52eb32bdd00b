/*
 * Controllers append "name.event" entries to a vector that several of them can share, so the order
 * of callbacks across controllers can be compared as one list. A test makes the log, creates
 * controllers on it and passes one to showWindow, which returns once the root is laid out and
 * pending work has run. From then on time moves only when the test advances the run loop.
 */
#pragma once

// Controllers that write their life-cycle callbacks into a shared log, and a shown window to put
// them in, on the virtual clock.
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Controllers/UINavigationController.h"

#include <memory>
#include <string>
#include <vector>

namespace ControllersTestSupport {

using Log = std::shared_ptr<std::vector<std::string>>;

class LoggingController : public UIKit::UIViewController {
public:
    static std::shared_ptr<LoggingController> create(std::string name, Log log)
    {
        auto controller = std::shared_ptr<LoggingController>(new LoggingController());
        controller->name = std::move(name);
        controller->log = std::move(log);
        return controller;
    }

    std::string name;
    Log log;
    std::function<void(LoggingController&, const std::string&)> onEvent;

    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void viewWillLayoutSubviews() override { note("viewWillLayoutSubviews"); }
    void viewDidLayoutSubviews() override { note("viewDidLayoutSubviews"); }

private:
    LoggingController() = default;
    void note(const std::string& event)
    {
        // The entry is written before the handler runs, so a handler finds its own event last in
        // the log. The log must not be null.
        log->push_back(name + "." + event);
        if (onEvent)
            onEvent(*this, event);
    }
};

inline Log makeLog()
{
    return std::make_shared<std::vector<std::string>>();
}

// A shown key window with `root`, its first appearance done, and the virtual clock on.
inline std::shared_ptr<UIKit::UIWindow> showWindow(const std::shared_ptr<UIKit::UIViewController>& root)
{
    // Switched on before the window exists, so whatever the first appearance schedules is already
    // on virtual time.
    Foundation::RunLoop::main().useVirtualClock(true);
    auto window = UIKit::UIWindow::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    Foundation::RunLoop::main().runUntilIdle();
    return window;
}

} // namespace ControllersTestSupport
