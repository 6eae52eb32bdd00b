#pragma once

// The phone's status bar, drawn over the top of the screen: the time on the left, signal, Wi-Fi and
// battery on the right, in dark or light glyphs as the screen's topmost controller asks, or not at
// all when it prefers the bar hidden.
#include "platform/uikit/Controllers/UIViewController.h"

#include <cairo.h>
#include <optional>
#include <string>

namespace Shell {

class StatusBar {
public:
    // The style the topmost shown controller of the key window asks for; nil when it hides the bar
    // or nothing is shown.
    static std::optional<UIKit::UIStatusBarStyle> currentStyle();
    // The local time as the bar shows it, "9:41".
    static std::string timeText();
    // Draws into `cr`, whose user space is the screen's, in points.
    static void draw(cairo_t* cr);
};

} // namespace Shell
