#pragma once

// An immutable bitmap: 8 bits per component, RGBA with premultiplied alpha. Images share their
// pixels: a crop is a window onto its parent's buffer, and an image made from a context takes the
// context's buffer. Nothing ever writes into an image's pixels once they are filled, so one image
// may be read from any number of threads at once. An image over a buffer still being filled (a
// picture being decoded) waits for the whole picture wherever its pixels are read, except through
// `waitForRows` and `bytesWhileFilling`, which let a banded reader follow the producer.
#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/coregraphics/PixelBuffer.h"

#include <cairo.h>
#include <cstdint>
#include <memory>
#include <optional>

namespace CoreGraphics {

enum class CGImageAlphaInfo {
    none,
    premultipliedLast,
    premultipliedFirst,
    last,
    first,
    noneSkipLast,
    noneSkipFirst,
    alphaOnly,
};

// One pixel as stored: premultiplied components.
struct CGPixel {
    std::uint8_t red { 0 };
    std::uint8_t green { 0 };
    std::uint8_t blue { 0 };
    std::uint8_t alpha { 0 };
    bool operator==(const CGPixel&) const = default;
};

class CGImage {
public:
    // An image over the whole buffer. The buffer must not be written to afterwards.
    static std::shared_ptr<CGImage> create(
        std::shared_ptr<const PixelBuffer>, CGImageAlphaInfo = CGImageAlphaInfo::premultipliedLast);

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    std::size_t bitsPerComponent() const { return 8; }
    std::size_t bitsPerPixel() const { return 32; }
    std::size_t bytesPerRow() const { return m_pixels->bytesPerRow(); }
    CGImageAlphaInfo alphaInfo() const { return m_alphaInfo; }
    std::optional<CGColorSpace> colorSpace() const { return CGColorSpace::deviceRGB; }
    bool isOpaque() const;

    // The part of the image inside `rect` (top-left origin, in pixels), sharing this image's
    // pixels. The rectangle is rounded outward to whole pixels and clipped to the image; null when
    // nothing is left.
    std::shared_ptr<CGImage> cropping(const CGRect& rect) const;

    // The top-left pixel of this image; rows are `bytesPerRow()` apart. Layout as in PixelBuffer.
    const std::uint8_t* bytes() const;
    // Waits until the top `rows` rows of this image are filled; false when filling failed first.
    bool waitForRows(std::size_t rows) const;
    // Whether the pixels are still being filled, so that reading them would wait.
    bool isFilling() const { return m_pixels->isFilling(); }
    // As `bytes`, without waiting: only rows that `waitForRows` has confirmed may be read.
    const std::uint8_t* bytesWhileFilling() const;
    // The row of the shared buffer this image starts at: banded readers of several images over one
    // buffer take their work in this order.
    std::size_t bufferRow() const { return m_y; }
    // A reader going down this image once lets the rows behind it go (see
    // PixelBuffer::addPassingReader): `soleHolder` says the caller holds the only reference to
    // this image. Rows are this image's own.
    std::size_t addPassingReader() const;
    void readerPassed(std::size_t reader, std::size_t rows, bool soleHolder) const;
    void endPassingReader(std::size_t reader) const;
    CGPixel pixel(std::size_t x, std::size_t y) const;
    bool sharesPixels(const CGImage& other) const { return m_pixels == other.m_pixels; }

    // A new cairo image surface over this image's pixels (no copy), which keeps the pixels alive
    // while it exists. The caller owns the returned reference and must not draw into the surface.
    // Null when the image is wider or taller than cairo can address (32767 pixels).
    cairo_surface_t* createCairoSurface() const;
    // As above for a part of the image given in whole pixels.
    cairo_surface_t* createCairoSurface(
        std::size_t x, std::size_t y, std::size_t width, std::size_t height) const;

    // The largest side cairo can work with.
    static constexpr std::size_t maximumCairoSide = 32767;

private:
    CGImage(std::shared_ptr<const PixelBuffer>, std::size_t x, std::size_t y, std::size_t width,
        std::size_t height, CGImageAlphaInfo);

    std::shared_ptr<const PixelBuffer> m_pixels;
    std::size_t m_x { 0 };
    std::size_t m_y { 0 };
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
    CGImageAlphaInfo m_alphaInfo { CGImageAlphaInfo::premultipliedLast };
};

} // namespace CoreGraphics
