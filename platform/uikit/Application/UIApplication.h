#pragma once

// The running application: its delegate and life-cycle states, its shown windows and the key one,
// the icon badge, opening URLs (web pages on the desktop; other schemes through the system policy,
// and "can open" only for schemes the Info values declare queryable), and the events the screen
// sends, routed to the right window.
#include "platform/foundation/URL.h"
#include "platform/uikit/Application/SystemPolicy.h"
#include "platform/uikit/Application/UIApplicationDelegate.h"
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/Text/UIKeyInput.h"
#include "platform/uikit/UIResponder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace UIKit {

class UIWindow;

enum class UIApplicationState {
    active,
    inactive,
    background,
};

class UIApplication : public UIResponder {
public:
    static std::shared_ptr<UIApplication> shared();

    // The application owns its delegate.
    const std::shared_ptr<UIApplicationDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate>);
    UIApplicationState applicationState() const { return m_state; }

    // Shown windows, lowest level first; the key one takes typing.
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const;

    long long applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(long long);

    static constexpr const char* openSettingsURLString = "app-settings:";
    // http and https always; other schemes only when "LSApplicationQueriesSchemes" lists them and an
    // installed application opens them (a console line tells of an undeclared scheme).
    bool canOpenURL(const Foundation::URL&);
    // The completion, if any, runs on the main queue with whether the URL was opened.
    void open(const Foundation::URL&, const std::map<std::string, std::any>& options = {},
        std::function<void(bool)> completion = {});

    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return false; }

    // While ignoring (during animated transitions), new touches are dropped.
    void beginIgnoringInteractionEvents() { ++m_ignoringEvents; }
    void endIgnoringInteractionEvents();
    bool isIgnoringInteractionEvents() const { return m_ignoringEvents > 0; }

    static void setSystemPolicy(std::shared_ptr<SystemPolicy>);
    static std::shared_ptr<SystemPolicy> systemPolicy();

    // The life cycle, as the application main (or a test) drives it: launching calls the delegate's
    // did-finish-launching and returns its answer; becoming active follows.
    bool launch(std::shared_ptr<UIApplicationDelegate>, const UIApplicationLaunchOptions& = {});
    void becomeActive();
    void resignActive();
    void enterBackground();
    void terminate();

    // The screen's events. Touches go to the topmost shown window under the point (and stay with
    // it until they end); wheel scrolls likewise; text and keys to the key window.
    void sendTouch(std::uint64_t touchID, CGPoint location, UITouch::Phase, double timestamp);
    void sendScroll(CGPoint location, CGPoint delta, double timestamp);
    void sendScrollEnded(double timestamp);
    // A pinch (touchpad or Ctrl+wheel) about `center`, `scale` relative to its start: to the window
    // under the centre when it begins, and to that window until it ends.
    void sendPinch(UIScrollView::GesturePhase, CGFloat scale, CGPoint center);
    void sendText(const std::string&);
    bool sendKey(UIKeyboardKey, UIKeyModifierFlags = UIKeyModifierFlags::none);

    // For windows.
    void showWindow(const std::shared_ptr<UIWindow>&, bool makeVisible, bool makeKey = true);
    void hideWindow(const UIWindow&);

    UIApplication() = default;

private:
    std::shared_ptr<UIWindow> windowAt(CGPoint location) const;

    std::shared_ptr<UIApplicationDelegate> m_delegate;
    UIApplicationState m_state { UIApplicationState::inactive };
    std::vector<std::shared_ptr<UIWindow>> m_windows;
    std::weak_ptr<UIWindow> m_keyWindow;
    std::map<std::uint64_t, std::weak_ptr<UIWindow>> m_touchWindows;
    std::weak_ptr<UIWindow> m_scrollWindow;
    std::weak_ptr<UIWindow> m_pinchWindow;
    long long m_badgeNumber { 0 };
    int m_ignoringEvents { 0 };
};

} // namespace UIKit
