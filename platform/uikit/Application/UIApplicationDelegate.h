/*
 * Gives each application event a hook with a default body, so a delegate overrides only what it
 * needs. UIApplication calls the life-cycle hooks directly while its state changes, whereas the
 * remote notification failure arrives later, from the main queue.
 */
#pragma once

// What the application tells its delegate over its life, and asks of it.
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"

#include <any>
#include <map>
#include <string>

namespace UIKit {

// Declared ahead because the hooks take them only by reference or pointer, which spares an include
// cycle.
class UIApplication;
class UIWindow;

using UIApplicationLaunchOptions = std::map<std::string, std::any>;

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    // The answer becomes launch()'s result; false does not stop activation.
    virtual bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&)
    {
        return true;
    }
    virtual void applicationDidBecomeActive(UIApplication&) { }
    virtual void applicationWillResignActive(UIApplication&) { }
    virtual void applicationDidEnterBackground(UIApplication&) { }
    virtual void applicationWillEnterForeground(UIApplication&) { }
    virtual void applicationWillTerminate(UIApplication&) { }
    // UIInterfaceOrientationMask values.
    virtual unsigned supportedInterfaceOrientationsFor(UIApplication&, UIWindow*) { return 2 | 8 | 16; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Foundation::Data&) { }
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const Foundation::Error&) {
    }
};

} // namespace UIKit
