#pragma once

// What a responder that takes typing offers the keyboard: text in, the character before the caret
// out, and the keys that are not characters.
#include <string>

namespace UIKit {

enum class UIKeyboardKey {
    returnKey,
    backspace,
    deleteForward,
    tab,
    escape,
    leftArrow,
    rightArrow,
    upArrow,
    downArrow,
    home,
    end,
    // The editing commands the desktop's keyboard gives with Ctrl.
    selectAll,
    copy,
    cut,
    paste,
};

// Held with a key: Shift moves the caret's end of the selection instead of the caret alone.
enum class UIKeyModifierFlags {
    none,
    shift,
};

class UIKeyInput {
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    // The return key arrives as "\n", as it does from the platform's keyboards.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // Keys other than characters, return and backspace; whether the responder used it.
    virtual bool handleKey(UIKeyboardKey, UIKeyModifierFlags) { return false; }
};

} // namespace UIKit
