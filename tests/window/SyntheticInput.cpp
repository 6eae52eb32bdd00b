/*
 * Drives a window through Xlib and XTest. connect opens the display, and findWindow must succeed
 * before pointer input or capture, since it stores the window's id, origin and size that these
 * use. Pointer methods turn window pixels into root coordinates in toWindow, while text and keys
 * both end in tapKeysym. XTest events go to the server rather than to a window, so keys reach
 * whichever window has the focus that findWindow set.
 */
#include "tests/window/SyntheticInput.h"

#include "platform/coregraphics/PixelBuffer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace WindowTest {

namespace {

// The shown top-level window with this title, searched depth first.
Window findTitled(Display* display, Window parent, const std::string& title)
{
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree lists direct children only; the recursion below reaches the deeper levels.
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name) {
            // A window with the right title that is not viewable yet is passed over, though its
            // children are still searched.
            if (title == name && XGetWindowAttributes(display, children[i], &attributes)
                && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = findTitled(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

// The code points of a UTF-8 text (malformed bytes are skipped).
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. A stray continuation byte (0x80 to
        // 0xBF) gives 0 and is stepped over, as is a lead byte whose sequence would run past the
        // end of the text.
        int length = lead < 0x80 ? 1
            : (lead >> 5) == 6   ? 2
            : (lead >> 4) == 14  ? 3
            : (lead >> 3) == 30  ? 4
                                 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte, and each following byte adds six. For
        // C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back(point);
        i += length;
    }
    return points;
}

} // namespace

std::unique_ptr<SyntheticInput> SyntheticInput::connect(const std::string& display, std::string& error)
{
    auto input = std::unique_ptr<SyntheticInput>(new SyntheticInput());
    input->m_display = XOpenDisplay(display.c_str());
    if (!input->m_display) {
        error = "the display " + display + " cannot be opened";
        return nullptr;
    }
    int event = 0, errorBase = 0, major = 0, minor = 0;
    // On failure the unique_ptr destroys the object, which closes the display just opened.
    if (!XTestQueryExtension(input->m_display, &event, &errorBase, &major, &minor)) {
        error = "the display " + display + " has no XTest extension";
        return nullptr;
    }
    return input;
}

SyntheticInput::~SyntheticInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool SyntheticInput::findWindow(const std::string& title, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Window root = DefaultRootWindow(m_display);
    // The search runs before the deadline is checked, so even zero seconds gives one try.
    do {
        if (Window window = findTitled(m_display, root, title)) {
            XWindowAttributes attributes;
            Window child = 0;
            XGetWindowAttributes(m_display, window, &attributes);
            // The window's top left corner in root coordinates. It is not followed afterwards, so
            // a window that moves or changes size needs another findWindow before input or
            // capture.
            XTranslateCoordinates(m_display, window, root, 0, 0, &m_left, &m_top, &child);
            m_window = window;
            m_width = attributes.width;
            m_height = attributes.height;
            // Without a window manager nothing gives the window the keyboard.
            XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
            sync();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void SyntheticInput::sync()
{
    // Flushes the requests and waits until the server has handled them; False keeps events already
    // queued. It does not wait for the application to react.
    XSync(m_display, False);
}

void SyntheticInput::toWindow(UIKit::CGPoint point)
{
    // XTest places the pointer on the screen, so the window's origin is added: with the origin at
    // (100, 50), point (10.6, 20.2) goes to (111, 70).
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), m_left + static_cast<int>(std::lround(point.x)),
        m_top + static_cast<int>(std::lround(point.y)), CurrentTime);
}

void SyntheticInput::moveTo(UIKit::CGPoint point)
{
    toWindow(point);
    sync();
}

void SyntheticInput::press(UIKit::CGPoint point)
{
    // The pointer moves first because a button event happens wherever the pointer is. A press at
    // one point and a release at another therefore make a drag.
    toWindow(point);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    sync();
}

void SyntheticInput::release(UIKit::CGPoint point)
{
    toWindow(point);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    sync();
}

void SyntheticInput::wheel(UIKit::CGPoint point, int steps, bool sideways)
{
    toWindow(point);
    // X's wheel buttons: 4 up, 5 down, 6 left, 7 right.
    unsigned button = sideways ? (steps > 0 ? 6 : 7) : (steps > 0 ? 4 : 5);
    // One wheel click is a press and a release. Steps of -3, not sideways, click button 5 three
    // times; zero steps only move the pointer.
    for (int i = 0; i < std::abs(steps); ++i) {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    }
    sync();
}

void SyntheticInput::tapKeysym(unsigned long keysym, bool shift)
{
    KeyCode code = XKeysymToKeycode(m_display, keysym);
    KeyCode borrowed = 0;
    if (code == 0) {
        // A key code no key uses carries the character for one press, as on-screen keyboards do.
        int lowest = 0, highest = 0, perCode = 0;
        XDisplayKeycodes(m_display, &lowest, &highest);
        KeySym* map = XGetKeyboardMapping(m_display, lowest, highest - lowest + 1, &perCode);
        for (int candidate = highest; candidate >= lowest && !borrowed; --candidate) {
            // The mapping is one flat array with perCode entries for each key code. With lowest 8
            // and perCode 7, key code 10 has entries 14 to 20, and the code is free only when all
            // of them are NoSymbol.
            bool empty = true;
            for (int k = 0; k < perCode; ++k)
                empty = empty && map[(candidate - lowest) * perCode + k] == NoSymbol;
            if (empty)
                borrowed = static_cast<KeyCode>(candidate);
        }
        XFree(map);
        if (!borrowed)
            return;
        // The same keysym fills the plain and the shifted level, so the character comes out
        // without Shift.
        KeySym symbols[2] = { keysym, keysym };
        XChangeKeyboardMapping(m_display, borrowed, 2, symbols, 1);
        sync();
        // The client must see the new mapping before the key arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        code = borrowed;
        shift = false;
    }
    KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    // Shift goes down before the key and up after it, so it covers this tap alone and does not
    // leak into the next.
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    sync();
    if (borrowed) {
        // A client looks up the key's meaning when it handles the event, so the borrowed mapping
        // stays a moment longer before it is cleared and the code is free for the next character.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        KeySym none[2] = { NoSymbol, NoSymbol };
        XChangeKeyboardMapping(m_display, borrowed, 2, none, 1);
        sync();
    }
}

void SyntheticInput::type(const std::string& text)
{
    for (char32_t point : codePoints(text)) {
        // Latin-1 characters have keysyms equal to their code points; others carry the Unicode
        // flag, so U+20AC becomes 0x010020AC.
        unsigned long keysym = point < 0x100 ? point : 0x01000000 | point;
        KeyCode code = XKeysymToKeycode(m_display, keysym);
        // The keysym on the key's unshifted level types without Shift; any other level takes it.
        bool shift = code != 0 && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym;
        tapKeysym(keysym, shift);
    }
}

bool SyntheticInput::key(UIKit::UIKeyboardKey key, UIKit::UIKeyModifierFlags modifiers)
{
    using Key = UIKit::UIKeyboardKey;
    unsigned long keysym = 0;
    bool control = false;
    switch (key) {
    case Key::returnKey:
        keysym = XK_Return;
        break;
    case Key::backspace:
        keysym = XK_BackSpace;
        break;
    case Key::deleteForward:
        keysym = XK_Delete;
        break;
    case Key::tab:
        keysym = XK_Tab;
        break;
    case Key::escape:
        keysym = XK_Escape;
        break;
    case Key::leftArrow:
        keysym = XK_Left;
        break;
    case Key::rightArrow:
        keysym = XK_Right;
        break;
    case Key::upArrow:
        keysym = XK_Up;
        break;
    case Key::downArrow:
        keysym = XK_Down;
        break;
    case Key::home:
        keysym = XK_Home;
        break;
    case Key::end:
        keysym = XK_End;
        break;
    // The editing commands are sent as Ctrl with a letter: Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V.
    case Key::selectAll:
        keysym = XK_a;
        control = true;
        break;
    case Key::copy:
        keysym = XK_c;
        control = true;
        break;
    case Key::cut:
        keysym = XK_x;
        control = true;
        break;
    case Key::paste:
        keysym = XK_v;
        control = true;
        break;
    }
    KeyCode code = XKeysymToKeycode(m_display, keysym);
    // Unlike type, this gives up when no key code has the keysym, so tapKeysym borrows no code on
    // this path.
    if (code == 0)
        return false;
    if (control)
        holdControl(true);
    // Shift is pressed only when it is the sole modifier given; any other combination is tapped
    // without it.
    tapKeysym(keysym, modifiers == UIKit::UIKeyModifierFlags::shift);
    if (control)
        holdControl(false);
    return true;
}

void SyntheticInput::holdControl(bool down)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XK_Control_L), down ? True : False, CurrentTime);
    sync();
}

std::shared_ptr<CoreGraphics::CGImage> SyntheticInput::capture()
{
    // XGetImage fails with a BadMatch error unless the window is viewable and wholly on the
    // screen.
    XImage* image = XGetImage(m_display, m_window, 0, 0, static_cast<unsigned>(m_width),
        static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
    if (!image)
        return nullptr;
    auto buffer = CoreGraphics::PixelBuffer::allocate(m_width, m_height, false);
    if (buffer && image->bits_per_pixel == 32) {
        using Buffer = CoreGraphics::PixelBuffer;
        for (int y = 0; y < m_height; ++y) {
            // Rows are found through bytesPerRow, which need not equal the width times the pixel
            // size.
            auto* row = buffer->bytes() + static_cast<std::size_t>(y) * buffer->bytesPerRow();
            for (int x = 0; x < m_width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                std::uint8_t* out = row + x * Buffer::bytesPerPixel;
                // The shifts match a 0xRRGGBB layout: pixel 0x336699 gives red 0x33, green 0x66
                // and blue 0x99. Alpha is set to 255, as the window's pixels are taken as opaque.
                out[Buffer::redByte] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
                out[Buffer::greenByte] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
                out[Buffer::blueByte] = static_cast<std::uint8_t>(pixel & image->blue_mask);
                out[Buffer::alphaByte] = 255;
            }
        }
    }
    XDestroyImage(image);
    if (!buffer)
        return nullptr;
    return CoreGraphics::CGImage::create(buffer);
}

} // namespace WindowTest
