/*
 * Drives the application from a test: views are looked up by identifier or shown text, gestures
 * become touches on m_screen, and the main run loop then runs until idle so that the caller sees
 * the effects. Time between touches passes on the virtual clock, which launch turns on before the
 * application starts. Lookups share one front-to-back list of views, so the first match is the
 * frontmost. A tap on a view or a text first asks whether the touch would arrive there; the other
 * gestures go ahead unasked.
 */
#include "platform/shell/TestDriver.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/shell/ScreenKeyboard.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/Text/UITextView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>

namespace Shell {

namespace {

// One frame at 60 Hz, in seconds: the step of scrolls, pinches and waits, and the upper bound for
// a pan's step.
constexpr double frame = 1.0 / 60;

std::string textOf(const UIKit::UIView& view)
{
    if (auto* label = dynamic_cast<const UIKit::UILabel*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const UIKit::UIButton*>(&view))
        return button->currentTitle().value_or("");
    if (auto* field = dynamic_cast<const UIKit::UITextField*>(&view))
        return field->text();
    if (auto* textView = dynamic_cast<const UIKit::UITextView*>(&view))
        return textView->text();
    return "";
}

// An empty `text` matches any view that has no identifier or shows no text, so callers should pass
// something to look for.
bool matches(const UIKit::UIView& view, const std::string& text)
{
    if (view.accessibilityIdentifier == text || textOf(view) == text)
        return true;
    auto* field = dynamic_cast<const UIKit::UITextField*>(&view);
    // A placeholder counts while the field is empty, which is when it shows.
    return field && field->text().empty() && field->placeholder() == text;
}

void collect(const std::shared_ptr<UIKit::UIView>& view, std::vector<std::shared_ptr<UIKit::UIView>>& into)
{
    // Returning before the subviews drops the whole subtree of a hidden or nearly transparent
    // view.
    if (view->isHidden() || view->alpha() <= 0.01)
        return;
    auto& subviews = view->subviews();
    // Later subviews lie in front of earlier ones, and children go in before their parent, so the
    // list comes out front to back.
    for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview)
        collect(*subview, into);
    UIKit::CGRect onScreen = view->convertTo(view->bounds(), nullptr);
    // Views without area are kept too. The subviews were gathered before this test, so those of a
    // parent outside the screen are judged by their own place.
    if (onScreen.intersects(UIKit::UIScreen::main()->bounds()) || onScreen.isEmpty())
        into.push_back(view);
}

} // namespace

TestDriver::TestDriver(UIKit::CGFloat scale)
    : m_screen(scale)
{ }

std::unique_ptr<TestDriver> TestDriver::launch(
    std::shared_ptr<UIKit::UIApplicationDelegate> delegate, UIKit::CGFloat scale)
{
    // Switched before the launch, so that what the launch schedules already runs on virtual time.
    Foundation::RunLoop::main().useVirtualClock(true);
    auto driver = std::make_unique<TestDriver>(scale);
    UIKit::UIApplication::shared()->launch(std::move(delegate));
    driver->runUntilIdle();
    return driver;
}

std::shared_ptr<UIKit::UIWindow> TestDriver::keyWindow() const
{
    return UIKit::UIApplication::shared()->keyWindow();
}

std::vector<std::shared_ptr<UIKit::UIView>> TestDriver::visibleViews() const
{
    std::vector<std::shared_ptr<UIKit::UIView>> views;
    auto windows = UIKit::UIApplication::shared()->windows();
    // Windows are walked from the last, the frontmost, to match the order within each window.
    // Layout comes first because collect judges views by their frames.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        (*window)->layoutIfNeeded();
        collect(*window, views);
    }
    return views;
}

std::vector<std::shared_ptr<UIKit::UIView>> TestDriver::findViews(const std::string& text) const
{
    std::vector<std::shared_ptr<UIKit::UIView>> found;
    for (auto& view : visibleViews()) {
        if (matches(*view, text))
            found.push_back(view);
    }
    return found;
}

std::shared_ptr<UIKit::UIView> TestDriver::findView(const std::string& text) const
{
    auto views = findViews(text);
    return views.empty() ? nullptr : views.front();
}

std::vector<std::string> TestDriver::visibleTexts() const
{
    std::vector<std::string> texts;
    for (auto& view : visibleViews()) {
        std::string text = textOf(*view);
        if (!text.empty())
            texts.push_back(text);
    }
    return texts;
}

UIKit::CGPoint TestDriver::centerOf(const UIKit::UIView& view) const
{
    UIKit::CGRect bounds = view.bounds();
    // Converting to null stops at the window's coordinates, so its origin is added to reach the
    // screen's: (50, 20) in a window at (0, 500) becomes (50, 520).
    UIKit::CGPoint center = view.convertTo(UIKit::CGPoint { bounds.midX(), bounds.midY() }, nullptr);
    if (auto window = view.window()) {
        center.x += window->frame().minX();
        center.y += window->frame().minY();
    }
    return center;
}

// Gives the reason as a phrase that tap puts in its message, or nullopt when a touch at the view's
// centre would reach it. Layout runs before the centre is taken, since pending layout could still
// move the view.
std::optional<std::string> TestDriver::whyTouchMisses(const UIKit::UIView& view) const
{
    auto window = view.window();
    if (!window)
        return "it is not on screen";
    window->layoutIfNeeded();
    UIKit::CGPoint point = centerOf(view);
    // A window in front (the drawn keyboard, an alert) takes the touch before the view's own window
    // is asked; the application tries its windows front to back.
    auto windows = UIKit::UIApplication::shared()->windows();
    auto front = std::find_if(windows.rbegin(), windows.rend(), [&](auto& candidate) {
        return candidate->frame().contains(point) && candidate->isUserInteractionEnabled;
    });
    if (front != windows.rend() && front->get() != window.get())
        return "a window in front takes touches there";
    UIKit::UIEvent event;
    // Undoes the window origin that centerOf added, as hit testing works in the window's own
    // coordinates.
    auto hit = window->hitTest(
        window->convertFrom(
            UIKit::CGPoint { point.x - window->frame().minX(), point.y - window->frame().minY() }, nullptr),
        &event);
    // A parent that takes the touch (the cell under a label, the bar under a hidden switch) does not
    // count: a person's tap reaches the view only when it lands on the view or on something inside it.
    if (!hit || !hit->isDescendant(&view))
        return "another view takes touches there";
    return std::nullopt;
}

bool TestDriver::tap(const std::shared_ptr<UIKit::UIView>& view)
{
    if (!view) {
        Foundation::print("TestDriver: cannot tap a view that is not on screen");
        return false;
    }
    if (auto reason = whyTouchMisses(*view)) {
        Foundation::print("TestDriver: cannot tap \""
            + (view->accessibilityIdentifier.empty() ? textOf(*view) : view->accessibilityIdentifier)
            + "\": " + *reason);
        return false;
    }
    tap(centerOf(*view));
    return true;
}

bool TestDriver::tap(const std::string& text)
{
    auto views = findViews(text);
    if (views.empty()) {
        Foundation::print("TestDriver: nothing on screen shows \"" + text + "\"");
        return false;
    }
    // A button's title shows the text twice, in its label and as its title: the button is the one
    // that answers. Any view showing the text that takes the touch itself will do.
    for (auto& view : views) {
        if (!whyTouchMisses(*view))
            return tap(view);
    }
    // Every match has been refused by now, so this tap fails as well; it is made for the message,
    // which names the reason for the frontmost match.
    return tap(views.front());
}

void TestDriver::tap(UIKit::CGPoint point)
{
    m_screen.touchDown(point);
    // The finger stays down for 0.05 seconds of virtual time, and timers due in that span run
    // before it lifts.
    advance(0.05);
    m_screen.touchUp(point);
    runUntilIdle();
}

void TestDriver::pan(UIKit::CGPoint from, UIKit::CGPoint to, double speed)
{
    // Zero would divide by zero below and a negative speed would give negative times, so both fall
    // back to 500 points a second.
    if (speed <= 0)
        speed = 500;
    double distance = std::hypot(to.x - from.x, to.y - from.y);
    // Steps last a frame at most: 110 points at 500 a second take 0.22 seconds, or 13.2 frames,
    // hence 14 steps. A pan of 5 points needs less than one frame and still gets 2 steps, so the
    // finger is seen on the way.
    int steps = std::max(2, static_cast<int>(std::ceil(distance / speed / frame)));
    double stepSeconds = distance / speed / steps;
    m_screen.touchDown(from);
    // Time passes before each move, and the last move has t = 1, so the touch is already at `to`
    // when it lifts and keeps its speed until then.
    for (int i = 1; i <= steps; ++i) {
        advance(stepSeconds);
        double t = static_cast<double>(i) / steps;
        m_screen.touchMove({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    m_screen.touchUp(to);
    runUntilIdle();
}

bool TestDriver::pan(const std::shared_ptr<UIKit::UIView>& view, UIKit::CGPoint translation, double speed)
{
    // The view must be in a window, but nothing checks whether another view covers its centre.
    if (!view || !view->window())
        return false;
    UIKit::CGPoint from = centerOf(*view);
    pan(from, { from.x + translation.x, from.y + translation.y }, speed);
    return true;
}

void TestDriver::longPress(UIKit::CGPoint point, double seconds)
{
    m_screen.touchDown(point);
    advance(seconds);
    m_screen.touchUp(point);
    runUntilIdle();
}

void TestDriver::scroll(UIKit::CGPoint location, UIKit::CGPoint delta, int steps)
{
    for (int i = 0; i < steps; ++i) {
        // `delta` applies to each step, not to the whole: 10 steps of 20 points scroll by 200.
        m_screen.scroll(location, delta);
        advance(frame);
    }
    m_screen.scrollEnded();
    runUntilIdle();
}

void TestDriver::pinch(UIKit::CGPoint center, UIKit::CGFloat scale, int steps)
{
    using Phase = UIKit::UIScrollView::GesturePhase;
    // At least one step, so that a changed phase comes between began and ended.
    steps = std::max(steps, 1);
    m_screen.pinch(Phase::began, 1, center);
    for (int i = 1; i <= steps; ++i) {
        advance(frame);
        // The scale sent is the total so far and grows by the same factor each frame: to 4 in two
        // steps it goes 2, then 4. `scale` has to be above 0 for the power to make sense.
        m_screen.pinch(Phase::changed, std::pow(scale, double(i) / steps), center);
    }
    m_screen.pinch(Phase::ended, scale, center);
    runUntilIdle();
}

void TestDriver::type(const std::string& text)
{
    std::size_t start = 0;
    // Text between newlines goes in as one piece and each newline as the return key. For "ab\n"
    // that is "ab", return, then a round with start equal to the size, which finds an empty piece
    // and ends.
    while (start <= text.size()) {
        std::size_t newline = text.find('\n', start);
        std::string piece
            = text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        if (!piece.empty())
            m_screen.text(piece);
        if (newline == std::string::npos)
            break;
        m_screen.key(UIKit::UIKeyboardKey::returnKey);
        start = newline + 1;
    }
    runUntilIdle();
}

bool TestDriver::press(UIKit::UIKeyboardKey key, UIKit::UIKeyModifierFlags modifiers)
{
    // Whether the key was used is kept from the call itself, before the run loop carries out what
    // follows from it.
    bool used = m_screen.key(key, modifiers);
    runUntilIdle();
    return used;
}

bool TestDriver::tapKey(const std::string& label)
{
    auto keyboard = ScreenKeyboard::shownKeyboard();
    const KeyboardView::Key* key = keyboard ? keyboard->key(label) : nullptr;
    if (!key) {
        Foundation::print(keyboard ? "TestDriver: the keyboard has no key " + label
                                   : std::string("TestDriver: no keyboard is shown"));
        return false;
    }
    // Keys are looked up as frames inside the keyboard view, so the centre is converted to its
    // window and moved by the window's origin, as centerOf does for views.
    UIKit::CGPoint center
        = keyboard->convertTo(UIKit::CGPoint { key->frame.midX(), key->frame.midY() }, nullptr);
    UIKit::CGPoint origin = keyboard->window()->frame().origin;
    tap(UIKit::CGPoint { center.x + origin.x, center.y + origin.y });
    return true;
}

void TestDriver::runUntilIdle()
{
    Foundation::RunLoop::main().runUntilIdle();
}

void TestDriver::advance(double seconds)
{
    Foundation::RunLoop::main().advance(seconds);
}

bool TestDriver::waitUntil(const std::function<bool()>& condition, double seconds)
{
    auto& runLoop = Foundation::RunLoop::main();
    // Each round gives the condition up to 0.005 seconds and then moves the virtual clock one
    // frame, so `seconds` counts virtual time. The condition is tried before the first advance, so
    // a wait of 0 still makes one round.
    for (double waited = 0; waited <= seconds; waited += frame) {
        if (runLoop.runUntil(condition, 0.005))
            return true;
        runLoop.advance(frame);
    }
    // Background work that posts back may take real time longer than the frames did.
    return runLoop.runUntil(condition, 1.0);
}

} // namespace Shell
