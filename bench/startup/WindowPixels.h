#pragma once

// A window on an X display seen from outside the program that shows it: the display's one viewable
// top-level window of a given size, and its pixels as the display holds them, read back row by row.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace StartupBench {

struct PixelRows {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> pixels;

    bool operator==(const PixelRows&) const = default;
    bool isEmpty() const { return pixels.empty(); }
};

class WindowPixels {
public:
    // Ends the program with a message when the display cannot be reached.
    explicit WindowPixels(const std::string& display);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;

    // Rows [top, top + height) of the viewable top-level window `width` × `windowHeight` pixels,
    // or nothing while no such window is shown.
    std::optional<PixelRows> rows(int width, int windowHeight, int top, int height);
    // Whether any top-level window is still viewable (a program that ended leaves none).
    bool anyWindowShown();

private:
    unsigned long shownWindow(int width, int height);

    _XDisplay* m_display { nullptr };
};

} // namespace StartupBench
