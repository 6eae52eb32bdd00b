#pragma once

// The screen as a desktop window: a phone-sized portrait window at a scale that fits the display,
// where the mouse is a finger, the wheel scrolls (sideways with Shift), a touchpad pinch or Ctrl+wheel
// pinches, and the keyboard types into the first responder (Ctrl+A, C, X and V select, copy, cut and
// paste through the desktop's clipboard). It shows the status bar and, while a text input holds the
// keyboard, the drawn keyboard.
// Its main loop interleaves the window's events with turns of the main run loop, lays out before
// delivering events and before drawing, and draws when something happened or an animation runs.
#include "platform/shell/PointerClock.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace Shell {

class SDLScreen {
public:
    // Nil, with the reason in `error`, when there is no display or the window cannot be made.
    static std::unique_ptr<SDLScreen> open(std::string& error);
    ~SDLScreen();
    SDLScreen(const SDLScreen&) = delete;
    SDLScreen& operator=(const SDLScreen&) = delete;

    // Runs until the window is closed; the exit status.
    int run();
    // One turn of the main loop: waits up to `maximumWait` seconds for an event or work, delivers the
    // events, turns the run loop and draws when needed. False once the window was closed.
    bool step(double maximumWait = 0.5);
    // Points to window coordinates.
    UIKit::CGFloat zoom() const { return m_zoom; }

private:
    SDLScreen() = default;
    bool create(std::string& error);
    void handle(const SDL_Event&);
    void draw();
    UIKit::CGPoint toPoints(int x, int y) const;
    // Multiplies the running pinch's scale by `factor`, beginning one about `center` if none runs.
    void pinchBy(double factor, UIKit::CGPoint center);

    SDL_Window* m_window { nullptr };
    SDL_Renderer* m_renderer { nullptr };
    SDL_Texture* m_texture { nullptr };
    int m_pixelWidth { 0 };
    int m_pixelHeight { 0 };
    UIKit::CGFloat m_zoom { 1 };
    UIKit::CGFloat m_pixelScale { 1 };
    std::uint32_t m_wakeEvent { 0 };
    bool m_quit { false };
    bool m_dirty { true };
    bool m_mouseDown { false };
    PointerClock m_pointerClock;
    // Shift, Ctrl and the other modifiers as of the last key event handled.
    std::uint16_t m_heldModifiers { 0 };
    bool m_scrolling { false };
    double m_lastScrollTime { 0 };
    bool m_pinching { false };
    double m_pinchScale { 1 };
    UIKit::CGPoint m_pinchCenter;
    double m_lastPinchTime { 0 };
    double m_lastDraw { -1 };
};

} // namespace Shell
