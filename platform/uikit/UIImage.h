#pragma once

// An immutable picture in points: a bitmap (with a scale and an orientation) or a vector document
// (SVG assets), drawn as it is or, in template mode, as a silhouette in a tint colour, and
// optionally resizable with cap insets. Named images come from the resources' Assets folder.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGeometry.h"

#include <cairo.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ImageIO {
class CGImageSource;
}

namespace UIKit {

class SVGDocument;

class UIImage {
public:
    enum class Orientation {
        up,
        down,
        left,
        right,
        upMirrored,
        downMirrored,
        leftMirrored,
        rightMirrored,
    };
    enum class RenderingMode {
        automatic,
        alwaysOriginal,
        alwaysTemplate,
    };
    enum class ResizingMode {
        tile,
        stretch,
    };

    // Assets/<name>.svg, <name>@3x.png, <name>@2x.png, <name>.png, <name>.jpg or <name>.jpeg, the
    // first that exists; the same object for every call with a name. Null when there is none or it
    // cannot be read.
    static std::shared_ptr<UIImage> named(const std::string& name);
    // Decoded PNG, JPEG or HEIF data, upright by its orientation property; null for bad data.
    static std::shared_ptr<UIImage> create(const Foundation::Data&, CGFloat scale = 1);
    static std::shared_ptr<UIImage> create(
        std::shared_ptr<CoreGraphics::CGImage>, CGFloat scale = 1, Orientation = Orientation::up);
    static std::shared_ptr<UIImage> createWithContentsOfFile(const std::filesystem::path&);
    // A photo for a screen that shows it at once: a JPEG's full pixels are decoded in the
    // background (readers of them wait for the rows they need), other kinds are decoded whole.
    // Null with an error when the picture cannot be read (damaged, cut short, above the pixel
    // limit): the file's structure is checked now, its compressed data only as it is decoded.
    static std::shared_ptr<UIImage> createDecodingInBackground(
        const ImageIO::CGImageSource&, Foundation::Error* error = nullptr);
    // An image of no size that draws nothing.
    static std::shared_ptr<UIImage> create();

    // The EXIF orientation value (1 to 8) of an orientation, and back.
    static int exifOrientation(Orientation);
    static Orientation orientationFromExif(int);

    // In points, as shown (width and height swap for the left and right orientations).
    CGSize size() const;
    CGFloat scale() const { return m_scale; }
    Orientation imageOrientation() const { return m_orientation; }
    RenderingMode renderingMode() const { return m_renderingMode; }
    UIEdgeInsets capInsets() const { return m_capInsets; }
    ResizingMode resizingMode() const { return m_resizingMode; }
    bool isVector() const { return m_svg != nullptr; }

    // The pixels as stored (not turned by the orientation); vector images are rasterised at their
    // scale. Null for an empty image.
    std::shared_ptr<CoreGraphics::CGImage> cgImage() const;
    // The pixels turned upright, made once for oriented images; the bitmap itself when upright.
    // What the encoders read.
    std::shared_ptr<CoreGraphics::CGImage> uprightImage() const;
    // A smaller copy of the picture, upright and ready at once, for views that draw the picture
    // while its full pixels are still being decoded; null for most images.
    std::shared_ptr<CoreGraphics::CGImage> screenCopy() const { return m_screenCopy; }
    // This image with `screenCopy` as its screen copy.
    std::shared_ptr<UIImage> withScreenCopy(std::shared_ptr<CoreGraphics::CGImage> screenCopy) const;

    std::shared_ptr<UIImage> withRenderingMode(RenderingMode) const;
    std::shared_ptr<UIImage> resizableImage(
        const UIEdgeInsets& capInsets, ResizingMode = ResizingMode::tile) const;

    // Encoded upright; none for an empty image or when encoding fails.
    std::optional<Foundation::Data> pngData() const;
    std::optional<Foundation::Data> jpegData(CGFloat compressionQuality) const;

    // Into the current graphics context, stretched (or resized by the cap insets) into the rectangle.
    void draw(const CGRect& rect, CGFloat alpha = 1) const;
    void draw(CGPoint point) const;
    // Into `cr`; a non-null tint draws the image's shape in that colour.
    void draw(cairo_t* cr, const CGRect& rect, const std::shared_ptr<UIColor>& tint, CGFloat alpha = 1) const;

    UIImage() = default;
    static std::shared_ptr<UIImage> create(std::shared_ptr<SVGDocument>);

private:
    std::shared_ptr<UIImage> clone() const;
    void drawUntinted(cairo_t*, const CGRect&) const;
    void drawNineSlice(cairo_t*, cairo_surface_t*, const CGRect&) const;

    std::shared_ptr<CoreGraphics::CGImage> m_cgImage;
    std::shared_ptr<CoreGraphics::CGImage> m_screenCopy;
    std::shared_ptr<SVGDocument> m_svg;
    CGFloat m_scale { 1 };
    Orientation m_orientation { Orientation::up };
    RenderingMode m_renderingMode { RenderingMode::automatic };
    UIEdgeInsets m_capInsets;
    ResizingMode m_resizingMode { ResizingMode::tile };
    bool m_resizable { false };

    mutable std::mutex m_cacheMutex;
    mutable std::shared_ptr<CoreGraphics::CGImage> m_upright;
};

} // namespace UIKit
