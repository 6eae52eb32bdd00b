#include "platform/imageio/JPEGCodec.h"

#include "platform/imageio/ImageIOError.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fmt/format.h>
#include <jerror.h>
#include <jpeglib.h>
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

// libjpeg writes straight into the file's buffer, which grows a step at a time inside its reserve.
struct Sink {
    jpeg_destination_mgr manager {};
    Foundation::Data* data { nullptr };
};

constexpr std::size_t sinkStep = 1 << 20;

void growSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<Sink*>(info->dest);
    auto used = sink->data->size();
    bool grown = false;
    try {
        sink->data->resize(used + sinkStep);
        grown = true;
    } catch (...) { }
    if (!grown)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    sink->manager.next_output_byte = sink->data->data() + used;
    sink->manager.free_in_buffer = sinkStep;
}

void initializeSink(j_compress_ptr info)
{
    growSink(info);
}

boolean emptySink(j_compress_ptr info)
{
    growSink(info);
    return TRUE;
}

void finishSink(j_compress_ptr info)
{
    auto* sink = reinterpret_cast<Sink*>(info->dest);
    sink->data->resize(sink->data->size() - sink->manager.free_in_buffer);
}

struct Failure {
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
    char* message { nullptr };
};

[[noreturn]] void failCompression(j_common_ptr info)
{
    auto* failure = reinterpret_cast<Failure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

void ignoreMessage(j_common_ptr, int)
{ }

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr auto nativeColorSpace = JCS_EXT_BGRA;
#else
constexpr auto nativeColorSpace = JCS_EXT_ARGB;
#endif

// Only plain C objects live in this frame, so libjpeg's error exit may jump out of it.
bool compress(const std::uint8_t* pixels, std::size_t bytesPerRow, int width, int height, int quality,
    bool fullColour, Sink* sink, char* message)
{
    jpeg_compress_struct info {};
    Failure failure;
    failure.message = message;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failCompression;
    failure.manager.emit_message = ignoreMessage;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    sink->manager.init_destination = initializeSink;
    sink->manager.empty_output_buffer = emptySink;
    sink->manager.term_destination = finishSink;
    info.dest = &sink->manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = nativeColorSpace;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    for (int component = 0; component < info.num_components; ++component) {
        auto factor = fullColour || component > 0 ? 1 : 2;
        info.comp_info[component].h_samp_factor = factor;
        info.comp_info[component].v_samp_factor = factor;
    }
    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[16];
    while (info.next_scanline < info.image_height) {
        auto count = std::min<JDIMENSION>(16, info.image_height - info.next_scanline);
        for (JDIMENSION k = 0; k < count; ++k)
            rows[k] = const_cast<JSAMPROW>(pixels + (info.next_scanline + k) * bytesPerRow);
        jpeg_write_scanlines(&info, rows, count);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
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
    std::string damage;
    if (!layout.holdsWholePicture(bytes, size, &damage)) {
        report(error, ImageIOErrorCode::damaged, damage);
        return nullptr;
    }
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
    auto scale = scaleCovering(layout.width(), layout.height(), longSide);
    auto scaledWidth = scaled(static_cast<std::size_t>(width), scale);
    auto scaledHeight = scaled(static_cast<std::size_t>(height), scale);
    // The limit is on the bitmap made, so a thumbnail of a photo too large to open whole still works.
    if (scaledHeight == 0 || scaledWidth > PixelBuffer::maximumPixelCount() / scaledHeight) {
        report(error, ImageIOErrorCode::tooLarge,
            "the image is too large to open: " + PixelBuffer::limitMessage(width, height));
        return nullptr;
    }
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
    quality = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
    bool fullColour = quality >= 0.9;
    auto libjpegQuality = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    Foundation::Data data;
    try {
        // Reserved, not touched: the pages that are never written cost nothing, and the stream
        // never moves while it grows.
        data.reserve(tjBufSize(
            static_cast<int>(width), static_cast<int>(height), fullColour ? TJSAMP_444 : TJSAMP_420));
    } catch (...) {
        report(error, ImageIOErrorCode::outOfMemory, "there is not enough memory to encode the JPEG file");
        return std::nullopt;
    }
    Sink sink;
    sink.data = &data;
    char message[JMSG_LENGTH_MAX] = {};
    if (!compress(image.bytes(), image.bytesPerRow(), static_cast<int>(width), static_cast<int>(height),
            libjpegQuality, fullColour, &sink, message)) {
        report(error, ImageIOErrorCode::writeFailed,
            fmt::format("the JPEG file cannot be written: {}", message));
        return std::nullopt;
    }
    return Encoded(std::move(data));
}

} // namespace ImageIO
