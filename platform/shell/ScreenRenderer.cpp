/*
 * Paints the application's windows and then the status bar through one cairo context, scaled so
 * that the drawing code works in points. A snapshot runs the same draw over a pixel buffer of its
 * own and hands that buffer to the image.
 */
#include "platform/shell/ScreenRenderer.h"

#include "platform/coregraphics/PixelBuffer.h"
#include "platform/shell/StatusBar.h"
#include "platform/uikit/Animation/Animator.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/ViewRenderer.h"

#include <cmath>

namespace Shell {

void ScreenRenderer::draw(cairo_t* cr, UIKit::CGFloat scale)
{
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    for (auto& window : UIKit::UIApplication::shared()->windows()) {
        if (window->isHidden())
            continue;
        window->layoutIfNeeded();
        UIKit::CGRect frame = window->frame();
        cairo_save(cr);
        // A window's layer is drawn from its own origin; the save and restore around it keep one
        // window's offset from adding to the next one's.
        cairo_translate(cr, frame.minX(), frame.minY());
        UIKit::ViewRenderer::renderRoot(cr, *window->layer());
        cairo_restore(cr);
    }
    StatusBar::draw(cr);
    cairo_restore(cr);
}

std::shared_ptr<CoreGraphics::CGImage> ScreenRenderer::snapshot(UIKit::CGFloat scale)
{
    UIKit::CGSize size = UIKit::UIScreen::main()->bounds().size;
    // Rounded up so that a partly covered last pixel is kept: 375 points at scale 1.5 are 562.5
    // pixels and give 563.
    auto width = static_cast<std::size_t>(std::ceil(size.width * scale));
    auto height = static_cast<std::size_t>(std::ceil(size.height * scale));
    auto pixels = CoreGraphics::PixelBuffer::allocate(width, height, true);
    if (!pixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels->bytes(), CAIRO_FORMAT_ARGB32,
        static_cast<int>(width), static_cast<int>(height), static_cast<int>(pixels->bytesPerRow()));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    draw(cr, scale);
    cairo_destroy(cr);
    // The surface borrows the buffer's memory, so drawing is flushed and the surface gone before
    // the image takes the buffer.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return CoreGraphics::CGImage::create(std::move(pixels));
}

bool ScreenRenderer::isAnimating()
{
    return UIKit::Animator::shared().hasRunningAnimations();
}

} // namespace Shell
