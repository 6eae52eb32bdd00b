/*
 * Shows the phone's screen in an SDL window and feeds desktop input to the application as touches,
 * scrolls, pinches, text and keys. Each turn of step waits for an event or the next deadline,
 * handles what is queued, ends scrolls and pinches that have gone quiet, runs the main run loop
 * and draws if something may have changed and a frame is due. m_dirty links these stages: events
 * and run loop work set it, and drawing clears it. Mouse positions are scaled by m_zoom and
 * drawing by m_pixelScale, which differ on high-density displays.
 */
#include "platform/shell/SDLScreen.h"

#include "platform/foundation/RunLoop.h"
#include "platform/shell/PointerClock.h"
#include "platform/shell/ScreenKeyboard.h"
#include "platform/shell/ScreenRenderer.h"
#include "platform/uikit/Text/UIPasteboard.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Application/UIWindow.h"

#include <SDL.h>
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>

namespace Shell {

namespace {

constexpr double frameSeconds = 1.0 / 60;
// Wheel steps arrive one by one: a scroll ends after this long without one.
constexpr double scrollEndSeconds = 0.15;
constexpr double pointsPerWheelStep = 40;
// Ctrl+wheel zooms by this factor per step; a touchpad pinch by its change of finger distance
// (relative to the pad's diagonal) times this gain.
constexpr double zoomPerWheelStep = 1.1;
constexpr double touchpadPinchGain = 4;

// Gestures, frames and touches are timed on the run loop's clock, so their times can be compared
// with each other.
double now()
{
    return Foundation::RunLoop::main().now();
}

// The largest of the usual zooms at which the whole phone fits the display's usable height.
double zoomForDisplay()
{
    if (const char* forced = std::getenv("KASELS_WINDOW_SCALE")) {
        // Text that is not a number reads as 0 and so fails the range check, which leaves the
        // choice to the display's size.
        double value = std::atof(forced);
        if (value >= 0.25 && value <= 4)
            return value;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0)
        return 1;
    // A twentieth of the height is kept free. With 1080 usable, 1026 count, so a phone 800 points
    // high would get 1.25 (1000) and not 1.5 (1200).
    double available = usable.h * 0.95;
    for (double zoom : { 2.0, 1.75, 1.5, 1.25, 1.0, 0.9, 0.8, 0.75, 0.67, 0.5 }) {
        if (UIKit::UIScreen::phoneSize.height * zoom <= available
            && UIKit::UIScreen::phoneSize.width * zoom <= usable.w)
            return zoom;
    }
    // The smallest zoom is used even where the phone does not fit at it.
    return 0.5;
}

} // namespace

// Returns null with `error` filled in on failure. A screen that fails halfway through create is
// destroyed here, and its destructor releases whatever was already made.
std::unique_ptr<SDLScreen> SDLScreen::open(std::string& error)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool offscreen = driver && std::string(driver) == "offscreen";
    // An empty variable counts as unset. The offscreen driver needs no desktop, so it skips the
    // check.
    if (!offscreen && (!display || !*display) && (!wayland || !*wayland)) {
        error = "no desktop display is available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    auto screen = std::unique_ptr<SDLScreen>(new SDLScreen());
    if (!screen->create(error))
        return nullptr;
    return screen;
}

bool SDLScreen::create(std::string& error)
{
    // Leaves interrupt and terminate signals to the process instead of having SDL turn them into
    // quit events. Hints take effect when SDL reads them, so they are set before SDL_Init.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Every frame is drawn by cairo in memory, so the renderer only copies it to the window: the
    // software one, on the window's own surface, does that as fast and starts without loading an
    // OpenGL driver, which took most of the time to the first frame. SDL_RENDER_DRIVER and
    // SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("the display could not be opened: ") + SDL_GetError();
        return false;
    }
    m_zoom = zoomForDisplay();
    UIKit::CGSize size = UIKit::UIScreen::phoneSize;
    m_window = SDL_CreateWindow("Kasels", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(std::lround(size.width * m_zoom)),
        static_cast<int>(std::lround(size.height * m_zoom)), SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        error = std::string("the window could not be made: ") + SDL_GetError();
        return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) {
        error = std::string("the window cannot be drawn into: ") + SDL_GetError();
        return false;
    }
    // The output size is in pixels and can exceed the window's size. A phone 390 wide at zoom 1.5
    // has a window of 585; with two pixels per window unit that is 1170 pixels, and m_pixelScale
    // is 3.
    SDL_GetRendererOutputSize(m_renderer, &m_pixelWidth, &m_pixelHeight);
    m_pixelScale = m_pixelWidth / size.width;
    // This format has the same layout as cairo's ARGB32, a native 32-bit word, so draw can let
    // cairo paint straight into the texture. Streaming access is what allows it to be locked.
    m_texture = SDL_CreateTexture(
        m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, m_pixelWidth, m_pixelHeight);
    if (!m_texture) {
        error = std::string("the window cannot be drawn into: ") + SDL_GetError();
        return false;
    }
    UIKit::UIScreen::main()->setScale(m_pixelScale);
    m_wakeEvent = SDL_RegisterEvents(1);
    // Copied so that the callback holds a number and not the screen. SDL_PushEvent may be called
    // from other threads, and the pushed event ends the wait in step.
    std::uint32_t wakeEvent = m_wakeEvent;
    Foundation::RunLoop::main().setWakeUpCallback([wakeEvent] {
        SDL_Event event {};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    });
    // The window-system events carry the server's stamps of pointer events (PointerClock).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    // Links the application's pasteboard to the desktop clipboard. Reading gives no value when the
    // clipboard has no text, and the string SDL returns has to be released with SDL_free.
    UIKit::UIPasteboard::general()->setStorage({ [] {
                                                     std::optional<std::string> text;
                                                     if (SDL_HasClipboardText()) {
                                                         char* copied = SDL_GetClipboardText();
                                                         text = std::string(copied ? copied : "");
                                                         SDL_free(copied);
                                                     }
                                                     return text;
                                                 },
        [](const std::string& text) { SDL_SetClipboardText(text.c_str()); } });
    ScreenKeyboard::install();
    return true;
}

SDLScreen::~SDLScreen()
{
    // Both hooks call into SDL, so they are removed before it shuts down. The texture, renderer
    // and window then go in the reverse order of their making.
    Foundation::RunLoop::main().setWakeUpCallback(nullptr);
    UIKit::UIPasteboard::general()->setStorage({});
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_Quit();
}

UIKit::CGPoint SDLScreen::toPoints(int x, int y) const
{
    // Mouse positions come in window units, not pixels, so the zoom alone converts them: at 1.5, x
    // = 300 is 200 points.
    return { x / m_zoom, y / m_zoom };
}

void SDLScreen::handle(const SDL_Event& event)
{
    auto application = UIKit::UIApplication::shared();
    // Moving the mouse without a button changes nothing on screen; everything else may.
    if ((event.type != SDL_MOUSEMOTION || m_mouseDown) && event.type != SDL_SYSWMEVENT)
        m_dirty = true;
    switch (event.type) {
    case SDL_SYSWMEVENT:
        // Arrives ahead of the SDL pointer event made from the same message, which picks the stamp
        // up through timeOfDelivery.
        if (auto stamp = PointerClock::serverTimeOf(event))
            m_pointerClock.noteServerTime(*stamp);
        break;
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            // Both events can follow one another when a window comes back; the check keeps the
            // second from activating the application again.
            if (application->applicationState() != UIKit::UIApplicationState::active)
                application->becomeActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A modifier let go while another window has the focus may never be reported here, and
            // a stale Ctrl would turn the next scroll into a zoom.
            m_heldModifiers = KMOD_NONE;
            application->resignActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            application->enterBackground();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN: {
        // Read before the button is checked, so that an ignored press uses up its stamp too and
        // does not leave it for a later event.
        double time = m_pointerClock.timeOfDelivery(now());
        // Mouse events that SDL makes up from touches are left out. The left button stands for a
        // single finger, which keeps the touch number 1 from press to release.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            m_mouseDown = true;
            application->sendTouch(
                1, toPoints(event.button.x, event.button.y), UIKit::UITouch::Phase::began, time);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        double time = m_pointerClock.timeOfDelivery(now());
        if (m_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
            application->sendTouch(
                1, toPoints(event.motion.x, event.motion.y), UIKit::UITouch::Phase::moved, time);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        double time = m_pointerClock.timeOfDelivery(now());
        // A release counts only if its press was sent, so the application never gets an end
        // without a beginning.
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
            m_mouseDown = false;
            application->sendTouch(
                1, toPoints(event.button.x, event.button.y), UIKit::UITouch::Phase::ended, time);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // Undoes the reversal that a "natural scrolling" setting applies, so that both settings
        // give the same sense.
        int direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        UIKit::CGPoint location = toPoints(event.wheel.mouseX, event.wheel.mouseY);
        // The keys held when the wheel turned, as the queued key events tell: SDL's own state is
        // already past every event read in this turn, so Ctrl let go right after the wheel would
        // turn a pinch into a scroll.
        auto modifiers = m_heldModifiers;
        if (modifiers & KMOD_CTRL) {
            // Away from the user zooms in, as browsers and image viewers do.
            pinchBy(std::pow(zoomPerWheelStep, event.wheel.preciseY * direction), location);
            break;
        }
        // Turning the wheel towards the user moves the content up, as a finger dragging upwards;
        // trackpads give fractions of a step. With Shift a plain wheel scrolls sideways.
        // Both axes keep the sense of the vertical wheel: towards the user scrolls right.
        double x = -event.wheel.preciseX;
        double y = event.wheel.preciseY;
        // Swaps only when there is no sideways movement of its own, so a trackpad keeps both axes.
        // One step towards the user, preciseY = -1, gives a delta of (0, -40), and with Shift
        // (-40, 0).
        if ((modifiers & KMOD_SHIFT) && x == 0)
            std::swap(x, y);
        UIKit::CGPoint delta { x * direction * pointsPerWheelStep, y * direction * pointsPerWheelStep };
        application->sendScroll(location, delta, now());
        m_scrolling = true;
        // Each step pushes the end of the scroll back; step sends the end once the pause is long
        // enough.
        m_lastScrollTime = now();
        break;
    }
    case SDL_MULTIGESTURE: {
        int x = 0;
        int y = 0;
        // The gesture's own position is on the pad, so the mouse pointer gives the centre.
        SDL_GetMouseState(&x, &y);
        // A change of 0.05 in finger distance gives a factor of 1.2, and -0.05 gives 0.8.
        pinchBy(1 + event.mgesture.dDist * touchpadPinchGain, toPoints(x, y));
        break;
    }
    case SDL_TEXTINPUT:
        // Printable characters come this way, already composed by the keyboard layout. The
        // key-down case therefore sends only keys that make no text, or letters would be typed
        // twice.
        application->sendText(event.text.text);
        break;
    case SDL_KEYUP:
        m_heldModifiers = event.key.keysym.mod;
        break;
    case SDL_KEYDOWN: {
        m_heldModifiers = event.key.keysym.mod;
        using Key = UIKit::UIKeyboardKey;
        auto modifiers = (event.key.keysym.mod & KMOD_SHIFT) ? UIKit::UIKeyModifierFlags::shift
                                                              : UIKit::UIKeyModifierFlags::none;
        // Ctrl combinations end here whether or not they are listed, so Ctrl with an arrow or
        // Return sends nothing.
        if (event.key.keysym.mod & KMOD_CTRL) {
            switch (event.key.keysym.sym) {
            case SDLK_a:
                application->sendKey(Key::selectAll);
                break;
            case SDLK_c:
                application->sendKey(Key::copy);
                break;
            case SDLK_x:
                application->sendKey(Key::cut);
                break;
            case SDLK_v:
                application->sendKey(Key::paste);
                break;
            default:
                break;
            }
            break;
        }
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            application->sendKey(Key::returnKey);
            break;
        case SDLK_BACKSPACE:
            application->sendKey(Key::backspace);
            break;
        case SDLK_DELETE:
            application->sendKey(Key::deleteForward);
            break;
        case SDLK_TAB:
            application->sendKey(Key::tab);
            break;
        case SDLK_ESCAPE:
            application->sendKey(Key::escape);
            break;
        case SDLK_LEFT:
            application->sendKey(Key::leftArrow, modifiers);
            break;
        case SDLK_RIGHT:
            application->sendKey(Key::rightArrow, modifiers);
            break;
        case SDLK_UP:
            application->sendKey(Key::upArrow, modifiers);
            break;
        case SDLK_DOWN:
            application->sendKey(Key::downArrow, modifiers);
            break;
        case SDLK_HOME:
            application->sendKey(Key::home, modifiers);
            break;
        case SDLK_END:
            application->sendKey(Key::end, modifiers);
            break;
        default:
            break;
        }
        break;
    }
    default:
        // The number comes from SDL_RegisterEvents at run time, so it cannot be a case label.
        if (event.type == m_wakeEvent)
            m_dirty = true;
        break;
    }
}

// Builds one pinch out of separate steps. The first call begins it and fixes its centre, so the
// zoom does not drift as the pointer moves; step ends it after a pause.
void SDLScreen::pinchBy(double factor, UIKit::CGPoint center)
{
    using Phase = UIKit::UIScrollView::GesturePhase;
    auto application = UIKit::UIApplication::shared();
    if (!m_pinching) {
        m_pinching = true;
        m_pinchScale = 1;
        m_pinchCenter = center;
        application->sendPinch(Phase::began, 1, center);
    }
    // The scale is the total since the pinch began, not the last step: three wheel steps send 1.1,
    // 1.21 and 1.331. The limits also keep it above zero when a fast touchpad pinch gives a factor
    // of 0 or less.
    m_pinchScale = std::clamp(m_pinchScale * factor, 0.01, 100.0);
    m_lastPinchTime = now();
    application->sendPinch(Phase::changed, m_pinchScale, m_pinchCenter);
}

void SDLScreen::draw()
{
    void* pixels = nullptr;
    int pitch = 0;
    // The lock does not promise the previous frame's pixels, so a frame cannot build on them.
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0)
        return;
    // Wraps SDL's memory without copying it. The pitch is SDL's own row length in bytes, which may
    // be more than four times the width.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, m_pixelWidth, m_pixelHeight, pitch);
    cairo_t* cr = cairo_create(surface);
    ScreenRenderer::draw(cr, m_pixelScale);
    cairo_destroy(cr);
    // cairo must be done with the memory before the unlock, after which the pointer is no longer
    // valid.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    SDL_UnlockTexture(m_texture);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

// One turn of the loop; false once the user has asked to quit. The wait is the shortest of the
// caller's limit, the run loop's next work, the next frame and the ends of a running scroll or
// pinch, so an idle screen sleeps and a deadline is still met.
bool SDLScreen::step(double maximumWait)
{
    auto& runLoop = Foundation::RunLoop::main();
    double timeout = maximumWait;
    if (auto next = runLoop.secondsUntilNextWork())
        timeout = std::min(timeout, *next);
    // If the last frame was drawn 5 ms ago, about 11.7 ms are left of its sixtieth of a second.
    if (ScreenRenderer::isAnimating() || m_dirty)
        timeout = std::min(timeout, std::max(0.0, m_lastDraw + frameSeconds - now()));
    if (m_scrolling)
        timeout = std::min(timeout, std::max(0.0, m_lastScrollTime + scrollEndSeconds - now()));
    if (m_pinching)
        timeout = std::min(timeout, std::max(0.0, m_lastPinchTime + scrollEndSeconds - now()));

    SDL_Event event;
    // Rounded up to whole milliseconds: rounding down would wake too early and spin with zero
    // waits until the deadline.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(std::max(timeout, 0.0) * 1000)))) {
        // Events meet the layout they will see drawn.
        for (auto& window : UIKit::UIApplication::shared()->windows())
            window->layoutIfNeeded();
        handle(event);
        // Empties the queue before drawing, so a burst of mouse moves costs one frame. A quit
        // leaves the rest unread.
        while (!m_quit && SDL_PollEvent(&event))
            handle(event);
    }
    // Neither the wheel nor a touchpad pinch reports its end here, so silence is taken for it.
    // This comes after the queue is read, so a step that was already waiting still prolongs the
    // gesture.
    if (m_scrolling && now() - m_lastScrollTime >= scrollEndSeconds) {
        m_scrolling = false;
        UIKit::UIApplication::shared()->sendScrollEnded(now());
    }
    if (m_pinching && now() - m_lastPinchTime >= scrollEndSeconds) {
        m_pinching = false;
        m_dirty = true;
        UIKit::UIApplication::shared()->sendPinch(
            UIKit::UIScrollView::GesturePhase::ended, m_pinchScale, m_pinchCenter);
    }
    // Runs due work without waiting, and before the draw check, so that its changes are in the
    // frame drawn this turn.
    if (runLoop.runOnce(0))
        m_dirty = true;
    // When the frame is not yet due, m_dirty stays set and shortens the next wait instead.
    if ((m_dirty || ScreenRenderer::isAnimating()) && now() - m_lastDraw >= frameSeconds) {
        draw();
        m_lastDraw = now();
        m_dirty = false;
    }
    return !m_quit;
}

int SDLScreen::run()
{
    // The application is told to terminate after the last turn, while the window and SDL still
    // exist.
    while (step()) { }
    UIKit::UIApplication::shared()->terminate();
    return 0;
}

} // namespace Shell
