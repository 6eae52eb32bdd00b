#include "platform/shell/HeadlessScreen.h"

#include "platform/foundation/RunLoop.h"
#include "platform/shell/ScreenKeyboard.h"
#include "platform/shell/ScreenRenderer.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/ViewRenderer.h"

namespace Shell {

namespace {

double now()
{
    return Foundation::RunLoop::main().now();
}

} // namespace

HeadlessScreen::HeadlessScreen(UIKit::CGFloat scale)
    : m_scale(scale > 0 ? scale : 1)
{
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
    if (!image)
        return Foundation::Error { "Shell", 1, "the screen could not be drawn" };
    return UIKit::ViewRenderer::writePNG(*image, path);
}

void HeadlessScreen::touchDown(UIKit::CGPoint point, std::uint64_t finger)
{
    UIKit::UIApplication::shared()->sendTouch(finger, point, UIKit::UITouch::Phase::began, now());
}

void HeadlessScreen::touchMove(UIKit::CGPoint point, std::uint64_t finger)
{
    UIKit::UIApplication::shared()->sendTouch(finger, point, UIKit::UITouch::Phase::moved, now());
}

void HeadlessScreen::touchUp(UIKit::CGPoint point, std::uint64_t finger)
{
    UIKit::UIApplication::shared()->sendTouch(finger, point, UIKit::UITouch::Phase::ended, now());
}

void HeadlessScreen::touchCancel(UIKit::CGPoint point, std::uint64_t finger)
{
    UIKit::UIApplication::shared()->sendTouch(finger, point, UIKit::UITouch::Phase::cancelled, now());
}

void HeadlessScreen::scroll(UIKit::CGPoint location, UIKit::CGPoint delta)
{
    UIKit::UIApplication::shared()->sendScroll(location, delta, now());
}

void HeadlessScreen::scrollEnded()
{
    UIKit::UIApplication::shared()->sendScrollEnded(now());
}

void HeadlessScreen::pinch(UIKit::UIScrollView::GesturePhase phase, UIKit::CGFloat scale, UIKit::CGPoint center)
{
    UIKit::UIApplication::shared()->sendPinch(phase, scale, center);
}

void HeadlessScreen::text(const std::string& typed)
{
    UIKit::UIApplication::shared()->sendText(typed);
}

bool HeadlessScreen::key(UIKit::UIKeyboardKey key, UIKit::UIKeyModifierFlags modifiers)
{
    return UIKit::UIApplication::shared()->sendKey(key, modifiers);
}

} // namespace Shell
