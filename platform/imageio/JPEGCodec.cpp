/*
 * Turns JPEG bytes into bitmaps in three ways: whole through TurboJPEG, shrunk while the rows
 * arrive, or on the thread pool while readers already use the finished rows. The last two share
 * one libjpeg row loop, which passes its rows to a pair of callbacks. Before any decoding, the
 * layout is asked whether the file holds its whole picture, and the size of the decoded picture is
 * held against the pixel limit. Problems found during the call give a null image and a reported
 * error; those met later on the pool are marked on the pixel buffer instead.
 */
#include "platform/imageio/JPEGCodec.h"

#include "platform/foundation/ThreadPool.h"
#include "platform/imageio/AreaDownscale.h"
#include "platform/imageio/ImageIOError.h"
#include "platform/imageio/JPEGReadFailure.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fmt/format.h>
#include <jpeglib.h>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace ImageIO {

using CoreGraphics::CGImage;
using CoreGraphics::PixelBuffer;

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Both choices put alpha in the top byte of a 32-bit pixel read as a native integer.
// `nativeColorSpace` below must name the same layout, or the two decoding paths would give
// different colours.
constexpr int nativePixelFormat = TJPF_BGRA;
#else
constexpr int nativePixelFormat = TJPF_ARGB;
#endif

// Frees the TurboJPEG handle on every way out of `decode`, early returns included. Starting the
// decoder can fail and leave a null handle, hence the test in the destructor.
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

// Lower-cases its own copy first, as the library writes both "Premature end of JPEG file" and
// "premature end of data segment".
bool mentionsPrematureEnd(std::string message)
{
    // Taking `unsigned char` matters: `tolower` is undefined for the negative values a plain
    // `char` may hold.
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
            // All four values are read before the first write, because the result goes into the
            // same four bytes.
            int c = p[0], m = p[1], yellow = p[2], k = p[3];
            if (!inverted) {
                // From here on 255 means no ink. Stored values of 55 for cyan and black in a file
                // that is not inverted become 200 each.
                c = 255 - c, m = 255 - m, yellow = 255 - yellow, k = 255 - k;
            }
            // Light left by the colour ink times light left by black; adding 127 rounds to the
            // nearest value. With 200 and 200, (40000 + 127) / 255 gives 157.
            p[PixelBuffer::redByte] = static_cast<std::uint8_t>((c * k + 127) / 255);
            p[PixelBuffer::greenByte] = static_cast<std::uint8_t>((m * k + 127) / 255);
            p[PixelBuffer::blueByte] = static_cast<std::uint8_t>((yellow * k + 127) / 255);
            p[PixelBuffer::alphaByte] = 255;
        }
    }
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr auto nativeColorSpace = JCS_EXT_BGRA;
#else
constexpr auto nativeColorSpace = JCS_EXT_ARGB;
#endif

// `whole` means every row arrived, `cutShort` that the data ended early, and `damaged` that
// libjpeg gave up or the size was not the expected one. Only `damaged` comes with a message.
enum class RowsRead { whole, cutShort, damaged };

// Where a decode's rows go, a step of at most 16 at a time: `rowAt` gives room for row `row` of the
// picture, the `inStep`th of its step; `rowsRead` takes the `count` rows from `first` on once they
// are decoded. Plain C, as libjpeg's error exit may jump past it.
struct RowTarget {
    // The room must hold a full row at four bytes a pixel. It may be reused in the next step,
    // since `rowsRead` is called before more room is asked for.
    std::uint8_t* (*rowAt)(void* context, std::size_t row, std::size_t inStep);
    void (*rowsRead)(void* context, JSAMPROW* rows, std::size_t first, std::size_t count);
    void* context;
};

// The picture at `scale`, `width` x `height` as its header says, row by row into `target`; the
// library's message in `message` when the data is damaged. Only plain C objects live in this frame,
// so libjpeg's error exit may jump out of it. The same settings as TurboJPEG's, so the pixels are
// the same as a whole decode's.
RowsRead readRows(const std::uint8_t* bytes, std::size_t size, JPEGCodec::Scale scale, std::size_t width,
    std::size_t height, const RowTarget& target, char* message)
{
    jpeg_decompress_struct info {};
    JPEGReadFailure failure;
    failure.watch(info);
    // Returns zero now and nonzero when an error jumps back. It has to stand before the first
    // libjpeg call, as an earlier error would have nowhere to land. `info` starts zeroed, so
    // destroying it works even if creating it failed.
    if (setjmp(failure.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", failure.message);
        jpeg_destroy_decompress(&info);
        return RowsRead::damaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // The output settings go between reading the header, which fills in defaults, and starting,
    // which fixes the output size from them.
    info.out_color_space = nativeColorSpace;
    info.scale_num = static_cast<unsigned>(scale.numerator);
    info.scale_denom = static_cast<unsigned>(scale.denominator);
    jpeg_start_decompress(&info);
    // The callers sized their rows from `width`, so a larger picture would be written past their
    // end. This must be settled before any row is read.
    if (info.output_width != width || info.output_height != height) {
        std::snprintf(message, JMSG_LENGTH_MAX, "its picture is %u x %u, not the %zu x %zu its header says",
            info.output_width, info.output_height, width, height);
        jpeg_destroy_decompress(&info);
        return RowsRead::damaged;
    }
    JSAMPROW rows[16];
    // Stops at the first sign of missing data, since libjpeg would otherwise invent the remaining
    // rows. The flag is looked at after a step's rows are handed over, so a target may already
    // have received some invented ones.
    while (info.output_scanline < info.output_height && !failure.cutShort) {
        auto first = info.output_scanline;
        // A picture 100 rows high ends with a request for 4, so no room is asked for beyond its
        // last row.
        auto count = std::min<JDIMENSION>(16, info.output_height - first);
        for (JDIMENSION k = 0; k < count; ++k)
            rows[k] = target.rowAt(target.context, first + k, k);
        // May deliver fewer rows than asked. The next pass then starts at the first row still
        // missing, again with `inStep` 0.
        auto read = jpeg_read_scanlines(&info, rows, count);
        target.rowsRead(target.context, rows, first, read);
    }
    bool whole = !failure.cutShort;
    jpeg_destroy_decompress(&info);
    return whole ? RowsRead::whole : RowsRead::cutShort;
}

// The whole picture into `pixels`, its rows published to banded readers 64 at a time or more.
bool decodeRows(const std::uint8_t* bytes, std::size_t size, PixelBuffer* pixels)
{
    // The callbacks are plain function pointers and cannot capture anything, so their state
    // travels through `context`.
    struct Filling {
        PixelBuffer* pixels;
        std::size_t published;
    } filling { pixels, 0 };
    RowTarget target {
        [](void* context, std::size_t row, std::size_t) { return static_cast<Filling*>(context)->pixels->row(row); },
        [](void* context, JSAMPROW*, std::size_t first, std::size_t count) {
            auto* filling = static_cast<Filling*>(context);
            // With 100 rows, 64 are published and the last 36 are not; the caller publishes those
            // once the decode is known to be whole.
            if (first + count >= filling->published + 64) {
                filling->published = first + count;
                filling->pixels->markRowsFilled(filling->published);
            }
        },
        &filling,
    };
    char message[JMSG_LENGTH_MAX] {};
    return readRows(bytes, size, {}, pixels->width(), pixels->height(), target, message) == RowsRead::whole;
}

// Looks for a baseline (0xC0) or extended sequential (0xC1) frame header. A progressive file
// spreads each row over several scans, so its first rows are not final until nearly all the data
// is read.
bool isSequential(const JPEGLayout& layout)
{
    for (auto& segment : layout.segments()) {
        if (segment.marker == 0xC0 || segment.marker == 0xC1)
            return true;
    }
    return false;
}

// False with the reason when the file cannot hold its whole picture, or when the bitmap of
// `width` x `height` the decoder makes of it is above the pixel limit.
bool mayDecode(const std::uint8_t* bytes, std::size_t size, const JPEGLayout& layout, std::size_t width,
    std::size_t height, Foundation::Error* error)
{
    std::string damage;
    if (!layout.holdsWholePicture(bytes, size, &damage)) {
        report(error, ImageIOErrorCode::damaged, damage);
        return false;
    }
    // Dividing the limit avoids the overflow that `width * height` could cause, and testing for
    // zero first keeps the division valid.
    if (height == 0 || width > PixelBuffer::maximumPixelCount() / height) {
        report(error, ImageIOErrorCode::tooLarge,
            "the image is too large to open: " + PixelBuffer::limitMessage(layout.width(), layout.height()));
        return false;
    }
    return true;
}

} // namespace

// Finds the smallest scale, never above full size, whose longer side still reaches `longSide`, so
// that later scaling only has to shrink. For 4000 x 3000 and 900 it takes 1/4 (1000), as 1/8 would
// give 500. Without a wanted size, or with one larger than the picture, full size remains.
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
        // Skips enlarging and anything no smaller than the best so far, so the order of the
        // library's table does not matter.
        if (value > 1 || value >= bestValue)
            continue;
        if (scaled(longer, scale) >= *longSide) {
            best = scale;
            bestValue = value;
        }
    }
    return best;
}

// Rounds up as libjpeg does: 4001 at 1/4 is 1001. Rounding down would fail the size check in
// `readRows`, and could turn a short side into zero.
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
    // The scale is chosen from the layout's size, but the bitmap is sized from what TurboJPEG
    // itself read in the header.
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
    // TurboJPEG does not turn CMYK into RGB. Its CMYK output also takes four bytes a pixel, so it
    // fits the same buffer and is converted in place afterwards.
    bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    auto format = cmyk ? TJPF_CMYK : nativePixelFormat;
    // TurboJPEG derives its scale from the width and height given, so they must be exactly the
    // scaled size. The flag makes it refuse progressive files with an extreme number of scans,
    // which could keep it busy very long.
    auto result = tjDecompress2(decompressor.handle, bytes, static_cast<unsigned long>(size), pixels->bytes(),
        static_cast<int>(scaledWidth), static_cast<int>(pixels->bytesPerRow()),
        static_cast<int>(scaledHeight), format, TJFLAG_LIMITSCANS);
    // Nonzero for warnings as well as errors, so the code and message have to be examined before
    // giving up.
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

// `readRows` asks for RGB-type pixels, which libjpeg can make from one grey or three colour
// components but not from four. `decodeIncrementally` tests this itself; `decodeScaledDown` does
// not.
bool JPEGCodec::decodesInBands(const JPEGLayout& layout)
{
    return isSequential(layout) && (layout.components() == 1 || layout.components() == 3);
}

// Shrinks in two stages without holding the decoded picture. For 4000 x 3000 and a long side of
// 900, the decoder delivers 1000 x 750 and the averaging brings 1000 down to 900.
std::shared_ptr<CGImage> JPEGCodec::decodeScaledDown(const std::uint8_t* bytes, std::size_t size,
    const JPEGLayout& layout, std::size_t longSide, Foundation::Error* error)
{
    auto scale = scaleCovering(layout.width(), layout.height(), longSide);
    auto scaledWidth = scaled(layout.width(), scale);
    auto scaledHeight = scaled(layout.height(), scale);
    // Refused as `decode` refuses it, though no bitmap of that size is made here.
    if (!mayDecode(bytes, size, layout, scaledWidth, scaledHeight, error))
        return nullptr;
    auto [width, height] = AreaDownscale::sizeWithLongSide(scaledWidth, scaledHeight, longSide);
    AreaDownscale scaling(scaledWidth, scaledHeight, width, height, true);
    // A band as tall as the decoder's largest step, so it stays in the processor's cache.
    std::vector<std::uint8_t> band;
    // A failed allocation leaves `band` empty, which the next test reports together with a failure
    // of the scaler.
    try {
        band.resize(16 * scaledWidth * PixelBuffer::bytesPerPixel);
    } catch (const std::bad_alloc&) {
    }
    if (scaling.failed() || band.empty()) {
        report(error, ImageIOErrorCode::outOfMemory,
            fmt::format("there is not enough memory for a {} x {} bitmap", width, height));
        return nullptr;
    }
    struct Averaging {
        std::uint8_t* band;
        std::size_t rowBytes;
        AreaDownscale* scaling;
    } averaging { band.data(), scaledWidth * PixelBuffer::bytesPerPixel, &scaling };
    RowTarget target {
        [](void* context, std::size_t, std::size_t inStep) {
            auto* averaging = static_cast<Averaging*>(context);
            // Uses the place within the step, not the picture row, so each step overwrites the one
            // before.
            return averaging->band + inStep * averaging->rowBytes;
        },
        [](void* context, JSAMPROW* rows, std::size_t, std::size_t count) {
            // Rows must be added here, in order from the top, because the band is reused as soon
            // as this returns.
            for (std::size_t k = 0; k < count; ++k)
                static_cast<Averaging*>(context)->scaling->addRow(rows[k]);
        },
        &averaging,
    };
    char message[JMSG_LENGTH_MAX] {};
    switch (readRows(bytes, size, scale, scaledWidth, scaledHeight, target, message)) {
    case RowsRead::whole:
        // Reached only when all rows were added, so a partly averaged picture is never returned.
        return scaling.finish();
    case RowsRead::cutShort:
        report(error, ImageIOErrorCode::damaged, "the JPEG file is cut short");
        return nullptr;
    case RowsRead::damaged:
        report(error, ImageIOErrorCode::damaged, std::string("the JPEG file is damaged: ") + message);
        return nullptr;
    }
    return nullptr;
}

// Returns the image before its rows are decoded. `error` covers only what is found before the task
// is submitted; a later failure shows on the pixel buffer. Files that do not suit row decoding are
// decoded whole before this returns.
std::shared_ptr<CGImage> JPEGCodec::decodeIncrementally(
    std::shared_ptr<const Foundation::Data> data, const JPEGLayout& layout, Foundation::Error* error)
{
    if (!decodesInBands(layout))
        return decode(data->data(), data->size(), layout, std::nullopt, error);
    auto width = layout.width(), height = layout.height();
    if (!mayDecode(data->data(), data->size(), layout, width, height, error))
        return nullptr;
    auto pixels = PixelBuffer::allocate(width, height, false);
    if (!pixels) {
        report(error, ImageIOErrorCode::outOfMemory,
            fmt::format("there is not enough memory for a {} x {} bitmap", width, height));
        return nullptr;
    }
    // Has to come before the image is made and the task submitted, so that nobody takes the still
    // empty rows for finished ones.
    pixels->beginFilling();
    // `pixels` is shared rather than moved, as the task goes on writing to the buffer the image
    // shows.
    auto image = CGImage::create(pixels, CoreGraphics::CGImageAlphaInfo::noneSkipLast);
    Foundation::ThreadPool::shared().submit(
        [data = std::move(data), pixels] {
            // The task keeps both the file data and the buffer alive, even if the caller drops the
            // image. `layout` is only a reference and may be gone by then, so it is not used here.
            if (decodeRows(data->data(), data->size(), pixels.get()))
                pixels->markRowsFilled(pixels->height());
            else
                pixels->markFailed();
        },
        Foundation::QualityOfService::userInitiated);
    return image;
}

} // namespace ImageIO
