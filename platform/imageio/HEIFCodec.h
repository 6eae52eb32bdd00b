#pragma once

// HEIF (HEIC) reading with libheif. The decoded picture has the file's rotation and mirroring
// already applied, so its metadata is reported with orientation 1.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Error.h"
#include "platform/imageio/ImageMetadata.h"

#include <memory>
#include <optional>
#include <string>

namespace ImageIO {

class HEIFCodec {
public:
    struct Header {
        std::size_t width { 0 };
        std::size_t height { 0 };
        bool hasAlpha { false };
        std::shared_ptr<ImageMetadata> metadata;
    };
    static bool looksLikeHEIF(const std::uint8_t* bytes, std::size_t size);
    static std::optional<Header> readHeader(const std::uint8_t* bytes, std::size_t size, std::string* reason);
    // With `longSide`, an embedded thumbnail at least that long is decoded in place of the picture.
    static std::shared_ptr<CoreGraphics::CGImage> decode(const std::uint8_t* bytes, std::size_t size,
        std::optional<std::size_t> longSide, Foundation::Error* error);
};

} // namespace ImageIO
