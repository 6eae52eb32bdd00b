#pragma once

// JPEG decoding and encoding with libjpeg-turbo, straight into and out of the bitmap layout.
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

    // An encoded stream. Its buffer was reserved for the worst case but only the written part was
    // ever touched; it has room to take metadata segments in place.
    class Encoded {
    public:
        explicit Encoded(Foundation::Data data)
            : m_data(std::move(data))
        { }
        const std::uint8_t* bytes() const { return m_data.data(); }
        std::size_t size() const { return m_data.size(); }
        Foundation::Data takeData() { return std::move(m_data); }

    private:
        Foundation::Data m_data;
    };
    // `quality` from 0 to 1; from 0.9 on colour is not subsampled, and 1 is libjpeg-turbo's 100.
    // Premultiplied colour is written as it is, so transparent parts come out black.
    static std::optional<Encoded> encode(
        const CoreGraphics::CGImage&, double quality, Foundation::Error* error);
};

} // namespace ImageIO
