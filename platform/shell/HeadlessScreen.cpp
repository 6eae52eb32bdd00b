/*
 * Feeds input from code into UIApplication and draws the screen on request. Each input takes the
 * same path: the observer hears of it, all windows are laid out, then the application receives it.
 * The four touch methods differ only in phase and share sendTouch. Drawing is separate from input,
 * so nothing is rendered until snapshot or writePNG is called.
 */
#include "platform/shell/HeadlessScreen.h"

#include "platform/foundation/RunLoop.h"
#include "platform/shell/ScreenKeyboard.h"
#include "platform/shell/ScreenRenderer.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/ViewRenderer.h"

namespace Shell {

namespace {

double now()
{
    return Foundation::RunLoop::main().now();
}

// Input meets the layout it would see drawn, as in the window, which lays out before each turn's
// events: a list dragged along has measured the rows the drag brought on screen.
void layOutWindows()
{
    // Without this, hit testing could use frames left over from before the previous input's
    // changes.
    for (auto& window : UIKit::UIApplication::shared()->windows())
        window->layoutIfNeeded();
}

} // namespace

HeadlessScreen::HeadlessScreen(UIKit::CGFloat scale)
    : m_scale(scale > 0 ? scale : 1)
{
    // The main screen is shared by the whole process, so creating a second HeadlessScreen with
    // another scale changes it for the first one too, while each keeps its own m_scale for
    // snapshots.
    UIKit::UIScreen::main()->setScale(m_scale);
    ScreenKeyboard::install();
}

std::shared_ptr<CoreGraphics::CGImage> HeadlessScreen::snapshot() const
{
    return ScreenRenderer::snapshot(m_scale);
}

std::optional<Foundation::Error> HeadlessScreen::writePNG(const std::filesystem::path& path) const
{
    auto image = snapshot();
    // A missing image becomes an error here; otherwise the result of writing the file is passed
    // on, and an empty optional means success.
    if (!image)
        return Foundation::Error { "Shell", 1, "the screen could not be drawn" };
    return UIKit::ViewRenderer::writePNG(*image, path);
}

// finger ties the phases of one touch together, so a move or an up must use the id given to its
// down; different ids allow several fingers at once.
void HeadlessScreen::sendTouch(UIKit::UITouch::Phase phase, UIKit::CGPoint point, std::uint64_t finger)
{
    if (m_observer)
        m_observer->touch(phase, point, finger, now());
    layOutWindows();
    // The clock is read again after layout, so the time delivered can be slightly later than the
    // one the observer got.
    UIKit::UIApplication::shared()->sendTouch(finger, point, phase, now());
}

void HeadlessScreen::touchDown(UIKit::CGPoint point, std::uint64_t finger)
{
    sendTouch(UIKit::UITouch::Phase::began, point, finger);
}

void HeadlessScreen::touchMove(UIKit::CGPoint point, std::uint64_t finger)
{
    sendTouch(UIKit::UITouch::Phase::moved, point, finger);
}

void HeadlessScreen::touchUp(UIKit::CGPoint point, std::uint64_t finger)
{
    sendTouch(UIKit::UITouch::Phase::ended, point, finger);
}

void HeadlessScreen::touchCancel(UIKit::CGPoint point, std::uint64_t finger)
{
    sendTouch(UIKit::UITouch::Phase::cancelled, point, finger);
}

void HeadlessScreen::scroll(UIKit::CGPoint location, UIKit::CGPoint delta)
{
    if (m_observer)
        m_observer->scroll(location, delta, now());
    layOutWindows();
    UIKit::UIApplication::shared()->sendScroll(location, delta, now());
}

void HeadlessScreen::scrollEnded()
{
    if (m_observer)
        m_observer->scrollEnded(now());
    layOutWindows();
    UIKit::UIApplication::shared()->sendScrollEnded(now());
}

void HeadlessScreen::pinch(
    UIKit::UIScrollView::GesturePhase phase, UIKit::CGFloat scale, UIKit::CGPoint center)
{
    if (m_observer)
        m_observer->pinch(phase, scale, center, now());
    layOutWindows();
    // The application gets no time for a pinch, unlike touches and scrolls; only the observer
    // does. Text and keys work the same way.
    UIKit::UIApplication::shared()->sendPinch(phase, scale, center);
}

void HeadlessScreen::text(const std::string& typed)
{
    if (m_observer)
        m_observer->text(typed, now());
    layOutWindows();
    UIKit::UIApplication::shared()->sendText(typed);
}

bool HeadlessScreen::key(UIKit::UIKeyboardKey key, UIKit::UIKeyModifierFlags modifiers)
{
    if (m_observer)
        m_observer->key(key, modifiers, now());
    layOutWindows();
    // The caller gets sendKey's own result, the only input method here that reports back.
    return UIKit::UIApplication::shared()->sendKey(key, modifiers);
}

} // namespace Shell
