#include "tests/window/WindowMirror.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/ViewRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace WindowTest {

namespace {

// The window's wheel moves content this far per click; its Ctrl+wheel zooms by this factor.
constexpr double pointsPerWheelClick = 40;
constexpr double zoomPerWheelClick = 1.1;
// The longest real wait one pause of the headless run becomes: its long waits are for the clock's
// timers and animations, which the window runs in real time anyway.
constexpr double longestPause = 2;
// The status bar's clock and a text caret's blinking differ between the two: a few pixels more.
constexpr double differingShareAllowed = 0.004;
constexpr int channelTolerance = 40;

void sleepFor(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The share of pixels that differ clearly between two pictures of one size, below the status bar.
double differingShare(const CoreGraphics::CGImage& first, const CoreGraphics::CGImage& second, int skipRows)
{
    if (first.width() != second.width() || first.height() != second.height())
        return 1;
    std::size_t differing = 0;
    std::size_t counted = 0;
    for (std::size_t y = static_cast<std::size_t>(skipRows); y < first.height(); ++y) {
        for (std::size_t x = 0; x < first.width(); ++x) {
            auto a = first.pixel(x, y);
            auto b = second.pixel(x, y);
            ++counted;
            differing += std::abs(a.red - b.red) > channelTolerance
                || std::abs(a.green - b.green) > channelTolerance
                || std::abs(a.blue - b.blue) > channelTolerance;
        }
    }
    return counted ? static_cast<double>(differing) / counted : 0;
}

} // namespace

WindowMirror::WindowMirror(
    SyntheticInput& input, Shell::HeadlessScreen& screen, UIKit::CGFloat zoom, std::filesystem::path pictures)
    : m_input(input)
    , m_screen(screen)
    , m_zoom(zoom)
    , m_pictures(std::move(pictures))
{ }

void WindowMirror::keepPace(double time)
{
    if (m_lastTime >= 0)
        sleepFor(std::min(time - m_lastTime, longestPause));
    m_lastTime = time;
}

void WindowMirror::beginGesture(double time)
{
    keepPace(time);
    ++m_gestures;
    if (!catchUp(10)) {
        std::string name = "divergence-" + std::to_string(m_gestures);
        writePictures(name);
        m_divergences.push_back(name);
        Foundation::print(
            "WindowMirror: the window does not show what the headless screen shows before input "
            + std::to_string(m_gestures) + " (pictures " + name + ")");
    }
}

bool WindowMirror::catchUp(double seconds)
{
    // Only a window drawn at the headless screen's own scale can be compared pixel for pixel.
    if (std::abs(m_zoom - m_screen.scale()) > 1e-9)
        return true;
    auto expected = m_screen.snapshot();
    if (!expected)
        return true;
    int statusBarRows = static_cast<int>(std::ceil(54 * m_zoom));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        auto shown = m_input.capture();
        if (shown && differingShare(*shown, *expected, statusBarRows) <= differingShareAllowed)
            return true;
        sleepFor(0.05);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void WindowMirror::writePictures(const std::string& name)
{
    // A picture may meet the headless run still waiting for its own background work: it is only
    // for people to look at, so a difference here is no divergence.
    catchUp(10);
    std::filesystem::create_directories(m_pictures);
    if (auto shown = m_input.capture())
        UIKit::ViewRenderer::writePNG(*shown, m_pictures / (name + "-window.png"));
    m_screen.writePNG(m_pictures / (name + "-headless.png"));
}

void WindowMirror::touch(UIKit::UITouch::Phase phase, UIKit::CGPoint point, std::uint64_t, double time)
{
    using Phase = UIKit::UITouch::Phase;
    switch (phase) {
    case Phase::began:
        beginGesture(time);
        m_input.press(toWindow(point));
        break;
    case Phase::moved:
        keepPace(time);
        m_input.moveTo(toWindow(point));
        break;
    default:
        keepPace(time);
        m_input.release(toWindow(point));
        break;
    }
}

void WindowMirror::scroll(UIKit::CGPoint location, UIKit::CGPoint delta, double time)
{
    if (!m_scrolling) {
        beginGesture(time);
        m_scrolling = true;
    } else {
        keepPace(time);
    }
    int down = static_cast<int>(std::lround(delta.y / pointsPerWheelClick));
    int right = static_cast<int>(std::lround(delta.x / pointsPerWheelClick));
    if (down)
        m_input.wheel(toWindow(location), down, false);
    if (right)
        m_input.wheel(toWindow(location), right, true);
}

void WindowMirror::scrollEnded(double time)
{
    // The window ends a scroll by itself when the wheel rests.
    keepPace(time);
    m_scrolling = false;
}

void WindowMirror::pinch(
    UIKit::UIScrollView::GesturePhase phase, UIKit::CGFloat scale, UIKit::CGPoint center, double time)
{
    using Phase = UIKit::UIScrollView::GesturePhase;
    if (phase == Phase::began) {
        beginGesture(time);
        return;
    }
    keepPace(time);
    if (phase != Phase::ended)
        return;
    // The window pinches with Ctrl and the wheel, in whole clicks.
    int clicks = static_cast<int>(std::lround(std::log(scale) / std::log(zoomPerWheelClick)));
    m_input.moveTo(toWindow(center));
    m_input.holdControl(true);
    m_input.wheel(toWindow(center), clicks, false);
    m_input.holdControl(false);
}

void WindowMirror::text(const std::string& typed, double time)
{
    beginGesture(time);
    m_input.type(typed);
}

void WindowMirror::key(UIKit::UIKeyboardKey key, UIKit::UIKeyModifierFlags modifiers, double time)
{
    beginGesture(time);
    m_input.key(key, modifiers);
}

} // namespace WindowTest
