/*
 * Keeps the list of shown windows sorted by level and turns screen events into calls on one of
 * them. A touch, scroll or pinch picks its window by location when it starts, and later events
 * follow the remembered window with points shifted into its coordinates; text and keys go to the
 * key window. Life-cycle calls change the state and tell the delegate, and URL requests are
 * checked here before a process-wide system policy answers them. The key window and the gesture
 * windows are held weakly, so one that is gone gets no more events.
 */
#include "platform/uikit/Application/UIApplication.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application/ScriptedSystemPolicy.h"
#include "platform/uikit/Application/UIWindow.h"

#include <algorithm>
#include <mutex>

namespace UIKit {

namespace {

// Guards the slot for the setter and the getter alone; the policy's own methods run after the lock
// is released.
std::mutex policyMutex;
// Built on first use, so it does not depend on the order in which other files' statics start.
// Callers must hold policyMutex, because the reference gives direct access to the shared pointer.
std::shared_ptr<SystemPolicy>& policySlot()
{
    static std::shared_ptr<SystemPolicy> policy = ScriptedSystemPolicy::create();
    return policy;
}

bool isWebScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https";
}

// A missing key or a value that is not an array counts as nothing declared, and entries that are
// not strings are skipped. The comparison is exact, so case matters.
bool isQueryable(const std::string& scheme)
{
    const auto& info = Foundation::Bundle::main()->infoDictionary();
    auto found = info.find("LSApplicationQueriesSchemes");
    if (found == info.end() || !found->is_array())
        return false;
    for (const auto& entry : *found) {
        if (entry.is_string() && entry.get<std::string>() == scheme)
            return true;
    }
    return false;
}

} // namespace

// Owned by a shared pointer, which registerForRemoteNotifications needs for shared_from_this.
std::shared_ptr<UIApplication> UIApplication::shared()
{
    static auto application = std::make_shared<UIApplication>();
    return application;
}

// Passing null puts a new scripted policy in place, so callers use systemPolicy() without a null
// check.
void UIApplication::setSystemPolicy(std::shared_ptr<SystemPolicy> policy)
{
    std::lock_guard lock(policyMutex);
    policySlot() = policy ? std::move(policy) : ScriptedSystemPolicy::create();
}

// Returns a copy of the pointer, so a policy replaced in the middle of a call stays alive until
// that call is done.
std::shared_ptr<SystemPolicy> UIApplication::systemPolicy()
{
    std::lock_guard lock(policyMutex);
    return policySlot();
}

void UIApplication::setDelegate(std::shared_ptr<UIApplicationDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

void UIApplication::setApplicationIconBadgeNumber(long long number)
{
    m_badgeNumber = number;
}

void UIApplication::endIgnoringInteractionEvents()
{
    // Stops at zero: after an unmatched end, a count of -1 would make the next begin reach only 0
    // and ignore nothing.
    if (m_ignoringEvents > 0)
        --m_ignoringEvents;
}

// MARK: URLs

bool UIApplication::canOpenURL(const Foundation::URL& url)
{
    const std::string& scheme = url.scheme();
    if (scheme.empty())
        return false;
    // Tested before the Info lookup, because these URLs need no declaration; the policy is not
    // asked either.
    if (isWebScheme(scheme) || url.absoluteString() == openSettingsURLString)
        return true;
    if (!isQueryable(scheme)) {
        Foundation::print("-canOpenURL: failed for URL: \"" + url.absoluteString()
            + "\" - error: \"This app is not allowed to query for scheme " + scheme + "\"");
        return false;
    }
    return systemPolicy()->hasHandlerForURL(url);
}

// Unlike canOpenURL, this does not look at the declared schemes: an undeclared one still goes to
// the policy.
void UIApplication::open(
    const Foundation::URL& url, const std::map<std::string, std::any>&, std::function<void(bool)> completion)
{
    // Wraps the completion so that each path can call it without checking for an empty function,
    // and so that even an immediate failure is reported through the main queue.
    auto answer = [completion = std::move(completion)](bool opened) {
        if (completion)
            Foundation::DispatchQueue::main().async([completion, opened] { completion(opened); });
    };
    if (url.absoluteString() == openSettingsURLString) {
        systemPolicy()->openApplicationSettings(std::move(answer));
        return;
    }
    if (url.scheme().empty()) {
        answer(false);
        return;
    }
    systemPolicy()->openURL(url, std::move(answer));
}

void UIApplication::registerForRemoteNotifications()
{
    // The desktop has no push service: the delegate hears so, as it would on a device without one.
    std::weak_ptr<UIApplication> weak = std::static_pointer_cast<UIApplication>(shared_from_this());
    // The weak pointer keeps a waiting block from extending the application's life. The delegate
    // is looked up when the block runs, so one set after the request still hears the answer.
    Foundation::DispatchQueue::main().async([weak] {
        auto application = weak.lock();
        if (application && application->m_delegate)
            application->m_delegate->didFailToRegisterForRemoteNotificationsWithError(*application,
                Foundation::Error {
                    "NSCocoaErrorDomain", 3010, "remote notifications are not supported on this desktop" });
    });
}

// MARK: Life cycle

bool UIApplication::launch(
    std::shared_ptr<UIApplicationDelegate> delegate, const UIApplicationLaunchOptions& options)
{
    setDelegate(std::move(delegate));
    // Being inactive here, rather than in the background, keeps becomeActive below from announcing
    // a return to the foreground.
    m_state = UIApplicationState::inactive;
    // Without a delegate the launch counts as successful. A false answer is only handed back to
    // the caller; activation goes ahead.
    bool launched = m_delegate ? m_delegate->didFinishLaunchingWithOptions(*this, options) : true;
    becomeActive();
    return launched;
}

void UIApplication::becomeActive()
{
    if (m_state == UIApplicationState::background && m_delegate)
        m_delegate->applicationWillEnterForeground(*this);
    // Set before the delegate is called, so the delegate already reads the active state.
    m_state = UIApplicationState::active;
    if (m_delegate)
        m_delegate->applicationDidBecomeActive(*this);
    Foundation::NotificationCenter::defaultCenter().post("UIApplicationDidBecomeActiveNotification", this);
}

void UIApplication::resignActive()
{
    // Makes a repeated call harmless: the delegate and observers hear once per active period.
    if (m_state != UIApplicationState::active)
        return;
    // The delegate is told while the state is still active; observers of the notification are told
    // after it has changed.
    if (m_delegate)
        m_delegate->applicationWillResignActive(*this);
    m_state = UIApplicationState::inactive;
    Foundation::NotificationCenter::defaultCenter().post("UIApplicationWillResignActiveNotification", this);
}

void UIApplication::enterBackground()
{
    // Passes through inactive first, so the delegate hears will-resign-active before
    // did-enter-background. If already inactive, this does nothing.
    resignActive();
    m_state = UIApplicationState::background;
    if (m_delegate)
        m_delegate->applicationDidEnterBackground(*this);
}

void UIApplication::terminate()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
}

// MARK: Windows

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const
{
    return m_windows;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const
{
    return m_keyWindow.lock();
}

void UIApplication::showWindow(const std::shared_ptr<UIWindow>& window, bool makeVisible, bool makeKey)
{
    if (!window)
        return;
    bool shown = std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
    if (makeVisible && !shown) {
        // Finds the place after windows of the same level, so the latest shown is on top of its
        // equals: with levels 0, 0, 1, a new window of level 0 goes in at index 2.
        auto position = std::upper_bound(m_windows.begin(), m_windows.end(), window,
            [](auto& a, auto& b) { return a->windowLevel < b->windowLevel; });
        m_windows.insert(position, window);
        shown = true;
    }
    // A window outside the list cannot become key, so makeKeyWindow on a hidden window has no
    // effect.
    if (makeKey && shown)
        m_keyWindow = window;
    // Comes last, so that appearance callbacks find the window already listed and, if asked for,
    // key.
    if (makeVisible)
        window->setVisible(true);
}

void UIApplication::hideWindow(const UIWindow& window)
{
    auto found
        = std::find_if(m_windows.begin(), m_windows.end(), [&](auto& w) { return w.get() == &window; });
    if (found == m_windows.end())
        return;
    // The list may hold the last reference, so this copy keeps the window alive through the calls
    // below.
    auto keep = *found;
    m_windows.erase(found);
    keep->setVisible(false);
    // The key role passes to the topmost window left, or to none. Hiding a window that is not key
    // leaves the role alone.
    if (m_keyWindow.lock() == keep)
        m_keyWindow
            = m_windows.empty() ? std::weak_ptr<UIWindow> {} : std::weak_ptr<UIWindow>(m_windows.back());
}

// MARK: Events

std::shared_ptr<UIWindow> UIApplication::windowAt(CGPoint location) const
{
    // Walks from the highest level down. A window with interaction switched off is passed over, so
    // the one beneath it can take the event.
    for (auto window = m_windows.rbegin(); window != m_windows.rend(); ++window) {
        if ((*window)->frame().contains(location) && (*window)->isUserInteractionEnabled)
            return *window;
    }
    return nullptr;
}

void UIApplication::sendTouch(std::uint64_t touchID, CGPoint location, UITouch::Phase phase, double timestamp)
{
    std::shared_ptr<UIWindow> window;
    if (phase == UITouch::Phase::began) {
        window = windowAt(location);
        if (!window)
            return;
        // Later phases are found by this id, even when the finger leaves the window's frame.
        m_touchWindows[touchID] = window;
    } else {
        auto found = m_touchWindows.find(touchID);
        if (found == m_touchWindows.end())
            return;
        window = found->second.lock();
        // Forgets the touch before the check for a lost window, so its id is dropped even if the
        // window is gone.
        if (phase == UITouch::Phase::ended || phase == UITouch::Phase::cancelled)
            m_touchWindows.erase(found);
        if (!window)
            return;
    }
    // From screen to window points: for a window whose top is at y = 100, a touch at y = 150
    // arrives as 50.
    CGPoint origin = window->frame().origin;
    window->sendTouch(touchID, { location.x - origin.x, location.y - origin.y }, phase, timestamp);
}

void UIApplication::sendScroll(CGPoint location, CGPoint delta, double timestamp)
{
    // Scrolls have no began phase, so the first one without a remembered window picks it, and
    // sendScrollEnded lets it go.
    auto window = m_scrollWindow.lock();
    if (!window) {
        window = windowAt(location);
        m_scrollWindow = window;
    }
    if (!window)
        return;
    CGPoint origin = window->frame().origin;
    window->sendScroll({ location.x - origin.x, location.y - origin.y }, delta, timestamp);
}

void UIApplication::sendScrollEnded(double timestamp)
{
    if (auto window = m_scrollWindow.lock())
        window->sendScrollEnded(timestamp);
    m_scrollWindow.reset();
}

void UIApplication::sendPinch(UIScrollView::GesturePhase phase, CGFloat scale, CGPoint center)
{
    std::shared_ptr<UIWindow> window;
    if (phase == UIScrollView::GesturePhase::began) {
        window = windowAt(center);
        m_pinchWindow = window;
    } else {
        window = m_pinchWindow.lock();
    }
    // The local pointer was taken above, so the final phase still reaches the window. A pinch that
    // began over no window stays dropped until the next began.
    if (phase == UIScrollView::GesturePhase::ended || phase == UIScrollView::GesturePhase::cancelled)
        m_pinchWindow.reset();
    if (!window)
        return;
    CGPoint origin = window->frame().origin;
    window->sendPinch(phase, scale, { center.x - origin.x, center.y - origin.y });
}

void UIApplication::sendText(const std::string& text)
{
    if (auto window = keyWindow())
        window->sendText(text);
}

bool UIApplication::sendKey(UIKeyboardKey key, UIKeyModifierFlags modifiers)
{
    auto window = keyWindow();
    return window && window->sendKey(key, modifiers);
}

} // namespace UIKit
