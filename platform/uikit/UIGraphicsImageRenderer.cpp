/*
 * Draws offscreen into memory bitmaps and turns the result into images. A bitmap stacks a UIKit
 * context on a cairo context on a cairo surface over a pixel buffer, scaled so that callers draw
 * in points. The renderer makes one, runs the actions with it current and finishes it, while the
 * begin and end calls keep theirs on a per-thread stack that runs alongside the stack of current
 * contexts.
 */
#include "platform/uikit/UIGraphicsImageRenderer.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace UIKit {

namespace {

thread_local std::vector<std::unique_ptr<UIGraphicsBitmap>> imageContexts;

} // namespace

std::unique_ptr<UIGraphicsBitmap> UIGraphicsBitmap::create(CGSize size, CGFloat scale)
{
    if (scale <= 0)
        scale = 1;
    // Rounds part pixels up: 10.2 points at scale 2 give 20.4, so 21. The small subtraction keeps
    // floating-point noise above a whole number from adding a pixel.
    auto width = static_cast<std::size_t>(std::ceil(size.width * scale - 1e-9));
    auto height = static_cast<std::size_t>(std::ceil(size.height * scale - 1e-9));
    if (size.width <= 0 || size.height <= 0 || width > CoreGraphics::CGImage::maximumCairoSide
        || height > CoreGraphics::CGImage::maximumCairoSide)
        return nullptr;
    auto pixels = CoreGraphics::PixelBuffer::allocate(width, height, true);
    if (!pixels)
        return nullptr;
    std::unique_ptr<UIGraphicsBitmap> bitmap(new UIGraphicsBitmap());
    bitmap->m_pixels = std::move(pixels);
    bitmap->m_scale = scale;
    // The surface borrows the buffer's memory, so m_pixels has to outlive it.
    bitmap->m_surface = cairo_image_surface_create_for_data(bitmap->m_pixels->bytes(), CAIRO_FORMAT_ARGB32,
        static_cast<int>(width), static_cast<int>(height), static_cast<int>(bitmap->m_pixels->bytesPerRow()));
    bitmap->m_cairo = cairo_create(bitmap->m_surface);
    cairo_scale(bitmap->m_cairo, scale, scale);
    bitmap->m_context = std::make_unique<UIGraphicsContext>(bitmap->m_cairo);
    return bitmap;
}

UIGraphicsBitmap::~UIGraphicsBitmap()
{
    // Torn down from the top layer to the bottom; the pixels go last, as a member released after
    // this body.
    m_context.reset();
    if (m_cairo)
        cairo_destroy(m_cairo);
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

std::shared_ptr<UIImage> UIGraphicsBitmap::snapshot() const
{
    if (!m_pixels)
        return nullptr;
    cairo_surface_flush(m_surface);
    auto copy = CoreGraphics::PixelBuffer::allocate(m_pixels->width(), m_pixels->height(), false);
    if (!copy)
        return nullptr;
    for (std::size_t y = 0; y < m_pixels->height(); ++y)
        std::memcpy(
            copy->row(y), m_pixels->row(y), m_pixels->width() * CoreGraphics::PixelBuffer::bytesPerPixel);
    return UIImage::create(CoreGraphics::CGImage::create(std::move(copy)), m_scale);
}

std::shared_ptr<UIImage> UIGraphicsBitmap::finish()
{
    if (!m_pixels)
        return nullptr;
    // Cairo lets go of the memory before the buffer passes to the image, and the cleared pointers
    // keep the destructor from freeing twice.
    m_context.reset();
    cairo_destroy(m_cairo);
    m_cairo = nullptr;
    cairo_surface_flush(m_surface);
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    return UIImage::create(CoreGraphics::CGImage::create(std::move(m_pixels)), m_scale);
}

UIGraphicsImageRenderer::UIGraphicsImageRenderer(CGSize size, UIGraphicsImageRendererFormat format)
    : m_size(size)
    , m_format(format)
{ }

std::shared_ptr<UIImage> UIGraphicsImageRenderer::image(
    const std::function<void(UIGraphicsContext&)>& actions) const
{
    auto bitmap = UIGraphicsBitmap::create(m_size, m_format.scale);
    if (!bitmap)
        return nullptr;
    UIGraphicsPushContext(&bitmap->context());
    if (actions)
        actions(bitmap->context());
    UIGraphicsPopContext();
    return bitmap->finish();
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool, CGFloat scale)
{
    auto bitmap = UIGraphicsBitmap::create(size, scale);
    // A context that could not be made still takes its place, so begin and end stay paired.
    UIGraphicsPushContext(bitmap ? &bitmap->context() : nullptr);
    imageContexts.push_back(std::move(bitmap));
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext()
{
    if (imageContexts.empty() || !imageContexts.back())
        return nullptr;
    // Another context pushed on top, such as one from a renderer's actions, hides the image
    // context until it is popped.
    if (UIGraphicsGetCurrentContext() != &imageContexts.back()->context())
        return nullptr;
    return imageContexts.back()->snapshot();
}

void UIGraphicsEndImageContext()
{
    if (imageContexts.empty())
        return;
    // Popped before the bitmap is destroyed, so no dangling pointer stays current. Pushes made
    // since the matching begin must already be popped.
    UIGraphicsPopContext();
    imageContexts.pop_back();
}

} // namespace UIKit
