/*
 * Draws the status bar from the state of the key window's controllers and the local clock. The
 * walk over presented controllers yields a style or nothing, and with nothing the draw ends before
 * touching the context. The style picks one colour for the time and the indicators; the indicators
 * set none themselves and rely on the source colour set just before them.
 */
#include "platform/shell/StatusBar.h"

#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/TextLayout.h"

#include <cmath>
#include <ctime>

namespace Shell {

namespace {

using UIKit::CGFloat;

// Adds a closed path of four quarter arcs, which the caller strokes or fills; cairo joins each arc
// to the next with a straight line, and those lines are the sides. Starting a new sub-path keeps a
// line from being drawn from an earlier point to the first arc.
void roundedBox(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Signal bars, the Wi-Fi fan and the battery, ending at `right`, centred on `middle`.
void drawIndicators(cairo_t* cr, CGFloat right, CGFloat middle)
{
    // Battery: an outlined body, its cap, and a full charge.
    CGFloat batteryLeft = right - 27;
    // The one-point stroke straddles this path, so the outline covers batteryLeft to batteryLeft +
    // 25; the cap starts at batteryLeft + 25.5.
    roundedBox(cr, batteryLeft + 0.5, middle - 6, 24, 12, 3.5);
    cairo_set_line_width(cr, 1);
    cairo_save(cr);
    // The group takes the stroke in the current colour, whatever it is, and is then painted at 40
    // percent. Popping it replaces the source, so the restore is what gives the fills below their
    // full colour back.
    cairo_push_group(cr);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.4);
    cairo_restore(cr);
    roundedBox(cr, batteryLeft + 2.5, middle - 4, 20, 8, 2);
    cairo_fill(cr);
    roundedBox(cr, right - 1.5, middle - 2, 1.5, 4, 0.7);
    cairo_fill(cr);
    // Wi-Fi: three arcs over a dot.
    CGFloat wifiCentreX = batteryLeft - 14;
    CGFloat wifiBase = middle + 5;
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int ring = 1; ring <= 3; ++ring) {
        cairo_new_path(cr);
        // The radii are 2.5, 6 and 9.5. With y growing downwards, these negative angles make the
        // quarter circle that faces up.
        cairo_arc(cr, wifiCentreX, wifiBase, 3.5 * ring - 1, -3 * M_PI / 4, -M_PI / 4);
        cairo_stroke(cr);
    }
    // Signal: four bars rising to the right.
    CGFloat barsRight = wifiCentreX - 13;
    for (int bar = 0; bar < 4; ++bar) {
        // Heights are 4, 6.5, 9 and 11.5 over a common foot at middle + 5.5; bars 3 wide at steps
        // of 4.5 leave gaps of 1.5.
        CGFloat height = 4 + 2.5 * bar;
        roundedBox(cr, barsRight - (4 - bar) * 4.5, middle + 5.5 - height, 3, height, 1);
        cairo_fill(cr);
    }
}

} // namespace

std::optional<UIKit::UIStatusBarStyle> StatusBar::currentStyle()
{
    auto window = UIKit::UIApplication::shared()->keyWindow();
    if (!window || !window->rootViewController())
        return std::nullopt;
    auto controller = window->rootViewController();
    // A controller presented over the whole screen decides; a sheet leaves it to what it covers.
    while (auto presented = controller->presentedViewController()) {
        auto style = presented->modalPresentationStyle;
        // The walk ends at the first other style, even if that sheet presents something
        // full-screen itself.
        if (style != UIKit::UIModalPresentationStyle::fullScreen
            && style != UIKit::UIModalPresentationStyle::overFullScreen)
            break;
        controller = presented;
    }
    if (controller->prefersStatusBarHidden())
        return std::nullopt;
    return controller->preferredStatusBarStyle();
}

std::string StatusBar::timeText()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    // The hour is on the 24-hour clock without a leading zero, the minute with one: 9:05, 14:30.
    std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
    return text;
}

void StatusBar::draw(cairo_t* cr)
{
    auto style = currentStyle();
    if (!style)
        return;
    bool light = *style == UIKit::UIStatusBarStyle::lightContent;
    auto color = light ? UIKit::UIColor::white() : UIKit::UIColor::black();
    CGFloat width = UIKit::UIScreen::main()->bounds().width();
    CGFloat middle = UIKit::UIScreen::statusBarHeight / 2 + 2;

    cairo_save(cr);
    UIKit::TextLayoutOptions options;
    options.font = UIKit::UIFont::systemFont(17, UIKit::UIFont::Weight::semibold);
    options.textColor = color;
    UIKit::TextLayout time(UIKit::NSAttributedString(timeText()), options);
    // The time sits in the middle of the left ear.
    CGFloat earWidth = width * 0.36;
    // At width 390 the ear is 140.4 wide, so a time 40 wide starts at 50.2 + 6 = 56.2.
    time.draw(cr, { (earWidth - time.size().width) / 2 + 6, middle - time.size().height / 2 });
    UIKit::setSourceColor(cr, color->cgColor());
    drawIndicators(cr, width - 26, middle);
    cairo_restore(cr);
}

} // namespace Shell
