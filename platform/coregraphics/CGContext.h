#pragma once

// A bitmap drawing context with the platform's coordinate system: the origin is the bottom-left
// corner of the bitmap and y grows upwards. cairo does the drawing. Large bitmaps are cut into
// bands that are drawn in parallel, which also lets a bitmap be wider or taller than cairo's own
// limit of 32767 pixels.
//
// A context belongs to one thread at a time. `makeImage` hands the bitmap to an image without
// copying; the next drawing call copies it first, so images never change.
#include "platform/coregraphics/CGAffineTransform.h"
#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/coregraphics/CGPath.h"
#include "platform/coregraphics/PixelBuffer.h"

#include <cairo.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CoreGraphics {

enum class CGInterpolationQuality {
    defaultQuality,
    none,
    low,
    medium,
    high,
};

// How `drawText` sets text. The font size is in user-space units.
struct CGTextAttributes {
    std::string fontFamily { "sans-serif" };
    CGFloat fontSize { 17 };
    // 100 (thin) to 900 (black); 400 is regular, 600 semibold, 700 bold.
    int fontWeight { 400 };
    CGColor foregroundColor { CGColor::black() };
};

class CGContext {
public:
    // A cleared (fully transparent) bitmap context. Only 8 bits per component, device RGB and the
    // premultiplied or skipped alpha layouts can be made; null otherwise, or when the bitmap would
    // be larger than PixelBuffer's pixel limit. `bytesPerRow` 0 lets the context choose.
    static std::shared_ptr<CGContext> create(std::size_t width, std::size_t height,
        std::size_t bitsPerComponent = 8, std::size_t bytesPerRow = 0,
        std::optional<CGColorSpace> = CGColorSpace::deviceRGB,
        CGImageAlphaInfo = CGImageAlphaInfo::premultipliedLast);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    std::size_t bitsPerComponent() const { return 8; }
    std::size_t bytesPerRow() const { return m_pixels->bytesPerRow(); }
    CGImageAlphaInfo alphaInfo() const { return m_alphaInfo; }

    void saveGState();
    void restoreGState();

    // The current transformation matrix from user space to the bitmap's (y-up) pixel space.
    CGAffineTransform ctm() const { return m_state.ctm; }
    void translateBy(CGFloat x, CGFloat y);
    void scaleBy(CGFloat x, CGFloat y);
    void rotate(CGFloat angle);
    void concatenate(const CGAffineTransform&);

    void setFillColor(const CGColor&);
    CGInterpolationQuality interpolationQuality() const { return m_state.interpolationQuality; }
    void setInterpolationQuality(CGInterpolationQuality);
    void setShouldAntialias(bool);

    // Paints the rectangle with the fill colour, blending over what is there.
    void fill(const CGRect&);
    // Makes the rectangle fully transparent.
    void clear(const CGRect&);

    // The current path, kept in pixel space as the platform does: later changes of the CTM do not
    // move it. Filling consumes it.
    void beginPath();
    void addPath(const CGPath&);
    void addRect(const CGRect&);
    void fillPath(CGPathFillRule = CGPathFillRule::winding);

    // Draws the image scaled into the rectangle, upright in user space (its top row along the
    // rectangle's max-y edge), once, with the context's interpolation quality.
    void draw(const CGImage&, const CGRect&);

    // Sets `text` (lines split at "\n", no wrapping) with the first line's top at the rectangle's
    // max-y edge and glyphs upright in user space, as text is drawn in a y-up space.
    void drawText(std::string_view text, const CGRect&, const CGTextAttributes&);
    // The size `drawText` fills: the widest line by the height of all lines.
    static CGSize measureText(std::string_view text, const CGTextAttributes&);

    // An image of the bitmap as it is now; null when the context has no pixels.
    std::shared_ptr<CGImage> makeImage();

private:
    struct State {
        CGAffineTransform ctm;
        CGColor fillColor { CGColor::black() };
        CGInterpolationQuality interpolationQuality { CGInterpolationQuality::defaultQuality };
        bool shouldAntialias { true };
    };
    struct Band {
        std::size_t x { 0 };
        std::size_t y { 0 };
        std::size_t width { 0 };
        std::size_t height { 0 };
        cairo_surface_t* surface { nullptr };
    };

    CGContext(std::shared_ptr<PixelBuffer>, CGImageAlphaInfo);
    void makeBands();
    // The bitmap as `count` bands of whole rows, on surfaces of their own that the caller destroys.
    std::vector<Band> rowBands(std::size_t count) const;
    // False when a surface could not be made; those made are left for destroySurfaces.
    bool makeSurfaces(std::vector<Band>&) const;
    static void destroySurfaces(std::vector<Band>&);
    void destroyBands();
    // Copies the bitmap away from images made of it before it changes.
    bool prepareToDraw();
    void forEachBand(bool parallel, const std::function<void(const Band&)>&);
    static void forEachBand(const std::vector<Band>&, bool parallel, const std::function<void(const Band&)>&);
    cairo_t* createCairo(const Band&, const CGAffineTransform& userToPixels) const;
    void fillDevicePath(const CGPath&, CGPathFillRule, cairo_operator_t, const CGColor&);

    std::shared_ptr<PixelBuffer> m_pixels;
    std::size_t m_width { 0 };
    std::size_t m_height { 0 };
    CGImageAlphaInfo m_alphaInfo { CGImageAlphaInfo::premultipliedLast };
    std::vector<Band> m_bands;
    State m_state;
    std::vector<State> m_savedStates;
    CGPath m_path;
};

} // namespace CoreGraphics
