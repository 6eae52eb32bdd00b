#pragma once

// Offscreen drawing into a new image: the renderer form (an actions function given a context) and
// the older begin / get image / end calls, both drawing with UIKit's top-left origin in points.
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/uikit/UIGraphicsContext.h"
#include "platform/uikit/UIImage.h"

#include <functional>
#include <memory>

namespace UIKit {

struct UIGraphicsImageRendererFormat {
    // Pixels per point. This system has no screen scale of its own to default to, so 1.
    CGFloat scale { 1 };
    bool opaque { false };
};

class UIGraphicsImageRenderer {
public:
    explicit UIGraphicsImageRenderer(CGSize size, UIGraphicsImageRendererFormat format = {});

    // Runs the actions with a fresh transparent context made current, and returns what they drew.
    // Null when the bitmap cannot be made (empty or larger than the pixel limit).
    std::shared_ptr<UIImage> image(const std::function<void(UIGraphicsContext&)>& actions) const;

private:
    CGSize m_size;
    UIGraphicsImageRendererFormat m_format;
};

// A bitmap with a cairo context over it and a UIGraphicsContext for UIKit drawing.
class UIGraphicsBitmap {
public:
    static std::unique_ptr<UIGraphicsBitmap> create(CGSize size, CGFloat scale);
    ~UIGraphicsBitmap();
    UIGraphicsBitmap(const UIGraphicsBitmap&) = delete;
    UIGraphicsBitmap& operator=(const UIGraphicsBitmap&) = delete;

    UIGraphicsContext& context() { return *m_context; }
    // An image of what is drawn so far (a copy: drawing may go on).
    std::shared_ptr<UIImage> snapshot() const;
    // The final image; the bitmap cannot be drawn into afterwards.
    std::shared_ptr<UIImage> finish();

private:
    UIGraphicsBitmap() = default;

    std::shared_ptr<CoreGraphics::PixelBuffer> m_pixels;
    cairo_surface_t* m_surface { nullptr };
    cairo_t* m_cairo { nullptr };
    std::unique_ptr<UIGraphicsContext> m_context;
    CGFloat m_scale { 1 };
};

// `scale` 0 means 1 here (see UIGraphicsImageRendererFormat). Pushes the new context.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// Null when no image context is current.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
void UIGraphicsEndImageContext();

} // namespace UIKit
