/*
 * Turns the keyboard's will-show and will-hide notifications into a window that holds one
 * KeyboardView. The observers reach the single instance through shared(); the first show builds
 * window and view, later ones reuse them, and a hide keeps both. Each show takes its frame from
 * the notification and its look from the key window's first responder, so whichever input holds
 * that place at that moment decides.
 */
#include "platform/shell/ScreenKeyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/Text/UITextView.h"

namespace Shell {

namespace {

// Above every window of the application.
constexpr UIKit::CGFloat keyboardWindowLevel = 10000;

} // namespace

ScreenKeyboard& ScreenKeyboard::shared()
{
    // Never destroyed: it stays registered with the notification centre for the process's life.
    static auto* keyboard = new ScreenKeyboard();
    return *keyboard;
}

void ScreenKeyboard::install()
{
    auto& keyboard = shared();
    // Registering the observers again would run show and hide twice for each notification.
    if (keyboard.m_installed)
        return;
    keyboard.m_installed = true;
    auto& center = Foundation::NotificationCenter::defaultCenter();
    center.addObserver(UIKit::UIKeyboardWillShowNotification, nullptr,
        [](const Foundation::Notification& notification) { shared().show(notification); });
    center.addObserver(UIKit::UIKeyboardWillHideNotification, nullptr,
        [](const Foundation::Notification&) { shared().hide(); });
}

std::shared_ptr<KeyboardView> ScreenKeyboard::shownKeyboard()
{
    auto& keyboard = shared();
    // The view outlives a hide, so the window's visibility is what tells shown from hidden.
    return keyboard.m_window && keyboard.m_window->isVisible() ? keyboard.m_view : nullptr;
}

void ScreenKeyboard::show(const Foundation::Notification& notification)
{
    // A notification without a frame leaves the keyboard as it was.
    const auto* frame = notification.value<UIKit::CGRect>(UIKit::UIKeyboardFrameEndUserInfoKey);
    if (!frame)
        return;
    if (!m_window) {
        m_window = UIKit::UIWindow::create(*frame);
        m_window->windowLevel = keyboardWindowLevel;
        m_view = KeyboardView::create({ 0, 0, frame->width(), frame->height() });
        m_view->autoresizingMask = UIKit::UIViewAutoresizing::flexibleWidth | UIKit::UIViewAutoresizing::flexibleHeight;
        m_window->addSubview(m_view);
    }
    // A reused window may have been made for another frame; the view follows through its flexible
    // width and height.
    m_window->setFrame(*frame);
    // These stand when the first responder is neither a text field nor a text view.
    auto appearance = UIKit::UIKeyboardAppearance::defaultAppearance;
    auto returnKeyType = UIKit::UIReturnKeyType::defaultKey;
    auto window = UIKit::UIApplication::shared()->keyWindow();
    auto responder = window ? window->firstResponder() : nullptr;
    if (auto field = std::dynamic_pointer_cast<UIKit::UITextField>(responder)) {
        appearance = field->keyboardAppearance;
        returnKeyType = field->returnKeyType;
    } else if (auto textView = std::dynamic_pointer_cast<UIKit::UITextView>(responder)) {
        appearance = textView->keyboardAppearance;
        returnKeyType = textView->returnKeyType;
    }
    m_view->configure(appearance, returnKeyType);
    // Shown without taking typing from the application's key window.
    UIKit::UIApplication::shared()->showWindow(m_window, true, false);
}

void ScreenKeyboard::hide()
{
    if (m_window)
        UIKit::UIApplication::shared()->hideWindow(*m_window);
}

} // namespace Shell
