#pragma once

// The keyboard on the screen: while a text input holds the keyboard, a window above the
// application's shows the drawn keyboard over the frame the keyboard notifications announce, dark or
// light and with the return key as the input asks. The screens (the desktop window and the headless
// one) install it once per process.
#include "platform/shell/KeyboardView.h"

#include <memory>

namespace UIKit {
class UIWindow;
}

namespace Foundation {
class Notification;
}

namespace Shell {

class ScreenKeyboard {
public:
    static void install();
    // The keyboard while it is shown; null otherwise (or before it is installed).
    static std::shared_ptr<KeyboardView> shownKeyboard();

private:
    static ScreenKeyboard& shared();
    void show(const Foundation::Notification&);
    void hide();

    std::shared_ptr<UIKit::UIWindow> m_window;
    std::shared_ptr<KeyboardView> m_view;
    bool m_installed { false };
};

} // namespace Shell
