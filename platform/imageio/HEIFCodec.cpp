/*
 * Recognises HEIF data, reads its size and metadata, and decodes it to premultiplied or opaque
 * RGBA pixels through libheif. readHeader and decode each open the bytes anew in a Context of
 * their own, so they share no state and can be called in either order. readHeader collects the
 * Exif, XMP and colour profile blocks and hands them to ImageMetadata; decode may swap the primary
 * image for an embedded thumbnail before it checks the size, decodes and copies the rows. The
 * caller's bytes must stay valid throughout each call.
 */
#include "platform/imageio/HEIFCodec.h"

#include "platform/imageio/ImageIOError.h"

#include <climits>
#include <cstring>
#include <fmt/format.h>
#include <libheif/heif.h>

namespace ImageIO {

using CoreGraphics::CGImage;
using CoreGraphics::PixelBuffer;

namespace {

// Owns both libheif objects, so every early return in readHeader and decode frees them. Whatever
// handle is stored here at the end is the one released, which lets decode put a thumbnail in its
// place.
struct Context {
    heif_context* context { heif_context_alloc() };
    heif_image_handle* handle { nullptr };
    ~Context()
    {
        if (handle)
            heif_image_handle_release(handle);
        if (context)
            heif_context_free(context);
    }
};

// Opens the primary image. The bytes must outlive the context: nothing is copied.
bool open(Context& context, const std::uint8_t* bytes, std::size_t size, std::string& reason)
{
    // The allocation in Context can fail, and this is where a null context is caught.
    if (!context.context || size > INT_MAX) {
        reason = "the HEIF file cannot be opened";
        return false;
    }
    auto error = heif_context_read_from_memory_without_copy(context.context, bytes, size, nullptr);
    if (error.code != heif_error_Ok) {
        reason = fmt::format("the HEIF file is damaged: {}", error.message ? error.message : "unknown error");
        return false;
    }
    error = heif_context_get_primary_image_handle(context.context, &context.handle);
    if (error.code != heif_error_Ok) {
        reason = fmt::format(
            "the HEIF file has no picture: {}", error.message ? error.message : "unknown error");
        return false;
    }
    return true;
}

// Returns the first block of the given type that can be read, looking at no more than 16; a block
// that fails to read is passed over for the next. A null contentType accepts any block of the
// type. The result is empty when nothing matches.
Foundation::Data metadataBlock(heif_image_handle* handle, const char* type, const char* contentType)
{
    heif_item_id ids[16];
    auto count = heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids, 16);
    for (int i = 0; i < count; ++i) {
        if (contentType) {
            auto* content = heif_image_handle_get_metadata_content_type(handle, ids[i]);
            if (!content || std::strcmp(content, contentType) != 0)
                continue;
        }
        Foundation::Data block(heif_image_handle_get_metadata_size(handle, ids[i]));
        if (heif_image_handle_get_metadata(handle, ids[i], block.data()).code == heif_error_Ok)
            return block;
    }
    return {};
}

// The smallest embedded thumbnail that still covers `longSide`; null when there is none, so the
// picture itself is decoded. Decoding a phone's 12-megapixel picture for a small tile takes most
// of a second; its thumbnail takes milliseconds.
heif_image_handle* coveringThumbnail(heif_image_handle* primary, std::size_t longSide)
{
    heif_item_id ids[8];
    auto count = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, 8);
    heif_image_handle* best = nullptr;
    std::size_t bestSide = 0;
    // The caller owns the returned handle; the others are released here. For a longSide of 256 and
    // thumbnails of 512, 160 and 320, the 512 is kept first, the 160 is released as too small, and
    // the 320 then replaces the 512, which is released.
    for (int i = 0; i < count; ++i) {
        heif_image_handle* thumbnail = nullptr;
        if (heif_image_handle_get_thumbnail(primary, ids[i], &thumbnail).code != heif_error_Ok || !thumbnail)
            continue;
        auto side = static_cast<std::size_t>(std::max(
            { 0, heif_image_handle_get_width(thumbnail), heif_image_handle_get_height(thumbnail) }));
        if (side >= longSide && (!best || side < bestSide)) {
            if (best)
                heif_image_handle_release(best);
            best = thumbnail, bestSide = side;
        } else {
            heif_image_handle_release(thumbnail);
        }
    }
    return best;
}

} // namespace

bool HEIFCodec::looksLikeHEIF(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 12 || std::memcmp(bytes + 4, "ftyp", 4) != 0)
        return false;
    // The size test above guarantees that bytes 4 to 7 exist. A recognised but unsupported file
    // still counts as HEIF, since the question is the format and not whether it can be decoded.
    auto result = heif_check_filetype(bytes, static_cast<int>(std::min<std::size_t>(size, 4096)));
    return result == heif_filetype_yes_supported || result == heif_filetype_yes_unsupported;
}

std::optional<HEIFCodec::Header> HEIFCodec::readHeader(
    const std::uint8_t* bytes, std::size_t size, std::string* reason)
{
    Context context;
    std::string why;
    if (!open(context, bytes, size, why)) {
        if (reason)
            *reason = why;
        return std::nullopt;
    }
    Header header;
    // A negative int would become a huge size_t, so it is raised to zero first.
    header.width = static_cast<std::size_t>(std::max(0, heif_image_handle_get_width(context.handle)));
    header.height = static_cast<std::size_t>(std::max(0, heif_image_handle_get_height(context.handle)));
    header.hasAlpha = heif_image_handle_has_alpha_channel(context.handle);

    // The Exif item starts with the offset of its TIFF header.
    auto exif = metadataBlock(context.handle, "Exif", nullptr);
    Foundation::Data tiff;
    if (exif.size() > 4) {
        // The offset is big-endian and counts from the byte after itself. With 00 00 00 06 the
        // TIFF header starts at byte 4 + 6 = 10. An offset that leaves no byte of the block leaves
        // `tiff` empty, and the picture is then reported without Exif data.
        std::size_t offset = (std::size_t(exif[0]) << 24) | (std::size_t(exif[1]) << 16)
            | (std::size_t(exif[2]) << 8) | exif[3];
        if (offset < exif.size() - 4)
            tiff.assign(exif.begin() + 4 + static_cast<long>(offset), exif.end());
    }
    auto xmp = metadataBlock(context.handle, "mime", "application/rdf+xml");
    Foundation::Data profile;
    if (auto profileSize = heif_image_handle_get_raw_color_profile_size(context.handle); profileSize > 0) {
        profile.resize(profileSize);
        // A failed read may leave the buffer unfilled, so it is emptied rather than passed on as a
        // profile.
        if (heif_image_handle_get_raw_color_profile(context.handle, profile.data()).code != heif_error_Ok)
            profile.clear();
    }
    auto metadata = ImageMetadata::fromBlocks(tiff, std::string(xmp.begin(), xmp.end()), std::move(profile));
    if (metadata->orientation().value_or(1) != 1) {
        // The decoder turns the picture upright, so the stated orientation is already applied.
        auto upright = std::make_shared<ImageMetadata>(*metadata);
        // The change is made on a copy, so the object fromBlocks returned stays as it was. The
        // cast makes exiv2 store a SHORT, the TIFF type of this tag; a plain int would be stored
        // as a LONG.
        upright->exif["Exif.Image.Orientation"] = static_cast<std::uint16_t>(1);
        metadata = upright->forImage(header.width, header.height);
    }
    header.metadata = std::move(metadata);
    return header;
}

std::shared_ptr<CGImage> HEIFCodec::decode(const std::uint8_t* bytes, std::size_t size,
    std::optional<std::size_t> longSide, Foundation::Error* error)
{
    Context context;
    std::string reason;
    if (!open(context, bytes, size, reason)) {
        report(error, ImageIOErrorCode::damaged, reason);
        return nullptr;
    }
    if (longSide && *longSide > 0) {
        if (auto* thumbnail = coveringThumbnail(context.handle, *longSide)) {
            // The primary handle is needed to find the thumbnail, so it is released only now. From
            // here on size, pixels and alpha are all taken from the thumbnail.
            heif_image_handle_release(context.handle);
            context.handle = thumbnail;
        }
    }
    std::size_t width = static_cast<std::size_t>(std::max(0, heif_image_handle_get_width(context.handle)));
    std::size_t height = static_cast<std::size_t>(std::max(0, heif_image_handle_get_height(context.handle)));
    // Dividing the limit avoids the overflow that width * height could have; the zero tests come
    // first so that the division is valid.
    if (width == 0 || height == 0 || width > PixelBuffer::maximumPixelCount() / height) {
        report(error, ImageIOErrorCode::tooLarge,
            "the image is too large to open: " + PixelBuffer::limitMessage(width, height));
        return nullptr;
    }
    heif_image* image = nullptr;
    auto result = heif_decode_image(
        context.handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    if (result.code != heif_error_Ok || !image) {
        report(error, ImageIOErrorCode::damaged,
            fmt::format(
                "the HEIF picture cannot be decoded: {}", result.message ? result.message : "unknown error"));
        return nullptr;
    }
    int stride = 0;
    // The plane belongs to `image`, which therefore must not be released before the rows are
    // copied. The stride can be larger than four bytes per pixel, so each row start is computed
    // from it.
    const auto* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    auto decodedWidth
        = static_cast<std::size_t>(std::max(0, heif_image_get_width(image, heif_channel_interleaved)));
    auto decodedHeight
        = static_cast<std::size_t>(std::max(0, heif_image_get_height(image, heif_channel_interleaved)));
    auto pixels = plane ? PixelBuffer::allocate(decodedWidth, decodedHeight, false) : nullptr;
    // Null pixels have two causes: no plane means the decoded data is unusable, while a plane
    // without pixels means the allocation failed. Context does not own `image`, so it is released
    // by hand here.
    if (!pixels) {
        heif_image_release(image);
        report(error, plane ? ImageIOErrorCode::outOfMemory : ImageIOErrorCode::damaged,
            "the HEIF picture cannot be decoded");
        return nullptr;
    }
    bool hasAlpha = heif_image_handle_has_alpha_channel(context.handle);
    for (std::size_t y = 0; y < decodedHeight; ++y) {
        const auto* in = plane + y * static_cast<std::size_t>(stride);
        auto* out = pixels->row(y);
        for (std::size_t x = 0; x < decodedWidth; ++x, in += 4, out += 4) {
            unsigned alpha = hasAlpha ? in[3] : 255;
            // Colours are multiplied by alpha, and adding 127 rounds to the nearest value: 201 at
            // alpha 128 gives (25728 + 127) / 255 = 101, where plain division would give 100. At
            // alpha 255 the colour is unchanged.
            out[PixelBuffer::redByte] = static_cast<std::uint8_t>((in[0] * alpha + 127) / 255);
            out[PixelBuffer::greenByte] = static_cast<std::uint8_t>((in[1] * alpha + 127) / 255);
            out[PixelBuffer::blueByte] = static_cast<std::uint8_t>((in[2] * alpha + 127) / 255);
            out[PixelBuffer::alphaByte] = static_cast<std::uint8_t>(alpha);
        }
    }
    heif_image_release(image);
    // The alpha info must agree with the loop above: multiplied colours with alpha, or a last byte
    // of 255 that readers skip.
    return CGImage::create(std::move(pixels),
        hasAlpha ? CoreGraphics::CGImageAlphaInfo::premultipliedLast
                 : CoreGraphics::CGImageAlphaInfo::noneSkipLast);
}

} // namespace ImageIO
