#pragma once

// Uses the application as a person would, on the headless screen: finds views by their text or
// accessibility identifier, taps them, drags with a chosen speed, types, and moves the run loop's
// virtual clock on; then shows what is on screen as a PNG. Tests start the application in-process
// through it.
#include "platform/shell/HeadlessScreen.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Shell {

class TestDriver {
public:
    // Turns the virtual clock on, makes the headless screen, and launches the application with the
    // delegate (did-finish-launching, then becoming active), letting the first turns run.
    static std::unique_ptr<TestDriver> launch(
        std::shared_ptr<UIKit::UIApplicationDelegate> delegate, UIKit::CGFloat scale = 2);
    // A driver over an application already running (the delegate launched by the caller).
    TestDriver(UIKit::CGFloat scale = 2);

    HeadlessScreen& screen() { return m_screen; }
    std::shared_ptr<UIKit::UIWindow> keyWindow() const;

    // Views on screen (shown, not hidden by an ancestor, inside the screen), front to back, whose
    // accessibility identifier, label text, button title, or text field text or placeholder is `text`.
    std::vector<std::shared_ptr<UIKit::UIView>> findViews(const std::string& text) const;
    std::shared_ptr<UIKit::UIView> findView(const std::string& text) const;
    template <class T> std::shared_ptr<T> find(const std::string& text) const
    {
        for (auto& view : findViews(text)) {
            if (auto typed = std::dynamic_pointer_cast<T>(view))
                return typed;
        }
        return nullptr;
    }
    // The nearest view of type T around the first view on screen showing `text`: the row of a list
    // around its label, which is what a person's tap on the label reaches.
    template <class T> std::shared_ptr<T> findHolding(const std::string& text) const
    {
        for (auto& view : findViews(text)) {
            for (auto holder = view->superview(); holder; holder = holder->superview()) {
                if (auto typed = std::dynamic_pointer_cast<T>(holder))
                    return typed;
            }
        }
        return nullptr;
    }
    // Every view of type T on screen, front to back.
    template <class T> std::vector<std::shared_ptr<T>> all() const
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& view : visibleViews()) {
            if (auto typed = std::dynamic_pointer_cast<T>(view))
                result.push_back(typed);
        }
        return result;
    }
    // The texts of labels, buttons and text fields on screen, front to back.
    std::vector<std::string> visibleTexts() const;
    // The centre of a view in screen points.
    UIKit::CGPoint centerOf(const UIKit::UIView&) const;

    // A tap: touch down, 0.05 s, touch up, then the work it started. False (with a console line) when
    // the view is not on screen or the touch at its centre would not reach it or one of its
    // descendants (a parent or a view in front would take it). By text: the first view showing the
    // text that the touch reaches.
    bool tap(const std::shared_ptr<UIKit::UIView>&);
    bool tap(const std::string& text);
    void tap(UIKit::CGPoint);
    // A drag from `from` to `to` at `speed` points per second (touch moves every 1/60 s), released
    // without pausing, so a pan recognizer measures that speed.
    void pan(UIKit::CGPoint from, UIKit::CGPoint to, double speed = 500);
    // A drag from a view's centre by `translation`.
    bool pan(const std::shared_ptr<UIKit::UIView>&, UIKit::CGPoint translation, double speed = 500);
    void longPress(UIKit::CGPoint, double seconds = 0.8);
    // Wheel steps of `delta` points each (as a finger would move), ending the scroll after them.
    void scroll(UIKit::CGPoint location, UIKit::CGPoint delta, int steps = 1);
    // A pinch about `center` that reaches `scale` in `steps` even steps a frame apart, then ends.
    void pinch(UIKit::CGPoint center, UIKit::CGFloat scale, int steps = 10);
    // Typed characters to the first responder; "\n" presses return.
    void type(const std::string& text);
    bool press(UIKit::UIKeyboardKey, UIKit::UIKeyModifierFlags = UIKit::UIKeyModifierFlags::none);
    // A tap on the key of the drawn keyboard that shows `label` ("a", "space", "delete", "return",
    // "123", ...); false (with a console line) when the keyboard is not shown or has no such key.
    bool tapKey(const std::string& label);

    // The clock: run what is ready, move time on (firing what falls due), or wait until a
    // condition holds (up to `seconds` of virtual time, in steps of a frame; real background work is
    // waited for too).
    void runUntilIdle();
    void advance(double seconds);
    bool waitUntil(const std::function<bool()>& condition, double seconds = 5);

    std::shared_ptr<CoreGraphics::CGImage> screenshot() const { return m_screen.snapshot(); }
    std::optional<Foundation::Error> writePNG(const std::filesystem::path& path) const
    {
        return m_screen.writePNG(path);
    }

private:
    std::vector<std::shared_ptr<UIKit::UIView>> visibleViews() const;
    // Why a touch at the view's centre would not reach the view or a descendant; none when it would.
    std::optional<std::string> whyTouchMisses(const UIKit::UIView&) const;

    HeadlessScreen m_screen;
};

} // namespace Shell
