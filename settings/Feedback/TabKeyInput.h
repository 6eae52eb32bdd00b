#pragma once

// A text field or text view of a form whose Tab key moves on to another field of the form, as
// forms on a desktop do, instead of doing nothing or typing a tab: the form decides where, through
// `tabCallback`.
#include "platform/uikit/Text/UIKeyInput.h"
#include "platform/uikit/UIGeometry.h"

#include <functional>
#include <memory>

namespace Kasels {

template <class Input> class TabKeyInput : public Input {
public:
    static std::shared_ptr<TabKeyInput> create() { return std::shared_ptr<TabKeyInput>(new TabKeyInput()); }

    // Tab and Shift+Tab alike.
    std::function<void()> tabCallback;

    bool handleKey(UIKit::UIKeyboardKey key, UIKit::UIKeyModifierFlags modifiers) override
    {
        if (key != UIKit::UIKeyboardKey::tab || !tabCallback || !this->isFirstResponder())
            return Input::handleKey(key, modifiers);
        tabCallback();
        return true;
    }

protected:
    TabKeyInput()
        : Input(UIKit::CGRect {})
    { }
};

} // namespace Kasels
