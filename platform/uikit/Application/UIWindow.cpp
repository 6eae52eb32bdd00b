/*
 * Acts as a root view that takes input in its own coordinates and finds who handles it. Touches
 * are hit-tested once, when they begin, then kept by id and fed to the gesture environment;
 * scrolls go to a pan recognizer or else to scroll views; keys go to a presented alert or the
 * first responder. Showing the window or swapping its root controller wraps the change in
 * appearance transitions. First-responder changes run inside ResponderChange scopes, and the end
 * of the outermost one brings the keyboard notifications in line with the responder.
 */
#include "platform/uikit/Application/UIWindow.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Gestures/UIGestureEnvironment.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/Text/UIKeyboard.h"

#include <cmath>

namespace UIKit {

std::shared_ptr<UIWindow> UIWindow::create()
{
    return create(UIScreen::main()->bounds());
}

std::shared_ptr<UIWindow> UIWindow::create(const CGRect& frame)
{
    auto window = std::shared_ptr<UIWindow>(new UIWindow(frame));
    // Agrees with m_visible, which starts false; setVisible later changes both together.
    window->setHidden(true);
    return window;
}

UIWindow::UIWindow(const CGRect& frame)
    : UIView(frame)
    , m_gestures(UIGestureEnvironment::create())
{
    // Each inset is how far the window reaches into that unsafe edge, never below 0. On a 390 ×
    // 844 screen with edges of 47 and 34, a window from y = 20 to 844 gets 27 at the top and 34 at
    // the bottom; one from y = 100 to 800 gets 0 for both.
    auto screen = UIScreen::main();
    CGRect screenBounds = screen->bounds();
    UIEdgeInsets unsafe = screen->safeAreaInsets();
    // The screen's unsafe edges, where the window covers them.
    setSafeAreaInsets({ std::max(0.0, unsafe.top - frame.minY()), std::max(0.0, unsafe.left - frame.minX()),
        std::max(0.0, frame.maxY() - (screenBounds.maxY() - unsafe.bottom)),
        std::max(0.0, frame.maxX() - (screenBounds.maxX() - unsafe.right)) });
}

UIWindow::~UIWindow() = default;

std::shared_ptr<UIScreen> UIWindow::screen() const
{
    return UIScreen::main();
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    // The member is replaced before any callback runs, so the old controller's callbacks already
    // see the new root.
    auto old = std::move(m_rootViewController);
    m_rootViewController = controller;
    if (old) {
        if (m_visible)
            old->beginAppearanceTransition(false, false);
        // Asking only for a loaded view avoids building one just to remove it, and the superview
        // check leaves alone a view that has moved elsewhere.
        if (auto view = old->viewIfLoaded(); view && view->superview().get() == this)
            view->removeFromSuperview();
        if (m_visible)
            old->endAppearanceTransition();
    }
    if (!controller)
        return;
    auto view = controller->view();
    view->setFrame(bounds());
    view->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    // Index 0 puts the controller's view beneath subviews added to the window directly.
    insertSubview(view, 0);
    // In a window not yet shown the transition waits for setVisible. Layout runs between the two
    // calls so that the view has its size by the time the appearance ends.
    if (m_visible) {
        controller->beginAppearanceTransition(true, false);
        layoutIfNeeded();
        controller->endAppearanceTransition();
    }
}

void UIWindow::setVisible(bool visible)
{
    // Each begin and end pair must match a real change, so a repeated request stops here.
    if (visible == m_visible)
        return;
    m_visible = visible;
    setHidden(!visible);
    if (!m_rootViewController)
        return;
    m_rootViewController->beginAppearanceTransition(visible, false);
    // Needed only when appearing, so that layout is done before the appearance ends.
    if (visible)
        layoutIfNeeded();
    m_rootViewController->endAppearanceTransition();
}

void UIWindow::makeKeyAndVisible()
{
    UIApplication::shared()->showWindow(std::static_pointer_cast<UIWindow>(sharedView()), true);
}

// Asks for the key role without showing the window, so it works only while the window is among the
// shown ones.
void UIWindow::makeKeyWindow()
{
    UIApplication::shared()->showWindow(std::static_pointer_cast<UIWindow>(sharedView()), false, true);
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::shared()->keyWindow().get() == this;
}

// MARK: Touches

void UIWindow::sendTouch(std::uint64_t touchID, CGPoint location, UITouch::Phase phase, double timestamp)
{
    // Handlers may drop the last outside reference to the window; this one keeps it alive until
    // the method returns.
    auto keep = sharedView();
    UIEvent event;
    event.timestamp = timestamp;
    if (phase == UITouch::Phase::began) {
        // Only new touches are refused while interaction is ignored; those already tracked go on
        // to their end. An id that is still tracked cannot begin again.
        if (m_touches.count(touchID) || UIApplication::shared()->isIgnoringInteractionEvents())
            return;
        // Applies pending layout first, so the hit test works on current frames.
        layoutIfNeeded();
        auto hit = hitTest(convertFrom(location, nullptr), &event);
        if (!hit)
            return;
        auto touch = UITouch::create(hit, location, timestamp);
        // Measured from the end of the last touch to the start of this one. If a tap ended at time
        // 1.0 at (100, 100), a touch at 1.2 at (106, 108) is 0.2 later and exactly 10 away, so it
        // counts as the second tap.
        bool repeated = timestamp - m_lastTapTime <= 0.35
            && std::hypot(location.x - m_lastTapLocation.x, location.y - m_lastTapLocation.y) <= 10;
        touch->setTapCount(repeated ? m_lastTapCount + 1 : 1);
        m_touches[touchID] = touch;
        for (auto& [id, t] : m_touches)
            event.allTouches.push_back(t);
        m_gestures->touchBegan(touch, event);
        return;
    }
    auto found = m_touches.find(touchID);
    if (found == m_touches.end())
        return;
    // A copy of the pointer, because the map entry is erased below while the touch is still in
    // use.
    auto touch = found->second;
    touch->update(location, phase, timestamp);
    // Collected before the erase, so the event of an ending touch still lists it.
    for (auto& [id, t] : m_touches)
        event.allTouches.push_back(t);
    switch (phase) {
    case UITouch::Phase::moved:
    case UITouch::Phase::stationary:
        m_gestures->touchMoved(touch, event);
        break;
    case UITouch::Phase::ended:
        // The touch is forgotten and the tap recorded before recognizers run, so their callbacks
        // see the finished state.
        m_touches.erase(touchID);
        m_lastTapLocation = location;
        m_lastTapTime = timestamp;
        m_lastTapCount = touch->tapCount();
        m_gestures->touchEnded(touch, event);
        break;
    case UITouch::Phase::cancelled:
        // The tap record is left as it was: a cancelled touch does not count as a tap.
        m_touches.erase(touchID);
        m_gestures->touchCancelled(touch, event);
        break;
    // Handled by the early return above; listed to keep the switch complete.
    case UITouch::Phase::began:
        break;
    }
}

// Searches from the hit view outwards, so the innermost pan recognizer that accepts scrolling
// wins. Null sends the caller on to the scroll views.
std::shared_ptr<UIPanGestureRecognizer> UIWindow::scrollRecognizerAt(CGPoint location)
{
    UIEvent event;
    auto hit = hitTest(convertFrom(location, nullptr), &event);
    for (auto view = hit; view; view = view->superview()) {
        for (auto& recognizer : view->gestureRecognizers()) {
            auto pan = std::dynamic_pointer_cast<UIPanGestureRecognizer>(recognizer);
            if (pan && pan->acceptsScroll())
                return pan;
        }
    }
    return nullptr;
}

void UIWindow::sendScroll(CGPoint location, CGPoint delta, double timestamp)
{
    if (UIApplication::shared()->isIgnoringInteractionEvents())
        return;
    auto keep = sharedView();
    layoutIfNeeded();
    auto recognizer = m_scrollRecognizer.lock();
    // A recognizer in the middle of a scroll keeps it, even if the pointer is now over another
    // view; otherwise the search starts afresh.
    if (!recognizer || !recognizer->isScrolling()) {
        recognizer = scrollRecognizerAt(location);
        m_scrollRecognizer = recognizer;
    }
    if (recognizer) {
        recognizer->scrollBy(delta, location, timestamp);
        return;
    }
    // Scroll views take the wheel themselves, in content points: the opposite of a finger's motion.
    m_lastScrollLocation = location;
    UIScrollView::dispatchScrollWheel(*this, location, { -delta.x, -delta.y });
}

void UIWindow::sendScrollEnded(double timestamp)
{
    if (auto recognizer = m_scrollRecognizer.lock()) {
        recognizer->scrollEnded(timestamp);
        m_scrollRecognizer.reset();
        return;
    }
    // The end carries no location, so the last wheel point is hit-tested again. Each scroll view
    // from there up to the root is told.
    UIEvent event;
    for (auto view = hitTest(convertFrom(m_lastScrollLocation, nullptr), &event); view;
         view = view->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view))
            scrollView->scrollWheelEnded();
    }
}

void UIWindow::sendPinch(UIScrollView::GesturePhase phase, CGFloat scale, CGPoint center)
{
    bool starting = phase == UIScrollView::GesturePhase::began;
    // Only the start is refused, so a pinch already under way can still finish.
    if (starting && UIApplication::shared()->isIgnoringInteractionEvents())
        return;
    auto keep = sharedView();
    if (starting)
        layoutIfNeeded();
    UIScrollView::dispatchPinch(*this, phase, scale, center);
}

// MARK: Keyboard and the first responder

std::shared_ptr<UIResponder> UIWindow::firstResponder() const
{
    // The stored pointer is not cleared when the view has left, only hidden from callers.
    // Responders that are not views are returned without the window check.
    auto responder = m_firstResponder.lock();
    if (!responder)
        return nullptr;
    // A view that left the window no longer takes the keyboard.
    if (auto* view = dynamic_cast<UIView*>(responder.get()); view && !view->isDescendant(this))
        return nullptr;
    return responder;
}

// Scopes nest: when makeFirstResponder makes the old responder resign and that calls
// clearFirstResponder, the depth goes 1, 2, 1, 0, and only the 0 updates the keyboard. The shared
// pointer keeps the window alive until then.
UIWindow::ResponderChange::ResponderChange(std::shared_ptr<UIWindow> window)
    : m_window(std::move(window))
{
    if (m_window)
        ++m_window->m_responderChangeDepth;
}

UIWindow::ResponderChange::~ResponderChange()
{
    if (!m_window)
        return;
    if (--m_window->m_responderChangeDepth == 0)
        m_window->syncKeyboard();
}

bool UIWindow::makeFirstResponder(UIResponder& responder)
{
    ResponderChange change(std::static_pointer_cast<UIWindow>(sharedView()));
    auto current = firstResponder();
    if (current.get() == &responder)
        return true;
    // A responder that refuses to resign keeps its place, and the new one is turned down.
    if (current && !current->resignFirstResponder())
        return false;
    // Held weakly, so the responder must be owned by a shared pointer or nothing is recorded.
    m_firstResponder = responder.weak_from_this();
    return true;
}

void UIWindow::clearFirstResponder(UIResponder& responder)
{
    ResponderChange change(std::static_pointer_cast<UIWindow>(sharedView()));
    // Compares first, so a late resign does not remove a newer responder. It reads the raw member
    // because firstResponder() would hide a view that has left the window.
    if (m_firstResponder.lock().get() == &responder)
        m_firstResponder.reset();
}

CGRect UIWindow::keyboardFrame() const
{
    CGRect screen = UIScreen::main()->bounds();
    return { 0, screen.height() - UIKeyboardHeight, screen.width(), UIKeyboardHeight };
}

// Compares what the responder needs with what was last announced, and posts only on a difference,
// so calling it again is harmless.
void UIWindow::syncKeyboard()
{
    auto responder = firstResponder();
    bool wantsKeyboard = responder && dynamic_cast<UIKeyInput*>(responder.get());
    CGRect shown = keyboardFrame();
    // The same frame moved down by its own height, just below the screen.
    CGRect hidden = shown.offsetBy(0, UIKeyboardHeight);
    auto& center = Foundation::NotificationCenter::defaultCenter();
    auto info = [&](CGRect begin, CGRect end) {
        return std::map<std::string, std::any> {
            { UIKeyboardFrameBeginUserInfoKey, begin },
            { UIKeyboardFrameEndUserInfoKey, end },
            { UIKeyboardAnimationDurationUserInfoKey, UIKeyboardAnimationDuration },
            { UIKeyboardAnimationCurveUserInfoKey, 7 },
            { UIKeyboardIsLocalUserInfoKey, true },
        };
    };
    if (wantsKeyboard) {
        if (m_keyboardShown && m_keyboardOwner == responder.get())
            return;
        // When the keyboard passes from one input to another it is already up, so begin and end
        // are the same frame and observers see no movement.
        CGRect begin = m_keyboardShown ? shown : hidden;
        // The state is set before posting, so an observer that causes another sync finds it
        // current and nothing is posted twice. The owner pointer is only compared, never followed.
        m_keyboardShown = true;
        m_keyboardOwner = responder.get();
        center.post(UIKeyboardWillShowNotification, nullptr, info(begin, shown));
        center.post(UIKeyboardDidShowNotification, nullptr, info(begin, shown));
        return;
    }
    if (!m_keyboardShown)
        return;
    m_keyboardShown = false;
    m_keyboardOwner = nullptr;
    // Both notifications go out back to back, without waiting for the announced animation time.
    center.post(UIKeyboardWillHideNotification, nullptr, info(shown, hidden));
    center.post(UIKeyboardDidHideNotification, nullptr, info(shown, hidden));
}

void UIWindow::sendText(const std::string& text)
{
    auto responder = firstResponder();
    if (!responder) {
        // The responder's view may have left the window outside any ResponderChange, so a keyboard
        // still announced is taken back here.
        syncKeyboard();
        return;
    }
    if (auto* input = dynamic_cast<UIKeyInput*>(responder.get()))
        input->insertText(text);
}

bool UIWindow::sendKey(UIKeyboardKey key, UIKeyModifierFlags modifiers)
{
    // An alert on top takes return and escape, as with a hardware keyboard on the platform.
    if (m_rootViewController && (key == UIKeyboardKey::returnKey || key == UIKeyboardKey::escape)) {
        // Follows the chain of presented controllers to the topmost one.
        auto top = m_rootViewController;
        while (auto presented = top->presentedViewController())
            top = presented;
        // The alert's answer is final: even when it is false, the key does not reach a text input
        // beneath.
        if (auto alert = std::dynamic_pointer_cast<UIAlertController>(top))
            return alert->handleKey(key);
    }
    auto responder = firstResponder();
    auto* input = responder ? dynamic_cast<UIKeyInput*>(responder.get()) : nullptr;
    // Also covers a responder that takes no text. The keyboard is brought up to date and the key
    // reported as unused.
    if (!input) {
        syncKeyboard();
        return false;
    }
    // Return and backspace become plain edits and count as used whatever the modifiers; other keys
    // are left to the input, whose answer is returned.
    switch (key) {
    case UIKeyboardKey::returnKey:
        input->insertText("\n");
        return true;
    case UIKeyboardKey::backspace:
        input->deleteBackward();
        return true;
    default:
        return input->handleKey(key, modifiers);
    }
}

} // namespace UIKit
