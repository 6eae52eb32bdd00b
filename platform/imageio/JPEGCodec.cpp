#include "platform/imageio/JPEGCodec.h"

#include "platform/imageio/ImageIOError.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <turbojpeg.h>
#include <utility>

namespace ImageIO {

using CoreGraphics::CGImage;
using CoreGraphics::PixelBuffer;

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr int nativePixelFormat = TJPF_BGRA;
#else
constexpr int nativePixelFormat = TJPF_ARGB;
#endif

struct Handle {
    tjhandle handle;
    explicit Handle(tjhandle h)
        : handle(h)
    { }
    ~Handle()
    {
        if (handle)
            tjDestroy(handle);
    }
};

bool mentionsPrematureEnd(std::string message)
{
    std::transform(
        message.begin(), message.end(), message.begin(), [](unsigned char c) { return std::tolower(c); });
    return message.find("premature end") != std::string::npos;
}

// CMYK pixels, as libjpeg-turbo hands them over, turned into the bitmap layout in place. Adobe
// writes its CMYK JPEGs with inverted values.
void convertCMYK(PixelBuffer& pixels, bool inverted)
{
    for (std::size_t y = 0; y < pixels.height(); ++y) {
        auto* p = pixels.row(y);
        for (std::size_t x = 0; x < pixels.width(); ++x, p += 4) {
            int c = p[0], m = p[1], yellow = p[2], k = p[3];
            if (!inverted) {
                c = 255 - c, m = 255 - m, yellow = 255 - yellow, k = 255 - k;
            }
            p[PixelBuffer::redByte] = static_cast<std::uint8_t>((c * k + 127) / 255);
            p[PixelBuffer::greenByte] = static_cast<std::uint8_t>((m * k + 127) / 255);
            p[PixelBuffer::blueByte] = static_cast<std::uint8_t>((yellow * k + 127) / 255);
            p[PixelBuffer::alphaByte] = 255;
        }
    }
}

} // namespace

JPEGCodec::Scale JPEGCodec::scaleCovering(
    std::size_t width, std::size_t height, std::optional<std::size_t> longSide)
{
    if (!longSide || *longSide == 0)
        return {};
    int count = 0;
    auto* factors = tjGetScalingFactors(&count);
    Scale best;
    auto bestValue = 1.0;
    auto longer = std::max(width, height);
    for (int i = 0; i < count; ++i) {
        Scale scale { factors[i].num, factors[i].denom };
        auto value = static_cast<double>(scale.numerator) / scale.denominator;
        if (value > 1 || value >= bestValue)
            continue;
        if (scaled(longer, scale) >= *longSide) {
            best = scale;
            bestValue = value;
        }
    }
    return best;
}

std::size_t JPEGCodec::scaled(std::size_t length, Scale scale)
{
    return (length * scale.numerator + scale.denominator - 1) / scale.denominator;
}

std::shared_ptr<CGImage> JPEGCodec::decode(const std::uint8_t* bytes, std::size_t size,
    const JPEGLayout& layout, std::optional<std::size_t> longSide, Foundation::Error* error)
{
    Handle decompressor(tjInitDecompress());
    if (!decompressor.handle) {
        report(error, ImageIOErrorCode::outOfMemory, "the JPEG decoder could not be started");
        return nullptr;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decompressor.handle, bytes, static_cast<unsigned long>(size), &width, &height,
            &subsampling, &colorspace)
        != 0) {
        report(error, ImageIOErrorCode::damaged,
            fmt::format("the JPEG header cannot be read: {}", tjGetErrorStr2(decompressor.handle)));
        return nullptr;
    }
    if (static_cast<std::size_t>(width)
        > PixelBuffer::maximumPixelCount() / static_cast<std::size_t>(height)) {
        report(error, ImageIOErrorCode::tooLarge,
            "the image is too large to open: " + PixelBuffer::limitMessage(width, height));
        return nullptr;
    }
    auto scale = scaleCovering(layout.width(), layout.height(), longSide);
    auto scaledWidth = scaled(static_cast<std::size_t>(width), scale);
    auto scaledHeight = scaled(static_cast<std::size_t>(height), scale);
    auto pixels = PixelBuffer::allocate(scaledWidth, scaledHeight, false);
    if (!pixels) {
        report(error, ImageIOErrorCode::outOfMemory,
            fmt::format("there is not enough memory for a {} x {} bitmap", scaledWidth, scaledHeight));
        return nullptr;
    }
    bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    auto format = cmyk ? TJPF_CMYK : nativePixelFormat;
    auto result = tjDecompress2(decompressor.handle, bytes, static_cast<unsigned long>(size), pixels->bytes(),
        static_cast<int>(scaledWidth), static_cast<int>(pixels->bytesPerRow()),
        static_cast<int>(scaledHeight), format, TJFLAG_LIMITSCANS);
    if (result != 0) {
        std::string message = tjGetErrorStr2(decompressor.handle);
        // Warnings about stray bytes leave a usable picture; missing data does not.
        if (tjGetErrorCode(decompressor.handle) == TJERR_FATAL || mentionsPrematureEnd(message)) {
            auto truncated = mentionsPrematureEnd(message);
            report(error, ImageIOErrorCode::damaged,
                truncated ? "the JPEG file is cut short" : "the JPEG file is damaged: " + message);
            return nullptr;
        }
    }
    if (cmyk)
        convertCMYK(*pixels, layout.isAdobe());
    return CGImage::create(std::move(pixels), CoreGraphics::CGImageAlphaInfo::noneSkipLast);
}

JPEGCodec::Encoded::Encoded(unsigned char* bytes, std::size_t size)
    : m_bytes(bytes)
    , m_size(size)
{ }

JPEGCodec::Encoded::~Encoded()
{
    if (m_bytes)
        tjFree(m_bytes);
}

JPEGCodec::Encoded::Encoded(Encoded&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{ }

std::optional<JPEGCodec::Encoded> JPEGCodec::encode(
    const CGImage& image, double quality, Foundation::Error* error)
{
    auto width = image.width(), height = image.height();
    if (width == 0 || height == 0 || width > 65535 || height > 65535) {
        report(error, ImageIOErrorCode::unsupported,
            fmt::format(
                "a JPEG file cannot hold a {} x {} image (at most 65535 pixels a side)", width, height));
        return std::nullopt;
    }
    Handle compressor(tjInitCompress());
    if (!compressor.handle) {
        report(error, ImageIOErrorCode::outOfMemory, "the JPEG encoder could not be started");
        return std::nullopt;
    }
    quality = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    auto subsampling = quality >= 0.9 ? TJSAMP_444 : TJSAMP_420;
    auto libjpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    // The worst-case size, allocated once; pages never written cost nothing.
    auto capacity = tjBufSize(static_cast<int>(width), static_cast<int>(height), subsampling);
    auto* buffer = tjAlloc(static_cast<int>(std::min<unsigned long>(capacity, 0x7FFFFFFF)));
    if (!buffer || capacity > 0x7FFFFFFF) {
        if (buffer)
            tjFree(buffer);
        report(error, ImageIOErrorCode::outOfMemory, "there is not enough memory to encode the JPEG file");
        return std::nullopt;
    }
    unsigned long size = capacity;
    auto result = tjCompress2(compressor.handle, image.bytes(), static_cast<int>(width),
        static_cast<int>(image.bytesPerRow()), static_cast<int>(height), nativePixelFormat, &buffer, &size,
        subsampling, libjpegQuality, TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT);
    Encoded encoded(buffer, size);
    if (result != 0) {
        report(error, ImageIOErrorCode::writeFailed,
            fmt::format("the JPEG file cannot be written: {}", tjGetErrorStr2(compressor.handle)));
        return std::nullopt;
    }
    return encoded;
}

} // namespace ImageIO
