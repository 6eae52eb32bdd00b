/*
 * Finds a program's window on an X display by its size and copies rows of its pixels out, so
 * another process can tell what is drawn. Both public queries share one search over the root
 * window's children, repeated on each call because windows come and go. One connection serves them
 * from constructor to destructor.
 */
#include "bench/startup/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>

namespace StartupBench {

namespace {

// A window may go away between finding it and reading it; that is an answer ("not shown"), not a
// reason to end the benchmark as Xlib's own handler would.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

WindowPixels::WindowPixels(const std::string& display)
{
    m_display = XOpenDisplay(display.c_str());
    if (!m_display) {
        std::fprintf(stderr, "cannot reach the display %s\n", display.c_str());
        std::exit(1);
    }
    // Xlib keeps one error handler per process, so this replaces it for other display connections
    // too.
    XSetErrorHandler(ignoreError);
}

WindowPixels::~WindowPixels()
{
    XCloseDisplay(m_display);
}

Window WindowPixels::shownWindow(int width, int height)
{
    Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // A width of 0 accepts any size, as anyWindowShown() asks; otherwise both dimensions must
    // match exactly.
    for (unsigned index = 0; index < count && !found; ++index) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, children[index], &attributes)
            && attributes.map_state == IsViewable
            && (width == 0 || (attributes.width == width && attributes.height == height)))
            found = children[index];
    }
    if (children)
        XFree(children);
    return found;
}

bool WindowPixels::anyWindowShown()
{
    return shownWindow(0, 0) != 0;
}

std::optional<PixelRows> WindowPixels::rows(int width, int windowHeight, int top, int height)
{
    Window window = shownWindow(width, windowHeight);
    if (!window)
        return std::nullopt;
    // Null when the window vanished after the search, or when the requested rows reach outside it.
    XImage* image = XGetImage(m_display, window, 0, top, width, height, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    PixelRows rows { width, height, {} };
    rows.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rows.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
    }
    XDestroyImage(image);
    return rows;
}

} // namespace StartupBench
