#pragma once

// The root of a tree of views on the screen: it shows its root view controller's view (and what that
// controller presents), routes touches through gesture recognizers to the views they hit, keeps the
// first responder, and announces the keyboard when a text input takes it.
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/Text/UIKeyInput.h"
#include "platform/uikit/UIView.h"

#include <cstdint>
#include <map>
#include <memory>

namespace UIKit {

class UIGestureEnvironment;
class UIPanGestureRecognizer;
class UIScreen;
class UIViewController;

class UIWindow : public UIView {
public:
    // Over the main screen's bounds.
    static std::shared_ptr<UIWindow> create();
    static std::shared_ptr<UIWindow> create(const CGRect& frame);
    ~UIWindow() override;

    const std::shared_ptr<UIViewController>& rootViewController() const { return m_rootViewController; }
    // Shows the controller's view filling the window (and, once the window is shown, makes it appear).
    void setRootViewController(std::shared_ptr<UIViewController>);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Whether the window is among the application's shown windows.
    bool isVisible() const { return m_visible; }
    // Windows of a higher level are drawn above, and touched before, lower ones.
    CGFloat windowLevel { 0 };
    std::shared_ptr<UIScreen> screen() const;

    // The screen's side: one touch (by the backend's id) at a point of the window, a scroll of the
    // wheel or trackpad (`delta` as a finger would move: to a pan recognizer that allows scrolling,
    // else to the nearest scroll view that can move), typed text and other keys (to the first
    // responder).
    void sendTouch(std::uint64_t touchID, CGPoint location, UITouch::Phase phase, double timestamp);
    void sendScroll(CGPoint location, CGPoint delta, double timestamp);
    void sendScrollEnded(double timestamp);
    // A pinch to the innermost scroll view under its centre that zooms, kept for the whole gesture.
    void sendPinch(UIScrollView::GesturePhase, CGFloat scale, CGPoint center);
    void sendText(const std::string& text);
    // Whether something used the key.
    bool sendKey(UIKeyboardKey key, UIKeyModifierFlags modifiers = UIKeyModifierFlags::none);
    bool isTrackingTouches() const { return !m_touches.empty(); }

    // The responder that takes the keyboard, while it is still in this window.
    std::shared_ptr<UIResponder> firstResponder() const;
    // The keyboard announced for the current text input, in screen space; empty when none.
    bool isKeyboardShown() const { return m_keyboardShown; }
    CGRect keyboardFrame() const;

    // Groups first-responder changes, so the keyboard is announced once, after the responders'
    // own callbacks (a text field's did-begin-editing comes before the keyboard's will-show).
    class ResponderChange {
    public:
        explicit ResponderChange(std::shared_ptr<UIWindow>);
        ~ResponderChange();
        ResponderChange(const ResponderChange&) = delete;
        ResponderChange& operator=(const ResponderChange&) = delete;

    private:
        std::shared_ptr<UIWindow> m_window;
    };

    // For UIResponder: the window's side of becoming and resigning.
    bool makeFirstResponder(UIResponder&);
    void clearFirstResponder(UIResponder&);

protected:
    explicit UIWindow(const CGRect& frame);

private:
    friend class UIApplication;
    void syncKeyboard();
    void setVisible(bool);
    std::shared_ptr<UIPanGestureRecognizer> scrollRecognizerAt(CGPoint location);

    std::shared_ptr<UIViewController> m_rootViewController;
    std::shared_ptr<UIGestureEnvironment> m_gestures;
    std::map<std::uint64_t, std::shared_ptr<UITouch>> m_touches;
    std::weak_ptr<UIResponder> m_firstResponder;
    const UIResponder* m_keyboardOwner { nullptr };
    std::weak_ptr<UIPanGestureRecognizer> m_scrollRecognizer;
    CGPoint m_lastScrollLocation;
    int m_responderChangeDepth { 0 };
    bool m_keyboardShown { false };
    bool m_visible { false };
    // For counting taps: where and when the last touch ended.
    CGPoint m_lastTapLocation;
    double m_lastTapTime { -1 };
    int m_lastTapCount { 0 };
};

} // namespace UIKit
