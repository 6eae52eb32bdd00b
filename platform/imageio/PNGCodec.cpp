/*
 * Recognises PNG files, reads their header and decodes them through libpng's simplified API. Both
 * `readHeader` and `decode` first walk the chunk lengths with `chunksFit`, and only then let
 * libpng parse the bytes. `decode` goes on to check the size, allocate the bitmap, have libpng
 * fill it and multiply colour by alpha. Failures come back as a reason text or an error, with no
 * partial picture.
 */
#include "platform/imageio/PNGCodec.h"

#include "platform/imageio/ImageIOError.h"

#include <cstring>
#include <fmt/format.h>
#include <png.h>

namespace ImageIO {

using CoreGraphics::CGImage;
using CoreGraphics::PixelBuffer;

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Either layout reads as the same native 32-bit word, with alpha in the top eight bits and blue in
// the lowest.
constexpr auto nativeFormat = PNG_FORMAT_BGRA;
#else
constexpr auto nativeFormat = PNG_FORMAT_ARGB;
#endif

// Holds libpng's read state for one file. libpng expects the structure zeroed with its version set
// before reading begins, and the destructor frees what it holds on every return path.
struct Reader {
    png_image image;
    Reader()
    {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~Reader() { png_image_free(&image); }
};

} // namespace

bool PNGCodec::looksLikePNG(const std::uint8_t* bytes, std::size_t size)
{
    static constexpr std::uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    return size >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

// Skips the eight signature bytes without checking them, then steps from chunk to chunk by the
// stated lengths. Checksums are not verified here. `reason` may be null.
bool PNGCodec::chunksFit(const std::uint8_t* bytes, std::size_t size, std::string* reason)
{
    auto readLength = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8
            | bytes[at + 3];
    };
    // Signature, then chunks of length, type, data and checksum.
    for (std::size_t at = 8; at + 12 <= size;) {
        std::uint64_t length = readLength(at);
        // The loop condition guarantees 12 bytes at `at`, so the subtraction cannot wrap. In a
        // file of 100 bytes with a chunk at 33, its data may take at most 55. PNG itself limits a
        // length to 0x7FFFFFFF.
        if (length > 0x7FFFFFFF || length > size - at - 12) {
            if (reason)
                *reason = fmt::format("the PNG file is damaged or cut short: a chunk claims {} bytes, the "
                                      "file holds {} more",
                    length, size - at - 12);
            return false;
        }
        // Whatever follows the end chunk is not examined.
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + static_cast<std::size_t>(length);
    }
    if (reason)
        *reason = "the PNG file is cut short: it ends before its end chunk";
    return false;
}

std::optional<PNGCodec::Header> PNGCodec::readHeader(
    const std::uint8_t* bytes, std::size_t size, std::string* reason)
{
    if (!chunksFit(bytes, size, reason))
        return std::nullopt;
    Reader reader;
    if (!png_image_begin_read_from_memory(&reader.image, bytes, size)) {
        if (reason)
            *reason = fmt::format("the PNG file is damaged: {}", reader.image.message);
        return std::nullopt;
    }
    // Until a caller changes it, `format` describes the file itself. libpng sets the linear flag
    // for 16-bit files, so depths of 1, 2 and 4 are reported as 8.
    return Header { reader.image.width, reader.image.height,
        (reader.image.format & PNG_FORMAT_FLAG_ALPHA) != 0,
        (reader.image.format & PNG_FORMAT_FLAG_COLOR) == 0,
        (reader.image.format & PNG_FORMAT_FLAG_LINEAR) ? 16 : 8 };
}

std::shared_ptr<CGImage> PNGCodec::decode(
    const std::uint8_t* bytes, std::size_t size, Foundation::Error* error)
{
    std::string reason;
    if (!chunksFit(bytes, size, &reason)) {
        report(error, ImageIOErrorCode::damaged, reason);
        return nullptr;
    }
    Reader reader;
    if (!png_image_begin_read_from_memory(&reader.image, bytes, size)) {
        report(error, ImageIOErrorCode::damaged,
            fmt::format("the PNG file is damaged: {}", reader.image.message));
        return nullptr;
    }
    std::size_t width = reader.image.width, height = reader.image.height;
    // Zero is ruled out before the division, and dividing the limit avoids a product of width and
    // height that could overflow.
    if (width == 0 || height == 0 || width > PixelBuffer::maximumPixelCount() / height) {
        report(error, ImageIOErrorCode::tooLarge,
            "the image is too large to open: " + PixelBuffer::limitMessage(width, height));
        return nullptr;
    }
    // Must be read before the next line replaces the file's format with the one wanted, which
    // always has alpha.
    bool hasAlpha = (reader.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    reader.image.format = nativeFormat;
    auto pixels = PixelBuffer::allocate(width, height, false);
    if (!pixels) {
        report(error, ImageIOErrorCode::outOfMemory,
            fmt::format("there is not enough memory for a {} x {} bitmap", width, height));
        return nullptr;
    }
    // No background colour is needed, since the requested format keeps the alpha channel.
    if (!png_image_finish_read(&reader.image, nullptr, pixels->bytes(),
            static_cast<png_int_32>(pixels->bytesPerRow()), nullptr)) {
        report(error, ImageIOErrorCode::damaged,
            fmt::format("the PNG file is damaged or cut short: {}", reader.image.message));
        return nullptr;
    }
    if (hasAlpha) {
        for (std::size_t y = 0; y < height; ++y) {
            auto* p = pixels->row(y);
            for (std::size_t x = 0; x < width; ++x, p += 4) {
                unsigned alpha = p[PixelBuffer::alphaByte];
                if (alpha == 255)
                    continue;
                // libpng delivers 8-bit colour not yet multiplied by alpha. Adding 127 rounds to
                // the nearest value: 201 at alpha 128 gives 25855 / 255 = 101, where plain
                // division would give 100.
                p[PixelBuffer::redByte]
                    = static_cast<std::uint8_t>((p[PixelBuffer::redByte] * alpha + 127) / 255);
                p[PixelBuffer::greenByte]
                    = static_cast<std::uint8_t>((p[PixelBuffer::greenByte] * alpha + 127) / 255);
                p[PixelBuffer::blueByte]
                    = static_cast<std::uint8_t>((p[PixelBuffer::blueByte] * alpha + 127) / 255);
            }
        }
    }
    // For a file without alpha, libpng has filled the fourth byte with 255, and the picture is
    // marked to ignore it.
    return CGImage::create(std::move(pixels),
        hasAlpha ? CoreGraphics::CGImageAlphaInfo::premultipliedLast
                 : CoreGraphics::CGImageAlphaInfo::noneSkipLast);
}

} // namespace ImageIO
