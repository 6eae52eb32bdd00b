#pragma once

// JPEG decoding with libjpeg-turbo, straight into the bitmap layout (encoding: JPEGStripEncoder).
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"
#include "platform/imageio/JPEGLayout.h"

#include <memory>
#include <optional>

namespace ImageIO {

class JPEGCodec {
public:
    struct Scale {
        int numerator { 1 };
        int denominator { 1 };
        bool operator==(const Scale&) const = default;
    };
    // The smallest decoding scale (libjpeg-turbo's eighths, never above 1) whose longer side still
    // reaches `longSide`; 1/1 when none is given or the image is smaller.
    static Scale scaleCovering(std::size_t width, std::size_t height, std::optional<std::size_t> longSide);
    static std::size_t scaled(std::size_t length, Scale);

    // Null with an error for damaged or cut-short data and for images above the pixel limit.
    static std::shared_ptr<CoreGraphics::CGImage> decode(const std::uint8_t* bytes, std::size_t size,
        const JPEGLayout&, std::optional<std::size_t> longSide, Foundation::Error* error);

    // The picture decoded at the smallest scale that covers `longSide` and made smaller so that its
    // longer side is `longSide` (AreaDownscale), the decoder's rows averaged into it a few at a time:
    // no bitmap at the decoder's scale is made. Sequential colour and grey files only
    // (decodesInBands); the same pixels and refusals as `decode` followed by scaledToLongSide.
    static bool decodesInBands(const JPEGLayout&);
    static std::shared_ptr<CoreGraphics::CGImage> decodeScaledDown(const std::uint8_t* bytes, std::size_t size,
        const JPEGLayout&, std::size_t longSide, Foundation::Error* error);

    // The full-size picture at once, its rows decoded on a worker thread while the caller goes on:
    // banded readers (the strip encoder) follow the decoder, every other reader of the pixels waits
    // for the whole picture. Sequential colour and grey files only; other kinds are decoded before
    // this returns. Null with an error when the header is unusable or the picture is above the pixel
    // limit; data found damaged part-way leaves the picture failed (see PixelBuffer::markFailed).
    static std::shared_ptr<CoreGraphics::CGImage> decodeIncrementally(
        std::shared_ptr<const Foundation::Data>, const JPEGLayout&, Foundation::Error* error);
};

} // namespace ImageIO
