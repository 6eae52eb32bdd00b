#pragma once

// Gives the window every input the headless screen gets, so one list of user actions drives both
// copies of the application. Before each new gesture it lets the window catch up: it waits as long
// in real time as the headless run's clock moved since the last input, then until the window shows
// what the headless screen shows (up to a limit; a window that never does is noted with both
// pictures). Within a gesture the inputs keep the headless run's pace, so flicks keep their speed.
#include "platform/shell/HeadlessScreen.h"
#include "tests/window/SyntheticInput.h"

#include <filesystem>
#include <string>
#include <vector>

namespace WindowTest {

class WindowMirror : public Shell::HeadlessScreen::InputObserver {
public:
    WindowMirror(
        SyntheticInput&, Shell::HeadlessScreen&, UIKit::CGFloat zoom, std::filesystem::path pictures);

    void touch(UIKit::UITouch::Phase, UIKit::CGPoint, std::uint64_t finger, double time) override;
    void scroll(UIKit::CGPoint location, UIKit::CGPoint delta, double time) override;
    void scrollEnded(double time) override;
    void pinch(
        UIKit::UIScrollView::GesturePhase, UIKit::CGFloat scale, UIKit::CGPoint center, double time) override;
    void text(const std::string&, double time) override;
    void key(UIKit::UIKeyboardKey, UIKit::UIKeyModifierFlags, double time) override;

    // Waits until the window shows what the headless screen shows; false after `seconds`.
    bool catchUp(double seconds);
    // Once the window has caught up (or waited long enough), writes its picture and the headless screen's
    // under `name`.
    void writePictures(const std::string& name);
    // The moments the window did not catch up with, by the pictures written for them.
    const std::vector<std::string>& divergences() const { return m_divergences; }

private:
    void beginGesture(double time);
    void keepPace(double time);
    UIKit::CGPoint toWindow(UIKit::CGPoint point) const { return { point.x * m_zoom, point.y * m_zoom }; }

    SyntheticInput& m_input;
    Shell::HeadlessScreen& m_screen;
    UIKit::CGFloat m_zoom;
    std::filesystem::path m_pictures;
    double m_lastTime { -1 };
    int m_gestures { 0 };
    bool m_scrolling { false };
    std::vector<std::string> m_divergences;
};

} // namespace WindowTest
