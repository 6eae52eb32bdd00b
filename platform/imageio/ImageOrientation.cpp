#include "platform/imageio/ImageOrientation.h"

#include <cstdint>
#include <cstring>

namespace ImageIO {

using CoreGraphics::CGImage;
using CoreGraphics::PixelBuffer;

std::shared_ptr<CGImage> ImageOrientation::upright(const std::shared_ptr<CGImage>& image, int orientation)
{
    if (!image || orientation < 2 || orientation > 8)
        return image;
    const long w = static_cast<long>(image->width()), h = static_cast<long>(image->height());
    const bool swap = swapsSides(orientation);
    auto pixels = PixelBuffer::allocate(swap ? h : w, swap ? w : h, false);
    if (!pixels)
        return nullptr;
    // Output pixel (x, y) comes from source column sx·x + tx·y + cx and row sy·x + ty·y + cy.
    long sx = 0, tx = 0, cx = 0, sy = 0, ty = 0, cy = 0;
    switch (orientation) {
    case 2: // mirrored left-right
        sx = -1, cx = w - 1, ty = 1;
        break;
    case 3: // turned half round
        sx = -1, cx = w - 1, ty = -1, cy = h - 1;
        break;
    case 4: // mirrored top-bottom
        sx = 1, ty = -1, cy = h - 1;
        break;
    case 5: // mirrored along the main diagonal
        tx = 1, sy = 1;
        break;
    case 6: // to be turned a quarter clockwise
        tx = 1, sy = -1, cy = h - 1;
        break;
    case 7: // mirrored along the other diagonal
        tx = -1, cx = w - 1, sy = -1, cy = h - 1;
        break;
    case 8: // to be turned a quarter anticlockwise
        tx = -1, cx = w - 1, sy = 1;
        break;
    }
    const auto* source = image->bytes();
    const long sourceStride = static_cast<long>(image->bytesPerRow());
    const long outWidth = static_cast<long>(pixels->width()), outHeight = static_cast<long>(pixels->height());
    // Blocks keep both the reads and the writes of a quarter turn inside the cache.
    constexpr long block = 64;
    for (long by = 0; by < outHeight; by += block) {
        for (long bx = 0; bx < outWidth; bx += block) {
            for (long y = by; y < std::min(by + block, outHeight); ++y) {
                auto* out = reinterpret_cast<std::uint32_t*>(pixels->row(static_cast<std::size_t>(y)));
                for (long x = bx; x < std::min(bx + block, outWidth); ++x) {
                    long column = sx * x + tx * y + cx;
                    long row = sy * x + ty * y + cy;
                    std::memcpy(&out[x], source + row * sourceStride + column * 4, 4);
                }
            }
        }
    }
    return CGImage::create(std::move(pixels), image->alphaInfo());
}

} // namespace ImageIO
