// A small thumbnail of a phone-sized HEIF photo (12 megapixels, with the 320-pixel thumbnail phones
// embed): taken from the embedded thumbnail, against decoding the whole picture as thumbnails were
// made before. Both run in this one process, alternating, five rounds each; the best round of each
// is the figure least disturbed by other work on the machine.
//
// Run: build/bench/heif-thumbnails/heif_thumbnail_bench [width height]
#include "platform/imageio/CGImageSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <libheif/heif.h>

using namespace ImageIO;
using Clock = std::chrono::steady_clock;

namespace {

heif_image* gradient(int width, int height)
{
    heif_image* image = nullptr;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    auto* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = plane + y * stride + x * 3;
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        }
    }
    return image;
}

Foundation::Data makeHEIF(int width, int height)
{
    auto* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 80);
    auto* image = gradient(width, height);
    heif_image_handle* primary = nullptr;
    heif_context_encode_image(context, image, encoder, nullptr, &primary);
    heif_image_handle* thumbnail = nullptr;
    heif_context_encode_thumbnail(context, image, primary, encoder, nullptr, 320, &thumbnail);
    if (thumbnail)
        heif_image_handle_release(thumbnail);
    heif_image_handle_release(primary);
    heif_image_release(image);
    Foundation::Data file;
    heif_writer writer { 1, [](heif_context*, const void* data, size_t size, void* userdata) {
                            auto* out = static_cast<Foundation::Data*>(userdata);
                            out->insert(out->end(), static_cast<const std::uint8_t*>(data),
                                static_cast<const std::uint8_t*>(data) + size);
                            return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
                        } };
    heif_context_write(context, &writer, &file);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return file;
}

double timed(const CGImageSource& source, std::size_t longSide)
{
    auto start = Clock::now();
    auto image = source.createThumbnailAtIndex(0, { longSide, true });
    auto seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!image)
        std::fprintf(stderr, "no thumbnail\n"), std::exit(1);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    int width = argc > 2 ? std::atoi(argv[1]) : 4032, height = argc > 2 ? std::atoi(argv[2]) : 3024;
    if (!heif_have_encoder_for_format(heif_compression_HEVC)) {
        std::printf("libheif has no HEVC encoder here\n");
        return 0;
    }
    auto file = makeHEIF(width, height);
    auto source = CGImageSource::createWithData(file);
    double embedded = 1e9, whole = 1e9;
    for (int round = 0; round < 5; ++round) {
        // 256 pixels is covered by the embedded thumbnail; the picture's own long side is not.
        embedded = std::min(embedded, timed(*source, 256));
        whole = std::min(whole, timed(*source, static_cast<std::size_t>(std::max(width, height))));
    }
    std::printf("%d x %d HEIF, best of 5: thumbnail from the embedded one %.1f ms, by decoding the whole "
                "picture %.1f ms, ratio %.0f\n",
        width, height, embedded * 1000, whole * 1000, whole / embedded);
    return 0;
}
