#pragma once

// The screen without a display: the same 390 × 844 point screen as the window, drawn offscreen only
// when asked, with input given by code (the test driver) instead of a mouse and keyboard. Its
// clipboard is the process's own; it shows the status bar and, while a text input holds the
// keyboard, the drawn keyboard.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Error.h"
#include "platform/uikit/Application/UIApplication.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Shell {

class HeadlessScreen {
public:
    // Told of each input just before the screen delivers it, with the run loop's clock: lets a test
    // give the same input to another copy of the application.
    class InputObserver {
    public:
        virtual ~InputObserver() = default;
        virtual void touch(UIKit::UITouch::Phase, UIKit::CGPoint, std::uint64_t finger, double time) = 0;
        virtual void scroll(UIKit::CGPoint location, UIKit::CGPoint delta, double time) = 0;
        virtual void scrollEnded(double time) = 0;
        virtual void pinch(
            UIKit::UIScrollView::GesturePhase, UIKit::CGFloat scale, UIKit::CGPoint center, double time)
            = 0;
        virtual void text(const std::string&, double time) = 0;
        virtual void key(UIKit::UIKeyboardKey, UIKit::UIKeyModifierFlags, double time) = 0;
    };

    // Makes the main screen draw at `scale` pixels per point.
    explicit HeadlessScreen(UIKit::CGFloat scale = 2);

    UIKit::CGFloat scale() const { return m_scale; }
    std::shared_ptr<CoreGraphics::CGImage> snapshot() const;
    std::optional<Foundation::Error> writePNG(const std::filesystem::path&) const;

    // Input, stamped with the run loop's clock. One finger (id 1) unless given.
    void touchDown(UIKit::CGPoint, std::uint64_t finger = 1);
    void touchMove(UIKit::CGPoint, std::uint64_t finger = 1);
    void touchUp(UIKit::CGPoint, std::uint64_t finger = 1);
    void touchCancel(UIKit::CGPoint, std::uint64_t finger = 1);
    void scroll(UIKit::CGPoint location, UIKit::CGPoint delta);
    void scrollEnded();
    void pinch(UIKit::UIScrollView::GesturePhase, UIKit::CGFloat scale, UIKit::CGPoint center);
    void text(const std::string&);
    bool key(UIKit::UIKeyboardKey, UIKit::UIKeyModifierFlags = UIKit::UIKeyModifierFlags::none);

    void setInputObserver(std::shared_ptr<InputObserver> observer) { m_observer = std::move(observer); }

private:
    void sendTouch(UIKit::UITouch::Phase, UIKit::CGPoint, std::uint64_t finger);

    UIKit::CGFloat m_scale;
    std::shared_ptr<InputObserver> m_observer;
};

} // namespace Shell
