/*
 * An image is a window, given by an offset and a size, onto a shared PixelBuffer. Cropping makes
 * another window with the same buffer and a larger offset, and row numbers are shifted by m_y
 * before they reach the buffer. Pixel reads go through bytes, which waits for a buffer still being
 * filled, while bytesWhileFilling gives the same address at once. Cairo surfaces point straight at
 * these pixels and hold their own reference to the buffer.
 */
#include "platform/coregraphics/CGImage.h"

#include <algorithm>

namespace CoreGraphics {

namespace {

// cairo tells user data apart by the address of the key, so the content is irrelevant.
const cairo_user_data_key_t pixelsKey {};

// cairo calls this when the surface goes away; deleting the heap-held pointer drops the surface's
// share of the buffer.
void releasePixels(void* holder)
{
    delete static_cast<std::shared_ptr<const PixelBuffer>*>(holder);
}

} // namespace

std::shared_ptr<CGImage> CGImage::create(
    std::shared_ptr<const PixelBuffer> pixels, CGImageAlphaInfo alphaInfo)
{
    if (!pixels)
        return nullptr;
    // Both sizes are read before the call, because arguments have no fixed evaluation order and
    // the move could empty the pointer first.
    auto width = pixels->width();
    auto height = pixels->height();
    return std::shared_ptr<CGImage>(new CGImage(std::move(pixels), 0, 0, width, height, alphaInfo));
}

CGImage::CGImage(std::shared_ptr<const PixelBuffer> pixels, std::size_t x, std::size_t y, std::size_t width,
    std::size_t height, CGImageAlphaInfo alphaInfo)
    : m_pixels(std::move(pixels))
    , m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_alphaInfo(alphaInfo)
{ }

bool CGImage::isOpaque() const
{
    return m_alphaInfo == CGImageAlphaInfo::none || m_alphaInfo == CGImageAlphaInfo::noneSkipLast
        || m_alphaInfo == CGImageAlphaInfo::noneSkipFirst;
}

std::shared_ptr<CGImage> CGImage::cropping(const CGRect& rect) const
{
    auto bounds = CGRect(0, 0, static_cast<CGFloat>(m_width), static_cast<CGFloat>(m_height));
    // x 1.5 with width 2 covers 1.5 to 3.5 and becomes column 1 with width 3. Clipping to the
    // bounds also keeps the values non-negative for the casts below.
    auto cut = rect.integral().intersection(bounds);
    if (cut.isEmpty())
        return nullptr;
    auto x = static_cast<std::size_t>(cut.minX());
    auto y = static_cast<std::size_t>(cut.minY());
    auto width = static_cast<std::size_t>(cut.width());
    auto height = static_cast<std::size_t>(cut.height());
    // Offsets add up, so a crop of a crop still counts from the buffer's own corner.
    return std::shared_ptr<CGImage>(new CGImage(m_pixels, m_x + x, m_y + y, width, height, m_alphaInfo));
}

std::size_t CGImage::addPassingReader() const
{
    return m_pixels->addPassingReader(m_y, m_height);
}

void CGImage::readerPassed(std::size_t reader, std::size_t rows, bool soleHolder) const
{
    m_pixels->readerPassed(reader, m_y + std::min(rows, m_height), soleHolder, m_pixels.use_count());
}

void CGImage::endPassingReader(std::size_t reader) const
{
    m_pixels->endPassingReader(reader);
}

const std::uint8_t* CGImage::bytes() const
{
    // The wait covers the buffer's full height, even when this image is a small crop of it.
    if (!m_pixels->isFilled())
        m_pixels->waitForRows(m_pixels->height());
    return bytesWhileFilling();
}

bool CGImage::waitForRows(std::size_t rows) const
{
    // For an image starting at buffer row 100 with 50 rows, asking for 80 waits for row 150, not
    // 180.
    return m_pixels->waitForRows(m_y + std::min(rows, m_height));
}

const std::uint8_t* CGImage::bytesWhileFilling() const
{
    return m_pixels->row(m_y) + m_x * PixelBuffer::bytesPerPixel;
}

CGPixel CGImage::pixel(std::size_t x, std::size_t y) const
{
    // Outside the image the answer is a transparent pixel with zero components.
    if (x >= m_width || y >= m_height)
        return {};
    auto* p = bytes() + y * bytesPerRow() + x * PixelBuffer::bytesPerPixel;
    return { p[PixelBuffer::redByte], p[PixelBuffer::greenByte], p[PixelBuffer::blueByte],
        p[PixelBuffer::alphaByte] };
}

cairo_surface_t* CGImage::createCairoSurface() const
{
    return createCairoSurface(0, 0, m_width, m_height);
}

cairo_surface_t* CGImage::createCairoSurface(
    std::size_t x, std::size_t y, std::size_t width, std::size_t height) const
{
    if (width == 0 || height == 0 || width > maximumCairoSide || height > maximumCairoSide
        || x + width > m_width || y + height > m_height)
        return nullptr;
    // cairo wants writable memory; the surface is only ever used as a source.
    auto* data = const_cast<std::uint8_t*>(bytes() + y * bytesPerRow() + x * PixelBuffer::bytesPerPixel);
    // RGB24 has the same four-byte pixels but makes cairo ignore the alpha byte, which holds no
    // meaning in the skipped layouts.
    auto format = isOpaque() ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    auto* surface = cairo_image_surface_create_for_data(
        data, format, static_cast<int>(width), static_cast<int>(height), static_cast<int>(bytesPerRow()));
    // cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_set_user_data(
        surface, &pixelsKey, new std::shared_ptr<const PixelBuffer>(m_pixels), releasePixels);
    return surface;
}

} // namespace CoreGraphics
