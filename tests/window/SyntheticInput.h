#pragma once

// The user at an X display, made of synthetic events (the XTest extension): finds the
// application's window by its title, moves the pointer, presses and releases the left button, types
// characters and presses keys, and reads back what the window shows.
#include "platform/coregraphics/CGImage.h"
#include "platform/uikit/Text/UIKeyInput.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <optional>
#include <string>

struct _XDisplay;

namespace WindowTest {

class SyntheticInput {
public:
    // Nil, with the reason in `error`, when the display cannot be opened or lacks XTest.
    static std::unique_ptr<SyntheticInput> connect(const std::string& display, std::string& error);
    ~SyntheticInput();
    SyntheticInput(const SyntheticInput&) = delete;
    SyntheticInput& operator=(const SyntheticInput&) = delete;

    // Waits up to `seconds` for a shown top-level window titled `title`; remembers it.
    bool findWindow(const std::string& title, double seconds);
    // The window's size in pixels.
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Input at window pixels.
    void moveTo(UIKit::CGPoint);
    void press(UIKit::CGPoint);
    void release(UIKit::CGPoint);
    // Wheel clicks at a point. Positive `steps` turn the wheel away from the user (button 4), or left
    // (button 6) when `sideways`: the content moves down or right, as under a finger dragging so.
    void wheel(UIKit::CGPoint, int steps, bool sideways);
    // Holds Ctrl down (or lets it go), as for a pinch made with the wheel.
    void holdControl(bool down);
    // Types the characters of a UTF-8 text, mapping a spare key code for those no key gives.
    void type(const std::string& text);
    // False for a key the window's keyboard has no X key for.
    bool key(UIKit::UIKeyboardKey, UIKit::UIKeyModifierFlags);

    // What the window shows now, in the same pixel layout the headless screen draws.
    std::shared_ptr<CoreGraphics::CGImage> capture();

private:
    SyntheticInput() = default;
    void toWindow(UIKit::CGPoint);
    void tapKeysym(unsigned long keysym, bool shift);
    void sync();

    _XDisplay* m_display { nullptr };
    unsigned long m_window { 0 };
    int m_left { 0 };
    int m_top { 0 };
    int m_width { 0 };
    int m_height { 0 };
};

} // namespace WindowTest
