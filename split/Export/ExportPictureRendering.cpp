#include "split/Export/ExportPictureRendering.h"

#include "platform/coregraphics/CGContext.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace Kasels {

using namespace CoreGraphics;

namespace {

bool isPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

// The whole pixels of a length computed in floating point: a 4:5 tile 1200 pixels wide comes out as
// 1499.9999999999998 high for some crop widths, and is 1500 pixels, not 1499.
std::size_t wholePixels(double length)
{
    constexpr double roundingError = 1e-9;
    return static_cast<std::size_t>(std::floor(length * (1 + roundingError)));
}

// The whole-pixel shift that takes photo pixels to output pixels when `photoToOutput` moves them
// without scaling or turning (within a thousandth of a pixel over the photo). A move that ends between
// whole pixels (a pan on a screen of other pixels) is snapped to the nearest: resampling the whole
// picture for less than half a pixel of position would blur every file of the split.
std::optional<std::pair<long long, long long>> wholePixelShift(
    const CGAffineTransform& photoToOutput, std::size_t photoWidth, std::size_t photoHeight)
{
    constexpr double tolerance = 1e-3;
    double extent = static_cast<double>(std::max(photoWidth, photoHeight));
    auto& m = photoToOutput;
    if ((std::abs(m.a - 1) + std::abs(m.b)) * extent > tolerance
        || (std::abs(m.d - 1) + std::abs(m.c)) * extent > tolerance)
        return std::nullopt;
    // Far enough to miss any picture, and still a number a pixel count can hold.
    constexpr double farthest = 1e15;
    if (!(std::abs(m.tx) < farthest) || !(std::abs(m.ty) < farthest))
        return std::nullopt;
    return std::pair { static_cast<long long>(std::round(m.tx)), static_cast<long long>(std::round(m.ty)) };
}

// The photo moved by whole pixels onto a width by height picture.
std::shared_ptr<CGImage> shiftedCopy(
    const std::shared_ptr<CGImage>& photo, long long shiftX, long long shiftY, std::size_t width, std::size_t height)
{
    auto photoWidth = static_cast<long long>(photo->width());
    auto photoHeight = static_cast<long long>(photo->height());
    auto outWidth = static_cast<long long>(width);
    auto outHeight = static_cast<long long>(height);
    // The part of the output the photo covers.
    long long left = std::max(0LL, shiftX), top = std::max(0LL, shiftY);
    long long right = std::min(outWidth, shiftX + photoWidth), bottom = std::min(outHeight, shiftY + photoHeight);
    if (left == 0 && top == 0 && right == outWidth && bottom == outHeight)
        return photo->cropping(CGRect { static_cast<double>(-shiftX), static_cast<double>(-shiftY),
            static_cast<double>(width), static_cast<double>(height) });
    auto buffer = PixelBuffer::allocate(width, height, true);
    if (!buffer)
        return nullptr;
    if (left < right && top < bottom) {
        const auto* source = photo->bytes();
        auto rowBytes = static_cast<std::size_t>(right - left) * PixelBuffer::bytesPerPixel;
        for (long long y = top; y < bottom; ++y) {
            const auto* from = source + static_cast<std::size_t>(y - shiftY) * photo->bytesPerRow()
                + static_cast<std::size_t>(left - shiftX) * PixelBuffer::bytesPerPixel;
            std::memcpy(buffer->row(static_cast<std::size_t>(y)) + static_cast<std::size_t>(left) * PixelBuffer::bytesPerPixel,
                from, rowBytes);
        }
    }
    return CGImage::create(std::move(buffer));
}

} // namespace

std::shared_ptr<CGImage> drawTransformedImage(const CGAffineTransform& transform, double outputWidth,
    double cropWidth, double cropHeight, double drawWidth, double drawHeight, const std::shared_ptr<CGImage>& image)
{
    if (!image || !isPositiveFinite(outputWidth) || !isPositiveFinite(cropWidth) || !isPositiveFinite(cropHeight)
        || !isPositiveFinite(drawWidth) || !isPositiveFinite(drawHeight))
        return nullptr;
    double outputHeight = cropHeight / cropWidth * outputWidth;
    if (!isPositiveFinite(outputHeight) || outputWidth < 1 || outputHeight < 1
        || outputWidth * outputHeight > static_cast<double>(PixelBuffer::maximumPixelCount()))
        return nullptr;
    auto width = wholePixels(outputWidth);
    auto height = wholePixels(outputHeight);
    auto pixelWidth = static_cast<double>(width), pixelHeight = static_cast<double>(height);

    // Crop points (origin at the centre, y down) to output pixels (origin top left).
    auto cropToOutput = CGAffineTransform::translation(cropWidth / 2, cropHeight / 2)
                            .concatenating(CGAffineTransform::scale(pixelWidth / cropWidth, pixelHeight / cropHeight));
    // Photo pixels (top left, y down) to the drawing rectangle centred on the origin.
    auto photoToDrawing = CGAffineTransform::scale(drawWidth / static_cast<double>(image->width()),
        drawHeight / static_cast<double>(image->height()))
                              .concatenating(CGAffineTransform::translation(-drawWidth / 2, -drawHeight / 2));
    auto photoToOutput = photoToDrawing.concatenating(transform).concatenating(cropToOutput);
    if (auto shift = wholePixelShift(photoToOutput, image->width(), image->height()))
        return shiftedCopy(image, shift->first, shift->second, width, height);

    auto context = CGContext::create(width, height, image->bitsPerComponent(), 0, CGColorSpace::deviceRGB,
        CGImageAlphaInfo::premultipliedLast);
    if (!context)
        return nullptr;
    context->clear(CGRect { 0, 0, pixelWidth, pixelHeight });
    context->scaleBy(pixelWidth / cropWidth, pixelHeight / cropHeight);
    context->translateBy(cropWidth / 2, cropHeight / 2);
    context->scaleBy(1, -1);
    context->concatenate(transform);
    context->scaleBy(1, -1);
    context->draw(*image, CGRect { -drawWidth / 2, -drawHeight / 2, drawWidth, drawHeight });
    return context->makeImage();
}

std::vector<std::shared_ptr<UIKit::UIImage>> sliceImage(
    int rows, int columns, const std::shared_ptr<UIKit::UIImage>& picture)
{
    std::vector<std::shared_ptr<UIKit::UIImage>> tiles;
    auto bitmap = picture ? picture->uprightImage() : nullptr;
    if (!bitmap || rows < 1 || columns < 1)
        return tiles;
    double tileWidth = static_cast<double>(bitmap->width()) / columns;
    double tileHeight = static_cast<double>(bitmap->height()) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (auto tile = bitmap->cropping(CGRect { column * tileWidth, row * tileHeight, tileWidth, tileHeight }))
                tiles.push_back(UIKit::UIImage::create(std::move(tile)));
        }
    }
    return tiles;
}

std::shared_ptr<UIKit::UIImage> drawWatermark(
    const std::shared_ptr<UIKit::UIImage>& picture, const std::string& text, EditCopyrightPosition corner)
{
    auto size = picture->size();
    UIKit::TextAttributes attributes;
    attributes.font = UIKit::UIFont::systemFont(size.height * 0.0466);
    attributes.foregroundColor = UIKit::UIColor::create(1, 0.4);
    auto textSize = UIKit::NSStringDrawing::size(text, attributes);
    double margin = size.height * 0.031;
    bool right = corner == EditCopyrightPosition::topRight || corner == EditCopyrightPosition::bottomRight;
    bool bottom = corner == EditCopyrightPosition::bottomRight || corner == EditCopyrightPosition::bottomLeft;
    UIKit::CGPoint origin { right ? size.width - textSize.width - margin : margin,
        bottom ? size.height - textSize.height - margin : margin };
    auto marked = UIKit::UIGraphicsImageRenderer(size).image([&](UIKit::UIGraphicsContext&) {
        picture->draw(UIKit::CGRect { 0, 0, size.width, size.height });
        UIKit::NSStringDrawing::draw(text, UIKit::CGRect { origin, textSize }, attributes);
    });
    return marked ? marked : picture;
}

} // namespace Kasels
