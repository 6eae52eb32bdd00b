#pragma once

// PNG decoding with libpng: any bit depth and colour type, to 8-bit premultiplied pixels.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Error.h"

#include <memory>
#include <optional>
#include <string>

namespace ImageIO {

class PNGCodec {
public:
    struct Header {
        std::size_t width { 0 };
        std::size_t height { 0 };
        bool hasAlpha { false };
        bool isGray { false };
        int bitsPerComponent { 8 };
    };
    static bool looksLikePNG(const std::uint8_t* bytes, std::size_t size);
    // False with a reason unless every chunk up to the image end lies inside the file. Checked
    // before any reader sees the file: a chunk length claiming gigabytes would otherwise be
    // allocated before the missing bytes are noticed.
    static bool chunksFit(const std::uint8_t* bytes, std::size_t size, std::string* reason);
    static std::optional<Header> readHeader(const std::uint8_t* bytes, std::size_t size, std::string* reason);
    static std::shared_ptr<CoreGraphics::CGImage> decode(
        const std::uint8_t* bytes, std::size_t size, Foundation::Error* error);
};

} // namespace ImageIO
